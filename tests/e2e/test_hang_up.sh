#!/usr/bin/env bash
# Closing the terminal window while the game waits at a prompt: the game
# ends within two seconds without spinning on the processor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_fresh_game_dir "$game_dir"
e2e_start "$E2E_FRESH_DIR" 80 25 -name Hup
e2e_wait_for "Good luck in the depths."
e2e_open_a_waiting_screen
pid="$(e2e_game_pid)"
[ -n "$pid" ] || { echo "the game's process was not found" >&2; exit 1; }
tmux kill-session -t "$E2E_SESSION"
e2e_expect_gone_soon "$pid" 20
