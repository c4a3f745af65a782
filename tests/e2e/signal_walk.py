"""Sends each signal given to a real game of its own, loaded from the title
menu of a copy of the game folder (which sets the save aside, out of every
load's reach), and checks that it saves and ends: status 1, the save on
disk again, and the terminal's modes as they were before the game.

Usage: signal_walk.py GAME_FOLDER WAY:SIGNAL...

The game folder holds the game and Tess's save. WAY is "kill", or "queue"
for sigqueue (Python's signal module has none); SIGNAL is a number or a
name without "SIG". Each game runs on a pseudo-terminal of its own, 80x25,
xterm-256color, four at a time: a tmux session each would cost a second
apiece, and a walk sends some fifty.
"""

import ctypes
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import fcntl

RUNNING_AT_ONCE = 4
TIMEOUT = 20.0
# What each screen shows once it waits, and the keys it is given then.
STEPS = [
    (b"Start a new adventure", b"2"),
    (b"What is the name of the saved character?", b"Tess\r"),
    (b"DL: ", None),  # the status panel: the map is up
]


class SigVal(ctypes.Union):
    _fields_ = [("sival_int", ctypes.c_int), ("sival_ptr", ctypes.c_void_p)]


LIBC = ctypes.CDLL(None, use_errno=True)


def signal_number(name):
    return int(name) if name.isdigit() else int(signal.Signals["SIG" + name])


def send(way, number, pid):
    if way == "queue":
        if LIBC.sigqueue(pid, number, SigVal(7)) != 0:
            raise OSError(ctypes.get_errno(), "sigqueue")
    else:
        os.kill(pid, number)


class Game:
    """One game in a copy of the folder, up to its end."""

    def __init__(self, folder, sending):
        self.sending = sending
        self.way, name = sending.split(":")
        self.number = signal_number(name)
        self.folder = tempfile.mkdtemp()
        for entry in os.listdir(folder):
            source = os.path.join(folder, entry)
            if os.path.isfile(source):
                shutil.copy(source, self.folder)
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes_before = termios.tcgetattr(self.master)
        env = dict(os.environ, TERM="xterm-256color")
        env.pop("LINES", None)
        env.pop("COLUMNS", None)
        self.process = subprocess.Popen(["./skarn"], cwd=self.folder, env=env, stdin=slave, stdout=slave,
                                        stderr=subprocess.DEVNULL, start_new_session=True, close_fds=True)
        os.close(slave)
        self.screen = b""
        self.step = 0
        self.sent = False
        self.started = time.monotonic()
        self.problem = None

    def save(self):
        return os.path.join(self.folder, "Tess.shd")

    def take(self):
        try:
            data = os.read(self.master, 65536)
        except OSError:
            data = b""
        self.screen += data
        while self.step < len(STEPS) and STEPS[self.step][0] in self.screen:
            keys = STEPS[self.step][1]
            # What comes after this screen is looked for in what follows it.
            self.screen = self.screen[self.screen.index(STEPS[self.step][0]):]
            self.step += 1
            if keys:
                os.write(self.master, keys)
        if self.step == len(STEPS) and not self.sent:
            if os.path.exists(self.save()):
                self.problem = "the load left the save"
            else:
                send(self.way, self.number, self.process.pid)
            self.sent = True
        return bool(data)

    def finished(self):
        if self.process.poll() is not None:
            return True
        if time.monotonic() - self.started > TIMEOUT:
            self.problem = "still running after %d seconds (step %d)" % (TIMEOUT, self.step)
            self.process.kill()
            self.process.wait()
            return True
        return False

    def outcome(self):
        """What went wrong, or None."""
        modes_after = termios.tcgetattr(self.master)
        os.close(self.master)
        status = self.process.returncode
        try:
            if self.problem:
                return self.problem
            if not self.sent:
                return "ended with status %d before the signal" % status
            if status != 1:
                return "ended with status %d, not 1" % status
            if modes_after != self.modes_before:
                return "left the terminal's modes changed"
            if not os.path.exists(self.save()):
                return "saved nothing"
            return None
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)


def main():
    folder, sendings = sys.argv[1], sys.argv[2:]
    waiting = list(sendings)
    running = []
    failures = []
    while waiting or running:
        while waiting and len(running) < RUNNING_AT_ONCE:
            running.append(Game(folder, waiting.pop(0)))
        ready = select.select([game.master for game in running], [], [], 0.05)[0]
        for game in list(running):
            if game.master in ready:
                game.take()
            if game.finished():
                running.remove(game)
                problem = game.outcome()
                if problem:
                    failures.append("%s: %s" % (game.sending, problem))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
