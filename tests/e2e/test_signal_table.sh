#!/usr/bin/env bash
# Every signal the game can be sent and can catch, sent to the real game on
# its map after a load from the title menu (which removes the save: the game
# in memory is then the only copy). Those that save and end leave the save
# on disk; those ignored or left alone, and a stop by the terminal's
# background signals followed by a continuation, leave the game playing, and it
# saves with 'S' 'y' afterwards; a crash ends the game by its own signal.
# Each way the terminal's modes are as they were before the game.
# docs/signals.md holds the table.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_save_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"

# Loads Tess from the title menu, up to her map; GAME_PID is the game.
load_tess() {
  e2e_load_from_title "$fresh" Tess "DL: 1 T:"
  e2e_expect_no_file "$fresh/Tess.shd"
  GAME_PID="$(e2e_game_pid)"
  [ -n "$GAME_PID" ] || { echo "the game's process was not found" >&2; exit 1; }
}

# Fails unless the game ended with the status given, the terminal's modes
# as before; closes the session.
expect_ended() {
  local what="$1" expected="$2" status
  status="$(e2e_exit_status)"
  [ "$status" = "$expected" ] || { echo "$what: exit status $status, expected $expected" >&2; e2e_screen >&2; exit 1; }
  e2e_expect_terminal_restored || { echo "after $what" >&2; exit 1; }
  e2e_stop_session
}

for signal in HUP USR1 USR2 TERM XCPU PWR; do
  load_tess
  kill -s "$signal" "$GAME_PID"
  expect_ended "SIG$signal" 1
  e2e_expect_file "$fresh/Tess.shd" || { echo "SIG$signal saved nothing" >&2; exit 1; }
done

load_tess
turns="$(e2e_turns)"
for signal in INT QUIT PIPE ALRM STKFLT CHLD CONT URG XFSZ VTALRM PROF WINCH IO; do
  kill -s "$signal" "$GAME_PID"
done
# The terminal's background signals stop the game until it is continued; a
# game whose process group no shell controls (as here) is not stopped, the
# kernel drops them. Either way it goes on.
for signal in TTIN TTOU; do
  kill -s "$signal" "$GAME_PID"
  sleep 0.2
  kill -s CONT "$GAME_PID"
done
sleep 0.5
[ ! -s "$E2E_STATUS_FILE" ] || { echo "a signal the game ignores ended it" >&2; exit 1; }
e2e_keys 5
e2e_wait_for "T: $((turns + 1))"
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_keys y
expect_ended "the ignored signals" 1
e2e_expect_file "$fresh/Tess.shd"

# Crashes: the game is lost as far as its last save (a title-menu load left
# none), but the terminal is given back, its screen left, and the status is
# that of the signal.
cp "$fresh/Tess.shd" "$fresh/Tess.kept"
for signal in SEGV ABRT; do
  cp "$fresh/Tess.kept" "$fresh/Tess.shd"
  load_tess
  kill -s "$signal" "$GAME_PID"
  status="$(e2e_exit_status)"
  [ "$(tmux display-message -p -t "$E2E_SESSION" '#{alternate_on}')" = 0 ] ||
    { echo "SIG$signal left the terminal on the game's screen" >&2; exit 1; }
  [ "$(tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag}')" = 1 ] ||
    { echo "SIG$signal left the cursor hidden" >&2; exit 1; }
  expect_ended "SIG$signal" "$((128 + $(kill -l "$signal")))"
done
