#!/usr/bin/env bash
# A game started from an interactive shell, suspended with Ctrl-Z and brought
# back with fg, is as it was and takes the next key.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_fresh_game_dir "$game_dir"
tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 "env -i PATH=\"$PATH\" HOME=\"$HOME\" TERM=xterm-256color PS1='shell> ' bash --norc --noprofile -i"
tmux set-option -t "$E2E_SESSION" status off >/dev/null
trap e2e_stop EXIT
e2e_wait_for "shell>"
e2e_keys "cd '$E2E_FRESH_DIR' && ./skarn -name Sus" Enter
e2e_wait_for "Are you a battle-hardened veteran?"
e2e_choose "$E2E_DWARF_WARRIOR"
e2e_wait_for "Good luck in the depths."
e2e_wait_for "DL: 1 T: 0"
e2e_keys C-z
e2e_wait_for "Stopped"
e2e_keys "fg" Enter
e2e_wait_for "DL: 1 T: 0"
e2e_keys 5
e2e_wait_for "DL: 1 T: 1"
e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_keys Y
e2e_wait_for "shell>"
