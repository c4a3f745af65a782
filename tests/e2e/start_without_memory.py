"""Starts the real game under a player's own limits (ulimit -v on the address
space, -d on data, -s on the stack), each swept from too little to load the
game up to the limit at which it shows its first screen, and checks that
wherever the game's own code runs it never ends by a signal: it shows its
title menu (or the hall of fame of -scores), or ends with status 1 and the
terminal as it found it (its modes, and the alternate screen left if it was
entered), saying why in its own words in one line on standard error or on a
last screen that waits for a key (which it is given). Where a want of
memory is the reason the words begin "Cannot allocate memory" and name the
limit swept with the figure to raise it to; a stack limit too low is named
with its own figure. Each figure must be sound: the first screen shows
under it. There the stack is mapped as deep as the game goes (VmStk),
ahead of any deep call.

Usage: start_without_memory.py GAME_DIR

Below the limits at which the game's code runs, the kernel cannot load the
program (execve fails after its point of no return and the kernel ends the
process with SIGSEGV, nothing written) or the dynamic loader cannot load a
library (status 127 and its own line). The game is told apart from them by
the loader itself: every start runs with LD_DEBUG=files, under which the
loader writes "transferring control: ./skarn" just before it runs the
program's code. A start without that line never ran the game's code (at
the least stack limits the loader itself faults on its stack before it); a
start that shows its first screen without it fails the test, as the loader
then cannot be relied on to say so.

Each start runs on a pseudo-terminal of its own, 80x25, xterm-256color, its
standard error on a pipe, four at a time. For each limit the least at which
the first screen shows and the least at which the game's code runs are found
first; the starts from 256 KB below the latter up to the former are then
tried in fine steps (8 KB, 1 KB for the stack), those below in steps of
64 KB. The limits on the address space and data are swept once more for
"skarn -scores", whose first screen is the hall of fame. The five sweeps,
some 5,200 starts, take about 11 seconds on a quiet machine of 8 cores.
"""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

TITLE_MENU = b"Start a new adventure"
HALL_OF_FAME = b"Hall of Fame"
OUT_OF_MEMORY = "Cannot allocate memory"
TERMINAL_REFUSED = "Can't open the terminal: "
# A screen that says why and waits for a key before the game ends: the key
# comes once the screen has been quiet this long.
QUIET_BEFORE_KEY = 0.5
ALTERNATE_SCREEN_ON = b"\x1b[?1049h"
ALTERNATE_SCREEN_OFF = b"\x1b[?1049l"
# A line of the loader's LD_DEBUG output: the process id, a colon and a tab.
LOADER_DEBUG_LINE = re.compile(r"^\s*\d+:\t")
HANDED_OVER = "transferring control: ./skarn"
# What the loader ends a program with that it could not load ("error while
# loading shared libraries", or "out of memory" for its own needs).
LOADER_STATUS = 127
# The shell's status where it could not start the program at all.
NOT_STARTED_STATUS = 126
START_TIMEOUT = 10.0
FINE_BELOW_KB = 256
COARSE_STEP_KB = 64
HIGHEST_KB = 1 << 20
RUNNING_AT_ONCE = 4
# How deep the game maps its stack at the start (GameStackDepth).
STACK_MAPPED_KB = 256


class Limit:
    """A limit a player may set: its ulimit option, the least at which the
    search for the first screen starts, the fine steps of its sweep, the
    advice the game gives under it, and the game's argument and first screen
    (the title menu, or the hall of fame of -scores)."""

    def __init__(self, option, search_from_kb, fine_step_kb, advice, argument=None, shown=TITLE_MENU):
        self.option = option
        self.search_from_kb = search_from_kb
        self.fine_step_kb = fine_step_kb
        self.advice = re.compile(advice)
        self.arguments = [argument] if argument else []
        self.shown = shown
        self.name = "ulimit %s%s" % (option, " (skarn %s)" % argument if argument else "")


ADDRESS_SPACE_ADVICE = \
    r"^Cannot allocate memory\. The game needs about \d+ MB of address space: raise ulimit -v to (\d+) or more\.$"
