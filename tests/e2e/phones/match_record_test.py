"""A whole match kept by the shipped program, as a moderator keeps it: two
teams on two Buzz! units and a phone, twenty tossups with powers, negs,
rebounds, bonuses and two undos, typed into the terminal console. Then the
match's files: the QBJ file checked field by field against the schema and
what importers require (tests/support/qbj_check.py), its scores and counts
against the match as played, and the scoresheet in a real browser.

Run by CTest (`match_record_test.py MatchRecord.test_...`), with
TALLIX_BINARY and TALLIX_SIM_HID_PRELOAD set.
"""

import asyncio
import glob
import json
import os
import pathlib
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "browser"))

from headless_chromium import Chromium  # noqa: E402
from phone_client import Phone  # noqa: E402
from qbj_check import check_qbj  # noqa: E402
from tallix_cli import TallixCli, async_test  # noqa: E402
from x_display import XDisplay  # noqa: E402

HOST = "127.0.0.1"
SETTINGS = ('[teams]\nlayout = "units"\nnames = ["Red", "Blue"]\n[timers]\nrules = "naqt"\n'
            '[players]\n1 = "Ann"\n2 = "Ben"\n5 = "Cleo"\n6 = "Dev"\n')
RED, BLUE = 1, 2  # the units


class MatchRecord(unittest.TestCase):

    @async_test
    async def test_a_whole_match_in_the_terminal_and_its_files(self):
        async with TallixCli(units="buzz:/dev/hidraw0,buzz:/dev/hidraw1", settings=SETTINGS) as tallix:
            await tallix.phones_on()
            phone = await Phone.connect(HOST, tallix.port, tallix.code)
            await phone.join(name="Phoebe", team=1)  # Blue; player 9
            await tallix.expect("[+] Phone connected — player 9 (Phoebe, Blue) ready.")
            await asyncio.sleep(1.5)  # its clock read

            match = Keeper(tallix, phone)
            await match.key("n")
            await tallix.expect("Match started: Red vs Blue — NAQT rules (15/10/-5, bonuses 3x10, timed halves).")
            # Red's and Blue's points as the rules give them, kept beside Tallix's.
            red, blue = 0, 0
            # 1: Ann's power, two parts.
            await match.buzz(RED, 0)
            await match.key("w", "--- Power: Ann (Red) +15. Bonus for Red: keys 0-3.")
            await match.key("2")
            red += 35
            await match.next_tossup()
            # 2: Cleo negs, Ben takes the rebound, one part.
            await match.buzz(BLUE, 0)
            await match.key("x", "    Interruption: Blue -5 (I if the question had been read).")
            await match.buzz(RED, 1)
            await match.key("c", "--- Correct: Ben (Red) +10. Bonus for Red: keys 0-3.")
            await match.key("1")
            red, blue = red + 20, blue - 5
            await match.next_tossup()
            # 3: the phone, three parts.
            await match.tap()
            await match.key("c", "--- Correct: Phoebe (Blue) +10. Bonus for Blue: keys 0-3.")
            await match.key("3")
            blue += 40
            await match.next_tossup()
            # 4: read in full, nobody: dead.
            await match.key("t")
            await match.next_tossup(dead=4)
            # 5: Dev wrong after the question (no neg); Ann answers; a bonus
            # of none, undone (the first undo) and scored again as two.
            await match.key("t")
            await match.buzz(BLUE, 1)
            await match.key("x")
            await match.buzz(RED, 0)
            await match.key("c")
            await match.key("0")
            await match.key("u", "Undone: the bonus on tossup 5 (0 parts).")
            await match.key("2")
            red += 30
            await match.next_tossup()
            # 6: a neg by Ann undone (the second undo: a mistaken ruling), then correct.
            await match.buzz(RED, 0)
            await match.key("x")
            await match.key("u", "Undone: Ann's wrong answer on tossup 6.")
            await match.key("c")
            await match.key("0")
            red += 10
            await match.next_tossup()
            # 7-20: Blue and Red in turn, with a dead tossup every fourth.
            for tossup in range(7, 21):
                if tossup % 4 == 0:
                    await match.key("t")
                    await match.next_tossup(dead=tossup)
                    continue
                if tossup % 2:
                    await match.buzz(BLUE, 0)
                    await match.key("c")
                    await match.key("1")
                    blue += 20
                else:
                    await match.buzz(RED, 1)
                    await match.key("w")
                    await match.key("3")
                    red += 45
                await match.next_tossup()
            await match.key("e", f"Match ended: Red {red}, Blue {blue} — Red wins.")
            self.assertEqual(tallix.count("Undone:"), 2)
            # The files are written off the console thread; quitting waits
            # for the last of them.
            self.assertEqual(await tallix.quit(), 0)

            files = sorted(glob.glob(os.path.join(tallix.folder, "data", "tallix", "matches", "*")))
            self.assertEqual([os.path.splitext(f)[1] for f in files], [".html", ".qbj", ".tallix"], files)
            self.assertRegex(os.path.basename(files[0]), r"^\d{4}-\d\d-\d\d \d\d\.\d\d Red vs Blue\.html$")
            with open(files[1], encoding="utf-8") as qbj_file:
                raw = qbj_file.read()
            self.assertFalse(raw.startswith("\ufeff"), "no byte-order mark")
            qbj = json.loads(raw)
            self.assertEqual(check_qbj(qbj), [])
            self.check_the_match(qbj, red, blue)
            await self.check_the_scoresheet(files[0], tallix.folder)

    def check_the_match(self, qbj, red, blue):
        match = next(o for o in qbj["objects"] if o["type"] == "Match")
        self.assertEqual(match["tossups_read"], 20)
        self.assertEqual(match["overtime_tossups_read"], 0)
        teams = {t["team"]["name"]: t for t in match["match_teams"]}
        self.assertEqual(teams["Red"]["points"], red)
        self.assertEqual(teams["Blue"]["points"], blue)
        players = {p["player"]["name"]: p for t in match["match_teams"] for p in t["match_players"]}
        self.assertEqual(set(players), {"Ann", "Ben", "Player 3", "Player 4", "Cleo", "Dev", "Player 7", "Player 8",
                                        "Phoebe"})
        counts = {(a["answer_type"]["label"]): a["number"] for a in players["Ann"]["answer_counts"]}
        self.assertEqual(counts, {"Power": 1, "Correct": 2, "Neg": 0})
        cleo = {(a["answer_type"]["label"]): a["number"] for a in players["Cleo"]["answer_counts"]}
        self.assertEqual(cleo["Neg"], 1)
        self.assertEqual(players["Phoebe"]["tossups_heard"], 20)
        questions = match["match_questions"]
        self.assertEqual([q["question_number"] for q in questions], list(range(1, 21)))
        second = questions[1]
        self.assertEqual([b["result"]["$ref"] for b in second["buzzes"]], ["answer_neg", "answer_correct"])
        self.assertEqual([p["controlled_points"] for p in second["bonus"]["parts"]], [10, 0, 0])
        self.assertEqual(questions[3]["buzzes"], [])
        self.assertNotIn("bonus", questions[3])
        fifth = questions[4]
        self.assertEqual([b["result"]["$ref"] for b in fifth["buzzes"]], ["answer_wrong", "answer_correct"])
        self.assertRegex(second["buzzes"][0]["buzz_position"]["time"],
                         r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$")

    async def check_the_scoresheet(self, path, folder):
        async with Chromium() as browser:
            page = await browser.new_page()
            await page.navigate(pathlib.Path(path).as_uri())
            await page.wait_for("document.readyState === 'complete'")
            rows = await page.evaluate("document.querySelectorAll('tbody tr').length")
            self.assertEqual(rows, 21, "a row per tossup and the final")
            title = await page.evaluate("document.querySelector('h1').textContent")
            self.assertEqual(title, "Red vs Blue")
            shot = os.environ.get("TALLIX_SCORESHEET_SHOT")
            if shot:
                await page.screenshot(shot)


class MatchInTheWindow(unittest.TestCase):

    @async_test
    async def test_the_windows_keys_rule_the_match_and_it_shows_the_score(self):
        async with XDisplay() as x, TallixCli(units="buzz:/dev/hidraw0,buzz:/dev/hidraw1", settings=SETTINGS,
                                              display="") as tallix:
            tallix.display = x.display
            await tallix.start()
            window = await x.find_window("Tallix")

            async def keys(text):
                await x.activate(window)
                await x.run("xdotool", "key", "--window", window, *text.split())

            await keys("n")
            await tallix.expect("Match started: Red vs Blue — NAQT rules (15/10/-5, bonuses 3x10, timed halves).")
            await tallix.press(unit=RED, handset=0)
            await tallix.expect(">>> PLAYER 1 (Red) buzzed in! <<<   (others locked out — SPACE to reset)")
            await keys("w 2")
            await tallix.expect("Score: Red 35, Blue 0 — tossup 1")
            await tallix.press(unit=BLUE, handset=1)  # locked out, 0.5 s after: no late press
            shot = os.environ.get("TALLIX_WINDOW_SHOT")
            if shot:
                await asyncio.sleep(0.5)
                await x.screenshot(shot)
            await keys("space")
            await tallix.expect("Score: Red 35, Blue 0 — after tossup 1")
            await keys("u")
            await tallix.expect("Undone: the end of tossup 1.")


class Keeper:
    """The moderator's hands: keys, the handsets, the phone; each step waits
    for the program to have taken it."""

    def __init__(self, tallix, phone):
        self.tallix = tallix
        self.phone = phone
        self.buzzes = 0

    async def key(self, key, line=None):
        before = self.tallix.count("Score: ")
        timers = self.tallix.count("Buzz timer: ")
        await self.tallix.type(key)
        if line is not None:
            await self.tallix.expect(line)
        if key in "cwx0123u":
            # Every ruling says the score.
            await self.tallix.wait_until(lambda: self.tallix.count("Score: ") > before)
        if key == "t":
            # Taken before the next press: the question has been read.
            await self.tallix.wait_until(lambda: self.tallix.count("Buzz timer: ") > timers)

    async def buzz(self, unit, handset):
        self.buzzes += 1
        await self.tallix.press(unit=unit, handset=handset)
        await self.tallix.wait_until(lambda: self.tallix.count("buzzed in!") >= self.buzzes)

    async def tap(self):
        self.buzzes += 1
        await self.phone.tap()
        await self.tallix.wait_until(lambda: self.tallix.count("buzzed in!") >= self.buzzes)

    async def next_tossup(self, dead=None):
        before = self.tallix.count("— after tossup ")
        await self.tallix.type(" ")
        if dead is not None:
            await self.tallix.expect(f"--- Tossup {dead} dead.")
        await self.tallix.wait_until(lambda: self.tallix.count("— after tossup ") > before)


if __name__ == "__main__":
    unittest.main()
