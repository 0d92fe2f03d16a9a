#!/usr/bin/env bash
# The installed menu entry is valid, without even a hint from the validator,
# and starts the installed program with the installed icon.
source "$(dirname "$0")/packaging_test_lib.sh"

require_tool desktop-file-validate
install_tree
entry="$root/share/applications/tallix.desktop"

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects the entry: $report"
[ -z "$report" ] || fail "desktop-file-validate remarks: $report"

value_of() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value_of Name)" = Tallix ] || fail "Name is '$(value_of Name)'"
[ "$(value_of Type)" = Application ] || fail "Type is '$(value_of Type)'"
exec_program=$(value_of Exec)
[ -x "$root/bin/${exec_program%% *}" ] || fail "Exec=$exec_program is not the installed program"
# The window console is the default: the entry passes no flag.
[ "$exec_program" = tallix ] || fail "Exec=$exec_program does not start the window console"
icon=$(value_of Icon)
[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not installed"
