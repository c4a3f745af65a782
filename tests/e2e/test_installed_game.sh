#!/usr/bin/env bash
# The game installed outside the source tree and started by its launcher
# from another folder: the game folder holds the game, its data files, the
# key bindings and the manual; a new game run from elsewhere writes its save
# and its post-mortem folder into the game folder, not into the folder it
# was started from. A second install over the folder in use keeps the save,
# the scores file, the players' folders and an edited Keybindings.txt (the
# game then opens the help with the edited key), and the installed game
# loads the save. Under a small limit of open files the launcher reaches the
# game wherever the game itself would start, and so it does from a folder
# whose path holds a quote, a blank, or is too long for its first line; a
# path with a backslash is refused at the install.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"
build_dir="$(e2e_build_folder "$game_dir")"

prefix="$(mktemp -d)"
elsewhere="$(mktemp -d)"
cleanup() {
  e2e_stop
  rm -rf "$prefix" "$elsewhere"
}
trap cleanup EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
installed="$prefix/skarn-hollows"
for file in skarn items.shd monsters.shd floors.shd Keybindings.txt Keybindings.default.txt Manual.txt; do
  e2e_expect_file "$installed/$file"
done
[ -x "$prefix/bin/skarn" ] || { echo "the launcher $prefix/bin/skarn is missing" >&2; exit 1; }
cmp -s "$installed/Manual.txt" "$game_dir/Manual.txt" || { echo "the installed manual is not the built one" >&2; exit 1; }

# Under a small limit of open files the launcher reaches the game: it says
# what the game says when started in its folder under the same limit (its
# hall of fame, or its own refusal), never a shell's error.
for limit in 4 6 8 10 11; do
  (ulimit -n "$limit" && cd "$installed" && exec ./skarn -scores) </dev/null >"$elsewhere/game" 2>&1 && game=0 || game=$?
  (ulimit -n "$limit" && cd "$elsewhere" && exec "$prefix/bin/skarn" -scores) </dev/null >"$elsewhere/launched" 2>&1 &&
    launched=0 || launched=$?
  if ! cmp -s "$elsewhere/game" "$elsewhere/launched" || [ "$game" != "$launched" ]; then
    echo "under ulimit -n $limit the launcher ended with $launched and said: $(cat -v "$elsewhere/launched")" >&2
    echo "where the game ended with $game and said: $(cat -v "$elsewhere/game")" >&2
    exit 1
  fi
  rm "$elsewhere/game" "$elsewhere/launched"
done

# Game folders whose paths hold a quote or a blank, and one too long for the
# launcher's first line (its launcher is a plain sh script): each launcher,
# run from another folder, starts the game in its own folder, which shows
# the hall of fame planted there. A path with a backslash, which CMake's
# install takes for a '/', is refused before anything is made, saying why.
odd="$(mktemp -d)"
trap 'cleanup; rm -rf "$odd"' EXIT
long="it's a folder whose name is too long for the first line of a launcher"
for name in "it's" "two words" "$long"; do
  into="$odd/$name"
  cmake --install "$build_dir" --prefix "$into" >"$elsewhere/log" 2>&1 || { cat "$elsewhere/log" >&2; exit 1; }
  python3 "$here/scores_file.py" "$into/skarn-hollows/scores.shd" "27|7|13|dwarven|warrior|He froze to death.|Brom"
  (cd "$into/skarn-hollows" && exec ./skarn -scores) </dev/null >"$elsewhere/game" 2>&1 && game=0 || game=$?
  (cd "$elsewhere" && exec "$into/bin/skarn" -scores) </dev/null >"$elsewhere/launched" 2>&1 && launched=0 || launched=$?
  if ! grep -qaF Brom "$elsewhere/launched" || ! cmp -s "$elsewhere/game" "$elsewhere/launched" ||
      [ "$game" != "$launched" ]; then
    echo "the launcher of '$into' ended with $launched and said: $(cat -v "$elsewhere/launched")" >&2
    echo "where the game ended with $game and said: $(cat -v "$elsewhere/game")" >&2
    exit 1
  fi
  # The long one is a plain sh script; the others take the form of the
  # first install's launcher (env -S, where env has it).
  form="$(head -n 1 "$prefix/bin/skarn" | cut -c1-17)"
  [ "$name" = "$long" ] && form="#!/bin/sh"
  if [ "$(head -n 1 "$into/bin/skarn" | cut -c1-${#form})" != "$form" ]; then
    echo "the launcher of '$into' begins $(head -n 1 "$into/bin/skarn"), not $form" >&2
    exit 1
  fi
  rm "$elsewhere/log" "$elsewhere/game" "$elsewhere/launched"
  rm -rf "$into"
