#!/usr/bin/env bash
# udev itself reads the installed rule without complaint, and reads it before
# the seat rule (73-seat-late.rules) that grants access to tagged nodes.
# Debian 12's udevadm has no offline checker, so `udevadm test` runs with the
# rule in /run/udev/rules.d, inside a private mount namespace whose /run is an
# empty tmpfs: nothing it writes reaches the machine.
source "$(dirname "$0")/packaging_test_lib.sh"

require_tool udevadm
require_tool unshare
install_tree
rule_name=70-tallix-buzzers.rules
device=/sys/class/mem/null
[ -e "$device" ] || { echo "SKIP: no $device to test rules against"; exit 77; }
if ! unshare -m mount -t tmpfs probe /run 2>/dev/null; then
  echo "SKIP: no private mount namespace (unshare -m) here"
  exit 77
fi

log="$scratch/udevadm-test.log"
unshare -m sh -c '
  mount -t tmpfs tallix-test /run &&
  mkdir -p /run/udev/rules.d &&
  cp "$1" /run/udev/rules.d/ &&
  udevadm test "$2"' sh "$root/lib/udev/rules.d/$rule_name" "$device" >"$log" 2>&1 ||
  fail "udevadm test failed: $(cat "$log")"

read_rules=$(sed -n 's|^Reading rules file: .*/||p' "$log")
position_of() { grep -nxF "$1" <<<"$read_rules" | cut -d: -f1; }
ours=$(position_of "$rule_name")
seat=$(position_of 73-seat-late.rules)
[ -n "$ours" ] || fail "udev did not read $rule_name: $(cat "$log")"
if grep -F "/run/udev/rules.d/$rule_name:" "$log"; then
  fail "udev reports problems in $rule_name"
fi
if [ -n "$seat" ] && [ "$ours" -ge "$seat" ]; then
  fail "udev reads $rule_name after 73-seat-late.rules"
fi
