#!/usr/bin/env bash
# Runs every end-to-end script against the game folder given as argument.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game_dir="$(cd "${1:-build/game}" && pwd)"
failed=0
for script in "$here"/test_*.sh; do
  [ -e "$script" ] || continue
  name="$(basename "$script")"
  if bash "$script" "$game_dir"; then
    echo "e2e PASS $name"
  else
    echo "e2e FAIL $name"
    failed=1
  fi
done
exit $failed
