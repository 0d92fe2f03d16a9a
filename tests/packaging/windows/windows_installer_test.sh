#!/usr/bin/env bash
# The Windows installer under Wine, as a user without administrator rights
# runs it: installed silently (/S) into %LOCALAPPDATA%\Programs\Tallix, the
# installed tallix.exe answers, the Start-menu entries start the programs and
# the help, Apps & features lists it, and its uninstaller takes all of it
# away again. Arguments as windows_package_lib.sh says.
source "$(dirname "$0")/windows_package_lib.sh"

setup=$(package_file "tallix-$package_version-setup.exe")
shortcut_target=$build/tests/packaging/windows/shortcut_target.exe

# Wine names the user's profile after the Linux user.
profile=$WINEPREFIX/drive_c/users/$(id -un)
installed=$profile/AppData/Local/Programs/Tallix
menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tallix"
windows_installed="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Tallix"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallix'

wine "$setup" /S || fail "the installer exited $?"
expect_shipped_files "$installed"
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller installed"
expect_version_answer "$installed"

expect_shortcut() {
  local name=$1 expected=$2 target
  target=$(wine "$shortcut_target" "$(winepath -w "$menu/$name.lnk")") || fail "unreadable shortcut: $name"
  [ "${target%$'\r'}" = "$expected" ] || fail "shortcut $name starts '${target%$'\r'}', not '$expected'"
}
expect_shortcut "Tallix" "$windows_installed\\tallixw.exe|"
expect_shortcut "Tallix (terminal)" "$windows_installed\\tallix.exe|--cli"
expect_shortcut "Tallix Help" "$windows_installed\\Tallix Help.html|"

listed=$(wine reg query "$uninstall_key" 2>/dev/null) || fail "not listed in Apps & features"
for value in "DisplayName    REG_SZ    Tallix" "DisplayVersion    REG_SZ    $package_version" \
             "QuietUninstallString    REG_SZ    \"$windows_installed\\Uninstall.exe\" /S"; do
  grep -qF "$value" <<<"$listed" || fail "Apps & features entry lacks: $value"
done

listed() { wine reg query "$uninstall_key" >/dev/null 2>&1; }

# The uninstaller copies itself away and goes on from there: wait for all
# of it to go.
wine "$installed/Uninstall.exe" /S || fail "the uninstaller exited $?"
for _ in $(seq 1 60); do
  if [ ! -e "$installed" ] && [ ! -e "$menu" ] && ! listed; then break; fi
  sleep 0.5
done
[ ! -e "$installed" ] || fail "left behind: $(ls "$installed")"
[ ! -e "$menu" ] || fail "Start-menu entries left behind"
if listed; then fail "still listed in Apps & features"; fi
echo "installed, checked and uninstalled"
