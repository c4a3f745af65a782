#!/usr/bin/env bash
# The game installed for a game group with "make install GAME_GROUP=...",
# played by two Unix users who are not in that group. The install refuses a
# group that does not exist and an install that is not root's before it
# makes anything, and lays out the folder: root's game folder and data
# files, the binary set-group-ID to the group, Saves/ the group's alone.
# The second player can change nothing of it: not the binary, a data file
# or the key bindings; nothing made or removed in Saves/, Mortems/ or the
# game folder; Saves/ neither listed nor read, its lock files not opened.
# The first player (umask 077) and the second both play and die: both rows
# are in the hall of fame and each sees the other's with "-scores"; a
# second start of a name in play is refused; a player's post-mortem goes to
# his own Data/NAME/. The game refuses to start where Saves/ is open to
# others. Installing again without the group keeps owners, modes, the
# set-group-ID bit, the saves and the scores; with another group it fails.
# An older group-writable install's saves and hall of fame move into
# Saves/, where the game reads them. Needs root, useradd and runuser;
# skips with a message where they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"
build_dir="$(cd "$(dirname "$game_dir")" && pwd)"
[ -f "$build_dir/CMakeCache.txt" ] || { echo "no CMake build folder holds $game_dir" >&2; exit 1; }
source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build_dir/CMakeCache.txt")"

e2e_make_two_users
e2e_make_a_game_group
first="$E2E_FIRST_PLAYER"
second="$E2E_SECOND_PLAYER"
group="$E2E_GAME_GROUP"
prefix="$E2E_SHARED"
game="$prefix/skarn-hollows"
saves="$game/Saves"
e2e_write_launcher "$first" 077 "$prefix/bin/skarn"
e2e_write_launcher "$second" 022 "$prefix/bin/skarn"
scratch="$(mktemp -d)"
chmod 755 "$scratch"
e2e_at_exit rm -rf "$scratch"

# The faults found; each check runs whatever the others found.
faults=0
fault() {
  echo "$1" >&2
  faults=1
}

# Installs the game into the prefix given, for the group given (none: as
# the folder is), as the README says: "make install" when the build is the
# source folder's own, else "cmake --install". The output goes to
# $scratch/install.log.
install_game() {
  local into="$1" for_group="${2:-}"
  if [ "$build_dir" -ef "$source_dir/build" ]; then
    make -s -C "$source_dir" install PREFIX="$into" ${for_group:+GAME_GROUP="$for_group"} >"$scratch/install.log" 2>&1
  else
    SKARN_GAME_GROUP="$for_group" cmake --install "$build_dir" --prefix "$into" >"$scratch/install.log" 2>&1
  fi
}

# Whether the install's output says the text (CMake wraps its messages).
install_said() {
  tr -s '[:space:]' ' ' < "$scratch/install.log" | grep -qF -- "$1"
}

# Owners and modes of everything under the prefix, and the bytes of every
# file in Saves/: what an install must keep.
snapshot() {
  (cd "$prefix" && find . -printf '%p %u:%g %m\n' | sort && find ./skarn-hollows/Saves -type f -exec md5sum {} + | sort)
}

# --- The install refuses before it makes anything.
if install_game "$prefix" "nosuch$$"; then
  fault "the install for a group that does not exist went through"
else
  install_said "There is no group nosuch$$" ||
    fault "the install for a missing group said: $(cat "$scratch/install.log")"
fi
if runuser -u "$second" -- test -r "$build_dir/cmake_install.cmake"; then
  if runuser -u "$second" -- env SKARN_GAME_GROUP="$group" cmake --install "$build_dir" --prefix "$prefix" \
      >"$scratch/install.log" 2>&1; then
    fault "a player's install for the game group went through"
  else
    install_said "Installing for the game group $group needs root" ||
      fault "a player's install for the game group said: $(cat "$scratch/install.log")"
  fi
fi
[ -z "$(ls -A "$prefix")" ] || fault "a refused install left: $(ls -A "$prefix")"

