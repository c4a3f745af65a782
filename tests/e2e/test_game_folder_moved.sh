#!/usr/bin/env bash
# A game installed for a game group reads its files from the game folder it
# checked at its start, wherever that folder goes. A player's game waits at
# the title menu; the game folder is renamed, and a folder of broken data
# files and key bindings is put at its old name. The new character he then
# makes is built from the game's own floors.shd and plays, and his save goes
# into the Saves/ of the folder the game started in. Before that, a line
# that names a shared file names it in Saves/, where an operator finds it.
# Needs root, useradd and runuser; skips with a message where they are
# missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"
build_dir="$(e2e_build_folder "$game_dir")"

e2e_make_two_users
e2e_make_a_game_group
player="$E2E_FIRST_PLAYER"
prefix="$E2E_SHARED"
game="$prefix/skarn-hollows"
moved="$prefix/skarn-hollows.moved"
e2e_write_launcher "$player" 022 "$prefix/bin/skarn"
e2e_install_for_game_group "$build_dir" "$prefix"
[ -d "$game/Saves" ] || { echo "the install made no $game/Saves" >&2; exit 1; }

faults=0
fault() {
  echo "$1" >&2
  faults=1
}

# --- A lock file that is no file of the game's is refused, named in Saves/.
ln -s /nowhere "$game/Saves/Bob.shd.lock"
status=0
said="$(cd "$prefix" && timeout 10 "$E2E_LAUNCHERS/$player" -name Bob </dev/null 2>&1 >/dev/null)" || status=$?
[ "$status" = 1 ] || fault "the start of Bob with a link for his lock file ended with status $status"
[ "$said" = "Can't open Saves/Bob.shd.lock: Is a symbolic link" ] || fault "the refused lock file was named: $said"
rm -f "$game/Saves/Bob.shd.lock"

# --- The game folder moves while the game waits at the title menu.
e2e_start_as "$player"
e2e_wait_for "Welcome to the Skarn Hollows!"
mv "$game" "$moved"
mkdir "$game"
for name in items.shd monsters.shd floors.shd Keybindings.txt; do
  printf 'not the file it was' > "$game/$name"
done
cp "$moved/skarn" "$game/skarn"
mkdir "$game/Saves" "$game/Mortems"

e2e_create_character "$E2E_DWARF_WARRIOR" Tess
e2e_wait_for "Good luck in the depths." || fault "the new character's game did not start"
e2e_screen | grep -qF "floors file" && fault "the floors file was refused: $(e2e_screen)"
# He plays: a rest passes turns.
turns="$(e2e_turns)"
e2e_keys 5
for _ in $(seq 1 50); do
  [ "$(e2e_turns)" != "$turns" ] && break
  sleep 0.1
done
[ "$(e2e_turns)" != "$turns" ] || fault "a rest passed no turn: $(e2e_screen)"
e2e_save_and_quit || fault "saving the new character failed"
e2e_expect_file "$moved/Saves/Tess.shd" || fault "the save is not in the Saves/ the game started in"
e2e_expect_no_file "$game/Saves/Tess.shd" || fault "the save went into the folder put at the old name"

exit "$faults"
