"""Starts the real game under address-space limits (ulimit -v) from too
little to load it up to the limit at which it shows its title menu, and
checks that wherever its own code runs it never aborts: it ends with status
1 and the terminal as it found it (its modes, and the alternate screen left
if it was entered), saying "Cannot allocate memory" in one line on standard
error or on a last screen that waits for a key (which it is given). Below the limits at which the game's code runs, the kernel or the
dynamic loader end the start, which the game cannot help.

Usage: start_without_memory.py GAME_DIR

Each start runs on a pseudo-terminal of its own, 80x25, xterm-256color, its
standard error on a pipe. The limits at which the game's code starts to run
are found first; the starts there (where the objects made before main would
take their memory) are tried in steps of 8 KB, the rest up to the title menu
in steps of 64 KB, four at a time.
"""

import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

TITLE_MENU = b"Start a new adventure"
OUT_OF_MEMORY = "Cannot allocate memory"
# A screen that says why and waits for a key before the game ends: the key
# comes once the screen has been quiet this long.
QUIET_BEFORE_KEY = 0.5
ALTERNATE_SCREEN_ON = b"\x1b[?1049h"
ALTERNATE_SCREEN_OFF = b"\x1b[?1049l"
# What the dynamic loader ends a program with that it could not load.
LOADER_STATUS = 127
# The shell's status where it could not start the program at all.
NOT_STARTED_STATUS = 126
START_TIMEOUT = 10.0
FINE_STEP_KB = 8
FINE_BAND_KB = 256
COARSE_STEP_KB = 64
HIGHEST_KB = 1 << 20
RUNNING_AT_ONCE = 4


class Start:
    """One start of the game under a limit, on a pseudo-terminal."""

    def __init__(self, game_dir, limit_kb):
        self.limit_kb = limit_kb
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes_before = termios.tcgetattr(self.master)
        error_read, error_write = os.pipe()
        env = dict(os.environ, TERM="xterm-256color")
        env.pop("LINES", None)
        env.pop("COLUMNS", None)
        self.process = subprocess.Popen(
            ["bash", "-c", 'ulimit -v "$1" && exec ./skarn', "bash", str(limit_kb)],
            cwd=game_dir, env=env, stdin=slave, stdout=slave, stderr=error_write,
            start_new_session=True, close_fds=True)
        os.close(slave)
        os.close(error_write)
        self.errors_fd = error_read
        self.screen = b""
        self.screen_ended = False
        self.errors = b""
        self.shown = False
        self.started = time.monotonic()
        self.last_output = self.started
        self.key_sent = False

    def fds(self):
        return ([] if self.screen_ended else [self.master]) + ([] if self.errors_fd is None else [self.errors_fd])

    def take(self, fd):
        try:
            data = os.read(fd, 65536)
        except OSError:
            data = b""
        if fd == self.master:
            # The pseudo-terminal reads as ended once no process holds its
            # other side.
            self.screen_ended = not data
            self.screen += data
            self.last_output = time.monotonic()
            if TITLE_MENU in self.screen:
                self.shown = True
        else:
            if not data:
                os.close(self.errors_fd)
                self.errors_fd = None
            self.errors += data

    def finished(self):
        quiet = time.monotonic() - self.last_output > QUIET_BEFORE_KEY
        if (not self.key_sent and quiet and self.process.poll() is None
                and OUT_OF_MEMORY.encode() in self.screen):
            os.write(self.master, b"k")
            self.key_sent = True
        if self.shown or time.monotonic() - self.started > START_TIMEOUT:
            if self.process.poll() is None:
                os.kill(self.process.pid, signal.SIGKILL)
            self.process.wait()
            return True
        return self.process.poll() is not None and self.errors_fd is None

    def outcome(self):
        """(stage, problem): the stage the start reached ("kernel",
        "loader", "game" or "shown") and what is wrong with it, if
        anything."""
        # What is still on its way from the pseudo-terminal.
        while select.select([self.master], [], [], 0)[0]:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                break
            if not data:
                break
            self.screen += data
        modes_after = termios.tcgetattr(self.master)
        os.close(self.master)
        status = self.process.returncode
        errors = self.errors.decode(errors="replace")
        if self.shown or TITLE_MENU in self.screen:
            return "shown", None
        if time.monotonic() - self.started > START_TIMEOUT:
            return "game", "neither ended nor showed the title menu in %d s" % START_TIMEOUT
        if "terminate called" in errors or status == -signal.SIGABRT:
            return "game", "aborted: %r" % errors
        if status == NOT_STARTED_STATUS or (status < 0 and not errors and not self.screen):
            return "kernel", None
        if status == LOADER_STATUS:
            return "loader", None
        if status < 0:
            return "game", "killed by signal %d: %r" % (-status, errors)
        lines = errors.splitlines()
        # The game's line is on standard error, or on its last screen, which
        # waited for a key.
        said = (len(lines) == 1 and OUT_OF_MEMORY in lines[0]) or (
            not lines and self.key_sent and OUT_OF_MEMORY.encode() in self.screen)
        if status != 1 or not said:
            return "game", "status %d, standard error %r" % (status, errors)
        if modes_after != self.modes_before:
            return "game", "the terminal's modes were left changed"
        if self.screen.rfind(ALTERNATE_SCREEN_ON) > self.screen.rfind(ALTERNATE_SCREEN_OFF):
            return "game", "the terminal was left on the alternate screen"
        return "game", None


