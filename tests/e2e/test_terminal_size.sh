#!/usr/bin/env bash
# A terminal of 80x24 is refused with the three texts; one key ends the game
# with status 1 and restores the terminal.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start "$game_dir" 80 24
e2e_wait_for "Press a key to exit."
e2e_expect_at 6 2 "Your terminal is too small. Please resize it to 80x25 or larger."
e2e_expect_at 16 3 "You'll have to restart the game after that."
e2e_expect_at 28 5 "Press a key to exit."
e2e_keys x
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
# After endwin the shell's screen is back: the refusal is gone.
sleep 0.2
if e2e_screen | grep -qF "Your terminal is too small"; then
  echo "the terminal was not restored" >&2
  exit 1
fi
