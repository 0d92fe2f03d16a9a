"""Phones without a browser against the shipped program: many at once, and
ones that misbehave (floods, oversized messages, requests no page makes).

Run by CTest one case at a time (`client_test.py PhoneLimits.test_...`),
with TALLIX_BINARY and TALLIX_SIM_HID_PRELOAD set.
"""

import asyncio
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "browser"))

import websockets  # noqa: E402

from phone_client import Phone, connect_many  # noqa: E402
from tallix_cli import TallixCli, async_test  # noqa: E402

HOST = "127.0.0.1"


async def http_exchange(port, request, timeout=10.0):
    """Sends the raw request and returns the answer's status code and
    headers (lower-case names), reading until the server closes."""
    reader, writer = await asyncio.open_connection(HOST, port)
    try:
        writer.write(request)
        await writer.drain()
        answer = await asyncio.wait_for(reader.read(), timeout)
    finally:
        writer.close()
    head = answer.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
    status = re.match(r"HTTP/1\.1 (\d{3}) ", head[0])
    if status is None:
        raise AssertionError(f"no HTTP answer: {answer[:200]!r}")
    headers = {name.lower(): value for name, value in (line.split(": ", 1) for line in head[1:])}
    return int(status.group(1)), headers


class PhoneLimits(unittest.TestCase):

    @async_test
    async def test_thirty_two_phones_at_once(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            await tallix.phones_on()
            phones = await connect_many(HOST, tallix.port, tallix.code, 32)
            welcomes = await asyncio.gather(*(phone.join() for phone in phones))
            # Each its own number, after the handsets' players 1-4.
            self.assertEqual(sorted(w["player"] for w in welcomes), list(range(5, 37)))
            self.assertEqual(len({w["id"] for w in welcomes}), 32)
            for player in range(5, 37):
                await tallix.expect(f"[+] Phone connected — player {player} ready.")
            self.assertEqual(tallix.count("[+] Phone connected"), 32)
            await asyncio.gather(*(phone.wait_state("ready") for phone in phones))

            # One of them rings in; the 31 others and the handsets are locked.
            await phones[17].tap()
            winner = phones[17].player
            await tallix.expect(f">>> PLAYER {winner} buzzed in! <<<   (others locked out — SPACE to reset)")
            await phones[17].wait_state("turn")
            await asyncio.gather(*(phone.wait_state("locked") for phone in phones if phone is not phones[17]))

            await asyncio.gather(*(phone.close() for phone in phones))
            for player in range(5, 37):
                await tallix.expect(f"[-] Phone disconnected (player {player}). Reopen the page to restore it.")

            # A receiver plugged in later is numbered after the phones, whose
            # seats stay theirs while they are gone.
            unit = int(await tallix.hid.request("plug buzz /dev/hidraw1"))
            await tallix.expect("[+] Buzz unit connected — players 37-40 ready.")
            await tallix.type(" ")
            await tallix.expect("READY — waiting for a buzz...", count=2)
            await tallix.press(unit=unit, handset=0)
            await tallix.expect(">>> PLAYER 37 buzzed in! <<<   (others locked out — SPACE to reset)")
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_the_sixty_fifth_phone_is_told_the_room_is_full(self):
        async with TallixCli(units="") as tallix:
            await tallix.phones_on()
            phones = await connect_many(HOST, tallix.port, tallix.code, 64)
            await asyncio.gather(*(phone.join() for phone in phones))
            await tallix.expect("[+] Phone connected — player 64 ready.")
            # Only joined phones take a place: the 65th is told when it joins.
            extra = await Phone.connect(HOST, tallix.port, tallix.code)
            await extra.send({"t": "join", "id": "", "name": "", "team": -1})
            refused = await extra.next()
            self.assertEqual(refused, {"t": "closed", "why": "full"})
            self.assertIsNotNone(await extra.wait_closed())
            # A seat frees when a phone leaves.
            await phones[0].close()
            await tallix.expect("[-] Phone disconnected (player 1). Reopen the page to restore it.")
            late = await Phone.connect(HOST, tallix.port, tallix.code)
            self.assertEqual((await late.join())["player"], 65)
            await tallix.expect("[+] Phone connected — player 65 ready.")
            self.assertEqual(tallix.count("[+] Phone connected"), 65)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_flood_is_capped_and_the_phone_stays(self):
        async with TallixCli(units="buzz:/dev/hidraw0", args=["--queue"]) as tallix:
            await tallix.phones_on()
            await tallix.type("m")
            await tallix.expect("Mode: CHECK (press buttons to hear their number) — READY.")
            # No answers to pings: only the phone's own messages count.
            phone = await Phone.connect(HOST, tallix.port, tallix.code, auto_pong=False)
            await phone.join()
            line = f"    Buzzer check — PLAYER {phone.player}\r\n"
            await phone.wait_state("check")

            # 200 taps as fast as the socket takes them, in a second of their own.
            await asyncio.sleep(1.1)
            started = time.monotonic()
            self.assertEqual(await phone.flood(200), 200)
            took = time.monotonic() - started
            # A join a second later: its welcome comes after every tap taken.
            await asyncio.sleep(1.1)
            await phone.join()
            checks = tallix.count(line)
            self.assertEqual(checks, 20, f"the flood took {took:.3f} s")

            # Still connected, and heard again in the next second.
            await phone.tap()
            await tallix.expect(line.rstrip("\r\n"), count=21)
            self.assertIsNone(await phone.wait_closed(timeout=0.5))

            # Answers to pings count as well: twenty of them leave no room
            # for a tap in the same second.
            await asyncio.sleep(1.1)
            for sample in range(20):
                await phone.send({"t": "pong", "s": sample, "p": time.time() * 1000})
            await phone.tap()
            await asyncio.sleep(1.1)
            await phone.join()
            self.assertEqual(tallix.count(line), 21)
            self.assertNotIn("Phone disconnected", tallix.output)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_every_press_in_check_mode_is_shown_on_the_phone(self):
        async with TallixCli(units="buzz:/dev/hidraw0", args=["--queue"]) as tallix:
            await tallix.phones_on()
            await tallix.type("m")
            await tallix.expect("Mode: CHECK (press buttons to hear their number) — READY.")
            phone = await Phone.connect(HOST, tallix.port, tallix.code)
            await phone.join()
            await phone.wait_state("check")
            for press in range(1, 4):
                await phone.tap()
                await tallix.expect(f"    Buzzer check — PLAYER {phone.player}", count=press)
                shown = await phone.wait_state("check")
                self.assertEqual(shown["n"], phone.player)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_phone_changes_team_between_tossups_only(self):
        async with TallixCli(units="buzz:/dev/hidraw0,buzz:/dev/hidraw1", settings='[teams]\nlayout = "units"\n') as tallix:
            await tallix.phones_on()
            ann = await Phone.connect(HOST, tallix.port, tallix.code)
            self.assertEqual((await ann.join(name="Ann", team=0))["team"], 0)
            first, second = ann.received[0]["teams"]
            await ann.tap()
            await tallix.expect(f">>> PLAYER 9 ({first}) buzzed in! <<<   (others locked out — SPACE to reset)")
            # With the floor: the wrong answer stays her team's.
            self.assertEqual((await ann.join(name="Ann", team=1))["team"], 0)
            await tallix.type("x")
            await tallix.expect(f"--- Wrong: {first} out for this tossup — the rest may buzz.")
            await ann.wait_state("out")
            # Out: she cannot ring in again for the other team.
            self.assertEqual((await ann.join(name="Ann", team=1))["team"], 0)
            await ann.tap()
            await ann.join(name="Ann", team=0)  # answered after the tap is taken
            await tallix.press(unit=2, handset=0)
            await tallix.expect(f">>> PLAYER 5 ({second}) buzzed in! <<<   (others locked out — SPACE to reset)")
            self.assertEqual(tallix.count("buzzed in!"), 2, tallix.output)
            # The next tossup: she may.
            await tallix.type(" ")
            await tallix.expect("New tossup — everyone may buzz.")
            self.assertEqual((await ann.join(name="Ann", team=1))["team"], 1)
            await ann.tap()
            await tallix.expect(f">>> PLAYER 9 ({second}) buzzed in! <<<   (others locked out — SPACE to reset)")
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_phone_silent_for_30_seconds_is_let_go(self):
        async with TallixCli(units="") as tallix:
            await tallix.phones_on()
            answering = await Phone.connect(HOST, tallix.port, tallix.code)
            await answering.join()
            # Neither answers the pings of the protocol; the WebSocket layer
            # under them still answers its own.
            silent = await Phone.connect(HOST, tallix.port, tallix.code, auto_pong=False)
            await silent.join()
            stranger = await Phone.connect(HOST, tallix.port, tallix.code, auto_pong=False)
            started = time.monotonic()
            self.assertIsNotNone(await silent.wait_closed(timeout=60))
            self.assertGreater(time.monotonic() - started, 25)
            await tallix.expect(f"[-] Phone disconnected (player {silent.player}). Reopen the page to restore it.")
            self.assertIsNotNone(await stranger.wait_closed(timeout=10))
            # The phone that answers stays.
            self.assertIsNone(await answering.wait_closed(timeout=0.1))
            await answering.tap()
            await tallix.expect(f">>> PLAYER {answering.player} buzzed in! <<<   (others locked out — SPACE to reset)")
            self.assertEqual(tallix.count("Phone disconnected"), 1)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_a_message_over_256_bytes_closes_the_connection(self):
        async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
            await tallix.phones_on()
            phone = await Phone.connect(HOST, tallix.port, tallix.code)
            await phone.join()
            await phone.wait_state("ready")
            # 256 bytes: read whole and taken as the tap it is.
            self.assertIsNone(await phone.send_oversized(256, timeout=1.0))
            await tallix.expect(f">>> PLAYER {phone.player} buzzed in! <<<   (others locked out — SPACE to reset)")
            await phone.wait_state("turn")
            await tallix.type(" ")
            await tallix.expect("READY — waiting for a buzz...", count=2)
            await phone.wait_state("ready")
            # 257 bytes: the connection ends with "message too big".
            self.assertEqual(await phone.send_oversized(257), 1009)
            await tallix.expect(f"[-] Phone disconnected (player {phone.player}). Reopen the page to restore it.")
            self.assertEqual(tallix.count("buzzed in!"), 1)
            self.assertEqual(await tallix.quit(), 0)

    @async_test
    async def test_requests_no_page_makes_are_refused(self):
        async with TallixCli(units="") as tallix:
            await tallix.phones_on()
            port, code = tallix.port, tallix.code
            host = f"Host: {HOST}:{port}\r\n".encode()
            page = f"GET /?k={code} HTTP/1.1\r\n".encode()
            upgrade = (f"GET /ws?k={code} HTTP/1.1\r\n".encode() + host +
                       b"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                       b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n")
            cases = [
                ("the page", page + host + b"\r\n", 200),
                ("headers just under 4 kB", page + host + b"X-Pad: " + b"a" * 3900 + b"\r\n\r\n", 200),
                ("headers over 4 kB", page + host + b"X-Pad: " + b"a" * 4200 + b"\r\n\r\n", 431),
                ("a body", page + host + b"Content-Length: 5\r\n\r\nhello", 413),
                ("a chunked body", page + host + b"Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 413),
                ("a POST with a body", f"POST /?k={code} HTTP/1.1\r\n".encode() + host +
                 b"Content-Length: 2\r\n\r\nhi", 413),
                ("a POST", f"POST /?k={code} HTTP/1.1\r\n".encode() + host + b"\r\n", 405),
                ("another path", f"GET /admin?k={code} HTTP/1.1\r\n".encode() + host + b"\r\n", 404),
                ("a wrong code", b"GET /?k=" + b"0" * 32 + b" HTTP/1.1\r\n" + host + b"\r\n", 403),
                ("no code", b"GET / HTTP/1.1\r\n" + host + b"\r\n", 403),
                ("an upgrade without Origin", upgrade + b"\r\n", 403),
                ("an upgrade from another site", upgrade + b"Origin: http://example.com\r\n\r\n", 403),
                ("an upgrade from another port", upgrade + f"Origin: http://{HOST}:{port + 1}\r\n\r\n".encode(), 403),
                ("an upgrade from https", upgrade + f"Origin: https://{HOST}:{port}\r\n\r\n".encode(), 403),
                ("the page's own upgrade", upgrade + f"Origin: http://{HOST}:{port}\r\n\r\n".encode(), 101),
            ]
            for name, request, expected in cases:
                with self.subTest(name):
                    if expected == 101:
                        # The server keeps this one open: read the answer only.
                        reader, writer = await asyncio.open_connection(HOST, port)
                        writer.write(request)
                        status_line = await asyncio.wait_for(reader.readline(), 10.0)
                        writer.close()
                        self.assertTrue(status_line.startswith(b"HTTP/1.1 101 "), status_line)
                    else:
                        status, headers = await http_exchange(port, request)
                        self.assertEqual(status, expected)
                        if status == 200:
                            self.assertEqual(headers["content-type"], "text/html; charset=utf-8")

            # The WebSocket client's view of a wrong Origin.
            with self.assertRaises(websockets.InvalidStatusCode) as refused:
                await Phone.connect(HOST, port, code, origin="http://example.com")
            self.assertEqual(refused.exception.status_code, 403)
            self.assertNotIn("Phone connected", tallix.output)
            self.assertEqual(await tallix.quit(), 0)


if __name__ == "__main__":
    unittest.main()
