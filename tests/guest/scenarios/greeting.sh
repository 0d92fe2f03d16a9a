# A wireless receiver with hid-sony bound: the program greets it through
# hidraw beside the driver, and opens its node once, however many times the
# scanner looks.
plug receiver wireless
check "hid-sony is bound to the wireless receiver (054c:1000)" eventually driver_is receiver sony
check "hid-sony made LED devices of the four handset lamps" eventually [ "$(ls "$(unit_sysfs receiver)/leds" | wc -l)" -eq 4 ]
check "hid-sony turned all lamps off when it bound (SET_REPORT of zeros)" [ "$(set_reports receiver)" = "0 1 $ALL_DARK" ]

start_program --cli
check "the program is ready" eventually says "READY — waiting for a buzz..."
check "the receiver is announced as players 1-4" eventually says "[+] Buzz unit connected — players 1-4 ready."
check "greeting through hidraw: all lamps lit, then all dark" eventually outputs_are receiver "$BUZZ_ALL_LIT" "$ALL_DARK"
sleep "$TWO_SCANNER_PASSES"
check "two scanner passes later, the program holds the node open once" holds_open receiver 1
check "two scanner passes later, the receiver has been announced once" says_exactly "connected" 1
check "two scanner passes later, the receiver has been greeted once" outputs_are receiver "$BUZZ_ALL_LIT" "$ALL_DARK"
check "hid-sony stays bound while the program has the node open" driver_is receiver sony

type_keys q
check "q says goodbye" eventually says "Goodbye!"
check "the program ends with status 0" ended_with 0
check "the lamps are all dark at the end" last_output_is receiver "$ALL_DARK"
