#!/usr/bin/env bash
# The main road on the real binary: start-up, the map with the player, two
# rests, a walk to the stairs down and the quit command; the terminal is restored and
# the exit status is 1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# The game seeds its dice from the clock: a fixed clock gives one known
# dungeon, in which the walk below reaches the stairs alive. A change to
# generation or combat that alters the dice may need another clock here.
export E2E_CLOCK="${E2E_CLOCK:-2026-01-01 07:00:00}"
e2e_start_new_game "$game_dir"
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_expect_at 0 19 "Good luck in the depths. Press '?' for help."
e2e_expect_at 0 22 "--------------------------------------------------------------------------------"
e2e_wait_for "DL: 1 T: 0"
e2e_screen | head -19 | grep -qF "@" || { echo "no player on the map" >&2; exit 1; }

e2e_keys 5
e2e_wait_for "DL: 1 T: 1"
e2e_keys 5
e2e_wait_for "DL: 1 T: 2"
# The dungeon is random: explore until the stairs down are found and taken.
python3 "$here/explore_to_stairs.py" "$E2E_SESSION" 1500
e2e_wait_for "DL: 2"

e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_expect_at 0 20 "Do you really want to quit without saving? (Y/n)"
e2e_keys n
sleep 0.3
if e2e_screen | grep -qF "Do you really want to quit"; then
  echo "the question stayed after 'n'" >&2
  exit 1
fi
e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_keys Y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
sleep 0.2
if e2e_screen | grep -qF "HP: "; then
  echo "the terminal was not restored" >&2
  exit 1
fi