# --- The install as root makes the layout.
install_game "$prefix" "$group" || { cat "$scratch/install.log" >&2; exit 1; }
while read -r path expected; do
  expected="${expected//GROUP/$group}"
  actual="$(stat -c '%U:%G %a' "$prefix/$path" 2>/dev/null || echo missing)"
  [ "$actual" = "$expected" ] || fault "$path is $actual, expected $expected"
done <<'LAYOUT'
bin/skarn root:root 755
skarn-hollows root:root 755
skarn-hollows/skarn root:GROUP 2755
skarn-hollows/items.shd root:root 644
skarn-hollows/monsters.shd root:root 644
skarn-hollows/floors.shd root:root 644
skarn-hollows/Keybindings.txt root:root 644
skarn-hollows/Keybindings.default.txt root:root 644
skarn-hollows/Manual.txt root:root 644
skarn-hollows/Mortems root:GROUP 2775
skarn-hollows/Data root:root 755
skarn-hollows/Saves root:GROUP 2770
LAYOUT
for player in "$first" "$second"; do
  id -nG "$player" | tr ' ' '\n' | grep -qx "$group" && { echo "$player is in the game group" >&2; exit 1; }
done
# The operator gives the first player his own folder: his post-mortems go
# there, written with his own rights.
mkdir "$game/Data/Ann"
chown "$first" "$game/Data/Ann"
chmod 700 "$game/Data/Ann"
echo "the operator's" > "$game/Mortems/kept.txt"

# Makes a player's new character, saves him, and leaves him in the save at
# one hit point and bleeding, so that a few rests kill him.
make_bleeding_character() {
  local player="$1" name="$2" shown
  e2e_start_as "$player" -name "$name"
  e2e_wait_for "Are you a battle-hardened veteran?"
  e2e_choose "$E2E_DWARF_WARRIOR"
  e2e_wait_for "Good luck in the depths."
  shown="$(e2e_panel_hit_points)"
  e2e_save_and_quit
  python3 - "$E2E_LIB_DIR" "$saves/$name.shd" $shown <<'PY'
import sys

sys.path.insert(0, sys.argv[1])
from save_image import read_image_showing, set_player_field, write_image

path, shown, maximum = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
image = read_image_showing(path, shown, maximum)
set_player_field(image, "hitPoints", 1)
set_player_field(image, "bleedingTurns", 100)
write_image(path, image)
PY
}

# Rests (answering what asks for space) until the character on screen dies,
# then closes the window: the hall-of-fame row is written at the death.
rest_until_death() {
  for _ in $(seq 1 100); do
    if e2e_screen | grep -qF "You die..."; then
      e2e_stop_session
      return 0
    fi
    if e2e_screen | grep -qiF "press space"; then e2e_keys Space; else e2e_keys 5; fi
    sleep 0.2
  done
  echo "the bleeding character did not die" >&2
  e2e_screen >&2
  return 1
}

