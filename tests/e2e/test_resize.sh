#!/usr/bin/env bash
# A window shrunk to 60x20 during play and grown back to 80x25 shows the map
# and both status lines exactly as before, and no turn has passed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start "$game_dir" 80 25
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_wait_for "DL: 1 T: 0"
e2e_keys 5
e2e_wait_for "DL: 1 T: 1"
sleep 0.3
before="$(e2e_screen)"

tmux resize-window -t "$E2E_SESSION" -x 60 -y 20
sleep 0.5
small="$(e2e_screen)"
# The repaint is cut at the window's edges: the map's first rows fit.
[ "$(printf '%s\n' "$small" | sed -n 1p)" = "$(printf '%s\n' "$before" | sed -n 1p | cut -c1-60 | sed 's/ *$//')" ] || {
  echo "the shrunk window does not show the map's first row" >&2
  printf '%s\n' "$small" >&2
  exit 1
}

tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
sleep 0.5
after="$(e2e_screen)"
for row in $(seq 1 19) 24 25; do
  want="$(printf '%s\n' "$before" | sed -n "${row}p")"
  got="$(printf '%s\n' "$after" | sed -n "${row}p")"
  if [ "$want" != "$got" ]; then
    echo "row $((row - 1)) differs after the resize" >&2
    echo "before: '$want'" >&2
    echo "after:  '$got'" >&2
    exit 1
  fi
done
e2e_expect_at 0 22 "--------------------------------------------------------------------------------"
e2e_row 24 | grep -qF "DL: 1 T: 1" || { echo "a turn passed during the resize" >&2; exit 1; }