DATA_ADVICE = r"^Cannot allocate memory\. The game needs about \d+ MB of data: raise ulimit -d to (\d+) or more\.$"
LIMITS = [
    Limit("-v", 16 << 10, 8, ADDRESS_SPACE_ADVICE),
    Limit("-d", 16 << 10, 8, DATA_ADVICE),
    Limit("-v", 16 << 10, 8, ADDRESS_SPACE_ADVICE, "-scores", HALL_OF_FAME),
    Limit("-d", 16 << 10, 8, DATA_ADVICE, "-scores", HALL_OF_FAME),
    # The stack's band is narrow: the loader's own start needs 8 to 16 KB of
    # it, and where the stack's top lies in its page varies from start to
    # start.
    Limit("-s", 64, 1,
          r"^The game needs a stack of about (\d+) KB: raise ulimit -s to \1 or more\.$"),
]


class Start:
    """One start of the game under a limit, on a pseudo-terminal."""

    def __init__(self, game_dir, limit, limit_kb):
        self.limit_kb = limit_kb
        self.shown_text = limit.shown
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.modes_before = termios.tcgetattr(self.master)
        error_read, error_write = os.pipe()
        env = dict(os.environ, TERM="xterm-256color")
        env.pop("LINES", None)
        env.pop("COLUMNS", None)
        env.pop("LD_DEBUG", None)
        # The loader's output is asked of the game alone, not of the shell.
        self.process = subprocess.Popen(
            ["bash", "-c", 'ulimit "$1" "$2" && shift 2 && LD_DEBUG=files exec ./skarn "$@"', "bash", limit.option,
             str(limit_kb)] + limit.arguments,
            cwd=game_dir, env=env, stdin=slave, stdout=slave, stderr=error_write,
            start_new_session=True, close_fds=True)
        os.close(slave)
        os.close(error_write)
        self.errors_fd = error_read
        self.screen = b""
        self.screen_ended = False
        self.errors = b""
        self.shown = False
        self.stack_kb = None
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
            if self.shown_text in self.screen and not self.shown:
                self.shown = True
                self.stack_kb = mapped_stack_kb(self.process.pid)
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

    def outcome(self, limit):
        """(stage, problem, advised): the stage the start reached ("kernel",
        "loader", "game" or "shown"), what is wrong with it, if anything,
        and the figure its words advised, if any."""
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
        all_lines = self.errors.decode(errors="replace").splitlines()
        handed_over = any(HANDED_OVER in line for line in all_lines if LOADER_DEBUG_LINE.match(line))
        lines = [line for line in all_lines if not LOADER_DEBUG_LINE.match(line)]
        if self.shown or limit.shown in self.screen:
            if not handed_over:
                return "shown", "showed its first screen, but the loader never said it ran the game's code", None
            if self.stack_kb is not None and self.stack_kb < STACK_MAPPED_KB:
                return "shown", "the stack at the first screen is %d KB, not mapped %d KB deep" % (
                    self.stack_kb, STACK_MAPPED_KB), None
            return "shown", None, None
        if not handed_over:
            # The game's code never ran: the kernel or the loader ended it.
            if status == LOADER_STATUS:
                return "loader", None, None
            if status == NOT_STARTED_STATUS or (status < 0 and not lines and not self.screen):
                return "kernel", None, None
            return "before", "ended before the game's code ran, though neither as the kernel nor the loader " \
                "ends a start: status %d, standard error %r" % (status, lines), None
        if time.monotonic() - self.started > START_TIMEOUT:
            return "game", "neither ended nor showed the title menu in %d s" % START_TIMEOUT, None
        if any("terminate called" in line for line in lines) or status == -signal.SIGABRT:
            return "game", "aborted: %r" % lines, None
        if status < 0:
            return "game", "killed by signal %d: %r" % (-status, lines), None
        if status != 1:
            return "game", "status %d, standard error %r" % (status, lines), None
        # The game's line is on standard error, or on its last screen, which
        # waited for a key (and may be followed by the line).
        said_on_screen = self.key_sent and OUT_OF_MEMORY.encode() in self.screen
        if not (lines or said_on_screen):
            return "game", "standard error empty, expected the game's words saying why", None
        # The words are broken between words into lines of the terminal's
        # width, and read back as one.
        wide = [line for line in lines if len(line) > 80]
        if wide:
            return "game", "lines wider than 80 columns: %r" % wide, None
        advised = None
        if lines:
            line = " ".join(lines)
            if line.startswith(TERMINAL_REFUSED):
                line = line[len(TERMINAL_REFUSED):]
            found = limit.advice.match(line)
            if not found:
                return "game", "said %r, expected the advice for ulimit %s" % (line, limit.option), None
            advised = int(found.group(1))
        if modes_after != self.modes_before:
            return "game", "the terminal's modes were left changed", advised
        if self.screen.rfind(ALTERNATE_SCREEN_ON) > self.screen.rfind(ALTERNATE_SCREEN_OFF):
            return "game", "the terminal was left on the alternate screen", advised
        return "game", None, advised


