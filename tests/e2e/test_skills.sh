#!/usr/bin/env bash
# Using skills on the real binary: the skill menu shows the Warrior's
# starting skill as the quick skill, 'd' prepares it without taking a turn,
# the quick skill then lacks the points, and 'Q' names the quick skill.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_new_game "$game_dir"
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_wait_for "DL: 1 T: 0"

e2e_keys s
e2e_wait_for "SP cost   Quick selection   Name"
e2e_expect_at 2 0 "SP now: 10"
e2e_expect_at 0 4 "9"
e2e_expect_at 10 4 "*"
e2e_expect_at 28 4 "Warrior's rending strike"

e2e_keys d
e2e_wait_for "You prepare to rend flesh."
e2e_wait_for "SP: 1/"
e2e_wait_for "DL: 1 T: 0"

e2e_keys q
e2e_wait_for "Not enough special points."

e2e_keys Q
e2e_wait_for "Changed quick skill to: Warrior's rending strike"

e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_keys Y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
