#!/usr/bin/env bash
# The interrupt key does not end the game.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_new_game "$game_dir"
e2e_wait_for "DL: 1 T: 0"
e2e_keys C-c
sleep 0.5
[ ! -s "$E2E_STATUS_FILE" ] || { echo "the game ended on an interrupt" >&2; exit 1; }
e2e_keys 5
e2e_wait_for "DL: 1 T: 1"
e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_keys Y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
