#!/usr/bin/env bash
# The character pages on the real binary: 'C' shows the first page, and a key
# for each of the three pages brings the map back without taking a turn.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_new_game "$game_dir"
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_wait_for "DL: 1 T: 0"

e2e_keys C
e2e_wait_for "Character Info: Tess"
e2e_expect_at 28 0 "Character Info: Tess"
e2e_keys x
e2e_wait_for "Chance to hit:"
e2e_keys x
e2e_wait_for "Floor Memory"
e2e_keys x
e2e_wait_for "DL: 1 T: 0"
if e2e_screen | grep -qF "Floor Memory"; then
  echo "the floor memory stayed on the screen" >&2
  exit 1
fi

e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_keys Y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
