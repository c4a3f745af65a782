#!/usr/bin/env bash
# The terminate signal while a named player's game waits at the quick-move
# prompt ends the game within two seconds and gives the terminal back.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_named_and_wait "$game_dir" Term
[ "$(tmux display-message -p -t "$E2E_SESSION" '#{alternate_on}')" = "1" ] || { echo "the game is not on the alternate screen" >&2; exit 1; }
kill -TERM "$E2E_GAME_PID"
e2e_expect_gone_soon "$E2E_GAME_PID" 20
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
# The terminal is restored: back on the normal screen with a visible cursor.
[ "$(tmux display-message -p -t "$E2E_SESSION" '#{alternate_on}')" = "0" ] || { echo "the terminal was left on the game's screen" >&2; exit 1; }
[ "$(tmux display-message -p -t "$E2E_SESSION" '#{cursor_flag}')" = "1" ] || { echo "the cursor was left hidden" >&2; exit 1; }
