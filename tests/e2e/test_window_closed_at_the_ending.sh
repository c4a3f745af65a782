#!/usr/bin/env bash
# Closing the window during the victory's ten-second pause ends the game
# within a moment also when no hang-up signal reaches it (the game runs in a
# session of its own, so the closed terminal's signal goes to the shell
# alone): the pause sees that its terminal is gone. The files are those the
# '5' leaves: the victory in the hall of fame, a post-mortem, no save.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"
command -v setsid >/dev/null || { echo "setsid is missing" >&2; exit 1; }

e2e_save_a_step_from_victory "$game_dir"
fresh="$E2E_FRESH_DIR"

E2E_GAME="setsid ./skarn" e2e_load_from_title "$fresh" Tess "T: "
e2e_keys -l '<'
e2e_wait_for "To exit, wait 10 seconds and press '5'."
pid="$(e2e_game_pid)"
[ -n "$pid" ] || { echo "the game's process was not found" >&2; exit 1; }
[ "$(ps -o sid= -p "$pid" | tr -d ' ')" = "$pid" ] || { echo "the game does not lead a session of its own" >&2; exit 1; }
tmux kill-session -t "$E2E_SESSION"
# The pause would otherwise run for ten seconds; the game's own test on a
# pseudo-terminal holds it to a second, this leaves a loaded machine room.
e2e_expect_gone_soon "$pid" 30
e2e_expect_no_file "$fresh/Tess.shd"
grep -qaF "He saved the surface people and won!" "$fresh/scores.shd" || { echo "the victory is not in the hall of fame" >&2; exit 1; }
grep -qF "before his victory." "$fresh"/Mortems/*.txt || { echo "no post-mortem of the victory" >&2; exit 1; }
