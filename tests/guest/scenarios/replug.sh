# The wireless receiver is unplugged: the program says so once. A wired
# receiver plugged in afterwards takes the same players back and plays.
plug wireless wireless
check "hid-sony is bound to the wireless receiver" eventually driver_is wireless sony

start_program --cli
check "the wireless receiver is announced as players 1-4" eventually says "[+] Buzz unit connected — players 1-4 ready."
check "the wireless receiver has been greeted" eventually outputs_are wireless "$BUZZ_ALL_LIT" "$ALL_DARK"

unplug wireless
check "the unplugged receiver is gone from the kernel" eventually not unit_present wireless
check "the program reports the unplug" eventually says "[-] Controller disconnected (players 1-4). Replug to restore them."
sleep "$TWO_SCANNER_PASSES"
check "the unplug is reported once" says_exactly "[-] Controller disconnected" 1
check "the program let go of the unplugged node" eventually holds_no_unit

plug wired wired
check "hid-sony is bound to the wired receiver (054c:0002)" eventually driver_is wired sony
check "the wired receiver takes players 1-4 back" eventually says "[+] Buzz unit connected — players 1-4 ready." 2
check "no new players were numbered" says_exactly "players 5-" 0
check "the wired receiver has been greeted" eventually outputs_are wired "$BUZZ_ALL_LIT" "$ALL_DARK"

press_red wired 1
check "handset 1 of the wired receiver is player 1" eventually says ">>> PLAYER 1 buzzed in! <<<"
check "the wired receiver lights handset 1's lamp" eventually last_output_is wired "$(buzz_lamp 1)"

type_keys q
check "the program ends with status 0" ended_with 0
