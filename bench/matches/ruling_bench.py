"""A ruling's line against its key, while a match is kept: the moderator's
key written to the terminal to the ruling's line read back from it, p50,
p99 and the longest, over many rulings of a match of two teams, with a disk
that takes 50 ms to make each write lasting (slow_disk.c, preloaded): the
lines never wait for the match files, which are written off the console
thread. Afterwards the files hold the last ruling.

Run by scripts/run-bench with TALLIX_BINARY, TALLIX_SIM_HID_PRELOAD and
TALLIX_SLOW_DISK set.
"""

import asyncio
import glob
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "phones"))

from tallix_cli import TallixCli  # noqa: E402

SETTINGS = '[teams]\nlayout = "units"\nnames = ["Red", "Blue"]\n[timers]\nrules = "naqt"\n'
TOSSUPS = int(os.environ.get("RULING_TOSSUPS", "150"))


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


async def timed_key(tallix, key, line):
    before = tallix.count(line)
    started = time.monotonic()
    await tallix.type(key)
    await tallix.wait_until(lambda: tallix.count(line) > before)
    return (time.monotonic() - started) * 1000


async def main():
    os.environ["TALLIX_SIM_HID_PRELOAD"] += ":" + os.environ["TALLIX_SLOW_DISK"]
    async with TallixCli(units="buzz:/dev/hidraw0,buzz:/dev/hidraw1", settings=SETTINGS) as tallix:
        await tallix.start()
        await tallix.type("n")
        await tallix.expect("Score: Red 0, Blue 0 — tossup 1")
        times = []
        for tossup in range(1, TOSSUPS + 1):
            await tallix.press(unit=1 + tossup % 2, handset=0)
            await tallix.wait_until(lambda: tallix.count("buzzed in!") >= tossup)
            times.append(await timed_key(tallix, "c", "--- Correct: "))
            times.append(await timed_key(tallix, "2", "--- Bonus: "))
            times.append(await timed_key(tallix, " ", "— after tossup "))
        await asyncio.sleep(1)  # the last files, 50 ms a write
        files = glob.glob(os.path.join(tallix.folder, "data", "tallix", "matches", "*.tallix"))
        with open(files[0], encoding="utf-8") as log:
            kept = log.read().count("\nnext\n")
        await tallix.quit()
    print("Match rulings (a key to its line, with a disk taking 50 ms for each lasting write)")
    print(f"  {len(times)} rulings: p50 {percentile(times, 0.5):.2f} ms, p99 {percentile(times, 0.99):.2f} ms, "
          f"longest {max(times):.2f} ms (target: p99 within 1 ms)")
    print(f"  the match file holds {kept} of {TOSSUPS} tossups ended")


if __name__ == "__main__":
    asyncio.run(main())
