#!/usr/bin/env bash
# A save cut short (as a full disk or a crash of another program might leave
# one) is refused at the start with a message and a key, and the file is
# left exactly as it was.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_fresh_game_dir "$game_dir"
fresh="$E2E_FRESH_DIR"
e2e_start_named "$fresh" Tess
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_keys y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }

truncate -s 1000 "$fresh/Tess.shd"
cp "$fresh/Tess.shd" "$fresh/cut-copy"
e2e_stop_session
e2e_start "$fresh" 80 25 -name Tess
e2e_wait_for "The saved game's data is damaged!"
e2e_expect_at 23 5 "The saved game's data is damaged!"
e2e_expect_at 30 6 "Press a key to exit."
e2e_keys k
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
cmp "$fresh/Tess.shd" "$fresh/cut-copy" || { echo "the damaged save was changed" >&2; exit 1; }
