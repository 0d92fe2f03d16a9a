"""Phones in a real browser beside the handsets: headless Chromium pages join
the shipped program's terminal console by the address it printed, and ring
in under its rules.

Run by CTest one case at a time (`browser_test.py PhonesInBrowser.test_...`),
with TALLIX_BINARY and TALLIX_SIM_HID_PRELOAD set.
"""

import asyncio
import http.server
import os
import re
import signal
import threading
import time
import unittest
import urllib.request

from phone_page import Chromium, PhonePage
from phone_client import Phone
from tallix_cli import TallixCli, async_test

WINNER = re.compile(r">>> PLAYER (\d+) buzzed in! <<<")
# A name of the room's network for Tallix's address: a page there is not a
# secure context, as on a phone, where 127.0.0.1 would be one.
ROOM_HOST = "buzzers.test"
SEAT_CAP = 128
CODE_ENDED = "This code has ended: scan the new one."


class PhonesInBrowser(unittest.TestCase):

    async def joined(self, tallix, browser, count):
        """`count` pages opened at the printed address, each with its welcome."""
        pages = []
        for _ in range(count):
            page = await PhonePage.open(browser, tallix.join_url)
            self.assertEqual(page.status, 200)
            await page.wait_message("welcome")
            pages.append(page)
        return pages

    def assert_no_page_errors(self, *pages):
        for page in pages:
            self.assertEqual(page.errors, [])

    @async_test
    async def test_lockout_between_a_phone_and_a_handset(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            await tallix.phones_on()
            async with Chromium() as browser:
                racer, watcher = await self.joined(tallix, browser, 2)
                # Numbered after the handsets' players 1-4.
                players = [racer.last("welcome")["player"], watcher.last("welcome")["player"]]
                self.assertEqual(sorted(players), [5, 6])
                for player in players:
                    await tallix.expect(f"[+] Phone connected — player {player} ready.")
                await racer.wait_state("ready")
                await watcher.wait_state("ready")
                self.assertEqual((await racer.shown())["who"], f"Player {players[0]}")

                # Pressed at once, then the phone a step ahead (its tap sent
                # before the press), then the handset (its press taken before
                # the tap). Whoever wins, there is one winner, and every page
                # and lamp agrees on it.
                winners = []
                tap, press = racer.tap, lambda: tallix.press(unit=1, handset=0)
                for round_number, order in ((1, "at once"), (2, (tap, press)), (3, (press, tap))):
                    if order == "at once":
                        await asyncio.gather(tap(), press())
                    else:
                        for step in order:
                            await step()
                    # The handset's press is taken; the phone's tap is taken
                    # once the join sent behind it is answered.
                    await racer.rename(f"Racer {round_number}")
                    await tallix.wait_until(lambda: len(WINNER.findall(tallix.output)) >= round_number)
                    found = WINNER.findall(tallix.output)
                    self.assertEqual(len(found), round_number, tallix.output)
                    winner = int(found[-1])
                    winners.append(winner)
                    self.assertIn(winner, (1, players[0]) if round_number < 3 else (1,))
                    if winner == players[0]:
                        await racer.wait_state("turn")
                        shown = await racer.shown()
                        self.assertEqual((shown["big"], shown["lit"]), ("YOUR TURN", True))
                        # No handset's lamp: the last one written is dark.
                        writes = await self.lamp_writes_until(tallix, lambda w: not w or w[-1][2:6] == bytes(4))
                        self.assertTrue(not writes or writes[-1][2:6] == bytes(4), writes)
                    else:
                        await racer.wait_state("locked")
                        self.assertEqual((await racer.shown())["big"], "LOCKED")
                        writes = await self.lamp_writes_until(tallix, lambda w: w and w[-1][2:6] == b"\xff\0\0\0")
                        self.assertEqual(writes[-1][2:6], b"\xff\0\0\0")
                    await watcher.wait_state("locked")
                    await tallix.type(" ")
                    await tallix.expect("READY — waiting for a buzz...", count=round_number + 1)
                    await racer.wait_state("ready")
                    await watcher.wait_state("ready")
                print(f"winners of the three rounds: {winners}")
                self.assert_no_page_errors(racer, watcher)
            self.assertEqual(await tallix.quit(), 0)

    async def lamp_writes_until(self, tallix, condition, timeout=20.0):
        deadline = asyncio.get_running_loop().time() + timeout
        while True:
            writes = await tallix.hid.lamp_writes(1)
            if condition(writes) or asyncio.get_running_loop().time() > deadline:
                return writes
            await asyncio.sleep(0.02)

    @async_test
    async def test_rebound_and_first_per_team(self):
        # Two receivers, a team each; the phones join the teams they tap.
        async with TallixCli(units="buzz:/dev/hidraw0,buzz:/dev/hidraw1", settings='[teams]\nlayout = "units"\n') as tallix:
            await tallix.phones_on()
            async with Chromium() as browser:
                ann, ben = await self.joined(tallix, browser, 2)
                teams = ann.last("welcome")["teams"]
                self.assertEqual(len(teams), 2)
                self.assertEqual(ann.last("welcome")["fixed"], False)
                self.assertEqual(await ann.evaluate("document.getElementById('teams').hidden"), False)
                await ann.choose_team(0)
                await ben.choose_team(1)
                await ann.rename("Ann")
                await ben.rename("Ben")
                a, b = ann.last("welcome")["player"], ben.last("welcome")["player"]
                self.assertEqual((a, b), (9, 10))
                first, second = teams

                # LOCKOUT: the rebound. Ann's team is out after her wrong
                # answer: her teammates' presses and her own do nothing.
                await ann.tap()
                await tallix.expect(f">>> PLAYER {a} ({first}) buzzed in! <<<   (others locked out — SPACE to reset)")
                await ann.wait_state("turn")
                await ben.wait_state("locked")
                await tallix.type("x")
                await tallix.expect(f"--- Wrong: {first} out for this tossup — the rest may buzz.")
                await ann.wait_state("out")
                await ben.wait_state("ready")
                await tallix.press(unit=1, handset=2)
                await ann.tap()
                await ann.rename("Anna")
                await ben.tap()
                await tallix.expect(f">>> PLAYER {b} ({second}) buzzed in! <<<   (others locked out — SPACE to reset)")
                self.assertEqual(tallix.count("buzzed in!"), 2, tallix.output)
                await ben.wait_state("turn")
                self.assertEqual((await ann.shown())["state"], "out")
                await tallix.type("x")
                await tallix.expect(f"--- Wrong: {second} out for this tossup — the rest may buzz.")
                await tallix.expect("--- Everyone is out — SPACE for a new tossup.")
                await ben.wait_state("out")
                await tallix.type(" ")
                await tallix.expect("New tossup — everyone may buzz.")
                await ann.wait_state("ready")
                await ben.wait_state("ready")

                # QUEUE: first per team. Ann is up; her teammate on a handset
                # cannot line up behind her, Ben can, and Ben's teammate not.
                await tallix.type("m")
                await tallix.expect("Mode: QUEUE (buzzes line up; reset advances) — READY.")
                await ann.tap()
                await tallix.expect(f">>> PLAYER {a} ({first}) is up! <<<   (SPACE = next)")
                await ann.wait_state("turn")
                await tallix.press(unit=1, handset=0)
                await ben.tap()
                await tallix.expect(f"    Player {b} ({second}) queued at #1.")
                await ben.wait_state("queued")
                self.assertEqual(ben.last("state"), {"t": "state", "s": "queued", "n": 1})
                self.assertEqual((await ben.shown())["big"], "#1")
                await tallix.press(unit=2, handset=3)
                await tallix.type("x")
                await tallix.expect(f"--- Wrong: {first} out for this tossup — the rest may buzz.")
                await tallix.expect(f">>> PLAYER {b} ({second}) is up! <<<   (0 waiting)")
                await ben.wait_state("turn")
                await ann.wait_state("out")
                # Nobody but the two phones ever got in line.
                self.assertEqual(len(re.findall(r"queued at #|is up! <<<", tallix.output)), 3, tallix.output)
                self.assertNotRegex(tallix.output, r"PLAYER [1-8]\b|Player [1-8]\b")
                self.assert_no_page_errors(ann, ben)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_reload_keeps_the_player_number(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            await tallix.phones_on()
            async with Chromium() as browser:
                ann, ben = await self.joined(tallix, browser, 2)
                await ann.rename("Ann")
                welcome = ann.last("welcome")
                player, token = welcome["player"], welcome["id"]
                self.assertRegex(token, r"^[0-9a-f]{32}$")
                other = ben.last("welcome")["player"]
                self.assertNotEqual(player, other)

                # The reload: the page comes back with its token and name.
                after = len(ann.received)
                await ann.page.reload()
                again = await ann.wait_message("welcome", after)
                self.assertEqual((again["player"], again["id"]), (player, token))
                await ann.page.wait_for(f"document.getElementById('who').textContent === 'Player {player}'")
                self.assertEqual(await ann.evaluate("document.getElementById('name').value"), "Ann")
                await ann.wait_state("ready")

                # Left and opened again later: the moderator sees it go and
                # come back as the same player.
                await ann.page.navigate("about:blank")
                await tallix.expect(f"[-] Phone disconnected (player {player}). Reopen the page to restore it.")
                after = len(ann.received)
                self.assertEqual(await ann.page.navigate(tallix.join_url), 200)
                again = await ann.wait_message("welcome", after)
                self.assertEqual((again["player"], again["id"]), (player, token))
                await tallix.expect(f"[+] Phone connected — player {player} (Ann) ready.", count=2)

                # Still the same seat: a tap rings in as that player.
                await ann.tap()
                await tallix.expect(f">>> PLAYER {player} buzzed in! <<<   (others locked out — SPACE to reset)")
                await ann.wait_state("turn")
                numbers = {int(n) for n in re.findall(r"Phone connected — player (\d+)", tallix.output)}
                self.assertEqual(numbers, {player, other})
                self.assert_no_page_errors(ann, ben)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_second_tab_of_the_same_phone_takes_the_seat_for_good(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            await tallix.phones_on()
            async with Chromium() as browser:
                first = await PhonePage.open(browser, tallix.join_url)
                welcome = await first.wait_message("welcome")
                await first.wait_state("ready")
                second = await PhonePage.open(browser, tallix.join_url, context=first.context)
                again = await second.wait_message("welcome")
                self.assertEqual((again["player"], again["id"]), (welcome["player"], welcome["id"]))
                # The older tab is told, and leaves the seat to the newer.
                await first.wait_state("closed")
                await second.wait_state("ready")
                await asyncio.sleep(2.0)
                self.assertEqual((first.sockets, second.sockets), (1, 1))
                self.assertEqual((await second.shown())["state"], "ready")
                await second.tap()
                await tallix.expect(f">>> PLAYER {welcome['player']} buzzed in! <<<   (others locked out — SPACE to reset)")
                await second.wait_state("turn")
                self.assertEqual(tallix.count("Phone connected"), 1, tallix.output)
                self.assertNotIn("Phone disconnected", tallix.output)
                self.assert_no_page_errors(first, second)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_wrong_code_and_a_wrong_origin_are_refused(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            url = await tallix.phones_on()
            base = url.split("?")[0]
            wrong_code = "0" * 32 if tallix.code != "0" * 32 else "1" * 32
            async with Chromium() as browser:
                page = await PhonePage.open(browser, "about:blank")
                for address in (f"{base}?k={wrong_code}", base, f"{base}?k={tallix.code[:-1]}", f"{base}?k="):
                    self.assertEqual(await page.page.navigate(address), 403, address)
                    self.assertEqual(page.sockets, 0)

                # A page of another site the phone's browser visits, trying
                # the phones' WebSocket with the right code.
                with OtherSite(tallix.port, tallix.code) as other:
                    stranger = await PhonePage.open(browser, other.url)
                    self.assertEqual(stranger.status, 200)
                    await stranger.page.wait_for("window.outcome !== undefined")
                    self.assertEqual(await stranger.evaluate("window.outcome"), "closed 1006")
                    self.assertEqual(stranger.received, [])
                    await stranger.wait_until(lambda: any("handshake" in entry for entry in stranger.log),
                                              what="the browser's word on the handshake")
                    self.assertIn("Error during WebSocket handshake: Unexpected response code: 403",
                                  " ".join(stranger.log))

                # The right code still works.
                good = await PhonePage.open(browser, url)
                await good.wait_message("welcome")
            await tallix.expect("[+] Phone connected — player 5 ready.")
            self.assertEqual(tallix.count("Phone connected"), 1, tallix.output)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_quitting_tells_every_page(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            await tallix.phones_on()
            async with Chromium() as browser:
                pages = await self.joined(tallix, browser, 3)
                for page in pages:
                    await page.wait_state("ready")
                self.assertEqual(await tallix.quit(), 0)
                for page in pages:
                    await page.wait_state("closed")
                    self.assertEqual(page.received[-1], {"t": "closed", "why": "off"})
                    shown = await page.shown()
                    self.assertEqual((shown["big"], shown["small"], shown["link"]), ("CLOSED", CODE_ENDED, "Closed"))
                    self.assertTrue(await page.evaluate("document.getElementById('name').disabled"))
                # Closed for good: no page tries again.
                opened = [page.sockets for page in pages]
                await asyncio.sleep(2.0)
                self.assertEqual([page.sockets for page in pages], opened)
                self.assertEqual(opened, [1, 1, 1])
                self.assert_no_page_errors(*pages)

    @async_test
    async def test_a_page_on_the_rooms_network(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            url = await tallix.phones_on()
            # Old WebKit does not count ws:// as the page's 'self': the
            # policy names the listening address itself.
            with urllib.request.urlopen(url) as response:
                policy = response.headers["Content-Security-Policy"]
            self.assertIn(f"connect-src 'self' ws://127.0.0.1:{tallix.port};", policy)

            async with Chromium(flags=[f"--host-resolver-rules=MAP {ROOM_HOST} 127.0.0.1"]) as browser:
                page = await PhonePage.open(browser, url.replace("127.0.0.1", ROOM_HOST))
                self.assertEqual(page.status, 200)
                self.assertFalse(await page.evaluate("window.isSecureContext"))
                await page.wait_message("welcome")
                await page.wait_state("ready")
                # No Wake Lock over plain http://: the player is asked instead.
                self.assertFalse(await page.evaluate("document.getElementById('awake').hidden"))
                self.assertEqual(await page.evaluate("document.getElementById('awake').textContent"),
                                 "Keep this screen on while you play: a phone that sleeps drops out.")
                self.assert_no_page_errors(page)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_silent_connection_is_left_and_a_code_that_ended_is_said(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            await tallix.phones_on()
            port = tallix.port
            async with Chromium() as browser:
                page, = await self.joined(tallix, browser, 1)
                await page.wait_state("ready")
                # Tallix stands still, as a network that lost the phone
                # without a word: within seconds the page says so and tries again.
                os.killpg(tallix.process.pid, signal.SIGSTOP)
                stopped = time.monotonic()
                await page.wait_state("connecting", timeout=15)
                self.assertLess(time.monotonic() - stopped, 9)
                self.assertEqual((await page.shown())["small"], "Reconnecting…")

                # Meanwhile the code ended (Tallix started again, on the same
                # port, with a new one): the page that missed its end is
                # refused, says why, and stops trying.
                await tallix.stop()
                await tallix.phones_on(port=port)
                await page.wait_state("closed", timeout=30)
                shown = await page.shown()
                self.assertEqual((shown["big"], shown["small"], shown["link"]), ("CLOSED", CODE_ENDED, "Closed"))
                tries = page.sockets
                await asyncio.sleep(2.0)
                self.assertEqual(page.sockets, tries)
                self.assert_no_page_errors(page)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_past_the_last_seat_a_phone_waits_until_seats_are_forgotten(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            await tallix.phones_on()
            # Every seat taken by phones that came and went, each a new one.
            for _ in range(SEAT_CAP):
                phone = await Phone.connect("127.0.0.1", tallix.port, tallix.code)
                await phone.join(token="")
                await phone.close()
            async with Chromium() as browser:
                page = await PhonePage.open(browser, tallix.join_url)
                await page.wait_state("seats")
                shown = await page.shown()
                self.assertEqual(
                    (shown["big"], shown["small"], shown["link"]),
                    ("NO SEAT", "Every seat is taken. Ask the moderator to free one; trying again…", "No seat"))
                await tallix.wait_until(lambda: f"all {SEAT_CAP} phone seats are taken (1 refused so far)" in tallix.output)

                await tallix.type("f")
                await tallix.expect(f"Forgot {SEAT_CAP} phones that had left (players 5-{4 + SEAT_CAP}); "
                                    "their numbers are not given again.")
                # The page asks again by itself, and gets a number never given.
                welcome = await page.wait_message("welcome", timeout=30)
                self.assertEqual(welcome["player"], 5 + SEAT_CAP)
                await page.wait_state("ready")
                self.assert_no_page_errors(page)
            self.assertEqual(await tallix.quit(), 0)


class OtherSite:
    """Another site on another loopback port, whose page opens the phones'
    WebSocket and notes how that ended in window.outcome."""

    def __init__(self, port, code):
        page = f"""<!doctype html><title>elsewhere</title><script>
const ws = new WebSocket("ws://127.0.0.1:{port}/ws?k={code}");
ws.onopen = () => {{ window.outcome = "open"; }};
ws.onclose = (event) => {{ window.outcome = "closed " + event.code; }};
</script>""".encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *_):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.server.shutdown()
        self.server.server_close()


if __name__ == "__main__":
    unittest.main()
