#!/usr/bin/env bash
# The Windows zip, unpacked into a folder of its own and run from there
# under Wine without installing: every file is in its Tallix folder, and the
# program answers. Arguments: the Windows build tree (after make
# package-windows), the package's version (1.0.0) and the program's (1.0).
set -euo pipefail
build=$(cd "$1" && pwd)
package_version=$2
program_version=$3
here=$(cd "$(dirname "$0")" && pwd)

export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all
"$here/../../support/prepare-wine-prefix"

zip=$build/tallix-$package_version-windows.zip
[ -f "$zip" ] || { echo "no $zip: build it with make package-windows" >&2; exit 1; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$folder" && cmake -E tar xf "$zip")
for file in tallix.exe tallixw.exe hidapi.dll DejaVuSans.ttf DejaVuSans-Bold.ttf "Tallix Help.html" \
            LICENSE.txt NOTICES.txt; do
  [ -f "$folder/Tallix/$file" ] || fail "not in the zip's Tallix folder: $file"
done
[ "$(wine "$folder/Tallix/tallix.exe" --version)" = "Tallix $program_version"$'\r' ] || fail "tallix.exe --version"
[ "$(wine "$folder/Tallix/tallix.exe" --help | tail -1)" = $'See Tallix Help for the hardware setup.\r' ] ||
  fail "tallix.exe --help"
echo "unpacked and run"
