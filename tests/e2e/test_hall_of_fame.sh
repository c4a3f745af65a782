#!/usr/bin/env bash
# "-scores" shows the hall of fame of a fresh installation and of a scores
# file with two entries, and ends after one key.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# A new installation has no scores yet.
e2e_fresh_game_dir "$game_dir"
e2e_start "$E2E_FRESH_DIR" 80 25 -scores
e2e_wait_for "Hall of Fame"
e2e_expect_at 34 0 "Hall of Fame"
e2e_expect_at 20 10 "No high scores yet. Press a key to return."
e2e_expect_at 30 24 "Press a key to exit"
e2e_keys x
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
e2e_expect_terminal_restored
e2e_stop

# Two entries: nine rows of 116 bytes, the last seven free.
e2e_fresh_game_dir "$game_dir"
python3 "$here/scores_file.py" "$E2E_FRESH_DIR/scores.shd" \
  "142|20|0|human|ranger|He saved the surface people and won!|Tess" \
  "27|7|13|dwarven|warrior|He froze to death.|Brom"
e2e_start "$E2E_FRESH_DIR" 80 25 -scores
e2e_wait_for "Hall of Fame"
e2e_expect_at 0 3 "1. Tess the L20 human ranger overcame the frost! He scored 142 points."
e2e_expect_at 3 4 "He saved the surface people and won!"
e2e_expect_at 0 5 "2. Brom the L7 dwarven warrior died on floor 13. He scored 27 points."
e2e_expect_at 3 6 "He froze to death."
e2e_expect_at 30 24 "Press a key to exit"
e2e_keys x
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
e2e_expect_terminal_restored
