#!/usr/bin/env bash
# The terminate signal ends the game within a second at a wait that only asks
# to be read (the "LOW HP!" warning of a loaded game: the game goes on to its
# command prompt and saves there) and at a choice (the attribute of a
# level-up of the shortcut's new character, before the game is under way:
# nothing is saved). Prints how long each took.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# Sends the terminate signal to the game and fails unless it is gone within
# a second with status 1.
terminate_within_a_second() {
  local what="$1" pid start
  pid="$(e2e_game_pid)"
  [ -n "$pid" ] || { echo "$what: the game's process was not found" >&2; return 1; }
  start="$(date +%s%N)"
  kill -TERM "$pid"
  e2e_expect_gone_soon "$pid" 10 || { echo "$what: not gone within a second" >&2; return 1; }
  echo "$what: gone after $(( ($(date +%s%N) - start) / 1000000 )) ms"
  status="$(e2e_exit_status)"
  [ "$status" = "1" ] || { echo "$what: exit status $status, expected 1" >&2; return 1; }
}

e2e_save_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"
hp="$E2E_SAVED_HP"

e2e_save_at_one_hit_point "$fresh/Tess.shd" "$hp"

e2e_load_from_title "$fresh" Tess "LOW HP!"
terminate_within_a_second "the low hit points warning"
e2e_expect_file "$fresh/Tess.shd"
e2e_stop_session

rm -f "$fresh/Tess.shd"
e2e_start "$fresh" 80 25
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 1
e2e_wait_for "Are you a battle-hardened veteran?"
e2e_keys 2
e2e_wait_for "Would you like to play a specific character or a randomly chosen one?"
e2e_keys 2
e2e_wait_for "What is your name?"
e2e_type Tess
e2e_keys Enter
e2e_wait_for "Select an attribute to train"
terminate_within_a_second "the attribute choice of a level-up"
# The character was still being made: nothing of him is kept.
e2e_expect_no_file "$fresh/Tess.shd"
