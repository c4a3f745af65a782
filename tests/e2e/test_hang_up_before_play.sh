#!/usr/bin/env bash
# The waits before any game is under way: the name prompt of a new
# character, the load prompt, the hall of fame of "-scores", the refusals of
# a too-small and of a colourless terminal. Closing the window there ends
# the game within two seconds without spinning on the processor; the
# terminate signal ends it with status 1 and the terminal's modes as they
# were. Either way nothing is written to the game folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# Starts the game in a fresh folder and brings up the wait named.
bring_up() {
  local wait="$1"
  e2e_fresh_game_dir "$game_dir"
  case "$wait" in
    name-prompt)
      e2e_start "$E2E_FRESH_DIR" 80 25
      e2e_wait_for "Welcome to the Skarn Hollows!"
      e2e_keys 1
      e2e_wait_for "Are you a battle-hardened veteran?"
      e2e_type "$E2E_DWARF_WARRIOR"
      e2e_wait_for "What is your name?"
      e2e_type Te
      ;;
    load-prompt)
      e2e_start "$E2E_FRESH_DIR" 80 25
      e2e_wait_for "Welcome to the Skarn Hollows!"
      e2e_keys 2
      e2e_wait_for "What is the name of the saved character?"
      e2e_type Te
      ;;
    scores)
      e2e_start "$E2E_FRESH_DIR" 80 25 -scores
      e2e_wait_for "No high scores yet. Press a key to return."
      ;;
    too-small)
      e2e_start "$E2E_FRESH_DIR" 80 24
      e2e_wait_for "Press a key to exit."
      ;;
    colourless)
      E2E_TERM=vt100 e2e_start "$E2E_FRESH_DIR" 80 25
      e2e_wait_for "                             Press a key to exit"
      ;;
  esac
  ls -A "$E2E_FRESH_DIR" > "$E2E_DIR/files-before"
  E2E_GAME_PID="$(e2e_game_pid)"
  [ -n "$E2E_GAME_PID" ] || { echo "$wait: the game's process was not found" >&2; return 1; }
}

expect_nothing_written() {
  local wait="$1"
  if ! ls -A "$E2E_FRESH_DIR" | cmp -s - "$E2E_DIR/files-before"; then
    echo "$wait: files were written: $(ls -A "$E2E_FRESH_DIR" | tr '\n' ' ')" >&2
    return 1
  fi
}

for wait in name-prompt load-prompt scores too-small colourless; do
  # The window closed: a hang-up.
  bring_up "$wait"
  files_before="$(cat "$E2E_DIR/files-before")"
  tmux kill-session -t "$E2E_SESSION"
  e2e_expect_gone_soon "$E2E_GAME_PID" 20 || { echo "$wait: hang-up" >&2; exit 1; }
  [ "$(ls -A "$E2E_FRESH_DIR")" = "$files_before" ] || { echo "$wait: files were written on a hang-up" >&2; exit 1; }
  e2e_stop

  # The terminate signal.
  bring_up "$wait"
  kill -TERM "$E2E_GAME_PID"
  e2e_expect_gone_soon "$E2E_GAME_PID" 20 || { echo "$wait: terminate" >&2; exit 1; }
  status="$(e2e_exit_status)"
  [ "$status" = "1" ] || { echo "$wait: exit status $status, expected 1" >&2; exit 1; }
  e2e_expect_terminal_restored || { echo "$wait: terminate" >&2; exit 1; }
  expect_nothing_written "$wait"
  e2e_stop
done
