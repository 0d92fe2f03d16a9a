"""The shipped program's terminal console on a pseudo-terminal, as a moderator
runs it, with the simulated HID layer preloaded for the handsets and phones
turned on from a settings file of its own.

    async with TallixCli(units="buzz:/dev/hidraw0") as tallix:
        url = await tallix.phones_on()                   # the printed join address
        await tallix.press(unit=1, handset=0)            # taken by the program on return
        await tallix.expect(">>> PLAYER 1 buzzed in! <<<   (others locked out — SPACE to reset)")
        await tallix.type("q")

The program and the simulated layer come from the environment CTest gives:
TALLIX_BINARY and TALLIX_SIM_HID_PRELOAD. Everything is asyncio, so that a
test can wait on the terminal, a browser and phones at once.
"""

import asyncio
import fcntl
import functools
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import termios
import time

WAIT = 20.0  # seconds any one line may take on a loaded machine

JOIN_LINE = re.compile(r"Phones on — players join at (http://([0-9.]+):(\d+)/\?k=([0-9a-f]{32}))\r\n")
UNAVAILABLE = "Phones unavailable (cannot listen"


def async_test(test):
    """A test method written as a coroutine, run on a loop of its own
    (without the debug mode of unittest's asyncio cases, which would slow
    the browser's traffic and report it)."""
    @functools.wraps(test)
    def run(self):
        asyncio.run(test(self))
    return run


