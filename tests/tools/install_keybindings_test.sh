#!/usr/bin/env bash
# The install step of Keybindings.txt over a game folder: an unedited file
# (equal to the default the install before left) follows the new default, an
# edited one is kept, a missing one is written. Each case is a folder as an
# earlier install and its operator left it, then the step of a newer build.
#
#   tests/tools/install_keybindings_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "${1:-$(dirname "$0")/../..}")
step="$source_dir/cmake/install_keybindings.cmake"
work=$(mktemp -d "${TMPDIR:-/tmp}/skarn-keys.XXXXXX")
trap 'rm -rf "$work"' EXIT

printf 'old default\n' >"$work/old"
# The build's default has the name the step copies it under.
mkdir "$work/build"
printf 'new default\n' >"$work/build/Keybindings.txt"
cp "$work/build/Keybindings.txt" "$work/new"
printf 'edited by the operator\n' >"$work/edited"

failed=0
# name | Keybindings.txt before ('-' for none) | Keybindings.default.txt before | expected after
while IFS='|' read -r name current previous expected; do
  folder="$work/$name"
  mkdir -p "$folder"
  [ "$current" = - ] || cp "$work/$current" "$folder/Keybindings.txt"
  [ "$previous" = - ] || cp "$work/$previous" "$folder/Keybindings.default.txt"
  cmake -DSKARN_GAME_FOLDER="$folder" -DSKARN_NEW_KEYBINDINGS="$work/build/Keybindings.txt" -P "$step" >/dev/null
  if ! cmp -s "$folder/Keybindings.txt" "$work/$expected"; then
    echo "$name: Keybindings.txt is '$(cat "$folder/Keybindings.txt" 2>/dev/null)', expected the $expected file" >&2
    failed=1
  fi
done <<'CASES'
first install|-|-|new
unedited after an earlier install|old|old|new
edited after an earlier install|edited|old|edited
already the new default|new|old|new
an old folder without a default beside it|old|-|old
CASES
exit $failed
