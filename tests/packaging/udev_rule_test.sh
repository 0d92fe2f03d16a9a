#!/usr/bin/env bash
# The installed udev rule tags the hidraw nodes of the three recognised buzzer
# units, and nothing else, for the logged-in user's access, and its name sorts
# before the seat rule that turns the tag into access.
source "$(dirname "$0")/packaging_test_lib.sh"

install_tree
rule_file="$root/lib/udev/rules.d/70-tallix-buzzers.rules"

token_pattern='^[[:space:]]*([A-Z]+(\{[A-Za-z]+\})?)(==|\+=)"([^"]*)"[[:space:]]*$'
units=()
while IFS= read -r line; do
  [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
  subsystem='' vendor='' product='' tag=''
  IFS=',' read -ra tokens <<<"$line"
  for token in "${tokens[@]}"; do
    [[ "$token" =~ $token_pattern ]] || fail "not a key, operator and quoted value: '$token' in: $line"
    case "${BASH_REMATCH[1]}${BASH_REMATCH[3]}" in
      'SUBSYSTEM==') subsystem=${BASH_REMATCH[4]} ;;
      'ATTRS{idVendor}==') vendor=${BASH_REMATCH[4]} ;;
      'ATTRS{idProduct}==') product=${BASH_REMATCH[4]} ;;
      'TAG+=') tag=${BASH_REMATCH[4]} ;;
      *) fail "unexpected key '$token' in: $line" ;;
    esac
  done
  [ "$subsystem" = hidraw ] || fail "rule does not match hidraw nodes only: $line"
  [ "$tag" = uaccess ] || fail "rule does not add the uaccess tag: $line"
  [[ "$vendor:$product" =~ ^[0-9a-f]{4}:[0-9a-f]{4}$ ]] || fail "ids are not four lower-case hex digits: $line"
  units+=("$vendor:$product")
done <"$rule_file"

matched=$(printf '%s\n' "${units[@]}" | sort | tr '\n' ' ')
[ "$matched" = "0079:0006 054c:0002 054c:1000 " ] || fail "rule matches '$matched'"

# udev reads its rules in the C locale's order of their file names.
[[ "$(basename "$rule_file")" < "73-seat-late.rules" ]] || fail "rule sorts after 73-seat-late.rules"
