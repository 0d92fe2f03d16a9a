#!/usr/bin/env bash
# dpkg installs the package into a throwaway root and removes it again, its
# maintainer scripts succeeding where no udev daemon runs (as in a chroot or a
# container). The scripts run on this machine (--force-script-chrootless), so
# everything happens in a private mount namespace whose /run is an empty
# tmpfs: there is no udev control socket there, whatever runs on the machine.
source "$(dirname "$0")/packaging_test_lib.sh"

require_tool dpkg
require_tool unshare
if ! unshare -m mount -t tmpfs probe /run 2>/dev/null; then
  echo "SKIP: no private mount namespace (unshare -m) here"
  exit 77
fi
build_package

target="$scratch/target"
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
touch "$target/var/lib/dpkg/status"
# The throwaway root has no libraries, hence --force-depends.
dpkg_in_target() {
  unshare -m sh -c 'mount -t tmpfs tallix-test /run && exec "$@"' sh \
    dpkg --root="$target" --force-script-chrootless --force-depends --log=/dev/null "$@" \
    >"$scratch/dpkg.log" 2>&1 || fail "dpkg $* failed: $(cat "$scratch/dpkg.log")"
}

dpkg_in_target --install "$package"
for file in "${INSTALLED_FILES[@]}"; do
  [ -f "$target/usr/$file" ] || fail "dpkg did not install /usr/$file"
done
dpkg_in_target --purge tallix
leftovers=$(find "$target/usr" -type f 2>/dev/null || true)
[ -z "$leftovers" ] || fail "left after purge: $leftovers"
