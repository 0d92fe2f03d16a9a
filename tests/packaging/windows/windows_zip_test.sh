#!/usr/bin/env bash
# The Windows zip, unpacked into a folder of its own and run from there
# under Wine without installing: every file is in its Tallix folder, and the
# program answers. Argument: the Windows build tree, after make package-windows.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all
"$here/../../support/prepare-wine-prefix"

zip=$build/tallix-1.0.0-windows.zip
[ -f "$zip" ] || { echo "no $zip: build it with make package-windows" >&2; exit 1; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$folder" && cmake -E tar xf "$zip")
for file in tallix.exe tallixw.exe hidapi.dll DejaVuSans.ttf DejaVuSans-Bold.ttf "Tallix Help.html" \
            LICENSE.txt NOTICES.txt; do
  [ -f "$folder/Tallix/$file" ] || fail "not in the zip's Tallix folder: $file"
done
[ "$(wine "$folder/Tallix/tallix.exe" --version)" = $'Tallix 1.0\r' ] || fail "tallix.exe --version"
[ "$(wine "$folder/Tallix/tallix.exe" --help | tail -1)" = $'See Tallix Help for the hardware setup.\r' ] ||
  fail "tallix.exe --help"
echo "unpacked and run"
