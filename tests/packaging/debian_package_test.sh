#!/usr/bin/env bash
# CPack builds the Debian package from this build tree: it holds the same
# files as `cmake --install` under /usr, declares the libraries the program
# needs, and reloads udev from its maintainer scripts.
source "$(dirname "$0")/packaging_test_lib.sh"

build_package

listed=$(dpkg-deb --contents "$package" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
expected=$(printf 'usr/%s\n' "${INSTALLED_FILES[@]}" | sort)
[ "$listed" = "$expected" ] || fail "the package holds:
$listed
but should hold:
$expected"

field() { dpkg-deb --field "$package" "$1"; }
[ "$(field Package)" = tallix ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.0.0 ] || fail "Version is '$(field Version)'"
for name in Maintainer Description Section Homepage; do
  [ -n "$(field "$name")" ] || fail "no $name field"
done
depends=$(field Depends)
# Names only: versions stripped, one per line.
depended=$(sed "s/ ([^)]*)//g; s/, /\n/g" <<<"$depends")
for library in libhidapi-hidraw0 libsdl2-2.0-0 libstb0 libfmt9 libfontconfig1 \
  libasound2 libopengl0 libgl1 libc6 libstdc++6; do
  grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done

dpkg-deb --control "$package" "$scratch/control"
for script in postinst postrm; do
  [ -x "$scratch/control/$script" ] || fail "no executable $script"
  sh -n "$scratch/control/$script" || fail "$script is not valid sh"
  grep -q 'udevadm control --reload-rules' "$scratch/control/$script" || fail "$script does not reload udev"
done

# The unpacked package equals the install tree byte for byte, apart from the
# program, which the package ships stripped.
install_tree
dpkg-deb --extract "$package" "$scratch/unpacked"
for file in "${INSTALLED_FILES[@]}"; do
  [ "$file" = bin/tallix ] && continue
  cmp "$root/$file" "$scratch/unpacked/usr/$file" || fail "usr/$file differs from the install tree"
done

# A new version needs its changelog entry: the newest one is this version.
changelog_version=$(zcat "$scratch/unpacked/usr/share/doc/tallix/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$(field Version)" ] ||
  fail "the changelog's newest entry is $changelog_version, the package is $(field Version)"