def run_starts(game_dir, limits):
    """The outcome of a start under each limit, four at a time."""
    waiting = list(limits)
    running = []
    outcomes = {}
    while waiting or running:
        while waiting and len(running) < RUNNING_AT_ONCE:
            running.append(Start(game_dir, waiting.pop(0)))
        fds = {fd: start for start in running for fd in start.fds()}
        ready = select.select(list(fds), [], [], 0.02)[0] if fds else []
        for fd in ready:
            fds[fd].take(fd)
        for start in [start for start in running if start.finished()]:
            running.remove(start)
            outcomes[start.limit_kb] = start.outcome()
    return outcomes


def stage_of(game_dir, limit_kb):
    return run_starts(game_dir, [limit_kb])[limit_kb][0]


def lowest_limit(game_dir, low, high, reached):
    """The lowest limit in (low, high] (to 8 KB) at which the start reaches
    one of the stages given; high must reach one."""
    while high - low > FINE_STEP_KB:
        middle = (low + high) // 2 // FINE_STEP_KB * FINE_STEP_KB
        if middle <= low:
            break
        if stage_of(game_dir, middle) in reached:
            high = middle
        else:
            low = middle
    return high


def main():
    game_dir = sys.argv[1]
    began = time.monotonic()
    high = 16 << 10
    while stage_of(game_dir, high) != "shown":
        high *= 2
        if high > HIGHEST_KB:
            print("the game never showed its title menu", file=sys.stderr)
            return 1
    shown_at = lowest_limit(game_dir, 0, high, ("shown",))
    runs_at = lowest_limit(game_dir, 0, shown_at, ("game", "shown"))
    fine_end = min(runs_at + FINE_BAND_KB, shown_at)
    limits = list(range(max(runs_at - COARSE_STEP_KB, FINE_STEP_KB), fine_end, FINE_STEP_KB))
    limits += list(range(fine_end, shown_at + COARSE_STEP_KB, COARSE_STEP_KB))
    outcomes = run_starts(game_dir, limits)
    failures = 0
    for limit in sorted(outcomes):
        stage, problem = outcomes[limit]
        # Well above the limits at which the game's code starts to run, an
        # end that looks like the kernel's or the loader's (a crash without
        # a word) is the game's.
        if limit >= runs_at + COARSE_STEP_KB and stage in ("kernel", "loader"):
            problem = "ended as if its code had not run (%s) above %d KB, where it ran" % (stage, runs_at)
        if problem:
            failures += 1
            print("%d KB: %s" % (limit, problem), file=sys.stderr)
    print("%d starts from %d KB to %d KB (the game's code from %d KB, its title menu from %d KB) in %.1f s"
          % (len(outcomes), min(outcomes), max(outcomes), runs_at, shown_at, time.monotonic() - began))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
