#!/usr/bin/env python3
"""Peak memory of a new game and of a loaded one.

Usage: peak_memory.py <game folder> [keys]

In a fresh copy of the game folder, under /usr/bin/time -v and in a
pseudo-terminal of 80x25:
1. a new named game: the creation screens, the keys (20 rests by default)
   and a quit without saving, the peak of a game that neither saves nor
   loads;
2. a new named game as before, ended with a save;
3. the same name again, which loads that save: the keys and a save.
A "Press space" or "-More-" on the way is answered with a space. With
faketime installed the game's clock, and so its dungeon, is the same on
every run. Prints the maximum resident set size of each run in kB, and what saving
and loading add to the first.
"""

import os
import pty
import re
import select
import shutil
import struct
import sys
import tempfile
import time
import fcntl
import termios

GAME_FILES = ["skarn", "items.shd", "monsters.shd", "floors.shd", "Keybindings.txt"]
CONTROL = re.compile(rb"\x1b\[[0-9;?>=]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b[()*+][0-9A-Za-z]|\x1b[=>78]"
                     rb"|[\x00-\x20\x7f]")
LIMIT = 120.0
# The creation screens' answers, each with the screen that follows it.
CREATION = [(b"1", "Wouldyouliketoplayaspecificcharacter"), (b"1", "Selectyourrace"), (b"1", "Selectyourtraining"),
            (b"1", "Selectyourstartingweaponry"), (b"1", "Selectanattribute"), (b"2", None)]
# The game seeds its dungeon from its clock.
CLOCK = "@2024-01-01 12:00:00"


def run(folder, keys_after_start, new_game, report, save=True):
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(folder)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            env = dict(os.environ, TERM="xterm-256color")
            command = ["/usr/bin/time", "-v", "-o", report, "./skarn", "-name", "Mem"]
            faketime = shutil.which("faketime")
            if faketime:
                command = [faketime, "-f", CLOCK] + command
            os.execve(command[0], command, env)
        finally:
            os._exit(127)
    output = b""

    def text():
        return CONTROL.sub(b"", output).decode("latin-1")

    def pump(seconds):
        nonlocal output
        ready, _, _ = select.select([fd], [], [], seconds)
        if ready:
            try:
                output += os.read(fd, 65536)
            except OSError:
                pass

    def wait_for(wanted):
        start = time.monotonic()
        while wanted not in text():
            if time.monotonic() - start > LIMIT:
                raise SystemExit(f"never saw {wanted!r}; the screen ended with:\n{text()[-400:]}")
            pump(0.1)

    if new_game:
        wait_for("Areyouabattle-hardenedveteran?")
        # Each answer only once its screen shows: a creation screen throws
        # away keys typed before it.
        for key, next_screen in CREATION:
            output = b""
            os.write(fd, key)
            if next_screen:
                wait_for(next_screen)
    wait_for("T:")

    def answer_prompts():
        nonlocal output
        while "Pressspace" in text() or "-More-" in text():
            output = b""
            os.write(fd, b" ")
            pump(0.1)

    for key in keys_after_start:
        output = b""
        os.write(fd, key.encode())
        pump(0.1)
        answer_prompts()
    command, question, answer = ((b"S", "Doyouwanttosave(andquit)thegame?(y/n)", b"y") if save else
                                 (b"X", "Doyoureallywanttoquitwithoutsaving?(Y/n)", b"Y"))
    # A prompt that the last turns left may take the command's key: it is
    # answered and the command given again.
    start = time.monotonic()
    while True:
        output = b""
        os.write(fd, command)
        deadline = time.monotonic() + 1.0
        while question not in text() and "Pressspace" not in text() and "-More-" not in text() \
                and time.monotonic() < deadline:
            pump(0.1)
        if question in text():
            break
        answer_prompts()
        if time.monotonic() - start > LIMIT:
            raise SystemExit(f"never saw {question!r}; the screen ended with:\n{text()[-400:]}")
    os.write(fd, answer)
    os.waitpid(pid, 0)
    os.close(fd)
    with open(report) as f:
        for line in f:
            if "Maximum resident set size" in line:
                return int(line.split(":")[1])
    raise SystemExit("no maximum resident set size in the report")


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 64
    game_dir = sys.argv[1]
    keys = sys.argv[2] if len(sys.argv) == 3 else "5" * 20
    folder = tempfile.mkdtemp(prefix="skarn-memory-")
    try:
        for name in GAME_FILES:
            shutil.copy2(os.path.join(game_dir, name), folder)
        report = os.path.join(folder, "time.txt")
        unsaved = run(folder, keys, True, report, save=False)
        new = run(folder, keys, True, report)
        loaded = run(folder, keys, False, report)
    finally:
        shutil.rmtree(folder)
    print(f"new game without a save: {unsaved} kB, new game saved: {new} kB (+{new - unsaved} kB), "
          f"loaded game saved: {loaded} kB (+{loaded - unsaved} kB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
