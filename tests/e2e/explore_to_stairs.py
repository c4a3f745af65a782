#!/usr/bin/env python3
"""Walks the player of a running game in tmux to the stairs down and takes them.

Usage: explore_to_stairs.py <tmux session> [step cap]

Reads the captured screen, takes the player's position from the cursor (the
game keeps it on the player), and sends one move key at a time: towards a
visible '>' when there is one, else towards the nearest known open cell next
to unexplored rock. Walking into a monster attacks it. Prompts that wait for
the space bar are answered, and a level-up trains the first attribute and
the traits in turn. Exits 0 once the status line shows "DL: 2".
"""

import collections
import re
import subprocess
import sys
import time

MAP_ROWS = 19
MAP_COLUMNS = 80
# Keys of the eight moves by (dx, dy).
MOVE_KEYS = {
    (0, -1): "8", (0, 1): "2", (-1, 0): "4", (1, 0): "6",
    (-1, -1): "7", (1, -1): "9", (-1, 1): "1", (1, 1): "3",
}
# Never walked on: rock, the unexplored, deep smiths and sages, and the
# features that do something to whoever steps on them.
BLOCKED = set("# @;0`")


def tmux(*args):
    return subprocess.run(["tmux", *args], capture_output=True, text=True, check=False).stdout


def screen(session):
    rows = tmux("capture-pane", "-p", "-t", session).split("\n")
    rows += [""] * (25 - len(rows))
    return [row.ljust(MAP_COLUMNS) for row in rows[:25]]


def cursor(session):
    text = tmux("display-message", "-p", "-t", session, "#{cursor_x} #{cursor_y}").split()
    return (int(text[0]), int(text[1])) if len(text) == 2 else None


def status_line(rows):
    for row in rows[22:]:
        if "DL:" in row:
            return row
    return None


def hit_points(rows):
    """The player's hit points and their maximum from the status line."""
    match = re.search(r"HP: (\d+)/(\d+)", rows[23])
    return (int(match.group(1)), int(match.group(2))) if match else None


def monster_in_view(rows):
    """Monsters are letters (and '&' for a demon) on the map."""
    return any(ch.isalpha() or ch == "&" for row in rows[:MAP_ROWS] for ch in row)


def passable(rows, x, y):
    return 0 <= x < MAP_COLUMNS and 0 <= y < MAP_ROWS and rows[y][x] not in BLOCKED


def first_step(rows, start, is_goal):
    """The first move of a shortest eight-direction path to a goal cell."""
    previous = {start: None}
    queue = collections.deque([start])
    while queue:
        cell = queue.popleft()
        if cell != start and is_goal(cell):
            while previous[cell] != start:
                cell = previous[cell]
            return (cell[0] - start[0], cell[1] - start[1])
        for dx, dy in MOVE_KEYS:
            nxt = (cell[0] + dx, cell[1] + dy)
            if nxt in previous:
                continue
            if not passable(rows, *nxt):
                continue
            previous[nxt] = cell
            queue.append(nxt)
    return None


def choose_move(rows, me, visited):
    step = first_step(rows, me, lambda c: rows[c[1]][c[0]] == ">")
    if step:
        return step

    def frontier(c):
        if c in visited:
            return False
        x, y = c
        return any(
            0 <= x + dx < MAP_COLUMNS and 0 <= y + dy < MAP_ROWS and rows[y + dy][x + dx] == " "
            for dx, dy in MOVE_KEYS
        )

    return first_step(rows, me, frontier)


def main():
    session = sys.argv[1]
    cap = int(sys.argv[2]) if len(sys.argv) > 2 else 1500
    visited = set()
    stuck = 0
    history = collections.deque(maxlen=4)
    blank = 0
    rests = 0
    traits = 0
    for _ in range(cap):
        rows = screen(session)
        if not "".join(rows).strip():
            blank += 1
            if blank > 30:
                print("the game is gone; its last screens:", file=sys.stderr)
                for old in history:
                    print("\n".join(old), file=sys.stderr)
                return 1
            time.sleep(0.1)
            continue
        blank = 0
        if not history or history[-1] != rows:
            history.append(rows)
        status = status_line(rows)
        # The level-up: space where asked, the first attribute, then the
        # traits in turn (a trait at its maximum asks again).
        whole = "\n".join(rows)
        if "maxed out already" in whole or "Press space to" in rows[24]:
            tmux("send-keys", "-t", session, "Space")
            time.sleep(0.15)
            continue
        if "Select a trait to improve further" in whole:
            tmux("send-keys", "-t", session, "abcdefghijklm"[traits % 13])
            traits += 1
            time.sleep(0.15)
            continue
        if "Select an attribute to train" in whole:
            tmux("send-keys", "-t", session, "1")
            time.sleep(0.15)
            continue
        # The message rows as one text: a prompt may wrap between two rows.
        messages = " ".join(row.strip() for row in rows[19:22])
        if "-More-" in messages or "Press space" in messages or "(Press Space)" in messages or status is None:
            tmux("send-keys", "-t", session, "Space")
            time.sleep(0.15)
            continue
        if "DL: 2" in status:
            return 0
        me = cursor(session)
        if not me or not (0 <= me[1] < MAP_ROWS) or rows[me[1]][me[0]] != "@":
            time.sleep(0.1)
            stuck += 1
            if stuck > 50:
                print("cannot find the player on the map; cursor", me, file=sys.stderr)
                print("\n".join(rows), file=sys.stderr)
                return 1
            continue
        stuck = 0
        # Badly hurt with nothing in sight: a quick rest before going on.
        hp = hit_points(rows)
        if hp and hp[0] * 2 < hp[1] and not monster_in_view(rows) and rests < 40:
            rests += 1
            tmux("send-keys", "-t", session, "w")
            time.sleep(0.1)
            tmux("send-keys", "-t", session, "5")
            # The rest runs on its own; wait until the turn counter stands still.
            last = status
            for _ in range(40):
                time.sleep(0.3)
                now = status_line(screen(session))
                if now == last and now != status:
                    break
                last = now
            continue
        visited.add(me)
        step = choose_move(rows, me, visited)
        if step is None:
            visited.clear()
            step = list(MOVE_KEYS)[len(visited) % 8]
        tmux("send-keys", "-t", session, MOVE_KEYS[step])
        # Wait for the turn to pass (the status line changes) or give up
        # waiting after a while: a refused move takes no turn.
        for _ in range(20):
            time.sleep(0.03)
            after = screen(session)
            if status_line(after) != status or after[:MAP_ROWS] != rows[:MAP_ROWS]:
                break
        # The stairs under the player: take them.
        me_after = cursor(session)
        if me_after and first_is_down_stairs(rows, me, step, me_after):
            tmux("send-keys", "-t", session, ">")
            time.sleep(0.3)
    print("step cap reached without finding the stairs down", file=sys.stderr)
    print("\n".join(screen(session)), file=sys.stderr)
    return 1


def first_is_down_stairs(rows, me, step, me_after):
    target = (me[0] + step[0], me[1] + step[1])
    return me_after == target and rows[target[1]][target[0]] == ">"


if __name__ == "__main__":
    sys.exit(main())
