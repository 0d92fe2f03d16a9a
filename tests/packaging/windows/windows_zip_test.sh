#!/usr/bin/env bash
# The Windows zip, unpacked into a folder of its own and run from there
# under Wine without installing: every file is in its Tallix folder, and the
# program answers. Arguments as windows_package_lib.sh says.
source "$(dirname "$0")/windows_package_lib.sh"

zip=$(package_file "tallix-$package_version-windows.zip")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

(cd "$folder" && cmake -E tar xf "$zip")
expect_shipped_files "$folder/Tallix"
expect_version_answer "$folder/Tallix"
[ "$(wine "$folder/Tallix/tallix.exe" --help | tail -1)" = $'See Tallix Help for the hardware setup.\r' ] ||
  fail "tallix.exe --help"
echo "unpacked and run"
