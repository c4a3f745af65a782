#!/usr/bin/env bash
# The title menu road in a fresh game folder: a new Dwarf Warrior named
# Tess, the first-run tutorial, the help screen, a save; loading him from
# the menu removes the save and a closed window saves him again; a failed
# load, the empty hall of fame, the tutorial from the menu and quitting.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_fresh_game_dir "$game_dir"
fresh="$E2E_FRESH_DIR"
e2e_start "$fresh" 80 25
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_expect_at 21 9 "Welcome to the Skarn Hollows!"
e2e_expect_at 60 24 "Version 1.05"
e2e_keys 1
e2e_wait_for "Are you a battle-hardened veteran?"
e2e_choose "111112"
e2e_wait_for "What is your name?"
e2e_type Tess
e2e_keys Enter
e2e_wait_for "This seems to be your first time playing Skarn Hollows!"
e2e_keys 1
e2e_wait_for "press '2' to continue"
e2e_keys 2
e2e_wait_for "press '3' to start playing."
e2e_keys 3
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_expect_at 0 19 "Good luck in the depths. Press '?' for help."
e2e_expect_at 0 23 "HP: 25/25 SP: 10/10 Style: Norm Str: 13 Vit: 15 Dex: 8 Agi: 9 Sta: 9"
e2e_expect_at 0 24 "\$: 0 Xp: 0% CL: 1 DL: 1 T: 0"

e2e_keys ?
e2e_wait_for "Help Screen"
e2e_expect_at 43 15 "? = This screen"
e2e_keys z
e2e_wait_gone "Help Screen" "the help screen stayed after a key"
e2e_keys 5
e2e_wait_for "T: 1"
e2e_keys 5
e2e_wait_for "T: 2"
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
# Read while the game waits for the answer: the monsters of turn 2 have
# acted by then, and the panel shows what is saved.
panel="$(e2e_row 23; e2e_row 24)"
e2e_keys y
[ "$(e2e_exit_status)" = "1" ] || { echo "the save did not end the game" >&2; exit 1; }
e2e_expect_file "$fresh/Tess.shd"
e2e_expect_file "$fresh/Mortems"

# Loaded from the menu: the save is gone until a closed window saves him.
e2e_stop_session
e2e_start "$fresh" 80 25
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 2
e2e_wait_for "What is the name of the saved character?"
e2e_type Tess
e2e_keys Enter
e2e_wait_for "T: 2"
e2e_wait_for_rows 23 24 "$panel" || { echo "the status panel changed:" >&2; e2e_screen >&2; exit 1; }
e2e_keys 5
e2e_wait_for "T: 3"
e2e_expect_no_file "$fresh/Tess.shd"
pid="$(e2e_game_pid)"
tmux kill-session -t "$E2E_SESSION"
e2e_expect_gone_soon "$pid" 20
e2e_expect_file "$fresh/Tess.shd"

e2e_stop_session
e2e_start "$fresh" 80 25
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 2
e2e_wait_for "What is the name of the saved character?"
e2e_type Tess
e2e_keys Enter
e2e_wait_for "T: 3"
e2e_quit_without_saving

e2e_stop_session
e2e_start "$fresh" 80 25
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 2
e2e_wait_for "What is the name of the saved character?"
e2e_type Tess
e2e_keys Enter
e2e_wait_for "Couldn't open the save file. Are you sure that it exists?"
e2e_keys k
e2e_wait_for "Welcome to the Skarn Hollows!"
if e2e_screen | grep -qF "Version 1.05"; then
  echo "the version came back with the title screen" >&2
  exit 1
fi
e2e_keys 3
e2e_wait_for "No high scores yet. Press a key to return."
e2e_keys k
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 4
e2e_wait_for "Welcome to the short beginner tutorial"
e2e_keys 1
e2e_wait_for "press '2' to continue"
e2e_keys 2
e2e_wait_for "to return."
e2e_keys 3
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 5
[ "$(e2e_exit_status)" = "1" ] || { echo "'5' did not end the game with status 1" >&2; exit 1; }
