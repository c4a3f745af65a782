#!/usr/bin/env bash
# The interrupt key (Ctrl-C) and the quit key (Ctrl-\) change nothing: on
# the map, at the save prompt and in the inventory the game goes on as it
# was, each screen as it stood, no turn taken; the game then quits as ever
# and gives the terminal back as it found it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# Presses both keys and fails unless the game is still there and the screen
# reads as before them.
press_both_keys() {
  local where="$1" before
  sleep 0.2
  before="$(e2e_screen)"
  e2e_keys C-c
  e2e_keys 'C-\'
  sleep 0.5
  [ ! -s "$E2E_STATUS_FILE" ] || { echo "$where: the game ended on the keys" >&2; exit 1; }
  [ "$(e2e_screen)" = "$before" ] || { echo "$where: the screen changed:" >&2; e2e_screen >&2; exit 1; }
}

e2e_start_new_game "$game_dir"
e2e_wait_for "DL: 1 T: 0"
press_both_keys "the map"

e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
press_both_keys "the save prompt"
e2e_keys n
e2e_wait_gone "Do you want to save" "the save prompt stayed after 'n'"

e2e_keys i
e2e_wait_for "Eq.  Qty.  Durab.  Base+  Weight  Name"
press_both_keys "the inventory"
e2e_keys z
e2e_wait_gone "Eq.  Qty." "the inventory stayed after 'z'"

# Nothing above took a turn; the next rest takes the first.
e2e_wait_for "DL: 1 T: 0"
e2e_keys 5
e2e_wait_for "DL: 1 T: 1"
e2e_quit_without_saving
e2e_expect_terminal_restored
