#!/usr/bin/env python3
"""A crowd of living players on one machine.

Usage: crowd.py [options] [game folder]       (default folder: build/game)

Runs N players, each a game of one shared copy of the game folder under a
name of its own ("-name CrowdNNN") in its own pseudo-terminal of 80x25.

Setup, not timed: every player's character is made (the creation screens),
saved, and his save edited so that he lives through the run: a million hit
points, a good body warmth, armour that keeps out poison and sickness, the
sages' insurance, and a random open cell on one of the first six floors, so
that the crowd does not meet the same monsters (prepare_save).

Then, timed: all start at once from their saves; they play at a human pace,
a key every 100-200 ms (rests and steps that the screen shows free, "-More-"
and "Press space" answered with a space, the choices of a level or a
training room with a random attribute or trait). Each key waits for the
answer to the one before it (or for --answer-timeout), so that every key is
timed however late its answer. A key the game answers with no change on the
screen has nothing to time: a refusal shown again (raging, "You can only
move to attack while berserking!" a second time draws no character) or a
confused step into a wall. Such keys are counted and listed apart, and the
next key goes after the timeout. With --churn each player saves and quits ('S',
then 'y' at the question) and starts again under his name, on average once
in that many seconds; with --deaths each dies as often (his save is swapped
for a copy frozen to one hit point, he dies at his next turn and his final
screens are pressed through), then a new character is made under his name,
saved, and his tough save is put back and loaded. Then all save at once,
every save file is checked, all start again at once and each must come back
at the turn, floor and place he was saved at. It prints:
- the machine's own stalls, for --idle-probe seconds before the games
  and through play: on each core a process sleeps 1 ms again and again,
  and every sleep that takes over 3 ms is a stall; how many times some
  core was stalled, the share of the time that took, the longest. A quiet
  machine has none;
- the time to the map of the first start and of the final load (loads
  only), and of the restarts during play;
- the players alive at the end of play, A of N, and the keys per second
  sent against those N players would make at this pace;
- the key latency, from the write of a key to the first byte of the game's
  answer (as the driver saw the pty readable), p50, p99 and maximum; and
  beside it the same over the keys whose wait overlapped no stall of any
  core, the games' latency apart from the machine's;
- the driver's own lag: how late it wrote keys against their schedule, how
  long a readable pty waited in a batch before it was read, and its CPU;
- saves written and lost (during play and at the mass save), loads right and
  wrong;
- the peak, over samples, of the sum of resident (Rss) and proportional
  (Pss) memory of the game processes, during play, the mass save and the
  mass load (/proc/PID/smaps_rollup), and the peak of the machine's
  anonymous memory (/proc/meminfo) above its level before the games: one
  counter read at once, which a quick loop reads through the mass save,
  where a pass over 512 processes of a busy machine takes too long to
  catch the peak.

Each driver process runs one epoll loop over its share of the ptys, and
keeps a small screen model of each game: the turn is read from the status
panel ("T: n"), the place from the floor ("DL: n") and from the cursor,
which the game parks on the player after every turn (the screen must show
an '@' there; a refused command leaves it after its message, and the next
key is then a rest or a step in any direction). The exit status is 0 when every game reached the map,
no game ended unasked, no save was lost and no load was wrong.
"""

import argparse
import bisect
import heapq
import multiprocessing
import multiprocessing.connection
import os
import random
import re
import resource
import select
import shutil
import signal
import struct
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
import fcntl
import termios

GAME_FILES = ["skarn", "items.shd", "monsters.shd", "floors.shd", "Keybindings.txt"]
COLUMNS, ROWS = 80, 25
MESSAGE_ROWS = range(19, 22)  # the three rows of the message log
MOVES = b"12346789"
REST = b"5"
# The step of each move key, and what a step cannot enter: a wall, or a cell
# not shown (a bump costs no turn and draws nothing).
STEPS = {ord("1"): (-1, 1), ord("2"): (0, 1), ord("3"): (1, 1), ord("4"): (-1, 0), ord("6"): (1, 0),
         ord("7"): (-1, -1), ord("8"): (0, -1), ord("9"): (1, -1)}
WALLS = "# @"  # and another '@', whom a step does not reach either
# Each creation answer, with the screen it waits for: a dwarf warrior with
# a shield and vitality, who outlives most of the crowd's aimless fights.
CREATION = [("Are you a battle-hardened veteran?", b"1"), ("Would you like to play a specific character", b"1"),
            ("Select your race", b"1"), ("Select your training", b"1"), ("Select your starting weaponry", b"2"),
            ("Select an attribute", b"2")]
# The final screens of a death. "You die" alone is no death: a character
# who has bought the sages' insurance comes back after it.
DEATH_TEXTS = ("Character Info:", "Floor Memory", "z = exit")
COMEBACK = b"True to the deal"
SAVE_QUESTION = "Do you want to save (and quit) the game?"
TUTORIAL = re.compile(r"press '(\d)' to")
PANEL_TURN = re.compile(r"DL: (\d+) T: (\d+)")
QUIET = 0.3  # seconds without output that count as a settled screen
QUIT_QUIET = 0.1  # seconds without output before a player saves and quits during play


# --- a screen model of the output of curses on an xterm --------------------

TOKEN = re.compile(rb"\x1b\[([0-9;?>=]*)[ -/]*([@-~])|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[()*+#].|\x1b([^\[\]()*+#])"
                   rb"|([\x00-\x1a\x1c-\x1f\x7f])|([^\x00-\x1f\x7f]+)")


