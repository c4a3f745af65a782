#!/usr/bin/env bash
# The numeric keypad on the real binary, as tmux sends it in the application
# keypad mode the game turns on (ESC O and a letter), on each terminal type
# the game may be told, whether or not its description names these keys:
# keypad 1 to 9 step and rest as the digit keys do, a keypad digit answers
# the quick-move prompt and the keypad's Enter confirms there as Return does;
# none of them opens the throw prompt or the skill list, swaps the weapons
# or uses the quick skill, as an Escape, an 'O' and a letter would.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# A fixed clock gives one known dungeon, whose player starts in the middle
# of a room of three by three with a corridor leading east from it. A
# change to generation may need another clock here.
export E2E_CLOCK="${E2E_CLOCK:-2026-01-01 07:00:00}"

# Texts of the commands whose letters follow ESC O in the keypad's
# sequences: 'q' (quick skill), 's' (skills), 't' (throw), 'w' (quick move,
# where no prompt is asked for), 'x' (swap weapons).
unwanted=("You prepare to" "SP now:" "Select a target" "Quick move to which direction?"
  "You haven't readied any weapons!" "You swap")

fail() {
  echo "$E2E_TERM: $1" >&2
  e2e_screen >&2
  exit 1
}

expect_no_other_command() {
  local text
  for text in "${unwanted[@]}"; do
    if e2e_screen | grep -qF -- "$text"; then fail "$2 showed '$text'"; fi
  done
}

# Waits (at most about 5 seconds) until the player stands at column, row
# and the turn count is the one given.
expect_player() {
  local column="$1" row="$2" turns="$3" what="$4"
  for _ in $(seq 1 50); do
    [ "$(e2e_player_at)" = "$column $row" ] && [ "$(e2e_turns)" = "$turns" ] && return 0
    sleep 0.1
  done
  fail "$what: the player is at '$(e2e_player_at)' on turn '$(e2e_turns)', expected '$column $row' on turn $turns"
}

for term in tmux-256color screen xterm-256color; do
  export E2E_TERM="$term"
  e2e_start_new_game "$game_dir"
  e2e_wait_for "DL: 1 T: 0"
  read -r x y <<<"$(e2e_player_at)"
  [ -n "$x" ] || fail "no player on the map"
  sp="$(e2e_row 23 | grep -o 'SP: [0-9]*/[0-9]*')"

  # Each step out of the room's middle and back: key, its column and row
  # offsets.
  turn=0
  for step in "KP7 -1 -1" "KP3 1 1" "KP8 0 -1" "KP2 0 1" "KP9 1 -1" "KP1 -1 1" "KP4 -1 0" "KP6 1 0"; do
    read -r key dx dy <<<"$step"
    x=$((x + dx))
    y=$((y + dy))
    turn=$((turn + 1))
    e2e_keys "$key"
    expect_player "$x" "$y" "$turn" "$key"
    expect_no_other_command "$key"
  done
  e2e_keys KP5
  turn=$((turn + 1))
  expect_player "$x" "$y" "$turn" "KP5 (a rest)"
  expect_no_other_command KP5

  # The quick-move prompt: the keypad's Enter rests there until something
  # happens, and a keypad digit runs.
  e2e_keys w
  e2e_wait_for "Quick move to which direction?"
  e2e_keys KPEnter
  e2e_wait_gone "Quick move to which direction?" "$term: the keypad's Enter left the quick-move prompt open"
  sleep 0.3
  [ "$(e2e_player_at)" = "$x $y" ] || fail "the quick rest moved the player"
  [ "$(e2e_turns)" -gt $((turn + 1)) ] || fail "the keypad's Enter at the quick-move prompt did not rest: turn $(e2e_turns)"
  # The run follows the corridor round its corners: it leaves the room's
  # middle eastwards and takes more than one step.
  rested="$(e2e_turns)"
  e2e_keys w
  e2e_wait_for "Quick move to which direction?"
  e2e_keys KP6
  e2e_wait_gone "Quick move to which direction?" "$term: keypad 6 left the quick-move prompt open"
  sleep 0.5
  read -r ran_x ran_y <<<"$(e2e_player_at)"
  [ "$ran_x" -gt $((x + 1)) ] && [ "$(e2e_turns)" -gt $((rested + 1)) ] ||
    fail "keypad 6 at the quick-move prompt ran to '$ran_x $ran_y' by turn $(e2e_turns), from '$x $y' on turn $rested"
  expect_no_other_command "the quick moves"
  [ "$(e2e_row 23 | grep -o 'SP: [0-9]*/[0-9]*')" = "$sp" ] || fail "the special points changed"

  e2e_quit_without_saving
  e2e_stop
done
