# Shared by the guest's scenarios: buzzer units made through uhid, the
# program on a terminal of its own, and the PASS/FAIL table. BusyBox ash.

# Seconds one step may take before it counts as failed; only a broken step
# waits that long.
STEP_TIMEOUT=20
# Seconds in which the program's unit scanner makes at least two passes
# (one every 1.5 s): what was to be reported once has had its chance to
# come twice.
TWO_SCANNER_PASSES=3.5

PROGRAM=/opt/tallix/tallix
PROGRAM_LOG=/tmp/program.log
PROGRAM_STATUS=/tmp/program.status
KEYS=/tmp/keys

ALL_DARK="00 00 00 00 00 00 00 00"
BUZZ_ALL_LIT="00 00 FF FF FF FF 00 00"
ARCADE_ALL_LIT="00 FF FF FF FF 00 00 00"
BUZZ_IDLE="7F 7F 00 00 00"
ARCADE_IDLE="7F 7F 7F 7F 7F 0F 00"

passed=0
failed=0

# check DESCRIPTION COMMAND...: one row of the table, PASS when the command
# succeeds.
check() {
  local description=$1
  shift
  if "$@"; then
    echo "PASS  $description"
    passed=$((passed + 1))
  else
    echo "FAIL  $description"
    failed=$((failed + 1))
  fi
}

# The line the host reads the scenario's outcome from, after what the program
# printed and what each unit saw when a row failed.
finish_scenario() {
  local log
  if [ "$failed" -gt 0 ]; then
    for log in /tmp/*.log; do
      echo "--- $log"
      cat "$log"
    done
  fi
  echo "guest: scenario $1 finished: $passed passed, $failed failed"
}

# eventually COMMAND...: succeeds as soon as the command does, fails once
# STEP_TIMEOUT has gone by without.
eventually() {
  local tries=$((STEP_TIMEOUT * 20))
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

not() { ! "$@"; }

# --- Units -----------------------------------------------------------------

# plug NAME KIND: a unit of KIND (wireless, wired, arcade) is plugged in; it
# is known by NAME from then on.
plug() {
  mkfifo "/tmp/$1.commands"
  uhid-unit "$2" "$1" "/tmp/$1.commands" >"/tmp/$1.log" 2>&1 &
}

unplug() { echo unplug >"/tmp/$1.commands"; }

# The unit's HID device directory in sysfs, found by the unique id it was
# made with.
unit_sysfs() {
  local uevent
  for uevent in /sys/bus/hid/devices/*/uevent; do
    [ -e "$uevent" ] || continue
    if grep -qx "HID_UNIQ=$1" "$uevent"; then
      dirname "$uevent"
      return 0
    fi
  done
  return 1
}

unit_present() { unit_sysfs "$1" >/dev/null; }

# driver_is NAME DRIVER: the kernel has bound DRIVER ("sony", "dragonrise"...)
# to the unit, and the unit has its hidraw node.
driver_is() {
  local device
  device=$(unit_sysfs "$1") || return 1
  [ -e "$device/driver" ] && [ -d "$device/hidraw" ] || return 1
  [ "$(basename "$(readlink "$device/driver")")" = "$2" ]
}

unit_node() {
  local device
  device=$(unit_sysfs "$1") || return 1
  echo "/dev/$(ls "$device/hidraw")"
}

# send_report NAME HEX...: the unit sends one input report.
send_report() { echo "input $2" >"/tmp/$1.commands"; }

# press_red NAME HANDSET: the red button of a Buzz! handset (1-4) pressed and
# released. Each handset has five bits of the 24-bit button word in bytes
# 2-4, its red button first.
press_red() {
  local word=$((1 << (5 * ($2 - 1))))
  send_report "$1" "$(printf '7F 7F %02X %02X %02X' $((word & 255)) $(((word >> 8) & 255)) $((word >> 16)))"
  send_report "$1" "$BUZZ_IDLE"
}