class Screen:
    """The characters of an 80x25 terminal and its cursor. Colours, modes
    and character sets are ignored: the bench reads only text and place."""

    def __init__(self):
        self.rows = [bytearray(b" " * COLUMNS) for _ in range(ROWS)]
        self.x = self.y = 0
        self.top, self.bottom = 0, ROWS - 1
        self.saved = (0, 0)
        self.last = ord(" ")
        self.tail = b""
        self.unknown = 0

    def text(self, first=0, last=ROWS - 1):
        return "\n".join(self.rows[y].decode("latin-1") for y in range(first, last + 1))

    def at_cursor(self):
        return chr(self.rows[self.y][min(self.x, COLUMNS - 1)])

    def _scroll_up(self):
        del self.rows[self.top]
        self.rows.insert(self.bottom, bytearray(b" " * COLUMNS))

    def _line_feed(self):
        if self.y == self.bottom:
            self._scroll_up()
        elif self.y < ROWS - 1:
            self.y += 1

    def _print(self, text):
        while text:
            if self.x >= COLUMNS:  # a wrap waits for the next character
                self.x = 0
                self._line_feed()
            n = min(len(text), COLUMNS - self.x)
            self.rows[self.y][self.x:self.x + n] = text[:n]
            self.x += n
            self.last = text[n - 1]
            text = text[n:]

    def feed(self, data):
        data = self.tail + data
        self.tail = b""
        pos, end = 0, len(data)
        match = TOKEN.match
        while pos < end:
            m = match(data, pos)
            if m is None:
                if data[pos] == 0x1b and end - pos < 64:
                    self.tail = data[pos:]  # a sequence cut by the read
                    return
                pos += 1
                self.unknown += 1
                continue
            pos = m.end()
            if m.group(5) is not None:
                self._print(m.group(5))
            elif m.group(2) is not None:
                self._csi(m.group(1), m.group(2))
            elif m.group(4) is not None:
                self._control(m.group(4)[0])
            elif m.group(3) is not None:
                self._escape(m.group(3))

    def _control(self, c):
        if c == 0x0d:
            self.x = 0
        elif c == 0x0a:
            self._line_feed()
        elif c == 0x08:
            self.x = max(0, min(self.x, COLUMNS - 1) - 1)
        elif c == 0x09:
            self.x = min(COLUMNS - 1, (self.x // 8 + 1) * 8)

    def _escape(self, c):
        if c == b"7":
            self.saved = (self.x, self.y)
        elif c == b"8":
            self.x, self.y = self.saved
        elif c == b"M":
            if self.y == self.top:
                del self.rows[self.bottom]
                self.rows.insert(self.top, bytearray(b" " * COLUMNS))
            elif self.y > 0:
                self.y -= 1
        elif c == b"D":
            self._line_feed()
        elif c == b"E":
            self.x = 0
            self._line_feed()
        elif c == b"c":
            self.__init__()

    def _csi(self, params, final):
        if params[:1] in (b"?", b">", b"="):
            return  # modes and queries
        args = [int(p) if p else 0 for p in params.split(b";")] if params else []
        n = args[0] if args and args[0] else 1
        x = min(self.x, COLUMNS - 1)
        if final in b"Hf":
            self.y = min(ROWS - 1, max(1, n) - 1)
            self.x = min(COLUMNS - 1, max(1, args[1] if len(args) > 1 else 1) - 1)
        elif final == b"d":
            self.y = min(ROWS - 1, n - 1)
        elif final in b"G`":
            self.x = min(COLUMNS - 1, n - 1)
        elif final == b"A":
            self.y = max(0, self.y - n)
        elif final in b"Be":
            self.y = min(ROWS - 1, self.y + n)
        elif final in b"Ca":
            self.x = min(COLUMNS - 1, x + n)
        elif final == b"D":
            self.x = max(0, x - n)
        elif final == b"K":
            mode = args[0] if args else 0
            row = self.rows[self.y]
            if mode == 0:
                row[x:] = b" " * (COLUMNS - x)
            elif mode == 1:
                row[:x + 1] = b" " * (x + 1)
            else:
                row[:] = b" " * COLUMNS
        elif final == b"J":
            mode = args[0] if args else 0
            if mode == 0:
                self.rows[self.y][x:] = b" " * (COLUMNS - x)
                rows = range(self.y + 1, ROWS)
            elif mode == 1:
                self.rows[self.y][:x + 1] = b" " * (x + 1)
                rows = range(0, self.y)
            else:
                rows = range(ROWS)
            for y in rows:
                self.rows[y][:] = b" " * COLUMNS
        elif final == b"X":
            k = min(n, COLUMNS - x)
            self.rows[self.y][x:x + k] = b" " * k
        elif final == b"b":
            self._print(bytes([self.last]) * n)
        elif final == b"@":
            row = self.rows[self.y]
            row[x:x] = b" " * n
            del row[COLUMNS:]
        elif final == b"P":
            row = self.rows[self.y]
            del row[x:x + n]
            row.extend(b" " * (COLUMNS - len(row)))
        elif final in b"LM":
            if self.top <= self.y <= self.bottom:
                for _ in range(min(n, self.bottom - self.y + 1)):
                    if final == b"L":
                        del self.rows[self.bottom]
                        self.rows.insert(self.y, bytearray(b" " * COLUMNS))
                    else:
                        del self.rows[self.y]
                        self.rows.insert(self.bottom, bytearray(b" " * COLUMNS))
        elif final == b"r":
            self.top = (args[0] if args and args[0] else 1) - 1
            self.bottom = (args[1] if len(args) > 1 and args[1] else ROWS) - 1
            self.x = self.y = 0
        elif final == b"s":
            self.saved = (self.x, self.y)
        elif final == b"u":
            self.x, self.y = self.saved
        # m (colours), t (window), h/l (modes), n (reports): nothing to draw


def messages(screen):
    """The screen's words as one line: a message wraps at a word, and a
    long one may be shown on a page of its own."""
    return " ".join(screen.text().split())


def prompt_answer(shown, rng):
    """The key that answers a screen waiting for one, or None on the map."""
    if "-More-" in shown or "press space" in shown.lower():
        return b" "
    if "Select a trait to improve further" in shown:
        return bytes([rng.choice(b"abcdefghijklm")])
    if "Select an attribute to train" in shown:
        return bytes([rng.choice(b"12345")])
    return None


def place_on_screen(screen):
    """(floor, turn, x, y) of a settled map screen, or None."""
    m = PANEL_TURN.search(screen.text(ROWS - 1, ROWS - 1))
    if m is None or screen.at_cursor() != "@":
        return None
    return int(m.group(1)), int(m.group(2)), min(screen.x, COLUMNS - 1), screen.y


# --- the prepared characters: saves edited before play ----------------------

# Each player plays a character of his own, made before play: a new
# character whose save is then edited so that he lives through any run of
# the bench. The crowd's aimless fights would otherwise kill most of it
# within a minute, and a bench of the survivors measures far fewer players
# than it names. He gets a million hit points (the deepest monsters hit for
# some hundreds; a living character's range in a save goes to ten million)
# and a body warmth of 8000, which the coldest of the floors below takes
# about a thousand turns to bring to freezing (a minute of play is some
# five hundred). Poison and sickness take a share of the maximum hit points
# on their turns, faster than he heals, and a monster that poisons or
# spreads sickness again each time it has worn off kills however many he
# has: those were the deaths of a crowd that had only its hit points. So his
# armour keeps them out, by the game's own rule that a poison-proof piece
# refuses poison (a monster's or a spear trap's) and a hygienic one
# sickness (a monster's or a cold caught): his shield is made poison-proof,
# and he wears a hygienic leather helmet, which the dwarf warrior does not
# start with. Both pieces have 1000 wear, since a piece torn into pieces
# takes its prefix along (a hit wears a piece one time in 21; a minute's
# hits wore a shield by as much as 26 of its 30). He has bought the sages'
# insurance too, which brings him back once after a death (he stands up
# cured with half his hit points; the bench counts these comebacks). He
# stands on one of the first six floors (the seventh holds a demon), at a
# random open cell of it, so that the crowd is spread over different floors
# and places and meets different monsters.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import save_image  # noqa: E402  (the save's packing and the player's fields)

PLAYER_RECORD, ITEM_RECORD, CELL_RECORD, FLOOR_WORDS = 736, 24, 36, 16
MAP_WIDTH, MAP_HEIGHT, FLOOR_COUNT = 80, 19, 35
PREPARED_FLOORS = 6
TOUGH_HIT_POINTS = 1_000_000
TOUGH_WARMTH = 8000
# Player record offsets beyond those save_image.py names.
PLAYER_PLACE, PLAYER_DEEPEST, PLAYER_SIGHT, PLAYER_INSURED, PLAYER_PACK_COUNT = 15, 27, 404, 663, 732
# The worn slots, each a pack index or -1: the 19 words from the main weapon
# to the second hand's swap; and the carried weight.
PLAYER_SLOTS, SLOT_COUNT, PLAYER_SHIELD, PLAYER_HELMET, PLAYER_WEIGHT = 35, 19, 47, 59, 115
# An item record's fields that the armour takes.
ITEM_TYPE, ITEM_WEAR, ITEM_PREFIX = 0, 4, 20
# The rows of the game's prefix table that refuse sickness and poison.
PREFIX_HYGIENIC, PREFIX_POISON_PROOF = 2, 3
TOUGH_WEAR = 1000  # the most a kind's wear may be
HELMET = "leather helmet"
# A kind's record in items.shd, after the version word: its name at 16, its
# weight at 99.
KIND_RECORD, KIND_NAME, KIND_WEIGHT = 103, 16, 99
# The sight radius a floor's lighting gives: bad lighting 2, glowing walls 9.
SIGHT_OF_KIND = {4: 2, 5: 9}
# A save that freezes its character to death on his first turn: one hit
# point, well below freezing.
DOOMED_WARMTH = -5000


def floor_in_image(image, floor):
    """The cells of a floor in an unpacked image, as (x, y, offset), and the
    offset of its floor words: each cell is followed by its items."""
    player = save_image.player_offset(image)
    at = player + PLAYER_RECORD + ITEM_RECORD * struct.unpack_from("<i", image, player + PLAYER_PACK_COUNT)[0]
    for index in range(FLOOR_COUNT):
        cells = []
        for i in range(MAP_WIDTH * MAP_HEIGHT):
            cells.append((i // MAP_HEIGHT, i % MAP_HEIGHT, at))
            at += CELL_RECORD + ITEM_RECORD * struct.unpack_from("<i", image, at + 32)[0]
        if index == floor:
            return cells, at
        at += FLOOR_WORDS
    raise ValueError(f"no floor {floor}")


def open_cell(image, offset):
    """A plain floor cell that nothing stands or lies on: no monster, sage,
    trap, feature, coins or items."""
    coins, glyph = struct.unpack_from("<iB", image, offset)
    occupied, trap, feature, items = (image[offset + 16], *struct.unpack_from("<ii", image, offset + 21),
                                      struct.unpack_from("<i", image, offset + 32)[0])
    return glyph == ord(".") and not (coins or occupied or trap or feature or items)


def item_kind(folder, name):
    """The number and weight of the item kind of that name in the game's
    items.shd."""
    with open(os.path.join(folder, "items.shd"), "rb") as f:
        kinds = f.read()
    for kind in range((len(kinds) - 4) // KIND_RECORD):
        at = 4 + kind * KIND_RECORD
        if kinds[at + KIND_NAME:at + KIND_NAME + 64].split(b"\0")[0] == name.encode():
            return kind, struct.unpack_from("<i", kinds, at + KIND_WEIGHT)[0]
    raise ValueError(f"no item kind {name!r}")


def armour_proof(image, folder):
    """Makes the shield poison-proof and puts a hygienic helmet on the
    player, both with TOUGH_WEAR: the helmet's record goes in before the
    shield's, where the game's sort of the pack puts it (one kind of armour
    before a later one), and the slots after it move up."""
    player = save_image.player_offset(image)
    pack = player + PLAYER_RECORD
    shield = struct.unpack_from("<i", image, player + PLAYER_SHIELD)[0]
    if shield < 0 or struct.unpack_from("<i", image, player + PLAYER_HELMET)[0] >= 0:
        raise ValueError("the prepared character must wear a shield and no helmet")
    struct.pack_into("<i", image, pack + ITEM_RECORD * shield + ITEM_WEAR, TOUGH_WEAR)
    struct.pack_into("<i", image, pack + ITEM_RECORD * shield + ITEM_PREFIX, PREFIX_POISON_PROOF)
    kind, weight = item_kind(folder, HELMET)
    helmet = bytearray(image[pack + ITEM_RECORD * shield:pack + ITEM_RECORD * (shield + 1)])
    struct.pack_into("<i", helmet, ITEM_TYPE, kind)
    struct.pack_into("<i", helmet, ITEM_PREFIX, PREFIX_HYGIENIC)
    image[pack + ITEM_RECORD * shield:pack + ITEM_RECORD * shield] = helmet
    for slot in range(SLOT_COUNT):
        at = player + PLAYER_SLOTS + 4 * slot
        index = struct.unpack_from("<i", image, at)[0]
        if index >= shield:
            struct.pack_into("<i", image, at, index + 1)
    struct.pack_into("<i", image, player + PLAYER_HELMET, shield)
    for at, more in ((player + PLAYER_PACK_COUNT, 1), (player + PLAYER_WEIGHT, weight)):
        struct.pack_into("<i", image, at, struct.unpack_from("<i", image, at)[0] + more)


def prepare_save(path, floor, rng, doomed_path=None):
    """Makes the character of the save at path tough and puts him on the
    floor at a random open cell; with doomed_path also writes there a copy
    that freezes to death on its first turn. Answers the place."""
    image = save_image.read_image(path)
    armour_proof(image, os.path.dirname(path))
    cells, words = floor_in_image(image, floor)
    free = [(x, y) for x, y, offset in cells if open_cell(image, offset)]
    x, y = rng.choice(free)
    player = save_image.player_offset(image)
    struct.pack_into("<iii", image, player + PLAYER_PLACE, x, y, floor)
    deepest = struct.unpack_from("<i", image, player + PLAYER_DEEPEST)[0]
    struct.pack_into("<i", image, player + PLAYER_DEEPEST, max(deepest, floor))
    kind = struct.unpack_from("<i", image, words + 4)[0]
    struct.pack_into("<i", image, player + PLAYER_SIGHT, SIGHT_OF_KIND.get(kind, 6))
    save_image.set_player_field(image, "maxHitPoints", TOUGH_HIT_POINTS)
    save_image.set_player_field(image, "hitPoints", TOUGH_HIT_POINTS)
    save_image.set_player_field(image, "warmth", TOUGH_WARMTH)
    image[player + PLAYER_INSURED] = 1
    save_image.write_image(path, image)
    if doomed_path:
        save_image.set_player_field(image, "maxHitPoints", 1)
        save_image.set_player_field(image, "hitPoints", 1)
        save_image.set_player_field(image, "lowHpWarned", 1)
        save_image.set_player_field(image, "warmth", DOOMED_WARMTH)
        image[player + PLAYER_INSURED] = 0
        save_image.write_image(doomed_path, image)
    return floor, x, y


def prepare_player(folder, name, index, seed, deaths):
    """Makes a player's saved character tough and puts him on his floor
    (see prepare_save); keeps a copy of that save for his new starts after a
    death."""
    path = os.path.join(folder, name + ".shd")
    doomed = os.path.join(folder, name + ".doomed") if deaths else None
    place = prepare_save(path, index % PREPARED_FLOORS, random.Random(f"{seed}/{name}"), doomed)
    shutil.copyfile(path, os.path.join(folder, name + ".tough"))
    return place


# --- one driver process: a share of the games on one epoll loop ------------

class Game:
    def __init__(self, name, index):
        self.name = name
        self.index = index
        self.pid = None
        self.fd = None
        self.screen = Screen()
        self.state = "new"
        self.step = 0  # the creation answers given
        self.spawned = 0.0
        self.on_map = None
        self.last_output = 0.0
        self.written = None  # when the play key waiting for its answer was written
        self.held = False  # the next play key waits for that answer
        self.next_key = 0.0  # when the next play key is due
        self.due = 0.0  # when the loop calls on_tick for this game
        self.place = None
        self.status = None
        self.ended = None
        self.cycle = None  # None, or "churn", "death", "unplanned": the restart under way
        self.cycle_start = 0.0
        self.save_before = None
        self.next_churn = float("inf")
        self.next_death = float("inf")


def percentile(values, fraction):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def creation_key(game, text):
    """The key that answers a creation screen, or None."""
    if game.step < len(CREATION) and CREATION[game.step][0] in text:
        game.step += 1
        return CREATION[game.step - 1][1]
    tutorial = TUTORIAL.search(text)
    if tutorial and "Tutorial" in text:
        return tutorial.group(1).encode()
    return None


def on_the_map(game):
    return PANEL_TURN.search(game.screen.text(ROWS - 1, ROWS - 1)) is not None


def died(game):
    return any(text in messages(game.screen) for text in DEATH_TEXTS)


def save_stamp(path):
    try:
        st = os.stat(path)
    except FileNotFoundError:
        return None
    return st.st_ino, st.st_mtime_ns, st.st_size


class Driver:
    def __init__(self, folder, names, options, conn, index):
        self.folder = folder
        self.games = [Game(name, i) for name, i in names]
        self.options = options
        self.conn = conn
        self.epoll = select.epoll()
        self.by_fd = {}
        self.heap = []
        self.rng = random.Random(options.seed * 1000 + index)
        self.env = dict(os.environ, TERM=options.term)
        self.env.pop("COLUMNS", None)
        self.env.pop("LINES", None)
        self.latency = []
        self.key_writes = []  # the write time of each key timed in latency
        self.send_lag = []
        self.read_lag = []
        self.keys = self.answered = self.prompts = self.timed_out = self.comebacks = 0
        self.on_exit = None

    def path(self, game, suffix=".shd"):
        return os.path.join(self.folder, game.name + suffix)

    # Processes.
    def spawn(self, game):
        master, slave = os.openpty()
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        path = os.ttyname(slave)
        # After setsid the child's first open of a terminal makes it its
        # controlling one, so that a hang-up reaches the game.
        actions = [(os.POSIX_SPAWN_OPEN, 0, path, os.O_RDWR, 0), (os.POSIX_SPAWN_DUP2, 0, 1),
                   (os.POSIX_SPAWN_DUP2, 0, 2)]
        game.screen = Screen()
        game.spawned = time.monotonic()
        game.pid = os.posix_spawn("./skarn", ["./skarn", "-name", game.name], self.env, file_actions=actions,
                                  setsid=True)
        os.close(slave)
        os.set_blocking(master, False)
        game.fd = master
        game.on_map = None
        game.place = None
        game.status = None
        game.ended = None
        game.written = None
        game.step = 0
        game.saw_death = False
        game.last_output = game.spawned
        self.by_fd[master] = game
        self.epoll.register(master, select.EPOLLIN)

    def close(self, game, now):
        self.epoll.unregister(game.fd)
        del self.by_fd[game.fd]
        os.close(game.fd)
        game.fd = None
        _, status = os.waitpid(game.pid, 0)
        game.status = os.waitstatus_to_exitcode(status)
        game.ended = now
        if self.on_exit is not None:
            self.on_exit(game, now)

    def after_death(self, game):
        """Leaves the screens after a death (pages closed with a space, 'z'
        or Esc) until the game ends; these keys are neither counted nor
        timed."""
        game.step += 1
        try:
            os.write(game.fd, b" z\x1b"[game.step % 3:][:1])
        except OSError:
            pass

    def send(self, game, key):
        """Writes a key that is not timed: the prompts of a save, a death's
        pages, the creation screens."""
        try:
            os.write(game.fd, key)
        except OSError:
            pass

    def write(self, game, key, now):
        """Writes a key whose answer is timed."""
        try:
            os.write(game.fd, key)
        except OSError:
            return
        screen = game.screen
        # The message rows say why a key went unanswered, if it does.
        game.last_key = (key.decode("latin-1"), screen.at_cursor(),
                         " ".join(screen.text(MESSAGE_ROWS[0], MESSAGE_ROWS[-1]).split())[-80:])
        self.keys += 1
        game.written = now
        game.last_output = now  # its answer is still to come: not yet quiet

    def schedule(self, game, when):
        game.due = when
        heapq.heappush(self.heap, (when, id(game), game))

    # The loop: reads every readable pty, then runs the callback on the
    # games that got output and on the games whose tick is due.
    def run(self, until, on_output, on_tick, done=None):
        self.heap = [(g.due, id(g), g) for g in self.games if g.fd is not None and g.due]
        heapq.heapify(self.heap)
        while True:
            now = time.monotonic()
            if now >= until or (done is not None and done()):
                return
            timeout = until - now
            if self.heap:
                timeout = min(timeout, self.heap[0][0] - now)
            events = self.epoll.poll(max(0.0, timeout))
            ready = time.monotonic()
            for fd, _ in events:
                game = self.by_fd.get(fd)
                if game is None:
                    continue
                self.read_lag.append(time.monotonic() - ready)
                try:
                    data = os.read(fd, 65536)
                except BlockingIOError:
                    continue
                except OSError:
                    data = b""
                if not data:
                    self.close(game, ready)
                    continue
                if game.written is not None:
                    self.latency.append(ready - game.written)
                    self.key_writes.append(game.written)
                    self.answered += 1
                    game.written = None
                game.last_output = ready
                game.screen.feed(data)
                if b"You die" in data:
                    game.saw_death = True
                if COMEBACK in data:
                    self.comebacks += 1
                    game.saw_death = False
                on_output(game, ready)
            now = time.monotonic()
            while self.heap and self.heap[0][0] <= now:
                due, _, game = heapq.heappop(self.heap)
                if game.fd is None or game.due != due:
                    continue
                game.due = 0.0
                on_tick(game, due, now)
                now = time.monotonic()

    # Phases.
    def create(self):
        """Makes a new character for every player, at once, and saves it:
        the setup, not timed."""
        for game in self.games:
            self.spawn(game)
            game.state = "creating"
        limit = time.monotonic() + self.options.timeout

        def on_output(game, now):
            if game.state == "creating":
                key = creation_key(game, game.screen.text())
                if key is not None:
                    self.send(game, key)
                elif on_the_map(game):
                    game.state = "settling"

        self.run(limit, on_output, lambda g, d, n: None, lambda: all(g.state != "creating" for g in self.games))
        self.settle()
        on_map = {g.name: g.place is not None and not isinstance(g.place[0], str) for g in self.games}
        return [(name, on_map[name] and saved) for name, _, saved, _, _ in self.save()]

    def start(self, loading=True):
        for game in self.games:
            self.spawn(game)
            game.state = "loading"
        limit = time.monotonic() + self.options.timeout

        def on_output(game, now):
            if game.state == "loading" and on_the_map(game):
                game.on_map = now - game.spawned
                game.state = "settling"

        self.run(limit, on_output, lambda g, d, n: None, lambda: all(g.state != "loading" for g in self.games))
        self.settle()
        return [(g.name, g.pid, g.on_map, g.place) for g in self.games]

    def settle(self):
        """Waits until every game's screen is quiet, answering its prompts
        and choices, then reads its place."""
        limit = time.monotonic() + self.options.timeout
        for game in self.games:
            game.settle_rests = 0

        def quiet():
            now = time.monotonic()
            waiting = False
            for game in self.games:
                if game.fd is None or game.place is not None:
                    continue
                if now - game.last_output < QUIET:
                    waiting = True
                    continue
                if died(game):
                    game.place = ("dead", game.screen.text())
                    continue
                key = prompt_answer(messages(game.screen), self.rng)
                if key is not None:
                    self.send(game, key)
                    self.prompts += 1
                    game.last_output = now
                    waiting = True
                    continue
                place = place_on_screen(game.screen)
                if place is None and game.settle_rests < 3 and on_the_map(game):
                    # A message may leave the cursor off the player (a
                    # berserker's refused step): a rest draws him again.
                    game.settle_rests += 1
                    self.send(game, REST)
                    game.last_output = now
                    waiting = True
                    continue
                game.place = place or ("unreadable", game.screen.text())
            return not waiting

        while not quiet() and time.monotonic() < limit:
            self.run(time.monotonic() + 0.05, lambda g, n: None, lambda g, d, n: None)

    def play_key(self, game):
        """A rest, or a step in a direction that the screen shows no wall in
        (a bump into a wall costs no turn and draws nothing), or the answer
        to a prompt."""
        shown = messages(game.screen)
        key = prompt_answer(shown, self.rng)
        if key is not None:
            self.prompts += 1
            return key
        if self.rng.random() < self.options.rest_share:
            return REST
        screen = game.screen
        if screen.at_cursor() == "@":
            x, y = min(screen.x, COLUMNS - 1), screen.y
            open_moves = [key for key, (dx, dy) in STEPS.items()
                          if 1 <= y + dy < ROWS - 3 and 0 <= x + dx < COLUMNS
                          and chr(screen.rows[y + dy][x + dx]) not in WALLS]
            if open_moves:
                return bytes([self.rng.choice(open_moves)])
            return REST
        return bytes([MOVES[self.rng.randrange(len(MOVES))]])

    def play(self, seconds):
        options = self.options
        start = time.monotonic()
        until = start + seconds
        churned, deaths, unplanned, ended = [], [], [], []
        save_times, load_times, lost, creation_times = [], [], [], []

        def next_time(now, mean):
            return now + self.rng.expovariate(1.0 / mean) if mean else float("inf")

        for game in self.games:
            game.place = None
            game.written = None
            game.cycle = None
            game.next_churn = next_time(start, options.churn)
            game.next_death = next_time(start, options.deaths)
            if game.fd is not None:
                game.state = "playing"
                game.next_key = start + self.rng.uniform(0, options.pace_max)
                self.schedule(game, game.next_key)
        cpu = resource.getrusage(resource.RUSAGE_SELF)

        def begin_quit(game, now, cycle):
            game.cycle = cycle
            game.cycle_start = now
            game.save_before = save_stamp(self.path(game))
            game.written = None
            game.state = "quitting"
            self.send(game, b"S")
            self.schedule(game, now + 1.0)

        def back_to_play(game, now):
            game.state = "playing"
            game.cycle = None
            game.written = None
            game.next_churn = next_time(now, options.churn)
            game.next_death = next_time(now, options.deaths)
            game.next_key = now + self.rng.uniform(options.pace_min, options.pace_max)
            self.schedule(game, game.next_key)

        def on_output(game, now):
            state = game.state
            if state == "playing":
                if died(game) and not game.saw_death:
                    # A page that a key meant for a prompt opened (the
                    # inventory): closed again.
                    self.send(game, b"z")
                elif died(game):
                    # Never meant to happen: the bench's characters are made
                    # to live. He starts anew like a planned death.
                    unplanned.append((game.name, game.screen.text()))
                    game.cycle = "unplanned"
                    game.state = "dying"
                    game.written = None
                    self.schedule(game, now + 0.3)
                elif game.held and game.written is None:
                    # The held key goes now: its predecessor's answer came.
                    game.held = False
                    self.schedule(game, max(now, game.next_key))
            elif state == "quitting":
                if SAVE_QUESTION in messages(game.screen):
                    self.send(game, b"y")
                    game.state = "exiting"
                    game.due = 0.0
            elif state == "loading":
                if on_the_map(game):
                    load_times.append(now - game.spawned)
                    back_to_play(game, now)
            elif state == "doomed":
                if died(game):
                    game.state = "dying"
                    self.schedule(game, now + 0.3)
            elif state == "creating":
                key = creation_key(game, game.screen.text())
                if key is not None:
                    self.send(game, key)
                elif on_the_map(game):
                    creation_times.append(now - game.spawned)
                    # Saved at once; his tough save is put back for the load.
                    begin_quit(game, now, "renew")

        def on_tick(game, due, now):
            state = game.state
            if state == "playing":
                if game.written is not None:
                    if now - game.written < options.answer_timeout:
                        game.held = True
                        self.schedule(game, game.written + options.answer_timeout)
                        return  # the next key waits for this one's answer
                    self.timed_out += 1
                    self.unanswered[game.last_key] = self.unanswered.get(game.last_key, 0) + 1
                    game.written = None
                game.held = False
                if now >= until:
                    return
                if min(game.next_death, game.next_churn) <= now and now - game.last_output < QUIT_QUIET:
                    # The 'S' waits until the last answer is whole, so that
                    # no prompt still on its way takes it.
                    self.schedule(game, game.last_output + QUIT_QUIET)
                elif now >= game.next_death:
                    begin_quit(game, now, "death")
                elif now >= game.next_churn:
                    begin_quit(game, now, "churn")
                else:
                    self.send_lag.append(now - max(due, game.next_key))
                    self.write(game, self.play_key(game), now)
                    game.next_key = now + self.rng.uniform(options.pace_min, options.pace_max)
                    self.schedule(game, game.next_key)
            elif state == "quitting":
                # Still no question: a prompt the screen model missed took
                # the 'S'. It is answered, and the 'S' comes again.
                self.send(game, prompt_answer(messages(game.screen), self.rng) or b" ")
                self.send(game, b"S")
                self.schedule(game, now + 1.0)
            elif state == "doomed":
                # He freezes to death at his next turn; then his final
                # screens are pressed through.
                if on_the_map(game) and "You die" not in messages(game.screen):
                    self.send(game, prompt_answer(messages(game.screen), self.rng) or REST)
                else:
                    self.after_death(game)
                self.schedule(game, now + 0.3)
            elif state == "dying":
                self.after_death(game)
                self.schedule(game, now + 0.3)

        def on_exit(game, now):
            state, cycle = game.state, game.cycle
            if state == "exiting":
                stamp = save_stamp(self.path(game))
                if stamp is None or stamp == game.save_before:
                    lost.append(game.name)
                if cycle == "churn":
                    churned.append(game.name)
                    save_times.append(now - game.cycle_start)
                    self.spawn(game)
                    game.state = "loading"
                elif cycle == "death":
                    shutil.copyfile(self.path(game, ".doomed"), self.path(game))
                    self.spawn(game)
                    game.state = "doomed"
                    self.schedule(game, now + 0.3)
                else:  # renew: the new character was saved; the tough one plays on
                    shutil.copyfile(self.path(game, ".tough"), self.path(game))
                    self.spawn(game)
                    game.state = "loading"
            elif state == "dying":
                if cycle == "death":
                    deaths.append(game.name)
                self.spawn(game)
                game.state = "creating"
            else:
                game.state = "exited"
                ended.append((game.name, game.status, game.screen.text()))

        self.on_exit = on_exit
        self.keys = self.answered = self.timed_out = self.comebacks = 0
        self.unanswered = {}
        self.latency, self.key_writes, self.send_lag, self.read_lag = [], [], [], []

        def drained():
            return all(g.state in ("playing", "exited") for g in self.games)

        self.run(until, on_output, on_tick)
        end = time.monotonic()
        after = resource.getrusage(resource.RUSAGE_SELF)
        # A character in the middle of a restart is alive; one at his death
        # screens or not yet made anew is not.
        alive = [g.name for g in self.games if g.state not in ("dying", "creating", "exited")]
        stats = dict(latency=self.latency, key_writes=self.key_writes, send_lag=self.send_lag,
                     read_lag=self.read_lag, keys=self.keys, answered=self.answered, timed_out=self.timed_out,
                     start=start, end=end, wall=end - start,
                     cpu=(after.ru_utime - cpu.ru_utime) + (after.ru_stime - cpu.ru_stime), alive=len(alive))
        # The figures are those of play: the restarts under way finish and
        # the games settle on the map, timed apart.
        self.latency, self.key_writes, self.send_lag, self.read_lag = [], [], [], []
        self.run(time.monotonic() + options.timeout, on_output, on_tick, drained)
        self.on_exit = None
        for game in self.games:
            game.due = 0.0
            game.written = None
            if game.state != "exited":
                game.state = "settling"
        self.settle()
        stats.update(prompts=self.prompts, unanswered=self.unanswered, comebacks=self.comebacks, churned=len(churned), deaths=deaths, unplanned=unplanned, lost=lost,
                     save_times=save_times, load_times=load_times, creation_times=creation_times, ended=ended,
                     places=[(g.name, g.place) for g in self.games])
        return stats

    def save(self, timeout=None):
        start = time.monotonic()
        for game in self.games:
            game.save_before = save_stamp(self.path(game))
            if game.fd is not None:
                game.state = "saving"
                self.send(game, b"S")

        def on_output(game, now):
            if game.state == "saving" and SAVE_QUESTION in messages(game.screen):
                self.send(game, b"y")
                game.state = "saved"

        def on_tick(game, due, now):
            # Still no question: a prompt the screen model missed took the
            # 'S'. It is answered, and the 'S' comes again.
            if game.state == "saving":
                self.send(game, prompt_answer(messages(game.screen), self.rng) or b" ")
                self.send(game, b"S")
                self.schedule(game, now + 1.0)

        for game in self.games:
            game.due = start + 1.0 if game.fd is not None else 0.0
        self.run(start + (timeout or self.options.timeout), on_output, on_tick,
                 lambda: all(g.fd is None for g in self.games))
        results = []
        for game in self.games:
            game.due = 0.0
            stamp = save_stamp(self.path(game))
            written = stamp is not None and stamp != game.save_before
            ended = game.ended is not None and game.ended >= start
            results.append((game.name, game.status, written and ended, game.ended - start if ended else None,
                            None if written and ended else game.screen.text()))
        return results

    def quit(self):
        # Saves once more: the folder is thrown away, but the games end the
        # way a player ends them.
        self.save(10.0)
        for game in self.games:
            if game.fd is not None:
                os.kill(game.pid, signal.SIGKILL)
                self.close(game, time.monotonic())


def driver_main(folder, names, options, conn, index):
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    os.chdir(folder)
    driver = Driver(folder, names, options, conn, index)
    phases = {"create": driver.create, "start": driver.start, "play": driver.play,
              "save": driver.save}
    try:
        while True:
            command, argument = conn.recv()
            if command == "quit":
                driver.quit()
                conn.send(("done", None))
                return
            result = phases[command](*argument)
            conn.send(("result", result))
    finally:
        for game in driver.games:
            if game.fd is not None:
                try:
                    os.kill(game.pid, signal.SIGKILL)
                    os.waitpid(game.pid, 0)
                except OSError:
                    pass


# --- the coordinator -------------------------------------------------------

def memory_of(pids, spread=0.0):
    """The sums of Rss and Pss in kB, read by one thread: the kernel walks
    every page of a process for it, and more threads at once took whole
    cores from the games and delayed their answers. With a spread the reads
    are paced over that many seconds, so that they never come in a burst."""
    rss = pss = 0
    pause = spread / max(1, len(pids))
    for pid in pids:
        if pause:
            time.sleep(pause)
        try:
            with open(f"/proc/{pid}/smaps_rollup", "rb") as f:
                for line in f:
                    if line.startswith(b"Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith(b"Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            pass  # ended between the list and the read
    return rss, pss


def anonymous_memory():
    """The machine's anonymous memory in kB (AnonPages of /proc/meminfo).
    It is one counter read at once, so a quick loop over it catches the
    peak of a mass save, which the games' own figures, read one after the
    other on a machine the save keeps busy, can miss."""
    with open("/proc/meminfo", "rb") as f:
        for line in f:
            if line.startswith(b"AnonPages:"):
                return int(line.split()[1])
    return 0


def watch_anonymous(conn):
    """Reads the machine's anonymous memory every millisecond until told to
    stop, then answers its peak and the number of readings. A process of
    its own, so that the sampler's thread does not hold it back."""
    peak, readings = anonymous_memory(), 1
    conn.send("watching")
    while not conn.poll():
        peak = max(peak, anonymous_memory())
        readings += 1
        time.sleep(0.001)
    conn.recv()
    conn.send((peak, readings))


# The machine's own stalls: on each core a process that sleeps 1 ms again
# and again and notes every sleep that took more than 2 ms longer. On a
# quiet machine there are none; a virtual machine whose host takes its
# cores away, or a kernel reclaiming memory, stalls the processes of a core
# or of all of them at once, the games and the driver too, and no change to
# the game removes that. One probe would see only its own core's. The keys
# whose wait overlapped no stall of any core give the games' latency apart
# from the machine.
PROBE_SLEEP = 0.001
PROBE_LATE = 0.002  # an overshoot beyond this is a stall


def probe_stalls(conn, core):
    """Sleeps 1 ms in a loop on the core until told to stop, then answers
    the stalls seen, as two lists (the start of each sleep that overshot,
    and its length), and the time probed. Normal priority: an idle one
    would see its own waits for the busy cores."""
    os.sched_setaffinity(0, {core})
    starts, lengths = [], []
    too_long = PROBE_SLEEP + PROBE_LATE
    clock, sleep = time.monotonic, time.sleep
    conn.send("probing")
    begun = clock()
    while not conn.poll():
        # The pipe is looked at once in 50 sleeps: a stop need not come
        # sooner, and the probe stays as cheap as its sleeps.
        for _ in range(50):
            before = clock()
            sleep(PROBE_SLEEP)
            length = clock() - before
            if length > too_long:
                starts.append(before)
                lengths.append(length)
    conn.recv()
    conn.send((starts, lengths, begun, clock()))


def merged(starts, lengths):
    """The stalls of all cores as one list of times when some core was
    stalled: overlapping stalls made one, in order."""
    spans = []
    for start, end in sorted((s, s + n) for s, n in zip(starts, lengths)):
        if spans and start <= spans[-1][1]:
            spans[-1][1] = max(spans[-1][1], end)
        else:
            spans.append([start, end])
    return [a for a, _ in spans], [b - a for a, b in spans]


class StallProbe:
    """A stall probe on every core, each in a process of its own, from its
    making to stop()."""

    def __init__(self):
        context = multiprocessing.get_context("fork")
        self.probes = []
        for core in sorted(os.sched_getaffinity(0)):
            conn, there = context.Pipe()
            process = context.Process(target=probe_stalls, args=(there, core), daemon=True)
            process.start()
            self.probes.append((process, conn))
        for _, conn in self.probes:
            conn.recv()

    def cores(self):
        return len(self.probes)

    def stop(self):
        """The times when some core was stalled, as (starts, lengths), and
        the window probed by all."""
        for _, conn in self.probes:
            conn.send("stop")
        starts, lengths, begun, ended = [], [], 0.0, float("inf")
        for process, conn in self.probes:
            some_starts, some_lengths, some_begun, some_ended = conn.recv()
            process.join()
            starts += some_starts
            lengths += some_lengths
            begun, ended = max(begun, some_begun), min(ended, some_ended)
        return (*merged(starts, lengths), begun, ended)


def stall_report(starts, lengths, begun, ended, cores):
    """How many times some core was stalled in a window of time, the share
    of it they took (a stall's length is its whole sleep) and the longest."""
    clipped = [min(s + n, ended) - max(s, begun) for s, n in zip(starts, lengths) if s < ended and s + n > begun]
    share = sum(clipped) / (ended - begun) if ended > begun else 0.0
    return (f"{len(clipped)} stalls of some of its {cores} cores (a sleep of 1 ms that took over "
            f"{(PROBE_SLEEP + PROBE_LATE) * 1000:g} ms) in {ended - begun:.1f} s, {100 * share:.1f}% of the time, "
            f"longest {ms(max(clipped)) if clipped else 'none'}")


def unstalled(writes, latencies, starts, lengths):
    """The latencies of the keys whose wait, from the write to the answer,
    overlapped no stall. The stalls are merged, so their ends are in order
    as their starts are."""
    order = sorted(range(len(starts)), key=starts.__getitem__)
    begins = [starts[i] for i in order]
    ends = [starts[i] + lengths[i] for i in order]
    kept = []
    for written, latency in zip(writes, latencies):
        # The first stall that ends after the write: the key overlaps it
        # if it begins before the answer.
        i = bisect.bisect_right(ends, written)
        if i == len(ends) or begins[i] >= written + latency:
            kept.append(latency)
    return kept


def idle_priority():
    os.sched_setscheduler(0, os.SCHED_IDLE, os.sched_param(0))


# During play the samples run only on otherwise idle cores, so that the
# latency measured is the games' and not the sampler's; the mass save is
# sampled at normal priority so that its peak is not missed.
IDLE_SAMPLER = ThreadPoolExecutor(1, initializer=idle_priority)


class Crowd:
    def __init__(self, folder, options):
        self.options = options
        names = [(f"Crowd{i:03d}", i) for i in range(options.players)]
        count = options.drivers or max(1, min(os.cpu_count() or 1, (options.players + 63) // 64))
        self.drivers = []
        context = multiprocessing.get_context("fork")
        for k in range(count):
            share = names[k::count]
            if not share:
                continue
            parent, child = context.Pipe()
            process = context.Process(target=driver_main, args=(folder, share, options, child, k), daemon=True)
            process.start()
            self.drivers.append((process, parent))
        self.memory = {}
        self.anonymous_before = anonymous_memory()
        self.anonymous = {}

    def game_pids(self):
        """The games running now: the children of the driver processes, so
        that a game started again during play is counted too."""
        pids = []
        for process, _ in self.drivers:
            try:
                with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
                    pids += [int(pid) for pid in f.read().split()]
            except OSError:
                pass
        return pids

    def phase(self, name, command, argument, sample):
        """Sends a command to every driver and samples the games' memory
        until all have answered; answers the drivers' results."""
        anonymous = list(self.anonymous.get(name, (0, 0)))
        # During play the machine's figure is read with each sample, on
        # idle cores; in the other phases every millisecond.
        watcher = None
        if name != "play":
            context = multiprocessing.get_context("fork")
            watcher, there = context.Pipe()
            watching = context.Process(target=watch_anonymous, args=(there,), daemon=True)
            watching.start()
            watcher.recv()
        for _, conn in self.drivers:
            conn.send((command, argument))
        results = [None] * len(self.drivers)
        peak = self.memory.get(name, (0, 0, 0))
        waiting = {conn: i for i, (_, conn) in enumerate(self.drivers)}
        while waiting:
            if name == "play":  # the sample itself takes its interval
                rss, pss = IDLE_SAMPLER.submit(memory_of, self.game_pids(), sample).result()
                anonymous[0] = max(anonymous[0], anonymous_memory())
                anonymous[1] += 1
                pause = 0
            else:
                rss, pss = memory_of(self.game_pids())
                pause = sample
            peak = (max(peak[0], rss), max(peak[1], pss), peak[2] + 1)
            for conn in multiprocessing.connection.wait(list(waiting), timeout=pause):
                try:
                    message = conn.recv()
                except EOFError:
                    raise SystemExit("a driver process ended early")
                results[waiting.pop(conn)] = message[1]
            if not waiting and name != "play":
                # A last sample of the games as the phase left them: a
                # start may be over before the first sample saw a game.
                rss, pss = memory_of(self.game_pids())
                peak = (max(peak[0], rss), max(peak[1], pss), peak[2] + 1)
        if watcher:
            watcher.send("stop")
            peak_seen, readings = watcher.recv()
            watching.join()
            anonymous = [max(anonymous[0], peak_seen), anonymous[1] + readings]
        self.memory[name] = peak
        self.anonymous[name] = tuple(anonymous)
        return results

    def close(self):
        for process, conn in self.drivers:
            try:
                conn.send(("quit", None))
            except OSError:
                pass
        for process, conn in self.drivers:
            try:
                conn.recv()
            except (EOFError, OSError):
                pass
            process.join(30)


def ms(seconds):
    return f"{seconds * 1000:.2f} ms"


def spread(values, unit=ms):
    if not values:
        return "none"
    return f"p50 {unit(percentile(values, 0.5))}, p99 {unit(percentile(values, 0.99))}, max {unit(max(values))}"


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game", nargs="?", default="build/game", help="the game folder laid out by the build")
    parser.add_argument("-n", "--players", type=int, default=16, help="games at once (16)")
    parser.add_argument("--play", type=float, default=20.0, help="seconds of play (20)")
    parser.add_argument("--pace", default="100-200", help="milliseconds between one game's keys, a range (100-200)")
    parser.add_argument("--rest-share", type=float, default=0.5, help="share of rests among the keys (0.5)")
    parser.add_argument("--churn", type=float, default=0.0, help="each player saves, quits and starts again on "
                        "average once in this many seconds of play (0: never)")
    parser.add_argument("--deaths", type=float, default=0.0, help="each player dies and starts anew with a new "
                        "character on average once in this many seconds of play (0: never)")
    parser.add_argument("--answer-timeout", type=float, default=5.0, help="seconds a key waits for its answer "
                        "before the next key goes and it counts as unanswered (5)")
    parser.add_argument("--drivers", type=int, default=0, help="driver processes (one per 64 games, at most "
                        "one per core)")
    parser.add_argument("--sample", type=float, default=0.5, help="seconds between memory samples during play "
                        "and the starts (0.5); the mass save every 10 ms")
    parser.add_argument("--timeout", type=float, default=180.0, help="seconds a phase may take (180)")
    parser.add_argument("--term", default="xterm-256color", help="the terminal type the games are told")
    parser.add_argument("--seed", type=int, default=1, help="seed of the keys' choice and of the places")
    parser.add_argument("--idle-probe", type=float, default=5.0, help="seconds the machine's stalls are "
                        "probed before the games start, with nothing else running (5; 0: not at all)")
    parser.add_argument("--keep", action="store_true", help="keep the shared folder of the games")
    options = parser.parse_args()
    low, _, high = options.pace.partition("-")
    options.pace_min = float(low) / 1000
    options.pace_max = float(high or low) / 1000

    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = min(hard, max(soft, options.players * 2 + 256))
    resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))

    folder = tempfile.mkdtemp(prefix="skarn-crowd-")
    for name in GAME_FILES:
        shutil.copy2(os.path.join(options.game, name), folder)
    print(f"crowd: {options.players} players in {folder}, pace {options.pace} ms, {options.play:g} s of play, "
          f"churn {options.churn:g} s, deaths {options.deaths:g} s; load average {loadavg()}", flush=True)
    if options.idle_probe > 0:
        probe = StallProbe()
        time.sleep(options.idle_probe)
        print(f"machine idle, before the games: {stall_report(*probe.stop(), probe.cores())}", flush=True)
    crowd = Crowd(folder, options)
    failed = False
    n = options.players
    try:
        begun = time.monotonic()
        made = sum(crowd.phase("create", "create", (), options.sample), [])
        ready = sum(1 for _, ok in made if ok)
        if ready != n:
            raise SystemExit(f"setup: only {ready} of {n} new characters reached the map")
        # The saves are edited by a process a core: unpacking and packing
        # a save in Python takes a good part of a second.
        with multiprocessing.get_context("fork").Pool() as pool:
            pool.starmap(prepare_player, [(folder, f"Crowd{i:03d}", i, options.seed, options.deaths)
                                          for i in range(n)])
        print(f"setup: {n} characters made, saved and made tough ({TOUGH_HIT_POINTS} hit points, warmth "
              f"{TOUGH_WARMTH}, poison-proof and hygienic armour), spread over floors 1-{PREPARED_FLOORS}, "
              f"in {time.monotonic() - begun:.0f} s (not timed below)", flush=True)

        # The machine's memory is compared with its level once the setup's
        # games are gone.
        crowd.anonymous_before = anonymous_memory()
        started = sum(crowd.phase("start", "start", (), options.sample), [])
        on_map = [s[2] for s in started if s[2] is not None]
        print(f"start: {len(on_map)}/{n} loaded on the map, time to the map "
              f"{spread(on_map, lambda s: f'{s:.2f} s')}", flush=True)
        failed |= len(on_map) != n

        probe = StallProbe()
        try:
            plays = crowd.phase("play", "play", (options.play,), options.sample)
        finally:
            stalls = probe.stop()
        latency = sum((p["latency"] for p in plays), [])
        keys = sum(p["keys"] for p in plays)
        answered = sum(p["answered"] for p in plays)
        timed_out = sum(p["timed_out"] for p in plays)
        wall = max(p["wall"] for p in plays)
        cpu = sum(p["cpu"] for p in plays)
        alive = sum(p["alive"] for p in plays)
        human = n * 2 / (options.pace_min + options.pace_max)
        print(f"players alive at the end of play: {alive} of {n}")
        print(f"play: {keys} keys sent ({keys / wall:.0f}/s; {n} players at this pace would make {human:.0f}/s), "
              f"{answered} answered, {timed_out} without an answer within {options.answer_timeout:g} s, "
              f"{sum(p['prompts'] for p in plays)} prompts answered; load average {loadavg()}")
        unanswered = {}
        for p in plays:
            for what, count in p["unanswered"].items():
                unanswered[what] = unanswered.get(what, 0) + count
        if unanswered:
            print("keys without an answer (key, character at the cursor, the end of the message rows): " + "; ".join(
                f"{count} x {what!r}" for what, count in sorted(unanswered.items(), key=lambda i: -i[1])[:5]))
        comebacks = sum(p["comebacks"] for p in plays)
        if comebacks:
            print(f"comebacks from a death (the sages' insurance): {comebacks}")
        starts, lengths = stalls[:2]
        play_window = (min(p["start"] for p in plays), max(p["end"] for p in plays))
        print(f"machine during play: {stall_report(starts, lengths, *play_window, probe.cores())}")
        print(f"key latency (write to the first byte of the answer; the next key waits for it): {spread(latency)}")
        apart = unstalled(sum((p["key_writes"] for p in plays), []), latency, starts, lengths)
        print(f"key latency apart from the machine's stalls (the {len(apart)} of {len(latency)} answered keys "
              f"whose wait overlapped no stall): {spread(apart)}")
        print(f"driver: {len(crowd.drivers)} processes, send lag {spread(sum((p['send_lag'] for p in plays), []))}, "
              f"read lag {spread(sum((p['read_lag'] for p in plays), []))}, CPU {cpu:.1f} s in {wall:.1f} s "
              f"({100 * cpu / wall:.0f}% of a core)")
        churned = sum(p["churned"] for p in plays)
        lost_in_play = sum((p["lost"] for p in plays), [])
        print(f"churn: {churned} saved, quit and loaded again during play ({churned / wall:.1f}/s), "
              f"{len(lost_in_play)} saves lost{': ' + ' '.join(lost_in_play) if lost_in_play else ''}; "
              f"'S' to exit {spread(sum((p['save_times'] for p in plays), []), lambda s: f'{s:.2f} s')}; "
              f"load to the map {spread(sum((p['load_times'] for p in plays), []), lambda s: f'{s:.2f} s')}")
        failed |= bool(lost_in_play)
        deaths = sum((p["deaths"] for p in plays), [])
        if options.deaths:
            print(f"deaths: {len(deaths)} died and started anew, the new character's time to the map "
                  f"{spread(sum((p['creation_times'] for p in plays), []), lambda s: f'{s:.2f} s')}")
        unplanned = sum((p["unplanned"] for p in plays), [])
        if unplanned:
            print(f"died unasked during play (started anew): {len(unplanned)}: "
                  f"{' '.join(name for name, _ in unplanned)}\nthe screen of {unplanned[0][0]}:\n{unplanned[0][1]}")
        ended = sum((p["ended"] for p in plays), [])
        if ended:
            print(f"ended during play with no death seen: {len(ended)}: "
                  f"{' '.join(f'{name} (exit status {status})' for name, status, _ in ended)}\n"
                  f"the last screen of {ended[0][0]}:\n{ended[0][2]}")
        failed |= bool(ended)
        places = {name: place for p in plays for name, place in p["places"]}

        saves = sum(crowd.phase("save", "save", (), 0.01), [])
        written = [s for s in saves if s[2]]
        lost = [s[0] for s in saves if not s[2]]
        times = [s[3] for s in saves if s[3] is not None]
        print(f"save: {len(written)} of {n} saves written, {len(lost)} lost{': ' + ' '.join(lost) if lost else ''}, "
              f"time to exit after the 'S' {spread(times, lambda s: f'{s:.2f} s')}")
        failed |= len(written) != n
        for s in saves:
            if s[4] is not None:
                print(f"the screen of {s[0]}, whose save was lost:\n{s[4]}")
                break

        loaded = sum(crowd.phase("load", "start", (), options.sample), [])
        right, wrong = 0, []
        for name, _, on_map_time, place in loaded:
            saved_place = places.get(name)
            if place is not None and place == saved_place and not isinstance(place[0], str):
                right += 1
            else:
                wrong.append(f"{name} saved at {saved_place!r:.60} came back at {place!r:.60}")
        load_times = [s[2] for s in loaded if s[2] is not None]
        print(f"load: {right} of {n} came back at the saved turn, floor and place, {len(wrong)} wrong; time to the "
              f"map {spread(load_times, lambda s: f'{s:.2f} s')}")
        for line in wrong[:10]:
            print("  " + line)
        unread = [(name, place) for name, place in places.items() if place is not None and isinstance(place[0], str)]
        if unread:
            print(f"the screen of {unread[0][0]}, whose place could not be read before the save:\n{unread[0][1][1]}")
        failed |= right != n
        for phase in ("play", "save", "load"):
            rss, pss, samples = crowd.memory.get(phase, (0, 0, 0))
            anonymous, readings = crowd.anonymous.get(phase, (0, 0))
            print(f"memory during {phase}: peak Rss {rss / 1024:.0f} MB, peak Pss {pss / 1024:.0f} MB "
                  f"(sums over the games, {samples} samples); the machine's anonymous memory at its peak "
                  f"{(anonymous - crowd.anonymous_before) / 1024:.0f} MB above its level before the games "
                  f"({readings} readings)")
        print(f"total {time.monotonic() - begun:.0f} s; load average {loadavg()}")
    finally:
        crowd.close()
        if not options.keep:
            shutil.rmtree(folder, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

