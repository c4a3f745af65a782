#!/usr/bin/env bash
# The equipment menu on the real binary: 'e' shows the worn copper sword,
# 'a' lists it with a red letter (the bow readied in the main hand swap slot
# is not offered for the main hand), space leaves the list and 'z' the menu.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_new_game "$game_dir" "$E2E_HUMAN_RANGER"
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_wait_for "DL: 1 T: 0"

e2e_keys e
e2e_wait_for "z = Close equipment"
e2e_expect_at 35 0 "Equipment"
e2e_expect_at 6 1 "[a] Main weapon:"
e2e_expect_at 30 1 "1H crude copper sword"
e2e_expect_at 6 22 "[r] Main hand swap:"
e2e_expect_at 30 22 "2H crude willow bow"

e2e_keys a
e2e_wait_for "red letter = equipped item"
e2e_expect_at 6 4 "[a] 1H crude copper sword (Durability:"
if e2e_screen | grep -qF "willow bow"; then
  echo "the readied bow is offered for the main hand" >&2
  exit 1
fi
# The letter of the worn sword is red (bold red on this terminal).
row="$(tmux capture-pane -p -e -t "$E2E_SESSION" | sed -n 5p)"
case "$row" in
  *$'\e[1m\e[31ma'*) ;;
  *) echo "the worn sword's letter is not red: $(printf '%q' "$row")" >&2; exit 1 ;;
esac

e2e_keys Space
e2e_wait_for "z = Close equipment"
e2e_keys z
for _ in $(seq 1 50); do
  e2e_screen | grep -qF "z = Close equipment" || break
  sleep 0.1
done
e2e_wait_for "HP: 21/21"
if e2e_screen | grep -qF "z = Close equipment"; then
  echo "the equipment screen stayed after z" >&2
  exit 1
fi

e2e_keys X
e2e_wait_for "Do you really want to quit without saving? (Y/n)"
e2e_keys Y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
