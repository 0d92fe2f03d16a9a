#!/usr/bin/env bash
# `cmake --install` puts exactly the user's files in place, under /usr as the
# package does and under any other prefix, the udev rule included.
source "$(dirname "$0")/packaging_test_lib.sh"

expected=$(printf '%s\n' "${INSTALLED_FILES[@]}" | sort)

for prefix in /usr /opt/tallix; do
  install_tree "$prefix"
  actual=$(cd "$root" && find . -type f -printf '%P\n' | sort)
  [ "$actual" = "$expected" ] || fail "under $prefix the install tree holds:
$actual
but should hold:
$expected"
  [ -x "$root/bin/tallix" ] || fail "$prefix/bin/tallix is not executable"
  rm -rf "${scratch:?}/root"
done
