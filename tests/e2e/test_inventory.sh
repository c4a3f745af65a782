#!/usr/bin/env bash
# The inventory of a new game on the real binary: the help rows, the header
# with its page label and the starting kit; leaving takes no turn.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_new_game "$game_dir" "$E2E_HUMAN_RANGER"
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_wait_for "DL: 1 T: 0"

e2e_keys i
e2e_wait_for "Eq.  Qty.  Durab.  Base+  Weight  Name"
e2e_expect_at 0 0 "| 8 = up     page up = previous page   u = use    d = drop 1   D = drop stack  |"
e2e_expect_at 0 1 "| 2 = down   page down = next page     z = exit   e = examine item properties  |"
e2e_expect_at 69 3 "Page: 1/1"
for name in "1H crude copper sword" "2H crude willow bow" "arrow"; do
  if ! e2e_screen | grep -qE "^\*? +[0-9]+ .* $name"; then
    echo "the kit row of '$name' is missing" >&2
    e2e_screen >&2
    exit 1
  fi
done
e2e_expect_at 5 7 "75"

e2e_keys z
e2e_wait_gone "Eq.  Qty." "the inventory stayed after 'z'"
e2e_wait_for "DL: 1 T: 0"

e2e_quit_without_saving