# --- Both players make a character; the saves are theirs, the game's group's
# to read.
make_bleeding_character "$first" Ann
make_bleeding_character "$second" Bob
for name in Ann Bob; do
  owner="$first"
  [ "$name" = Bob ] && owner="$second"
  actual="$(stat -c '%U:%G' "$saves/$name.shd")"
  [ "$actual" = "$owner:$group" ] || fault "$name.shd is $actual, expected $owner:$group"
  mode="$(stat -c %a "$saves/$name.shd")"
  [ $((8#$mode & 8#040)) != 0 ] || fault "$name.shd has mode $mode: the game's group may not read it"
done

# --- The first player plays Ann. Meanwhile the second player's "-name Ann"
# is refused, and he can change nothing.
e2e_start_as "$first" -name Ann
e2e_wait_for "T: "
status=0
said="$(cd "$prefix" && timeout 10 "$E2E_LAUNCHERS/$second" -name Ann </dev/null 2>&1 >/dev/null)" || status=$?
[ "$status" = 1 ] || fault "the second start of Ann ended with status $status, expected 1 ($said)"
[ "$said" = "Ann is already playing here." ] || fault "the second start of Ann said: $said"

before="$(snapshot)"
echo "the second player's" > "$scratch/own"
chmod 644 "$scratch/own"
chown "$second" "$scratch/own"
# What the second player tries; each must fail.
while IFS= read -r attempt; do
  attempt="${attempt//\{game\}/$game}"
  attempt="${attempt//\{saves\}/$saves}"
  attempt="${attempt//\{own\}/$scratch/own}"
  if runuser -u "$second" -- sh -c "$attempt" </dev/null >/dev/null 2>&1; then
    fault "the second player could: $attempt"
  fi
done <<'ATTEMPTS'
cp {own} {game}/skarn
mv -f {own} {game}/skarn
rm -f {game}/skarn
chmod 6777 {game}/skarn
echo x >> {game}/items.shd
mv -f {own} {game}/items.shd
rm -f {game}/items.shd
echo x >> {game}/Keybindings.txt
rm -f {game}/Keybindings.txt
mkfifo {game}/Keybindings.txt.new
ln -s /etc/passwd {game}/planted
touch {game}/planted
mkdir {game}/Saves2
touch {saves}/planted
ln -s {own} {saves}/scores.shd.tmp
rm -f {saves}/Ann.shd
ls {saves}
cat {saves}/Ann.shd
flock -n {saves}/Ann.shd.lock true
flock -n {saves}/scores.lock true
touch {game}/Mortems/planted
rm -f {game}/Mortems/kept.txt
mkdir {game}/Data/Bob
ATTEMPTS
[ "$(snapshot)" = "$before" ] || fault "the second player's attempts changed the game folder:
$(diff <(echo "$before") <(snapshot))"

# --- Both die; each sees the other's row.
rest_until_death
e2e_start_as "$second" -name Bob
e2e_wait_for "T: "
rest_until_death
for name in Ann Bob; do
  grep -qaF "$name" "$saves/scores.shd" || fault "$name is not in the hall of fame"
done
ls "$game/Data/Ann"/*.txt >/dev/null 2>&1 || fault "no post-mortem of Ann in her Data/Ann/"
for file in "$game/Data/Ann"/*.txt; do
  [ -e "$file" ] || continue
  [ "$(stat -c %U "$file")" = "$first" ] || fault "Ann's post-mortem belongs to $(stat -c %U "$file")"
done
# Shows the hall of fame as the player and fails unless the row is on it.
expect_row_seen() {
  local player="$1" row="$2"
  e2e_start_as "$player" -scores
  e2e_wait_for "Hall of Fame" || { fault "$player's -scores showed no hall of fame"; e2e_stop_session; return 0; }
  e2e_screen | grep -qF "$row" || fault "$player does not see \"$row\": $(e2e_screen)"
  e2e_keys x
  e2e_exit_status >/dev/null
  e2e_stop_session
}
expect_row_seen "$first" "Bob the L1 dwarven warrior died"
expect_row_seen "$second" "Ann the L1 dwarven warrior died"

# --- A Saves/ that others may enter is not as the install made it: the game
# refuses to start, with one line, before it takes the terminal.
chmod 2775 "$saves"
status=0
said="$(cd "$prefix" && timeout 10 "$E2E_LAUNCHERS/$second" -scores </dev/null 2>&1 >/dev/null)" || status=$?
[ "$status" = 1 ] || fault "the game started with Saves/ open to others: status $status"
[ -n "$said" ] && [ "$(echo "$said" | wc -l)" = 1 ] || fault "the game's refusal of an open Saves/ said: $said"
chmod 2770 "$saves"

# --- Installing again without the group keeps all of it; with another
# group it fails and changes nothing.
sed -i 's/^? # Help/h # Help/' "$game/Keybindings.txt"
grep -q '^h # Help' "$game/Keybindings.txt" || { echo "the help line of Keybindings.txt was not found" >&2; exit 1; }
before="$(snapshot)"
install_game "$prefix" || { cat "$scratch/install.log" >&2; exit 1; }
[ "$(snapshot)" = "$before" ] || fault "installing again changed the layout or the saves:
$(diff <(echo "$before") <(snapshot))"
grep -q '^h # Help' "$game/Keybindings.txt" || fault "installing again replaced the edited Keybindings.txt"
if install_game "$prefix" "$E2E_GROUP"; then
  fault "installing again for another group went through"
else
  install_said "is installed for the game group $group, not $E2E_GROUP" ||
    fault "installing again for another group said: $(cat "$scratch/install.log")"
fi
[ "$(snapshot)" = "$before" ] || fault "a refused install changed the layout or the saves"

# --- An older install, group-writable, where the players' saves and the
# hall of fame lie in the game folder itself: installed for the game group,
# they move into Saves/ and the game reads them there. A link stays
# behind, and so do the lock files.
old="$(mktemp -d /tmp/skarn-old.XXXXXX)"
e2e_at_exit rm -rf "$old"
chmod 755 "$old"
install_game "$old" || { cat "$scratch/install.log" >&2; exit 1; }
chgrp "$E2E_GROUP" "$old/skarn-hollows"
chmod 2775 "$old/skarn-hollows"
python3 "$here/scores_file.py" "$old/skarn-hollows/scores.shd" "27|7|13|dwarven|warrior|He froze to death.|Brom"
printf 'an old save' > "$old/skarn-hollows/Old.shd"
chown "$first" "$old/skarn-hollows/scores.shd" "$old/skarn-hollows/Old.shd"
chmod 600 "$old/skarn-hollows/scores.shd" "$old/skarn-hollows/Old.shd"
touch "$old/skarn-hollows/Old.shd.lock" "$old/skarn-hollows/scores.lock"
# A player of the older folder replaced the key bindings with his own file.
cp "$old/skarn-hollows/Keybindings.txt" "$scratch/keys"
echo "# his" >> "$scratch/keys"
chown "$first" "$scratch/keys"
mv "$scratch/keys" "$old/skarn-hollows/Keybindings.txt"
ln -s /etc/passwd "$old/skarn-hollows/Link.shd"
old_save="$(md5sum < "$old/skarn-hollows/Old.shd")"
install_game "$old" "$group" || { cat "$scratch/install.log" >&2; exit 1; }
for name in Old.shd scores.shd; do
  install_said "Moved into Saves/: $name" || fault "the install did not say it moved $name"
  actual="$(stat -c '%U:%G %a' "$old/skarn-hollows/Saves/$name" 2>/dev/null || echo missing)"
  [ "$actual" = "$first:$group 640" ] || fault "the moved $name is $actual, expected $first:$group 640"
  e2e_expect_no_file "$old/skarn-hollows/$name" || fault "$name stayed in the game folder"
done
[ "$(md5sum < "$old/skarn-hollows/Saves/Old.shd")" = "$old_save" ] || fault "the moved save changed"
actual="$(stat -c '%U:%G %a' "$old/skarn-hollows")"
[ "$actual" = "root:root 755" ] || fault "the older install's game folder is $actual, expected root:root 755"
actual="$(stat -c '%U:%G %a' "$old/skarn-hollows/Keybindings.txt")"
[ "$actual" = "root:root 644" ] || fault "the player's Keybindings.txt is $actual, expected root:root 644"
grep -qx "# his" "$old/skarn-hollows/Keybindings.txt" || fault "the edited Keybindings.txt was not kept"
for left in Old.shd.lock scores.lock Link.shd; do
  [ -e "$old/skarn-hollows/$left" ] || [ -L "$old/skarn-hollows/$left" ] || fault "the install removed $left"
done
[ -L "$old/skarn-hollows/Saves/Link.shd" ] && fault "the install moved a link into Saves/"
E2E_GAME="runuser -u $second -- $old/bin/skarn" e2e_start "$old" 80 25 -scores
trap e2e_two_players_cleanup EXIT
if e2e_wait_for "Hall of Fame"; then
  e2e_screen | grep -qF "Brom the L7 dwarven warrior died on floor 13." ||
    fault "the moved hall of fame is not shown: $(e2e_screen)"
else
  fault "the game did not show the moved hall of fame"
fi
e2e_keys x
e2e_exit_status >/dev/null
e2e_stop_session

exit "$faults"
