"""A classroom that wants to win or to break the game, with the join code
from the projector: the attacks of the hostile-room test and its benchmark,
each from loopback addresses of its own (127.0.0.2 and up), so that the
honest phone and the handset on 127.0.0.1 are told apart.

    room = HostileRoom(host, port, code)
    room.start()                 # every attack at once, until stop()
    ...
    await room.stop()
    room.counts                  # what each attack achieved

The attacks:
- seat_churn: join with a fresh token and leave, as fast as it can, from
  eight addresses;
- silent_sockets: 64 WebSockets with the code that never join, from 16
  addresses, opened again whenever they are closed;
- idle_connections: 128 TCP connections without a word, from 32 addresses,
  opened again whenever they are closed;
- forger: one joined phone that answers pings late (300 ms) and sends pongs
  for pings never sent, claiming a round trip of its own choice;
- flooder: one joined phone tapping as fast as its socket takes it.
"""

import asyncio
import json
import time

import websockets

from phone_client import Phone, now_ms


def address(n):
    return f"127.0.0.{n}"


class HostileRoom:
    def __init__(self, host, port, code, team=-1):
        """team: the team the two joined attackers choose (-1: none)."""
        self.host = host
        self.port = port
        self.code = code
        self.team = team
        self.counts = {"joins": 0, "refused_seats": 0, "silent_opened": 0, "idle_opened": 0,
                       "forged_pongs": 0, "late_pongs": 0, "flood_taps": 0, "errors": 0}
        self._tasks = []
        self._stopping = False

    def start(self):
        loop = asyncio.get_running_loop()
        self._tasks = [loop.create_task(self._seat_churn(address(2 + n))) for n in range(8)]
        self._tasks += [loop.create_task(self._silent_socket(address(10 + n // 4))) for n in range(64)]
        self._tasks += [loop.create_task(self._idle_connection(address(30 + n // 4))) for n in range(128)]
        self._tasks.append(loop.create_task(self._forger(address(70))))
        self._tasks.append(loop.create_task(self._flooder(address(71))))

    async def stop(self):
        self._stopping = True
        for task in self._tasks:
            task.cancel()
        await asyncio.gather(*self._tasks, return_exceptions=True)

    def _url(self):
        return f"ws://{self.host}:{self.port}/ws?k={self.code}"

    async def _connect(self, source):
        return await websockets.connect(
            self._url(), origin=f"http://{self.host}:{self.port}", compression=None, ping_interval=None,
            open_timeout=5, close_timeout=1, max_size=2 ** 16, local_addr=(source, 0))

    async def _seat_churn(self, source):
        while not self._stopping:
            try:
                socket = await self._connect(source)
                try:
                    await socket.send(json.dumps({"t": "join", "id": ""}))
                    reply = json.loads(await asyncio.wait_for(socket.recv(), 5))
                    if reply.get("t") == "welcome":
                        self.counts["joins"] += 1
                    elif reply.get("t") == "closed" and reply.get("why") == "seats":
                        self.counts["refused_seats"] += 1
                finally:
                    await socket.close()
            except (OSError, asyncio.TimeoutError, websockets.WebSocketException, ValueError):
                self.counts["errors"] += 1
                await asyncio.sleep(0.05)

    async def _silent_socket(self, source):
        while not self._stopping:
            try:
                socket = await self._connect(source)
                self.counts["silent_opened"] += 1
                # One frame every 25 s would keep it from being idle; the
                # server's own deadline to join comes first.
                try:
                    await socket.wait_closed()
                finally:
                    await socket.close()
            except (OSError, asyncio.TimeoutError, websockets.WebSocketException):
                self.counts["errors"] += 1
                await asyncio.sleep(0.2)

    async def _idle_connection(self, source):
        while not self._stopping:
            try:
                reader, writer = await asyncio.open_connection(self.host, self.port, local_addr=(source, 0))
                self.counts["idle_opened"] += 1
                try:
                    await reader.read()  # until the server closes it
                finally:
                    writer.close()
            except (OSError, asyncio.TimeoutError):
                self.counts["errors"] += 1
                await asyncio.sleep(0.2)

    async def _joined(self, source, auto_pong=True):
        socket = await self._connect(source)
        phone = Phone(socket, auto_pong=auto_pong)
        await phone.join(team=self.team)
        return phone

    async def _forger(self, source):
        while not self._stopping:
            try:
                phone = await self._joined(source, auto_pong=False)
                try:
                    while True:
                        ping = await phone.next("ping", timeout=10)
                        # A pong for a ping never sent, claiming a zero round trip.
                        await phone.send({"t": "pong", "s": now_ms(), "p": now_ms() - 5000})
                        self.counts["forged_pongs"] += 1
                        # The real one, late, with an early claim of its clock.
                        await asyncio.sleep(0.3)
                        await phone.send({"t": "pong", "s": ping.get("s"), "p": now_ms() - 100})
                        self.counts["late_pongs"] += 1
                        await phone.tap(now_ms() - 1000)
                finally:
                    await phone.close()
            except (OSError, asyncio.TimeoutError, websockets.WebSocketException):
                self.counts["errors"] += 1
                await asyncio.sleep(0.2)

    async def _flooder(self, source):
        while not self._stopping:
            try:
                phone = await self._joined(source)
                try:
                    while True:
                        await phone.tap()
                        self.counts["flood_taps"] += 1
                        await asyncio.sleep(0)
                finally:
                    await phone.close()
            except (OSError, asyncio.TimeoutError, websockets.WebSocketException):
                self.counts["errors"] += 1
                await asyncio.sleep(0.2)


def open_descriptors(pid):
    """How many file descriptors the process holds."""
    import os
    return len(os.listdir(f"/proc/{pid}/fd"))


def resident_kib(pid):
    """The process's resident memory."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def monotonic_ms():
    return time.monotonic() * 1000
