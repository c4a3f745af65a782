#!/usr/bin/env bash
# "-name" without a name is refused on standard output before the terminal
# is touched.
set -euo pipefail
game_dir="$1"
set +e
output="$(cd "$game_dir" && ./skarn -name </dev/null)"
status=$?
set -e
[ "$output" = "Provide a name too." ] || { echo "output was '$output'" >&2; exit 1; }
[ "$status" = "255" ] || { echo "exit status $status, expected 255" >&2; exit 1; }

# A name that would lead out of the player's own folder is refused the same way.
for name in "../x" "a/b" ".hidden"; do
  set +e
  output="$(cd "$game_dir" && ./skarn -name "$name" </dev/null)"
  status=$?
  set -e
  [ "$output" = "That name can't be used." ] || { echo "name '$name': output was '$output'" >&2; exit 1; }
  [ "$status" = "255" ] || { echo "name '$name': exit status $status" >&2; exit 1; }
done
