#!/usr/bin/env python3
"""Many players in one game folder at once.

Usage: concurrent_players.py <game folder> <score writer program>

In a fresh copy of the game folder:
1. one named game alone reaches the map (the time it takes is the yardstick);
2. sixteen named games start at the same moment, each in a pseudo-terminal
   of its own, and every one reaches the map; each saves and quits;
3. all sixteen saves exist, and all sixteen start again at once and load;
   beside the running games a second start of one of the names is refused
   with status 1 and a message, and the running game's save is untouched;
   then each saves again;
4. sixteen score writers make one hall-of-fame entry each at the same
   moment: the file is whole and holds the nine best of the sixteen.
Prints the times each step took; exits 0 when all holds.
"""

import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import fcntl
import termios

GAMES = 16
# Generous: sixteen games on two processor cores, under the sanitizers.
STEP_LIMIT = 120.0
GAME_FILES = ["skarn", "items.shd", "monsters.shd", "floors.shd", "Keybindings.txt"]
# Terminal control sequences, dropped so that the text the game printed can
# be searched; blanks go too, since curses may move the cursor over them.
CONTROL = re.compile(rb"\x1b\[[0-9;?>=]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b[()*+][0-9A-Za-z]|\x1b[=>78]"
                     rb"|[\x00-\x20\x7f]")


def squeeze(text):
    return re.sub(r"\s", "", text)


class Failure(Exception):
    pass


class Game:
    """A game running in a pseudo-terminal of 80x25."""

    def __init__(self, folder, args):
        self.args = args
        self.output = b""
        self.status = None
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(folder)
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                env = dict(os.environ, TERM="xterm-256color")
                os.execve("./skarn", ["./skarn"] + args, env)
            finally:
                os._exit(127)
        self.pid = pid
        self.fd = fd

    def text(self):
        return CONTROL.sub(b"", self.output).decode("latin-1")

    def shows(self, text):
        return squeeze(text) in self.text()

    def send(self, keys):
        os.write(self.fd, keys.encode())

    def forget_output(self):
        self.output = b""

    def read_some(self):
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            self.close()
        self.output += chunk

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None

    def reap(self, block):
        if self.status is None:
            pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
            if pid == self.pid:
                self.status = os.waitstatus_to_exitcode(status)
        return self.status

    def kill(self):
        if self.reap(False) is None:
            os.kill(self.pid, signal.SIGKILL)
            self.reap(True)
        self.close()


def pump(games, timeout):
    """Reads whatever the games have printed, waiting at most timeout."""
    fds = {game.fd: game for game in games if game.fd is not None}
    if not fds:
        time.sleep(timeout)
        return
    ready, _, _ = select.select(list(fds), [], [], timeout)
    for fd in ready:
        fds[fd].read_some()


def wait_until(games, done, what):
    """Pumps until done(game) holds for every game; answers, for each game, the
    seconds it took."""
    start = time.monotonic()
    took = {}
    while len(took) < len(games):
        for game in games:
            if game not in took and done(game):
                took[game] = time.monotonic() - start
        if len(took) == len(games):
            break
        if time.monotonic() - start > STEP_LIMIT:
            late = [game for game in games if game not in took]
            raise Failure(f"{what}: {len(late)} games never got there; the first printed:\n{late[0].text()[-600:]}")
        pump(games, 0.05)
    return [took[game] for game in games]


def shows_map(game):
    # The status panel under the map; nothing of a refusal or damage.
    return game.shows("HP:") and game.shows("T:")


def save_and_quit(games, folder):
    for game in games:
        game.forget_output()
        game.send("S")
    wait_until(games, lambda g: g.shows("Do you want to save (and quit) the game? (y/n)"), "the save question")
    for game in games:
        game.send("y")
    wait_until(games, lambda g: g.reap(False) is not None, "the end after saving")
    for game in games:
        game.close()
        if game.status != 1:
            raise Failure(f"{game.args[1]} ended with status {game.status} after saving, not 1")
        if not os.path.exists(os.path.join(folder, game.args[1] + ".shd")):
            raise Failure(f"{game.args[1]}.shd is missing after saving")


# The creation answers of a new character: the main entrance, a dwarf
# warrior with a two-handed weapon and vitality as his bonus.
CREATION_KEYS = "111112"
# The screen each answer leads to; the last one leads to the map.
CREATION_SCREENS = ["Would you like to play a specific character", "Select your race", "Select your training",
                    "Select your starting weaponry", "Select an attribute", None]


