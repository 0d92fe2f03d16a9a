"""The hostile room's cost: the attacks of tests/support/browser/hostile_room.py
against the shipped terminal console, measured:

- the program's memory growth: resident memory after the attack (thousands
  of join-and-leave cycles with fresh tokens among the rest) less before;
- a handset's press to its line, p50 and p99, with the room quiet and under
  attack (the press handed to the simulated layer to the line's arrival on
  the terminal), with one phone connected throughout, so that both wait
  for the same judging window;
- an honest phone's time to join under attack, coming back to its seat (a
  phone that slept): connect, join, welcome.

Run by scripts/run-bench with TALLIX_BINARY and TALLIX_SIM_HID_PRELOAD set.
"""

import asyncio
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support", "browser"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "phones"))

from hostile_room import HostileRoom, resident_kib  # noqa: E402
from phone_client import Phone  # noqa: E402
from tallix_cli import TallixCli, buzz_report  # noqa: E402

HOST = "127.0.0.1"
SETTINGS = '[teams]\nlayout = "split"\n'
PRESSES = int(os.environ.get("HOSTILE_PRESSES", "60"))
JOINS = int(os.environ.get("HOSTILE_JOINS", "20"))
ATTACK_WARMUP_S = 20.0


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


async def press_to_line(tallix, presses):
    """Each round: Space, Team 2 out (its flooder rings in at once), then the
    handset; the time from handing its report over to its line."""
    times = []
    for round_number in range(presses):
        await tallix.type(" ")
        try:
            await tallix.wait_until(lambda: tallix.output.count("Team 2) buzzed in!") > round_number, timeout=2)
            await tallix.type("x")
            await tallix.wait_until(lambda: tallix.output.count("Team 2 out for this tossup") > round_number)
        except AssertionError:
            pass  # a quiet room: nobody of Team 2 rang in
        before = tallix.output.count(">>> PLAYER 1 (Team 1) buzzed in!")
        started = time.monotonic()
        await tallix.hid.report(1, buzz_report(0))
        await tallix.wait_until(lambda: tallix.output.count(">>> PLAYER 1 (Team 1) buzzed in!") > before)
        times.append((time.monotonic() - started) * 1000)
        await tallix.hid.report(1, buzz_report())
        await tallix.hid.wait_taken(1)
        await asyncio.sleep(0.05)
    return times


async def time_to_join(tallix, joins, token):
    """A phone with its seat (the churn soon takes every free one) coming
    back: connect, join, welcome."""
    times = []
    for _ in range(joins):
        started = time.monotonic()
        phone = await Phone.connect(HOST, tallix.port, tallix.code)
        await phone.join(token=token, name="Honest")
        times.append((time.monotonic() - started) * 1000)
        await phone.close()
        await asyncio.sleep(0.2)
    return times


async def main():
    async with TallixCli(units="buzz:/dev/hidraw0", settings=SETTINGS) as tallix:
        await tallix.phones_on()
        pid = tallix.process.pid
        # A phone connected throughout, so that the judging window is the
        # same quiet and under attack.
        honest = await Phone.connect(HOST, tallix.port, tallix.code)
        await honest.join(name="Watcher")
        returning = await Phone.connect(HOST, tallix.port, tallix.code)
        await returning.join(name="Honest")
        await returning.close()
        await asyncio.sleep(2)
        quiet = await press_to_line(tallix, PRESSES)
        before_kib = resident_kib(pid)
        room = HostileRoom(HOST, tallix.port, tallix.code, team=1)
        room.start()
        # Stopped whatever happens: its tasks would otherwise hold up the
        # end of the run, and the error with it.
        try:
            await asyncio.sleep(ATTACK_WARMUP_S)
            attacked = await press_to_line(tallix, PRESSES)
            joins = await time_to_join(tallix, JOINS, returning.token)
            after_kib = resident_kib(pid)
        finally:
            await room.stop()
        await honest.close()
        await tallix.quit()

    print("Hostile room (a classroom with the join code, every attack at once)")
    print(f"  attack: {room.counts}")
    print(f"  memory growth: {after_kib - before_kib} kB ({before_kib} kB before, {after_kib} kB after)")
    print(f"  handset press to line, quiet: p50 {percentile(quiet, 0.5):.2f} ms, p99 {percentile(quiet, 0.99):.2f} ms")
    print(f"  handset press to line, under attack: p50 {percentile(attacked, 0.5):.2f} ms, "
          f"p99 {percentile(attacked, 0.99):.2f} ms")
    print(f"  honest phone's time to join, under attack: p50 {percentile(joins, 0.5):.1f} ms, "
          f"max {max(joins):.1f} ms")


if __name__ == "__main__":
    asyncio.run(main())
