#!/usr/bin/env bash
# A terminal without colours is refused: the four-line box stands on the
# screen until a key, then the game ends with status 1 and the terminal is
# as it was.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

for term in vt100 xterm-mono; do
  E2E_TERM="$term" e2e_start "$game_dir" 80 25
  e2e_wait_for "Your terminal program doesn't support the minimum requirement of 16 colors!"
  e2e_wait_for "                             Press a key to exit"
  # The game now waits for the key: the box must not be painted over.
  sleep 0.5
  if ! e2e_screen | grep -qF "Your terminal program doesn't support the minimum requirement of 16 colors!"; then
    echo "$term: the box was wiped while the game waited" >&2
    e2e_screen >&2
    exit 1
  fi
  [ "$(e2e_screen | grep -cx -- '-\{75\}')" = "2" ] || { echo "$term: no dashed lines around the box" >&2; exit 1; }
  e2e_keys x
  status="$(e2e_exit_status)"
  [ "$status" = "1" ] || { echo "$term: exit status $status, expected 1" >&2; exit 1; }
  e2e_expect_terminal_restored
  e2e_stop
done
