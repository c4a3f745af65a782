#!/usr/bin/env bash
# The look cursor on the real binary: it opens on the player and reads out
# his cell (a new game starts on the stairs up), moves with the arrow keys
# and leaves with Escape without taking a turn, the map as it was. (The examination
# sheet is left to the unit tests: a random dungeon seldom shows a monster at
# the start.)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

cursor() {
  tmux display-message -p -t "$E2E_SESSION" '#{cursor_x} #{cursor_y}'
}

expect_cursor() {
  local want="$1" got
  for _ in $(seq 1 50); do
    got="$(cursor)"
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  echo "cursor at $got, expected $want" >&2
  return 1
}

e2e_start_new_game "$game_dir"
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_wait_for "DL: 1 T: 0"

map_before="$(e2e_screen | head -19)"

e2e_keys l
e2e_wait_for "z = exit"
e2e_expect_at 72 21 "z = exit"
[ "$(e2e_row 19)" = "stairs up" ] || { echo "row 19: $(e2e_row 19)" >&2; exit 1; }
[ "$(e2e_row 20)" = "you (e = examine)" ] || { echo "row 20: $(e2e_row 20)" >&2; exit 1; }
read -r px py <<<"$(cursor)"

e2e_keys Right
expect_cursor "$((px + 1)) $py"
e2e_keys Down
expect_cursor "$((px + 1)) $((py + 1))"
e2e_keys Up Left
expect_cursor "$px $py"

e2e_keys Escape
e2e_wait_gone "z = exit" "the look cursor stayed after Escape"
e2e_wait_for "DL: 1 T: 0"
for row in 19 20 21; do
  [ -z "$(e2e_row "$row" | tr -d ' ')" ] || { echo "row $row not cleared: $(e2e_row "$row")" >&2; exit 1; }
done
[ "$(e2e_screen | head -19)" = "$map_before" ] || { echo "the map changed" >&2; e2e_screen >&2; exit 1; }

e2e_quit_without_saving
