# A lockout round on a wireless receiver: the first red button wins and
# lights its own lamp, a later press is locked out, Space resets and darkens
# the lamps, and the next round has a new winner.
plug receiver wireless
check "hid-sony is bound to the receiver" eventually driver_is receiver sony

start_program --cli
check "the receiver is announced as players 1-4" eventually says "[+] Buzz unit connected — players 1-4 ready."
# Input sent before the program has the node open would be lost: the
# greeting's last write shows that it has.
check "the greeting has been written" eventually outputs_are receiver "$BUZZ_ALL_LIT" "$ALL_DARK"

press_red receiver 2
check "handset 2's red button wins" eventually says ">>> PLAYER 2 buzzed in! <<<   (others locked out — SPACE to reset)"
check "handset 2's lamp alone is lit" eventually last_output_is receiver "$(buzz_lamp 2)"

press_red receiver 3
# Handset 3's press must reach the program before the reset does, or it
# would win the next round.
sleep 1
type_keys " "
check "Space resets the round" eventually says "READY — waiting for a buzz..." 2
check "the reset darkens the lamps" eventually last_output_is receiver "$ALL_DARK"

press_red receiver 4
check "handset 4 wins the next round" eventually says ">>> PLAYER 4 buzzed in! <<<"
check "handset 4's lamp alone is lit" eventually last_output_is receiver "$(buzz_lamp 4)"
check "handset 3 was locked out" says_exactly "PLAYER 3" 0

type_keys q
check "q says goodbye" eventually says "Goodbye!"
check "the program ends with status 0" ended_with 0
check "the receiver got exactly: greeting, lamp 2, dark, lamp 4, dark" \
  outputs_are receiver "$BUZZ_ALL_LIT" "$ALL_DARK" "$(buzz_lamp 2)" "$ALL_DARK" "$(buzz_lamp 4)" "$ALL_DARK"