def create_characters(games, what):
    """Answers the creation screens of new named games, then waits for the
    map; answers, for each game, the seconds from now until its map."""
    start = time.monotonic()
    wait_until(games, lambda g: g.shows("Are you a battle-hardened veteran?"), what + ": the creation screens")
    # Each answer only once its screen shows: a creation screen throws away
    # keys typed before it.
    for key, next_screen in zip(CREATION_KEYS, CREATION_SCREENS):
        for game in games:
            game.forget_output()
            game.send(key)
        if next_screen:
            wait_until(games, lambda g: g.shows(next_screen), f"{what}: the screen {next_screen!r}")
    created = time.monotonic() - start
    took = wait_until(games, lambda g: g.shows("Good luck in the depths.") and shows_map(g), what)
    return [created + t for t in took]


def figures(times):
    return f"first {min(times):.2f} s, median {sorted(times)[len(times) // 2]:.2f} s, last {max(times):.2f} s"


def one_game_alone(folder):
    solo = Game(folder, ["-name", "Solo"])
    try:
        took = create_characters([solo], "one game alone")[0]
        solo.send("X")
        wait_until([solo], lambda g: g.shows("Do you really want to quit without saving? (Y/n)"), "the quit question")
        solo.send("Y")
        wait_until([solo], lambda g: g.reap(False) is not None, "the end of the lone game")
    finally:
        solo.kill()
    return took


def refused_beside(folder, name):
    """A second start of a running name: refused, with the running game's save
    untouched."""
    save = os.path.join(folder, name + ".shd")
    with open(save, "rb") as f:
        before = f.read()
    second = Game(folder, ["-name", name])
    try:
        wait_until([second], lambda g: g.reap(False) is not None and g.fd is None, "the refused start")
    finally:
        second.kill()
    if second.status != 1:
        raise Failure(f"a second start of {name} ended with status {second.status}, not 1")
    if not second.shows(f"{name} is already playing here."):
        raise Failure(f"a second start of {name} printed: {second.text()!r}")
    with open(save, "rb") as f:
        if f.read() != before:
            raise Failure(f"the refused start changed {name}.shd")


def hall_of_fame_at_once(folder, writer):
    names = [f"W{i:02d}" for i in range(1, GAMES + 1)]
    scores = {name: 100 + i for i, name in enumerate(names, 1)}
    writers = [subprocess.Popen([writer, str(scores[name]), name], cwd=folder, stdin=subprocess.PIPE)
               for name in names]
    # Every writer is waiting on its input; then all are let go together.
    time.sleep(0.3)
    start = time.monotonic()
    for process in writers:
        process.stdin.write(b"go\n")
        process.stdin.flush()
    statuses = [process.wait(timeout=STEP_LIMIT) for process in writers]
    took = time.monotonic() - start
    for process in writers:
        process.stdin.close()
    if any(statuses):
        raise Failure(f"the score writers ended with {statuses}")
    with open(os.path.join(folder, "scores.shd"), "rb") as f:
        data = f.read()
    if len(data) != 9 * 116:
        raise Failure(f"scores.shd holds {len(data)} bytes, not 1044")
    rows = []
    for row in range(9):
        at = row * 116
        score = struct.unpack_from("<i", data, at)[0]
        name = data[at + 98:at + 113].split(b"\0")[0].decode()
        used = data[at + 113]
        rows.append((score, name, used))
    best = sorted(scores.items(), key=lambda item: -item[1])[:9]
    expected = [(score, name, 1) for name, score in best]
    if rows != expected:
        raise Failure(f"the hall of fame holds {rows}, expected {expected}")
    return took


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 64
    game_dir, writer = sys.argv[1], os.path.abspath(sys.argv[2])
    folder = tempfile.mkdtemp(prefix="skarn-many-")
    games = []
    try:
        for name in GAME_FILES:
            shutil.copy2(os.path.join(game_dir, name), folder)

        alone = one_game_alone(folder)
        print(f"one game alone reached the map in {alone:.2f} s")

        names = [f"P{i:02d}" for i in range(1, GAMES + 1)]
        games = [Game(folder, ["-name", name]) for name in names]
        took = create_characters(games, "new games")
        print(f"{GAMES} new games at once reached the map: {figures(took)}")
        save_and_quit(games, folder)

        games = [Game(folder, ["-name", name]) for name in names]
        took = wait_until(games, lambda g: g.shows("Loading...") and shows_map(g), "loaded games")
        print(f"{GAMES} saved games at once loaded: {figures(took)}")
        for game in games:
            if game.shows("damaged") or game.shows("version"):
                raise Failure(f"{game.args[1]} did not load: {game.text()[-300:]}")
        refused_beside(folder, names[0])
        print("a second start of a running name was refused")
        save_and_quit(games, folder)

        took = hall_of_fame_at_once(folder, writer)
        print(f"{GAMES} hall-of-fame entries at once took {took:.2f} s; the table holds the nine best")
        leftovers = [name for name in os.listdir(folder) if name.endswith(".tmp")]
        if leftovers:
            raise Failure(f"left behind: {leftovers}")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        for game in games:
            game.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
