#!/usr/bin/env bash
# Closing the terminal window while the game waits at a prompt: the game
# ends within two seconds without spinning on the processor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_named_and_wait "$game_dir" Hup
tmux kill-session -t "$E2E_SESSION"
e2e_expect_gone_soon "$E2E_GAME_PID" 20
