"""Fair judging against the shipped program: a phone client whose clock
Tallix reads from its pings, and a handset of the simulated layer, pressed
moments apart in either order of making and arriving.

Run by CTest one case at a time (`fairness_test.py FairJudging.test_...`),
with TALLIX_BINARY and TALLIX_SIM_HID_PRELOAD set.
"""

import asyncio
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "browser"))

from phone_client import Phone, now_ms  # noqa: E402
from tallix_cli import TallixCli, async_test  # noqa: E402

HOST = "127.0.0.1"
READY = "READY — waiting for a buzz..."
# A slow network, but not so slow that the phone's own time is set aside
# (over 100 ms): 70 ms round trips make the judging window about 70 ms, so
# that a tap sent right after a handset's press arrives within it even on a
# loaded machine, and one made 60 ms before the press is placed before it.
ROUND_TRIP_MS = 70
# A burst of ten pings 100 ms apart reads the phone's clock on joining.
CLOCK_READ_S = 2.0
# Between a tap and a press: well beyond what a loaded machine's timers can
# put into the reading of the phone's clock, well within the window.
GAP_S = 0.06
TRIES = 5


class FairJudging(unittest.TestCase):

    async def start(self, tallix):
        await tallix.phones_on()
        phone = await Phone.connect(HOST, tallix.port, tallix.code, pong_delay_ms=ROUND_TRIP_MS)
        await phone.join()
        await asyncio.sleep(CLOCK_READ_S)
        return phone

    def log_path(self, tallix):
        return os.path.join(os.path.dirname(tallix.settings_path()), "judging.log")

    def entries(self, tallix):
        path = self.log_path(tallix)
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as log:
            return log.read().split(" in the order made:\n")[1:]

    async def judged(self, tallix, seen, showing):
        """The judging log's entries after the first `seen`, once one of
        them shows `showing` (the log is written on a thread of its own)."""
        for _ in range(200):
            new = self.entries(tallix)[seen:]
            if any(showing in entry for entry in new):
                return new
            await asyncio.sleep(0.05)
        self.fail(f"no judging log entry showing {showing!r}: {self.entries(tallix)[seen:]}")

    async def next_tossup(self, tallix):
        """Space for each of the two in line, until the line is empty: a
        press sent before that would join the old line."""
        ready = tallix.count(READY + "\r\n")
        await tallix.type("  ")
        await tallix.expect(READY, count=ready + 1)

    @async_test
    async def test_a_tap_made_earlier_wins_though_it_arrives_later(self):
        async with TallixCli(args=["--queue"]) as tallix:
            phone = await self.start(tallix)
            for _ in range(TRIES):
                seen = len(self.entries(tallix))
                printed = len(tallix.output)
                made = now_ms()
                await asyncio.sleep(GAP_S)
                await tallix.press(1, 0)  # player 1, after the tap
                await phone.tap(at=made)
                new = await self.judged(tallix, seen, f"player {phone.player} pressed")
                # A round where the machine was so slow that the tap came
                # after the window closed says nothing of the judging.
                together = [entry for entry in new if "player 1 pressed" in entry and f"player {phone.player} " in entry]
                if together:
                    self.assertIn("phone clock", together[0])
                    await tallix.expect("    Player 1 queued at #1.")
                    self.assertIn(f">>> PLAYER {phone.player} is up! <<<", tallix.output[printed:], together[0])
                    break
                await self.next_tossup(tallix)
            else:
                self.fail("the tap never arrived within the judging window")
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_tap_made_later_loses_and_a_lying_one_gains_at_most_the_window(self):
        async with TallixCli(args=["--queue"]) as tallix:
            phone = await self.start(tallix)
            await tallix.press(1, 1)  # player 2
            await asyncio.sleep(GAP_S)
            seen = len(self.entries(tallix))
            await phone.tap()
            await tallix.expect(f"    Player {phone.player} queued at #1.")
            await tallix.expect(">>> PLAYER 2 is up! <<<   (SPACE = next)")
            await self.next_tossup(tallix)

            # A tap that claims to be ten seconds old, sent 300 ms after the
            # press: placed no earlier than its arrival less the window.
            await tallix.press(1, 2)  # player 3
            await asyncio.sleep(0.3)
            await phone.tap(at=now_ms() - 10_000)
            await tallix.expect(f"    Player {phone.player} queued at #1.", count=2)
            await tallix.expect(">>> PLAYER 3 is up! <<<   (SPACE = next)")
            await self.judged(tallix, seen, "its time lay before the window, so placed at the window's start")
            self.assertEqual(await tallix.quit(), 0)


if __name__ == "__main__":
    unittest.main()
