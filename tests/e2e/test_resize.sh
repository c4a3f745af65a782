#!/usr/bin/env bash
# A window shrunk to 60x20 during play and grown back to 80x25 shows the map
# and both status lines exactly as before, and no turn has passed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# The rows of the map (0-18), the separator and both status lines (22-24).
kept_rows() {
  printf '%s\n' "$1" | sed -n '1,19p;23,25p'
}

# Waits until the command's output equals the expected text (about 5 s).
wait_until_equal() {
  local want="$1" got=""
  shift
  for _ in $(seq 1 50); do
    got="$("$@")"
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  echo "expected:" >&2
  printf '%s\n' "$want" >&2
  echo "got:" >&2
  printf '%s\n' "$got" >&2
  return 1
}

e2e_start_new_game "$game_dir"
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_wait_for "DL: 1 T: 0"
e2e_keys 5
e2e_wait_for "DL: 1 T: 1"
sleep 0.3
before="$(e2e_screen)"

# Shrunk: the repaint is cut at the window's edges, so the window shows the
# top left 60x20 of the screen and nothing runs on into the next row.
tmux resize-window -t "$E2E_SESSION" -x 60 -y 20
cut_screen="$(printf '%s\n' "$before" | sed -n '1,20p' | cut -c1-60 | sed 's/ *$//')"
wait_until_equal "$cut_screen" e2e_screen || {
  echo "the shrunk window does not show the screen cut at its edges" >&2
  exit 1
}

tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
wait_until_equal "$(kept_rows "$before")" sh -c "tmux capture-pane -p -t '$E2E_SESSION' | sed -n '1,19p;23,25p'" || {
  echo "the map or the status lines differ after the resize" >&2
  exit 1
}
e2e_expect_at 0 22 "--------------------------------------------------------------------------------"
e2e_row 24 | grep -qF "DL: 1 T: 1" || { echo "a turn passed during the resize" >&2; exit 1; }
