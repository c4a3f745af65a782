#!/usr/bin/env bash
# A named player saves with 'S' and 'y': the game ends with status 1 and
# leaves "Tess.shd" and no other file. The next start resumes him where he
# stood, with the same status panel; a rest counts one more turn; the save
# stays on the disk until he quits without saving.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_fresh_game_dir "$game_dir"
fresh="$E2E_FRESH_DIR"
e2e_start_named "$fresh" Tess
e2e_keys 4
sleep 0.3
e2e_keys 6
sleep 0.5
at="$(e2e_player_at)"
[ -n "$at" ] || { echo "no '@' on the map" >&2; e2e_screen >&2; exit 1; }
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_expect_at 0 19 "Do you want to save (and quit) the game? (y/n)"
# Read while the game waits for the answer: the panel shows what is saved.
panel="$(e2e_row 23; e2e_row 24)"
e2e_keys y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
e2e_expect_terminal_restored
e2e_expect_file "$fresh/Tess.shd"
for leftover in Tess.shd.tmp TempLoadTess.shd Mortems/tmpdata; do e2e_expect_no_file "$fresh/$leftover"; done

e2e_stop_session
e2e_start "$fresh" 80 25 -name Tess
e2e_wait_for "T: "
sleep 0.3
[ "$(e2e_player_at)" = "$at" ] || { echo "the '@' stands at $(e2e_player_at), saved at $at" >&2; exit 1; }
e2e_wait_for_rows 23 24 "$panel" || { echo "the status panel changed:" >&2; e2e_screen >&2; exit 1; }
turns="$(e2e_turns)"
e2e_keys 5
e2e_wait_for "T: $((turns + 1))"
e2e_expect_file "$fresh/Tess.shd"
e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_keys Y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
e2e_expect_no_file "$fresh/Tess.shd"
