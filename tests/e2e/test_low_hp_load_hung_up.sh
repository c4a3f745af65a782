#!/usr/bin/env bash
# A game loaded from the title menu is under way from its load on, also at
# the waits before its first command: the load removes the save, and closing
# the window at the "LOW HP!" warning of the first screen, which only asks to
# be read, lets the game go on to its command prompt and write the save again
# there, the warning read. Hung up again at that prompt, the character still
# loads a third time, as he was.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"
hp="$(e2e_row 23 | sed -n 's/^HP: \([0-9]*\)\/\([0-9]*\).*/\1 \2/p')"
[ -n "$hp" ] || { echo "no hit points on the status panel" >&2; e2e_screen >&2; exit 1; }
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_keys y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
e2e_stop_session

# One hit point left: the save is unpacked, the player's hit points (found
# where the panel's numbers stand in the image) set to 1 and packed again.
python3 - "$here" "$fresh/Tess.shd" $hp <<'PY'
import sys

sys.path.insert(0, sys.argv[1])
from save_image import player_field, read_image, set_player_field, write_image

path, shown, maximum = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
image = read_image(path)
if (player_field(image, "hitPoints"), player_field(image, "maxHitPoints")) != (shown, maximum):
    sys.exit("the hit points are not where the save's layout puts them")
set_player_field(image, "hitPoints", 1)
write_image(path, image)
PY

# Loads Tess from the title menu and waits for the text.
load_until() {
  e2e_start "$fresh" 80 25
  e2e_wait_for "Welcome to the Skarn Hollows!"
  e2e_keys 2
  e2e_wait_for "What is the name of the saved character?"
  e2e_type Tess
  e2e_keys Enter
  e2e_wait_for "$1"
}

hang_up() {
  local pid
  pid="$(e2e_game_pid)"
  [ -n "$pid" ] || { echo "the game's process was not found" >&2; return 1; }
  tmux kill-session -t "$E2E_SESSION"
  e2e_expect_gone_soon "$pid" 20 || { echo "at hang-up $1" >&2; return 1; }
  e2e_expect_file "$fresh/Tess.shd" || { echo "no save after hang-up $1" >&2; return 1; }
  e2e_stop_session
}

load_until "LOW HP!"
hang_up 1
# The warning was read on the way to the command prompt that saved the game,
# as a player who pressed space read it: the next load starts at the prompt.
for hang_up in 2 3; do
  load_until "HP: 1/${hp#* }"
  sleep 0.3
  if e2e_screen | grep -qF "LOW HP!"; then
    echo "load $hang_up: the warning read before the save came again" >&2
    exit 1
  fi
  if [ "$hang_up" = 3 ]; then break; fi
  hang_up "$hang_up"
done
e2e_quit_without_saving
