#!/usr/bin/env bash
# A new game at the terminal: the generation banner and its row of 35
# progress dots from column 22 of row 12, then the map with the player on
# the up stairs and the greeting on row 19. The generation is over too fast
# to catch on a captured screen, so the terminal output is recorded and read.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game_dir="$1"

source "$here/lib.sh"

session="skarn-e2e-screen-$$"
record="$(mktemp)"
e2e_fresh_game_dir "$game_dir"
fresh="$E2E_FRESH_DIR"
cleanup() {
  e2e_close_session "$session"
  rm -f "$record"
  rm -rf "$fresh"
}
trap cleanup EXIT
tmux -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "cd '$fresh' && TERM=xterm-256color ./skarn; sleep 30"
tmux set-option -t "$session" status off >/dev/null

# The lib's helpers answer the title menu, creation and the first-run
# tutorial in this session; the recording starts before the name's Enter,
# which starts the generation.
E2E_SESSION="$session"
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 1
e2e_wait_for "Are you a battle-hardened veteran?"
e2e_choose "$E2E_DWARF_WARRIOR"
e2e_wait_for "What is your name?"
e2e_type Tess
tmux pipe-pane -t "$session" -o "cat >> '$record'"
e2e_keys Enter
e2e_answer_first_run_tutorial
e2e_wait_for "Good luck in the depths. Press '?' for help."

python3 - "$record" <<'PY'
import re, sys
raw = open(sys.argv[1], "rb").read().decode("latin-1")
banner = "Generating dungeon, please wait..."
start = raw.find(banner)
if start < 0:
    sys.exit("the generation banner was never printed")
if raw.count(banner) != 1:
    sys.exit("the generation banner was printed more than once")
after = raw[start + len(banner):]
# The dots start at column 22 of row 12 (1-based 23 and 13 on the terminal).
if not re.match(r"(\x1b[^A-Za-z]*[A-Za-z]|\x1b\([AB0])*\x1b\[13;23H", after):
    sys.exit("the progress row does not start at column 22 of row 12")
row = after[after.find("\x1b[13;23H") + len("\x1b[13;23H"):]
# The row ends where the output moves the cursor or clears the screen.
end = re.search(r"\x1b\[[0-9;]*[HJ]|[\r\n]", row)
row = row[:end.start()] if end else row
plain = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\([AB0]", "", row)
if plain != "." * 35:
    sys.exit("the progress row reads %r instead of 35 dots" % plain)
PY

screen="$(tmux capture-pane -p -t "$session")"
row19="$(sed -n 20p <<<"$screen")"
[ "${row19:0:44}" = "Good luck in the depths. Press '?' for help." ] || { echo "no greeting on row 19: '$row19'" >&2; exit 1; }
read -r cx cy < <(tmux display-message -p -t "$session" "#{cursor_x} #{cursor_y}")
player_row="$(sed -n "$((cy + 1))p" <<<"$screen")"
[ "${player_row:$cx:1}" = "@" ] || { echo "the cursor is not on the player" >&2; exit 1; }
# The player stands on the up stairs: one step away and back shows the '<'.
for key in 6 4 2 8 3 7 1 9; do
  tmux send-keys -t "$session" "$key"
  sleep 0.3
  read -r nx ny < <(tmux display-message -p -t "$session" "#{cursor_x} #{cursor_y}")
  if [ "$nx $ny" != "$cx $cy" ]; then
    row="$(tmux capture-pane -p -t "$session" | sed -n "$((cy + 1))p")"
    [ "${row:$cx:1}" = "<" ] || { echo "the player did not start on '<' (found '${row:$cx:1}')" >&2; exit 1; }
    exit 0
  fi
done
echo "the player could not step off the stairs" >&2
exit 1