# press_button NAME BUTTON: arcade button 1-12 pressed and released. Buttons
# 1-4 are the high four bits of byte 5 (the hat switch, idle, is the low
# four), buttons 5-12 are byte 6.
press_button() {
  local bits=$((1 << ($2 - 1)))
  send_report "$1" "$(printf '7F 7F 7F 7F 7F %02X %02X' $((((bits & 15) << 4) | 15)) $((bits >> 4)))"
  send_report "$1" "$ARCADE_IDLE"
}

# The lamp report of a Buzz! receiver with only HANDSET's lamp lit.
buzz_lamp() {
  case $1 in
    1) echo "00 00 FF 00 00 00 00 00" ;;
    2) echo "00 00 00 FF 00 00 00 00" ;;
    3) echo "00 00 00 00 FF 00 00 00" ;;
    4) echo "00 00 00 00 00 FF 00 00" ;;
  esac
}

# The lamp report of an arcade encoder with only LAMP lit.
arcade_lamp() {
  case $1 in
    1) echo "00 FF 00 00 00 00 00 00" ;;
    2) echo "00 00 FF 00 00 00 00 00" ;;
    3) echo "00 00 00 FF 00 00 00 00" ;;
    4) echo "00 00 00 00 FF 00 00 00" ;;
  esac
}

# Every output report the unit has received, one per line, oldest first.
outputs() { sed -n 's/^output //p' "/tmp/$1.log"; }

# outputs_are NAME REPORT...: the unit has received exactly these output
# reports, in this order.
outputs_are() {
  local unit=$1
  shift
  [ "$(outputs "$unit")" = "$(printf '%s\n' "$@")" ]
}

last_output_is() { [ "$(outputs "$1" | tail -n 1)" = "$2" ]; }

# The SET_REPORT requests the unit's driver made, as "RNUM RTYPE HEX...".
set_reports() { sed -n 's/^set_report //p' "/tmp/$1.log"; }

# --- The program -------------------------------------------------------------

# start_program [-u UID] ARGUMENT...: the program on a terminal of its own,
# as root or as the ordinary user UID, with no audio device and no speech
# command. Keys are typed with type_keys.
start_program() {
  local user=
  if [ "$1" = -u ]; then
    user="-u $2"
    shift 2
  fi
  mkfifo "$KEYS"
  (
    env -i TERM=xterm SDL_AUDIODRIVER=dummy PATH= \
      /bin/run-on-pty $user "$KEYS" "$PROGRAM" "$@" >"$PROGRAM_LOG" 2>&1
    echo $? >"$PROGRAM_STATUS"
  ) &
}

type_keys() { printf '%s' "$1" >"$KEYS"; }

# says TEXT [COUNT]: the program has printed TEXT at least COUNT times.
says() { [ "$(grep -cF -- "$1" "$PROGRAM_LOG")" -ge "${2:-1}" ]; }

says_exactly() { [ "$(grep -cF -- "$1" "$PROGRAM_LOG")" -eq "$2" ]; }

program_ended() { [ -s "$PROGRAM_STATUS" ]; }

# ended_with STATUS: the program has ended, with that exit status.
ended_with() { eventually program_ended && [ "$(cat "$PROGRAM_STATUS")" -eq "$1" ]; }

# times_open PATTERN: how many of the program's open files have a path that
# matches the shell pattern; fails when the program is not running.
times_open() {
  local pid fd opened=0
  pid=$(pidof tallix) || return 1
  for fd in /proc/"$pid"/fd/*; do
    case $(readlink "$fd") in
      $1) opened=$((opened + 1)) ;;
    esac
  done
  echo "$opened"
}

# holds_open NAME COUNT: the program has the unit's hidraw node open exactly
# COUNT times.
holds_open() {
  local node opened
  node=$(unit_node "$1") && opened=$(times_open "$node") && [ "$opened" -eq "$2" ]
}

holds_no_unit() {
  local opened
  opened=$(times_open '/dev/hidraw*') && [ "$opened" -eq 0 ]
}
