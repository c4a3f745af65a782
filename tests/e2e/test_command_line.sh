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
