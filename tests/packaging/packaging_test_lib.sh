# Sourced by the packaging tests, called with the build tree as their only
# argument: a private scratch directory, verdicts, and an install of the build
# tree into that directory.
set -euo pipefail
# File names, sorting and comparisons in the C locale, as udev orders rules.
export LC_ALL=C

build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# 77 is the SKIP_RETURN_CODE the tests are registered with.
require_tool() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIP: $1 is not installed"
    exit 77
  fi
}

# Installs the build tree as a package would, staged under $scratch/root, and
# sets $root to the prefix inside it.
install_tree() {
  local prefix=${1:-/usr}
  DESTDIR="$scratch/root" cmake --install "$build_dir" --prefix "$prefix" >/dev/null
  root="$scratch/root$prefix"
}

# The files a user gets, relative to the prefix.
INSTALLED_FILES=(
  bin/tallix
  lib/udev/rules.d/70-tallix-buzzers.rules
  share/applications/tallix.desktop
  share/doc/tallix/changelog.gz
  share/doc/tallix/copyright
  share/icons/hicolor/scalable/apps/tallix.svg
  share/man/man1/tallix.1.gz
)

# Builds the Debian package from the build tree into $scratch/out and sets
# $package to its path.
build_package() {
  require_tool dpkg-deb
  require_tool dpkg-shlibdeps
  require_tool fakeroot
  cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$scratch/cpack.log")"
  local packages=("$scratch"/out/tallix_*.deb)
  [ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "expected one tallix_*.deb, found: ${packages[*]}"
  package=${packages[0]}
}
