#!/usr/bin/env bash
# The terminate signal, sent to the game's own process at the map or at the
# quick-move prompt, and the hang-up of a closed window: each ends the game
# within two seconds, and each leaves a save that the next start resumes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_fresh_game_dir "$game_dir"
fresh="$E2E_FRESH_DIR"

# Starts Rin afresh and notes where he stands and the game's process.
start_rin() {
  rm -f "$fresh/Rin.shd"
  e2e_start_named "$fresh" Rin
  at="$(e2e_player_at)"
  pid="$(e2e_game_pid)"
  [ -n "$pid" ] || { echo "the game's process was not found" >&2; return 1; }
}

# The next start loads the save: no greeting of a new game, Rin where he was.
expect_resumed() {
  e2e_stop_session
  e2e_start "$fresh" 80 25 -name Rin
  e2e_wait_for "T: "
  sleep 0.3
  if e2e_screen | grep -qF "Good luck in the depths."; then
    echo "a new game started instead of the saved one" >&2
    return 1
  fi
  [ "$(e2e_player_at)" = "$at" ] || { echo "the '@' stands at $(e2e_player_at), saved at $at" >&2; return 1; }
  # Quitting ends it for good; closing the window would save it once more.
  e2e_keys X
  e2e_wait_for "Do you really want to quit without saving? (Y/n)"
  e2e_keys Y
  [ "$(e2e_exit_status)" = "1" ] || { echo "the resumed game did not quit" >&2; return 1; }
  e2e_expect_no_file "$fresh/Rin.shd"
  e2e_stop_session
}

for road in map prompt hang-up; do
  start_rin
  case "$road" in
    map)
      kill -TERM "$pid"
      ;;
    prompt)
      e2e_open_a_waiting_screen
      kill -TERM "$pid"
      ;;
    hang-up)
      tmux kill-session -t "$E2E_SESSION"
      ;;
  esac
  e2e_expect_gone_soon "$pid" 20 || { echo "on the road: $road" >&2; exit 1; }
  if [ "$road" != hang-up ]; then
    status="$(e2e_exit_status)"
    [ "$status" = "1" ] || { echo "$road: exit status $status, expected 1" >&2; exit 1; }
  fi
  e2e_expect_file "$fresh/Rin.shd"
  e2e_expect_no_file "$fresh/Rin.shd.tmp"
  expect_resumed || { echo "on the road: $road" >&2; exit 1; }
done
