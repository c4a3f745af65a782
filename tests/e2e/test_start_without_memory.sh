#!/usr/bin/env bash
# A start without memory: under every limit on the address space, on data
# and on the stack, from too little to load the game up to its title menu,
# the game's own code never ends by a signal and ends saying why and which
# limit to raise, the terminal as it was (see start_without_memory.py). A
# terminal type curses does not know is named in the game's words too.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game_dir="$(cd "$1" && pwd)"

python3 "$here/start_without_memory.py" "$game_dir"

status=0
errors="$(cd "$game_dir" && TERM=no-such-terminal ./skarn 2>&1 >/dev/null </dev/null)" || status=$?
[ "$status" = "1" ] || { echo "an unknown terminal type: exit status $status, expected 1" >&2; exit 1; }
expected="Can't open the terminal: its type no-such-terminal (TERM) is unknown here."
[ "$errors" = "$expected" ] || { echo "an unknown terminal type: '$errors', expected '$expected'" >&2; exit 1; }