done
if cmake --install "$build_dir" --prefix "$odd/back\\slash" >"$elsewhere/log" 2>&1; then
  echo "the install into a folder whose path holds a backslash went through: $(ls -R "$odd")" >&2
  exit 1
fi
grep -qF "The path of the game folder holds a backslash" "$elsewhere/log" ||
  { echo "the refused install into a folder with a backslash said: $(cat "$elsewhere/log")" >&2; exit 1; }
wide="$(grep -vF "$odd" "$elsewhere/log" | awk 'length($0) > 80' || true)"
[ -z "$wide" ] || { echo "the refusal of a backslash printed lines wider than 80 columns: $wide" >&2; exit 1; }
[ -z "$(ls -A "$odd")" ] || { echo "the refused install made: $(ls -R "$odd")" >&2; exit 1; }
rm "$elsewhere/log"

# Starts the launcher in a tmux window of 80x25 with the working folder
# "elsewhere", as e2e_start does for a game folder.
start_installed() {
  E2E_DIR="$(mktemp -d)"
  E2E_STATUS_FILE="$E2E_DIR/status"
  tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    "cd '$elsewhere' && TERM=xterm-256color '$prefix/bin/skarn'; echo \$? > '$E2E_STATUS_FILE'; sleep 30"
  tmux set-option -t "$E2E_SESSION" status off >/dev/null
  tmux resize-window -t "$E2E_SESSION" -x 80 -y 25 >/dev/null 2>&1 || true
}

start_installed
e2e_create_character "$E2E_DWARF_WARRIOR" Tess
e2e_wait_for "Good luck in the depths. Press '?' for help."
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_keys y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
e2e_expect_file "$installed/Tess.shd"
e2e_expect_file "$installed/Mortems"
left="$(ls -A "$elsewhere")"
[ -z "$left" ] || { echo "the game wrote into the folder it was started from: $left" >&2; exit 1; }
e2e_stop_session

# The operator binds help to 'h' and installs again over the folder in use,
# where a hall of fame and a named player's folder lie too.
sed -i 's/^? # Help/h # Help/' "$installed/Keybindings.txt"
grep -q '^h # Help' "$installed/Keybindings.txt" || { echo "the help line of Keybindings.txt was not found" >&2; exit 1; }
printf 'scores' > "$installed/scores.shd"
mkdir -p "$installed/Data/Ada"
printf '# his own\n' > "$installed/Data/Ada/Keybindings.txt"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for kept in Tess.shd scores.shd Data/Ada/Keybindings.txt Mortems; do e2e_expect_file "$installed/$kept"; done
[ "$(cat "$installed/scores.shd")" = "scores" ] || { echo "the install changed scores.shd" >&2; exit 1; }
rm "$installed/scores.shd"
grep -q '^h # Help' "$installed/Keybindings.txt" || { echo "the install replaced the edited Keybindings.txt" >&2; exit 1; }
cmp -s "$installed/Keybindings.default.txt" "$game_dir/Keybindings.txt" || { echo "the default bindings are not installed" >&2; exit 1; }

start_installed
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 2
e2e_wait_for "What is the name of the saved character?"
e2e_type Tess
e2e_keys Enter
e2e_wait_for "T: "
e2e_keys '?'
sleep 0.3
e2e_screen | grep -qF "Help Screen" && { echo "the unbound '?' opened the help" >&2; exit 1; }
e2e_keys h
e2e_wait_for "h = This screen"
e2e_keys z
e2e_wait_gone "Help Screen" "the help screen stayed"
e2e_quit_without_saving
