# The program run by an ordinary user while the receiver's node is root-only,
# as on a machine without the udev rule: the kernel refuses the open, the
# program names the reason once, and connects as soon as the node is opened up.
plug receiver wireless
check "hid-sony is bound to the receiver" eventually driver_is receiver sony
node=$(unit_node receiver)
check "the node is root's alone (0600)" [ "$(stat -c '%a %u' "$node")" = "600 0" ]

start_program -u 1000 --cli
check "the program is ready" eventually says "READY — waiting for a buzz..."
check "the program names the reason" \
  eventually says "[!] Buzz unit found but not accessible (permission denied). Install the udev rule: see man tallix, HARDWARE SETUP."
sleep "$TWO_SCANNER_PASSES"
check "the reason is named once" says_exactly "[!] Buzz unit found but not accessible" 1
check "nothing reached the receiver" outputs_are receiver
check "no unit is connected" says_exactly "[+] Buzz unit connected" 0

chmod 0666 "$node"
check "once opened up, the receiver is announced as players 1-4" \
  eventually says "[+] Buzz unit connected — players 1-4 ready."
check "the receiver has been greeted" eventually outputs_are receiver "$BUZZ_ALL_LIT" "$ALL_DARK"
check "the program runs as user 1000" [ "$(stat -c '%u' /proc/"$(pidof tallix)")" = 1000 ]

press_red receiver 3
check "handset 3 is player 3" eventually says ">>> PLAYER 3 buzzed in! <<<"

type_keys q
check "the program ends with status 0" ended_with 0
