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

e2e_save_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"
hp="$E2E_SAVED_HP"

# One hit point left.
e2e_save_at_one_hit_point "$fresh/Tess.shd" "$hp"

hang_up() {
  local pid
  pid="$(e2e_game_pid)"
  [ -n "$pid" ] || { echo "the game's process was not found" >&2; return 1; }
  tmux kill-session -t "$E2E_SESSION"
  e2e_expect_gone_soon "$pid" 20 || { echo "at hang-up $1" >&2; return 1; }
  e2e_expect_file "$fresh/Tess.shd" || { echo "no save after hang-up $1" >&2; return 1; }
  e2e_stop_session
}

e2e_load_from_title "$fresh" Tess "LOW HP!"
hang_up 1
# The warning was read on the way to the command prompt that saved the game,
# as a player who pressed space read it: the next load starts at the prompt.
for hang_up in 2 3; do
  e2e_load_from_title "$fresh" Tess "HP: 1/${hp#* }"
  sleep 0.3
  if e2e_screen | grep -qF "LOW HP!"; then
    echo "load $hang_up: the warning read before the save came again" >&2
    exit 1
  fi
  if [ "$hang_up" = 3 ]; then break; fi
  hang_up "$hang_up"
done
e2e_quit_without_saving