def free_port():
    """A loopback port nobody listens on now (it may be taken before the
    program binds it: phones_on() tries another then)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class SimHid:
    """The control socket of the simulated HID layer
    (tests/support/sim_hid/control_commands.hpp)."""

    def __init__(self, reader, writer):
        self._reader = reader
        self._writer = writer

    @classmethod
    async def connect(cls, path, patience=WAIT):
        deadline = time.monotonic() + patience
        while True:
            try:
                return cls(*await asyncio.open_unix_connection(path))
            except (FileNotFoundError, ConnectionRefusedError):
                if time.monotonic() > deadline:
                    raise
                await asyncio.sleep(0.02)

    async def request(self, command):
        self._writer.write(command.encode() + b"\n")
        await self._writer.drain()
        reply = (await asyncio.wait_for(self._reader.readline(), WAIT)).decode().rstrip("\n")
        if not reply.startswith("ok"):
            raise RuntimeError(f"{command!r}: {reply}")
        return reply[3:]

    async def report(self, unit, data):
        reached = int(await self.request(f"report {unit} {data.hex()}"))
        if reached == 0:
            raise RuntimeError(f"unit {unit} has no open handle: the report was lost")

    async def wait_taken(self, unit, timeout=WAIT):
        """Until the program has taken every report sent to the unit (read it,
        and begun its next read): whatever a report makes its reader do
        (queue a press) is done by then."""
        deadline = time.monotonic() + timeout
        while True:
            taken, sent = (int(word) for word in (await self.request(f"taken {unit}")).split())
            if taken >= sent:
                return
            if time.monotonic() > deadline:
                raise asyncio.TimeoutError(f"unit {unit}'s reports still not taken after {timeout} s")
            await asyncio.sleep(0.005)

    async def lamp_writes(self, unit):
        """Every lamp report the program wrote to the unit, as bytes."""
        return [bytes.fromhex(entry.split(":")[1]) for entry in (await self.request(f"writes {unit}")).split()]

    def close(self):
        self._writer.close()


def buzz_report(handset=None):
    """A Buzz! input report: the red button of `handset` held, or none."""
    held = 0 if handset is None else 1 << (5 * handset)
    return bytes([0x7F, 0x7F]) + held.to_bytes(3, "little")


class TallixCli:
    """One run of `tallix --cli` in a folder of its own (settings, socket);
    of the window instead, on that X display, when `display` is given (its
    status lines still come to the terminal)."""

    def __init__(self, units="buzz:/dev/hidraw0", settings="", args=(), display=None, port_attempts=5):
        self.units = units
        self.settings = settings
        self.args = list(args)
        self.display = display
        self.port_attempts = port_attempts
        self.folder = None
        self.port = None
        self.process = None
        self.hid = None
        self.join_url = None
        self.qr_rows = []
        self._master = None
        self._output = ""
        self._changed = None

    async def __aenter__(self):
        self.folder = tempfile.mkdtemp(prefix="tallix-phones-")
        return self

    async def __aexit__(self, *_):
        await self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    # ---- the program ---------------------------------------------------------

    def settings_path(self):
        return os.path.join(self.folder, "config", "tallix", "settings.toml")

    async def start(self, port=None):
        """Starts the program with the settings and the port given (else a
        free one), and waits until every unit given is connected."""
        self.port = port or free_port()
        os.makedirs(os.path.dirname(self.settings_path()), exist_ok=True)
        with open(self.settings_path(), "w") as file:
            file.write(f'[phones]\naddress = "127.0.0.1"\nport = {self.port}\n\n{self.settings}')
        control = os.path.join(self.folder, f"control-{self.port}.sock")
        environment = dict(os.environ)
        environment.update({
            "LD_PRELOAD": os.environ["TALLIX_SIM_HID_PRELOAD"],
            "TALLIX_SIM_HID_CONTROL": control,
            "SDL_AUDIODRIVER": "dummy",
            "PATH": "/nonexistent",
            "DISPLAY": self.display or "",
            "TERM": "xterm",
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
            "XDG_DATA_HOME": os.path.join(self.folder, "data"),
        })
        if self.units:
            environment["TALLIX_SIM_HID_UNITS"] = self.units
        self._master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 160, 0, 0))
        # What the program writes, unchanged: the window leaves the terminal
        # cooked, where each LF would become CR LF and a line end CR CR LF.
        attributes = termios.tcgetattr(slave)
        attributes[1] &= ~termios.OPOST
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        self._output = ""
        self._changed = asyncio.Event()
        self.process = subprocess.Popen(
            [os.environ["TALLIX_BINARY"], *([] if self.display else ["--cli"]), *self.args], stdin=slave, stdout=slave, stderr=slave,
            env=environment, start_new_session=True, close_fds=True)
        os.close(slave)
        asyncio.get_running_loop().add_reader(self._master, self._read)
        self.hid = await SimHid.connect(control)
        for number in range(1, len(self.units.split(",")) + 1 if self.units else 1):
            await self.expect(f"connected — players {4 * number - 3}-{4 * number} ready.")

    def _read(self):
        try:
            data = os.read(self._master, 65536)
        except OSError:
            data = b""
        if not data:
            asyncio.get_running_loop().remove_reader(self._master)
            data = b"\0"  # marks the end; never part of a line
        self._output += data.decode(errors="replace")
        self._changed.set()

    @property
    def ended(self):
        return self._output.endswith("\0")

    async def stop(self):
        """Ends the program if it still runs, and lets go of its terminal."""
        if self.hid is not None:
            self.hid.close()
            self.hid = None
        if self.process is not None:
            if self.process.poll() is None:
                os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        if self._master is not None:
            asyncio.get_running_loop().remove_reader(self._master)
            os.close(self._master)
            self._master = None

    async def phones_on(self, turn_on=None, port=None):
        """Starts the program (again, on another port, when the port it was
        given is taken) and turns phones on with `p` (or the coroutine
        function turn_on); the printed join address. With `port`, on that
        port only."""
        for _ in range(1 if port else self.port_attempts):
            await self.start(port)
            await (turn_on() if turn_on else self.type("p"))
            await self.wait_until(lambda: JOIN_LINE.search(self._output) or UNAVAILABLE in self._output)
            found = JOIN_LINE.search(self._output)
            if found:
                self.join_url = found.group(1)
                assert found.group(2) == "127.0.0.1" and int(found.group(3)) == self.port, found.group(0)
                self.qr_rows = await self.qr_rows_after(found.end())
                return self.join_url
            await self.stop()
        raise AssertionError(f"no free port in {self.port_attempts} attempts:\n{self.output}")

    async def qr_rows_after(self, start):
        """The QR code's rows, which follow a join line (ending at `start`)
        as status lines of their own: a line for every two rows of modules,
        as many as the first (a light border) is long."""
        def rows():
            found = re.match(r"((?:[ █▀▄]+\r\n)+)", self._output[start:])
            lines = found.group(1).split("\r\n")[:-1] if found else []
            return lines if lines and len(lines) >= (len(lines[0]) + 1) // 2 else None
        return await self.wait_until(rows)

    @property
    def code(self):
        return self.join_url.rsplit("=", 1)[1]

    async def type(self, keys):
        os.write(self._master, keys.encode())

    async def quit(self):
        """`q`, then the program's last line and its exit status."""
        await self.type("q")
        await self.expect("Goodbye!")
        deadline = time.monotonic() + WAIT
        while self.process.poll() is None and time.monotonic() < deadline:
            await asyncio.sleep(0.02)
        return self.process.poll()

    # ---- the handsets --------------------------------------------------------

    async def press(self, unit, handset):
        """A press and release of a handset's red button, returning once the
        program has taken both reports: the press is on the game's queue,
        ahead of any key typed or phone message sent after it."""
        await self.hid.report(unit, buzz_report(handset))
        await self.hid.report(unit, buzz_report())
        await self.hid.wait_taken(unit)

    # ---- the terminal's output -----------------------------------------------

    @property
    def output(self):
        return self._output.rstrip("\0")

    def count(self, text):
        return self.output.count(text)

    async def wait_until(self, condition, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if self.ended:
                raise AssertionError(f"the program ended first; its output:\n{self.output}")
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"waited {timeout} s in vain; the output so far:\n{self.output}")
            self._changed.clear()
            try:
                await asyncio.wait_for(self._changed.wait(), left)
            except asyncio.TimeoutError:
                pass

    async def expect(self, line, count=1, timeout=WAIT):
        """Until the status line (CR LF at its end) has been printed `count`
        times in all."""
        await self.wait_until(lambda: self._output.count(line + "\r\n") >= count, timeout)
