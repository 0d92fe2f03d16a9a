"""A classroom with the join code, against the shipped program: while every
attack of tests/support/browser/hostile_room.py runs from other loopback
addresses, the handset's press still takes the floor, an honest phone on
127.0.0.1 joins and rings in, the seats stop at their cap, the phone that
delays its pongs does not widen the judging window, and turning phones off
leaves no descriptor behind.

Run by CTest (`hostile_room_test.py HostileRoom.test_...`), with
TALLIX_BINARY and TALLIX_SIM_HID_PRELOAD set.
"""

import asyncio
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "browser"))

from hostile_room import HostileRoom as Room, open_descriptors  # noqa: E402
from phone_client import Phone  # noqa: E402
from tallix_cli import TallixCli, async_test  # noqa: E402

HOST = "127.0.0.1"
# One Buzz! unit split in two teams: the handset's player 1 is in Team 1,
# the attackers who join choose Team 2, and the honest phone plays for
# itself. A wrong answer puts Team 2 out for the tossup, so that its
# flooding phone, which rings in first at every tossup, lets the others
# be heard.
SETTINGS = '[teams]\nlayout = "split"\n'
ATTACK_SECONDS = 40
SEAT_CAP = 128


class HostileRoom(unittest.TestCase):

    @async_test
    async def test_the_game_goes_on_while_the_room_attacks(self):
        async with TallixCli(units="buzz:/dev/hidraw0", settings=SETTINGS) as tallix:
            await tallix.phones_on()
            descriptors_before = open_descriptors(tallix.process.pid)
            honest = await Phone.connect(HOST, tallix.port, tallix.code)
            await honest.join(name="Honest")
            await tallix.expect(f"[+] Phone connected — player {honest.player} (Honest) ready.")

            room = Room(HOST, tallix.port, tallix.code, team=1)
            room.start()
            # The flooder rings in as soon as it has joined: somebody has the floor.
            await tallix.wait_until(lambda: "(Team 2) buzzed in!" in tallix.output, timeout=10)
            started = time.monotonic()
            try:
                while time.monotonic() - started < ATTACK_SECONDS:
                    await self.one_tossup(tallix, honest)
                    await asyncio.sleep(2)
                # A phone that slept: the honest phone's connection drops
                # and comes back with its seat, seats full or not.
                token = honest.token
                await honest.close()
                honest = await Phone.connect(HOST, tallix.port, tallix.code)
                await honest.join(token=token, name="Honest")
                await self.one_tossup(tallix, honest)
            finally:
                await room.stop()

            # The seats stopped at their cap, and the moderator heard of the rest.
            seats = set(re.findall(r"\[\+\] Phone connected — player (\d+)", tallix.output))
            self.assertLessEqual(len(seats), SEAT_CAP, room.counts)
            self.assertGreater(room.counts["refused_seats"], 0, room.counts)
            self.assertIn("phone seats are taken", tallix.output)
            self.assertGreater(room.counts["joins"] + room.counts["refused_seats"], 1000, room.counts)
            self.assertGreater(room.counts["idle_opened"], 128, room.counts)
            self.assertGreater(room.counts["silent_opened"], 64, room.counts)
            self.assertGreater(room.counts["forged_pongs"], 0, room.counts)

            # The phone that delays its pongs (300 ms) never widened the
            # window: it would have made it 150 ms. The flooding phone,
            # whose pongs queue behind its taps, may: it is under 100 ms.
            with open(os.path.join(tallix.folder, "config", "tallix", "judging.log")) as log:
                windows = [int(found) for found in re.findall(r"a (\d+) ms window", log.read())]
            self.assertTrue(windows, "no judgement was logged")
            self.assertLessEqual(max(windows), 100, windows)

            # Phones off: every socket closed within a second.
            await tallix.type("p")
            await tallix.expect("Phones off.")
            deadline = time.monotonic() + 1.5
            while open_descriptors(tallix.process.pid) > descriptors_before and time.monotonic() < deadline:
                await asyncio.sleep(0.05)
            self.assertLessEqual(open_descriptors(tallix.process.pid), descriptors_before)
            self.assertEqual(await tallix.quit(), 0)

    async def one_tossup(self, tallix, honest):
        """Space; Team 2's flooder rings in and is ruled wrong; the handset
        takes the floor and is ruled wrong; the honest phone takes it. Each
        step is looked for after the round's Space, and the round ends with
        somebody on the floor, so that the next Space says READY."""
        mark = len(tallix.output)

        async def after_space(pattern):
            await tallix.wait_until(lambda: re.search(pattern, tallix.output[mark:], re.S), timeout=10)

        await tallix.type(" ")
        await after_space(r"READY — waiting for a buzz\.\.\.\r\n.*>>> PLAYER \d+ \(Team 2\) buzzed in!")
        await tallix.type("x")
        await after_space(r"--- Wrong: Team 2 out for this tossup — the rest may buzz\.")
        await tallix.press(unit=1, handset=0)
        await after_space(r">>> PLAYER 1 \(Team 1\) buzzed in! <<<")
        await tallix.type("x")
        await after_space(r"--- Wrong: Team 1 out for this tossup — the rest may buzz\.")
        await honest.tap()
        await after_space(rf">>> PLAYER {honest.player} buzzed in! <<<")

if __name__ == "__main__":
    unittest.main()
