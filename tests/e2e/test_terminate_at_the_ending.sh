#!/usr/bin/env bash
# The terminate signal at the ending of a won game ("To exit, wait 10
# seconds and press '5'.") ends the game within a second, not after the
# pause, and leaves what the '5' leaves: the victory in the hall of fame and
# a post-mortem, and no save of the won game.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_save_a_step_from_victory "$game_dir"
fresh="$E2E_FRESH_DIR"

e2e_load_from_title "$fresh" Tess "T: "
e2e_keys -l '<'
e2e_wait_for "To exit, wait 10 seconds and press '5'."
pid="$(e2e_game_pid)"
[ -n "$pid" ] || { echo "the game's process was not found" >&2; exit 1; }
kill -TERM "$pid"
e2e_expect_gone_soon "$pid" 10
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
e2e_expect_no_file "$fresh/Tess.shd"
grep -qaF "He saved the surface people and won!" "$fresh/scores.shd" || { echo "the victory is not in the hall of fame" >&2; exit 1; }
grep -qF "before his victory." "$fresh"/Mortems/*.txt || { echo "no post-mortem of the victory" >&2; exit 1; }
