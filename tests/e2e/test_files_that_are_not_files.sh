#!/usr/bin/env bash
# A FIFO where the scores file or a save should be waits for no writer and
# is never read: "-scores" refuses the scores file with its reason, and the
# save of that name is refused with its reason, in the named-player mode
# (which ends) and at the load prompt (which goes back to the title menu).
# The FIFOs stay where they are.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# Fails unless the path is still a FIFO.
expect_fifo() {
  [ -p "$1" ] || { echo "the FIFO $1 was replaced or removed" >&2; return 1; }
}

e2e_fresh_game_dir "$game_dir"
rm -f "$E2E_FRESH_DIR/scores.shd"
mkfifo "$E2E_FRESH_DIR/scores.shd" "$E2E_FRESH_DIR/Fifo.shd"
fresh="$E2E_FRESH_DIR"

e2e_start "$fresh" 80 25 -scores
e2e_wait_for "Can't read scores.shd: Is a FIFO"
e2e_expect_at 24 10 "Can't read scores.shd: Is a FIFO"
e2e_expect_at 29 11 "Press a key to return."
e2e_keys x
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "-scores: exit status $status, expected 1" >&2; exit 1; }
e2e_stop_session

e2e_start "$fresh" 80 25
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 2
e2e_wait_for "What is the name of the saved character?"
e2e_type Fifo
e2e_keys Enter
e2e_wait_for "Can't read Fifo.shd: Is a FIFO"
e2e_expect_at 25 5 "Can't read Fifo.shd: Is a FIFO"
e2e_expect_at 7 6 "The file is left untouched. Press a key to return to the main menu"
e2e_keys k
# Back at the title menu, which quits as ever.
e2e_wait_for "What would you like"
e2e_keys 5
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "load prompt: exit status $status, expected 1" >&2; exit 1; }
e2e_stop_session

e2e_start "$fresh" 80 25 -name Fifo
e2e_wait_for "Can't read Fifo.shd: Is a FIFO"
e2e_expect_at 25 5 "Can't read Fifo.shd: Is a FIFO"
e2e_expect_at 16 6 "The file is left untouched. Press a key to exit."
e2e_keys k
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "-name: exit status $status, expected 1" >&2; exit 1; }
e2e_expect_terminal_restored

expect_fifo "$fresh/scores.shd"
expect_fifo "$fresh/Fifo.shd"
