#!/usr/bin/env bash
# A named player starts a new game in a fresh installation, which has no
# post-mortem folder yet: the dungeon is built and the greeting shows, and
# nothing is left in the folder but the game's own files and the lock file of
# the name being played.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_fresh_game_dir "$game_dir"
fresh="$E2E_FRESH_DIR"
e2e_start_named "$fresh" Tester
e2e_expect_at 0 19 "Good luck in the depths."
left="$(cd "$fresh" && ls -A | LC_ALL=C sort | tr '\n' ' ')"
[ "$left" = "Keybindings.txt Tester.shd.lock floors.shd items.shd monsters.shd skarn " ] || { echo "the folder holds: $left" >&2; exit 1; }
e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_keys Y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