def mapped_stack_kb(pid):
    """The size of the process's stack mapping (VmStk), or None."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmStk:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_starts(game_dir, limit, limits_kb):
    """The outcome of a start under each limit, four at a time."""
    waiting = list(limits_kb)
    running = []
    outcomes = {}
    while waiting or running:
        while waiting and len(running) < RUNNING_AT_ONCE:
            running.append(Start(game_dir, limit, waiting.pop(0)))
        fds = {fd: start for start in running for fd in start.fds()}
        ready = select.select(list(fds), [], [], 0.02)[0] if fds else []
        for fd in ready:
            fds[fd].take(fd)
        for start in [start for start in running if start.finished()]:
            running.remove(start)
            outcomes[start.limit_kb] = start.outcome(limit)
    return outcomes


def stage_of(game_dir, limit, limit_kb):
    return run_starts(game_dir, limit, [limit_kb])[limit_kb][0]


def lowest_limit(game_dir, limit, low, high, reached):
    """The lowest limit in (low, high] (to the limit's fine step) at which
    the start reaches one of the stages given; high must reach one."""
    step = limit.fine_step_kb
    while high - low > step:
        middle = (low + high) // 2 // step * step
        if middle <= low:
            break
        if stage_of(game_dir, limit, middle) in reached:
            high = middle
        else:
            low = middle
    return high


def sweep(game_dir, limit):
    """Sweeps one limit; answers the number of failures."""
    began = time.monotonic()
    high = limit.search_from_kb
    while stage_of(game_dir, limit, high) != "shown":
        high *= 2
        if high > HIGHEST_KB:
            print("%s: the game never showed its first screen" % limit.name, file=sys.stderr)
            return 1
    shown_at = lowest_limit(game_dir, limit, 0, high, ("shown",))
    runs_at = lowest_limit(game_dir, limit, 0, shown_at, ("game", "shown"))
    step = limit.fine_step_kb
    fine_from = max(runs_at - FINE_BELOW_KB, step)
    limits_kb = list(range(COARSE_STEP_KB, fine_from, COARSE_STEP_KB))
    limits_kb += list(range(fine_from, shown_at + COARSE_STEP_KB, step))
    outcomes = run_starts(game_dir, limit, limits_kb)
    failures = 0
    advised = set()
    for limit_kb in sorted(outcomes):
        stage, problem, figure = outcomes[limit_kb]
        if figure is not None:
            advised.add(figure)
        if problem:
            failures += 1
            print("%s %d: %s" % (limit.name, limit_kb, problem), file=sys.stderr)
    # The advice is sound where the title menu shows under each figure given.
    for figure in sorted(advised):
        if figure < shown_at or stage_of(game_dir, limit, figure) != "shown":
            failures += 1
            print("%s: the game advised %d, under which its first screen does not show (it shows from %d)"
                  % (limit.name, figure, shown_at), file=sys.stderr)
    if shown_at > runs_at and not advised:
        failures += 1
        print("%s: no start below %d said which limit to raise" % (limit.name, shown_at), file=sys.stderr)
    stages = sorted({outcome[0] for outcome in outcomes.values()})
    print("%s: %d starts from %d KB to %d KB (%s; the game's code from %d KB, its first screen from %d KB, "
          "advised %s) in %.1f s" % (limit.name, len(outcomes), min(outcomes), max(outcomes), ", ".join(stages),
                                     runs_at, shown_at, sorted(advised), time.monotonic() - began))
    return failures


def main():
    game_dir = sys.argv[1]
    failures = sum(sweep(game_dir, limit) for limit in LIMITS)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
