#!/usr/bin/env bash
# The game installed for a game group with "make install GAME_GROUP=...",
# played by two Unix users who are not in that group. The install refuses a
# group that does not exist, a group with a player in it (a member, or his
# primary group) and an install that is not root's before it makes
# anything, and lays out the folder: root's game folder and data files, the
# binary set-group-ID to the group and hardened (full RELRO, PIE, stack
# canaries, checked calls), Saves/ the group's alone. The game refuses to
# start from a binary its group may change or of another group. A saved
# character, or a name with another player's Data/NAME/, is refused to the
# second player, by -name and from the title menu, and the save stays as
# it was. A post-mortem of a title-menu death is 0644 under any umask.
# The second player can change nothing of it: not the binary, a data file
# or the key bindings; nothing made or removed in Saves/, Mortems/ or the
# game folder; Saves/ neither listed nor read, its lock files not opened.
# The first player (umask 077) and the second both play and die: both rows
# are in the hall of fame and each sees the other's with "-scores"; a
# second start of a name in play is refused; a player's post-mortem goes to
# his own Data/NAME/. The game refuses to start where Saves/ is open to
# others. Installing again without the group keeps owners, modes, the
# set-group-ID bit, the saves and the scores; with another group it fails.
# An older group-writable install's saves, games as loaded
# (NAME.shd.loaded) and hall of fame move into Saves/, where the game reads
# them, and the install says what it left there, once each, every line
# within 80 columns; the players' own Data/NAME/ are closed to the old
# group, and what the move advises of a player's own key bindings,
# followed, lets his game read them (it says nothing of those of his
# private group, which the game reads); of a link at his key bindings it
# says what to do, and his game starts with the common ones until it is
# done. A Saves/ a player made in an older folder (group-writable or his
# own) is no game-group install's: refused before anything is changed, or
# set aside when he makes it once the install has begun. Every game of the older
# folder stops the move with nothing changed: at its title menu, or
# holding a lock file renamed, linked or removed meanwhile, and also one
# that starts after the check (the install puts the folder back as it
# was). A game that takes a lock once the folder is shut keeps its file
# where it is. A hard-linked save or Keybindings.txt is not copied. A
# player's install over a game-group install is refused. The install's
# phases run one by one where a player acts between them. Needs root,
# useradd and runuser; skips with a message where they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/../tools/hold_lock.sh"
game_dir="$1"
build_dir="$(e2e_build_folder "$game_dir")"
source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build_dir/CMakeCache.txt")"
# Where this test itself runs out of sight of some processes (in a container
# of its own), a move stops unless the operator says every game has stopped:
# the moves this test means to go on say so there.
all_stopped_here=""
[ -z "$("$build_dir/tools/install_check/skarn_install_check" sight)" ] || all_stopped_here=1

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
# $scratch/install.log. The install runs under the command in install_in,
# where it is set (a process namespace of its own, say).
install_in=()
install_game() {
  local into="$1" for_group="${2:-}"
  if [ "$build_dir" -ef "$source_dir/build" ]; then
    ${install_in[@]+"${install_in[@]}"} make -s -C "$source_dir" install PREFIX="$into" \
      ${for_group:+GAME_GROUP="$for_group"} >"$scratch/install.log" 2>&1
  else
    SKARN_GAME_GROUP="$for_group" ${install_in[@]+"${install_in[@]}"} cmake --install "$build_dir" --prefix "$into" \
      >"$scratch/install.log" 2>&1
  fi
}

# The install speaks in its own words only: no warning of CMake's, which
# is meant for the game's developers.
expect_no_cmake_warning() {
  if grep -q "CMake Warning" "$scratch/install.log"; then
    fault "the install $1 printed a warning of CMake's: $(cat "$scratch/install.log")"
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
# A game group with a player in it, as a member or as his primary group,
# is refused, naming him.
expect_group_with_user_refused() {
  local how="$1" user="$2"
  if install_game "$prefix" "$group"; then
    fault "the install for a game group with $user in it ($how) went through"
  else
    install_said "The game group $group has users in it: $user." && install_said "he must log in anew" ||
      fault "the install for a game group with $user in it ($how) said: $(cat "$scratch/install.log")"
  fi
}
gpasswd -a "$first" "$group" >/dev/null
expect_group_with_user_refused member "$first"
gpasswd -d "$first" "$group" >/dev/null
usermod -g "$group" "$second"
expect_group_with_user_refused "primary group" "$second"
usermod -g "$E2E_GROUP" "$second"
[ -z "$(ls -A "$prefix")" ] || fault "a refused install left: $(ls -A "$prefix")"

# --- The install as root makes the layout.
install_game "$prefix" "$group" || { cat "$scratch/install.log" >&2; exit 1; }
expect_no_cmake_warning "for a game group"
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
# A player's install over it is refused, naming the group, and changes
# nothing.
if runuser -u "$second" -- test -r "$build_dir/cmake_install.cmake"; then
  before="$(snapshot)"
  if runuser -u "$second" -- cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    fault "a player's install over the game-group install went through"
  else
    install_said "$game is installed for the game group $group: install it again as root." ||
      fault "a player's install over the game-group install said: $(cat "$scratch/install.log")"
  fi
  [ "$(snapshot)" = "$before" ] || fault "a player's install over the game-group install changed it"
fi
# The installed set-group-ID binary is hardened: relocations made at the
# start and read-only after (full RELRO), position-independent, with stack
# canaries and the C library's checked calls.
dynamic="$(readelf -dW "$game/skarn")"
segments="$(readelf -lW "$game/skarn")"
symbols="$(readelf --dyn-syms -W "$game/skarn")"
grep -qE 'BIND_NOW|FLAGS.*[[:space:]]NOW' <<<"$dynamic" || fault "the installed binary is not bound at its start (BIND_NOW)"
grep -qw GNU_RELRO <<<"$segments" || fault "the installed binary has no GNU_RELRO segment"
grep -qE 'file type is DYN' <<<"$segments" || fault "the installed binary is not position-independent"
grep -qw __stack_chk_fail <<<"$symbols" || fault "the installed binary has no stack canaries (__stack_chk_fail)"
checked="$(grep -oE '__[a-z0-9_]+_chk' <<<"$symbols" | grep -v '^__stack_chk' || true)"
[ -n "$checked" ] || fault "the installed binary calls none of the C library's checked functions (__*_chk)"
# The game's refusal at its start: its words, broken between words into
# lines of 80 columns at most.
is_one_refusal() {
  local said="$1"
  [ -n "$said" ] || return 1
  ! awk 'length > 80 { found = 1 } END { exit !found }' <<<"$said"
}
# A binary its group may change, or set-group-ID to another group, is
# refused by the game itself at the start: its refusal, status 1.
expect_binary_refused() {
  local how="$1" status=0 said
  said="$(cd "$prefix" && timeout 10 "$E2E_LAUNCHERS/$second" -scores </dev/null 2>&1 >/dev/null)" || status=$?
  [ "$status" = 1 ] || fault "the game started with a binary $how: status $status"
  is_one_refusal "$said" || fault "the game's refusal of a binary $how said: $said"
}
chmod g+w "$game/skarn"
expect_binary_refused "its group may change"
chmod 2755 "$game/skarn"
other_group=nogroup
getent group nogroup >/dev/null || other_group=root
chgrp "$other_group" "$game/skarn"
chmod 2755 "$game/skarn"
expect_binary_refused "of another group"
chgrp "$group" "$game/skarn"
chmod 2755 "$game/skarn"
[ "$(stat -c '%U:%G %a' "$game/skarn")" = "root:$group 2755" ] || { echo "the binary was not put back" >&2; exit 1; }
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
  leave_bleeding "$name" $shown
}

# Leaves the saved character of the name at one hit point and bleeding (the
# panel showed the hit points given, now and at most).
leave_bleeding() {
  local name="$1"
  shift
  python3 - "$E2E_LIB_DIR" "$saves/$name.shd" "$@" <<'PY'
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

# --- A saved character is his player's: the second player's "-name Ann"
# and his load of Ann from the title menu are refused, and Ann's save stays
# as it was. So is a name whose Data/NAME/ is the first player's, also
# spelt longer (a name is its first nine characters).
ann_save="$(md5sum < "$saves/Ann.shd")"
expect_name_refused() {
  local name="$1" kept="$2" status=0 said
  said="$(cd "$prefix" && timeout 10 "$E2E_LAUNCHERS/$second" -name "$name" </dev/null 2>&1 >/dev/null)" || status=$?
  [ "$status" = 1 ] || fault "the second player's -name $name ended with status $status, expected 1 ($said)"
  [ "$said" = "The name $kept belongs to another player." ] || fault "the second player's -name $name said: $said"
}
expect_name_refused Ann Ann
mkdir "$game/Data/Katharine"
chown "$first" "$game/Data/Katharine"
chmod 700 "$game/Data/Katharine"
expect_name_refused Katharine Katharine
expect_name_refused Katharinex Katharine
[ ! -e "$saves/Katharine.shd" ] || fault "the refused name Katharine has a save"
rm -rf "$game/Data/Katharine"
e2e_start_as "$second"
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_keys 2
e2e_wait_for "What is the name of the saved character?"
e2e_type Ann
e2e_keys Enter
e2e_wait_for "The name Ann belongs to another player." || fault "the second player's load of Ann was not refused"
e2e_stop_session
[ "$(md5sum < "$saves/Ann.shd")" = "$ann_save" ] || fault "the second player's attempts changed Ann's save"

# --- The first player plays Ann. Meanwhile a second start of Ann is
# refused: his own as a name in play, the second player's as another
# player's name; and the second player can change nothing.
e2e_start_as "$first" -name Ann
e2e_wait_for "T: "
for player in "$first" "$second"; do
  expected="Ann is already playing here."
  [ "$player" = "$second" ] && expected="The name Ann belongs to another player."
  status=0
  said="$(cd "$prefix" && timeout 10 "$E2E_LAUNCHERS/$player" -name Ann </dev/null 2>&1 >/dev/null)" || status=$?
  [ "$status" = 1 ] || fault "$player's second start of Ann ended with status $status, expected 1 ($said)"
  [ "$said" = "$expected" ] || fault "$player's second start of Ann said: $said"
done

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

# --- A post-mortem of a game begun from the title menu (no -name) goes to
# Mortems/, readable by every player and changed by none, whatever the
# player's umask.
title_menu_death() {
  local player="$1" name="$2" shown
  e2e_start_as "$player"
  e2e_create_character "$E2E_DWARF_WARRIOR" "$name"
  shown="$(e2e_panel_hit_points)"
  e2e_save_and_quit
  leave_bleeding "$name" $shown
  e2e_start_as "$player"
  e2e_wait_for "Welcome to the Skarn Hollows!"
  e2e_keys 2
  e2e_wait_for "What is the name of the saved character?"
  e2e_type "$name"
  e2e_keys Enter
  e2e_wait_for "T: "
  rest_until_death
}
ls "$game/Mortems" | sort > "$scratch/mortems-before"
title_menu_death "$first" Cara
e2e_write_launcher "$second" 000 "$prefix/bin/skarn"
title_menu_death "$second" Dell
e2e_write_launcher "$second" 022 "$prefix/bin/skarn"
ls "$game/Mortems" | sort | comm -13 "$scratch/mortems-before" - > "$scratch/mortems-made"
[ "$(grep -c "post-mortem" "$scratch/mortems-made")" = 2 ] ||
  fault "the two deaths made these post-mortems in Mortems/: $(cat "$scratch/mortems-made")"
while IFS= read -r file; do
  mode="$(stat -c %a "$game/Mortems/$file")"
  [ "$mode" = 644 ] || fault "the post-mortem Mortems/$file has mode $mode, expected 644"
done < "$scratch/mortems-made"

# --- A Saves/ that others may enter is not as the install made it: the game
# refuses to start, saying why, before it takes the terminal.
chmod 2775 "$saves"
status=0
said="$(cd "$prefix" && timeout 10 "$E2E_LAUNCHERS/$second" -scores </dev/null 2>&1 >/dev/null)" || status=$?
[ "$status" = 1 ] || fault "the game started with Saves/ open to others: status $status"
is_one_refusal "$said" || fault "the game's refusal of an open Saves/ said: $said"
chmod 2770 "$saves"

# --- Installing again without the group keeps all of it; with another
# group it fails and changes nothing.
sed -i 's/^? # Help/h # Help/' "$game/Keybindings.txt"
grep -q '^h # Help' "$game/Keybindings.txt" || { echo "the help line of Keybindings.txt was not found" >&2; exit 1; }
before="$(snapshot)"
install_game "$prefix" || { cat "$scratch/install.log" >&2; exit 1; }
expect_no_cmake_warning "again over a game-group install"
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
older="$old/skarn-hollows"
chgrp "$E2E_GROUP" "$older"
chmod 2775 "$older"
python3 "$here/scores_file.py" "$older/scores.shd" "27|7|13|dwarven|warrior|He froze to death.|Brom"
printf 'an old save' > "$older/Old.shd"
printf 'an old game as loaded' > "$older/Old.shd.loaded"
chown "$first" "$older/scores.shd" "$older/Old.shd" "$older/Old.shd.loaded"
chmod 600 "$older/scores.shd" "$older/Old.shd" "$older/Old.shd.loaded"
touch "$older/Old.shd.lock" "$older/scores.lock"
# A player of the older folder replaced the key bindings with his own file.
cp "$older/Keybindings.txt" "$scratch/keys"
echo "# his" >> "$scratch/keys"
chown "$first" "$scratch/keys"
mv "$scratch/keys" "$older/Keybindings.txt"
ln -s /etc/passwd "$older/Link.shd"
ln -s /etc/passwd "$older/Link.shd.loaded"
touch "$older/Old.shd.tmp"
# The operator gave the first player his own folder; it and Data/ are open
# to the old players' group, as is a post-mortem.
mkdir -p "$older/Data/Eve" "$older/Mortems"
chown "$first" "$older/Data/Eve"
chgrp "$E2E_GROUP" "$older/Data" "$older/Data/Eve"
chmod 2775 "$older/Data" "$older/Data/Eve"
printf 'an old post-mortem' > "$older/Mortems/Old.txt"
chgrp "$E2E_GROUP" "$older/Mortems/Old.txt"
# The shut gives Mortems/ the set-group-ID bit; putting it back takes it away.
chmod g-s "$older/Mortems"
# Names a player chose write no line of the report: a save with a newline,
# a file of the old group with a '|'. A file of a player's of the game's
# group (his group once), and one of another player in his Data/Eve/.
printf 'a save' > "$older/"$'Forged\n-- Keeping edited: Keybindings.txt.shd'
touch "$older/a|b"
chgrp "$E2E_GROUP" "$older/a|b"
touch "$older/His"
chown "$first:$group" "$older/His"
touch "$older/Data/Eve/planted"
chown "$second" "$older/Data/Eve/planted"
# The player's own key bindings (help on 'h'), which the players' shared
# group may change: the game passes them over. Another player's own, which
# only he may change, it reads, and so it does those of a player with a
# private group (of his name, nobody else's) that this group may change.
sed 's/^? # Help/h # Help/' "$older/Keybindings.default.txt" > "$older/Data/Eve/Keybindings.txt"
chown "$first:$E2E_GROUP" "$older/Data/Eve/Keybindings.txt"
chmod 664 "$older/Data/Eve/Keybindings.txt"
mkdir "$older/Data/Fay"
touch "$older/Data/Fay/Keybindings.txt"
chown "$second" "$older/Data/Fay" "$older/Data/Fay/Keybindings.txt"
chmod 644 "$older/Data/Fay/Keybindings.txt"
# A player who keeps his own key bindings elsewhere and links them in: the
# game passes the link over, and the move says what would make it read.
sed 's/^? # Help/h # Help/' "$older/Keybindings.default.txt" > "$scratch/gil-keys"
chown "$second" "$scratch/gil-keys"
mkdir "$older/Data/Gil"
ln -s "$scratch/gil-keys" "$older/Data/Gil/Keybindings.txt"
chown -h "$second" "$older/Data/Gil" "$older/Data/Gil/Keybindings.txt"
loner="skarn$$p"
if useradd -M -U -s /bin/sh "$loner" >/dev/null 2>&1; then
  # userdel takes his private group with him, where the system made it so.
  e2e_at_exit userdel "$loner"
  e2e_at_exit sh -c 'groupdel "$1" 2>/dev/null || true' sh "$loner"
  mkdir "$older/Data/Pia"
  cp "$older/Data/Eve/Keybindings.txt" "$older/Data/Pia/Keybindings.txt"
  chown "$loner" "$older/Data/Pia"
  chown "$loner:$loner" "$older/Data/Pia/Keybindings.txt"
  chmod 664 "$older/Data/Pia/Keybindings.txt"
else
  loner=""
  echo "a player with a private group is not tried: useradd -U failed"
fi
old_save="$(md5sum < "$older/Old.shd")"

# Owners, modes and links of everything under a prefix, and the bytes of
# every file: what a refused install must leave as it was.
snapshot_of() {
  (cd "$1" && find . -printf '%p %u:%g %m %n\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# A player of the older folder made a Saves/ of his group there: it is no
# game-group install's, neither installing again without a group nor with
# one takes it, and nothing is changed. The refusal speaks of Saves/ first.
runuser -u "$first" -- mkdir -m 2770 "$older/Saves"
before="$(snapshot_of "$old")"
for for_group in "" "$group"; do
  if install_game "$old" "$for_group"; then
    fault "an install ${for_group:+for $for_group }took a player's Saves/ for a game-group install's"
  else
    install_said "$older/Saves is not the Saves/ of a game-group install: it is a directory of $first:$E2E_GROUP" ||
      fault "the install ${for_group:+for $for_group }over a player's Saves/ said: $(cat "$scratch/install.log")"
  fi
done
[ "$(snapshot_of "$old")" = "$before" ] || fault "a refused install over a player's Saves/ changed the older folder:
$(diff <(echo "$before") <(snapshot_of "$old"))"
rmdir "$older/Saves"

e2e_at_exit release_all_locks

# Installs for the game group over the older folder, which must be
# refused, saying the text, with nothing changed.
expect_move_refused() {
  local how="$1" said="$2" before
  before="$(snapshot_of "$old")"
  if install_game "$old" "$group"; then
    fault "the install moved an older install $how"
  else
    install_said "$said" || fault "the install over an older install $how said: $(cat "$scratch/install.log")"
  fi
  [ "$(snapshot_of "$old")" = "$before" ] || fault "the install over an older install $how changed it:
$(diff <(echo "$before") <(snapshot_of "$old"))"
}

# Every game of the older folder stops the move, named with its user and
# process: one holding its lock (from another folder), also once its lock
# file was renamed, given a second name or removed, and a game at the
# title menu, which holds no lock.
hold_lock "$older/Old.shd.lock"
expect_move_refused "whose game holds its lock" "root, process $holder (sleep), playing Old"
mv "$older/Old.shd.lock" "$older/Renamed"
expect_move_refused "whose game's lock file was renamed" "root, process $holder (sleep), holding Renamed"
mv "$older/Renamed" "$older/Old.shd.lock"
ln "$older/Old.shd.lock" "$older/Twin"
expect_move_refused "whose game's lock file has a second name" "root, process $holder (sleep), playing Old"
rm "$older/Twin" "$older/Old.shd.lock"
expect_move_refused "whose game's lock file was removed" "root, process $holder (sleep), playing Old"
release_lock "$holder"
touch "$older/Old.shd.lock"
E2E_GAME="runuser -u $first -- ./skarn" e2e_start "$older" 80 25
trap e2e_two_players_cleanup EXIT
if e2e_wait_for "Welcome to the Skarn Hollows!"; then
  expect_move_refused "with a game at its title menu" "$first, process $(e2e_game_pid) (skarn)"
else
  fault "the older folder's game did not show its title menu"
fi
e2e_stop_session

# An install in a process namespace of its own (a container's) sees neither
# a game outside it nor, in the kernel's lock table, its lock. It says so
# before it changes anything, and the lock of a game in play stops the
# move all the same, also where the operator says every game has stopped;
# the game then saves.
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  E2E_GAME="runuser -u $first -- ./skarn" e2e_start "$older" 80 25 -name Ivy
  trap e2e_two_players_cleanup EXIT
  e2e_wait_for "Are you a battle-hardened veteran?"
  e2e_choose "$E2E_DWARF_WARRIOR"
  if e2e_wait_for "Good luck in the depths."; then
    install_in=(unshare --pid --fork --mount-proc)
    for stopped in "" 1; do
      SKARN_ALL_GAMES_STOPPED=$stopped expect_move_refused \
        "from a namespace of its own${stopped:+ with SKARN_ALL_GAMES_STOPPED=1}" \
        "A lock on Ivy.shd.lock, held by no process in sight"
      install_said "Not every process that may use $older is in sight of the install." ||
        fault "the install in a namespace of its own did not say what it cannot see: $(cat "$scratch/install.log")"
      install_said "Do not remove its lock file" ||
        fault "the install did not warn against removing a held lock file: $(cat "$scratch/install.log")"
      awk '/Not every process/ { said = 1 } /The install changes nothing/ { exit !said }' "$scratch/install.log" ||
        fault "the install did not say what it cannot see first: $(cat "$scratch/install.log")"
    done
    e2e_save_and_quit || fault "the game outside the install's namespace did not save and quit"
    # With no game in sight nor any lock held, what it cannot see still
    # stops the move until the operator says every game has stopped.
    expect_move_refused "from a namespace of its own, no game in sight" \
      "that shares the folder, install again with SKARN_ALL_GAMES_STOPPED=1 in the environment: it passes"
    install_in=()
    [ "$(stat -c %U "$older/Ivy.shd" 2>/dev/null)" = "$first" ] ||
      fault "the game outside the install's namespace did not save: $(ls -l "$older")"
  else
    fault "the older folder's game did not begin Ivy's game"
    e2e_stop_session
  fi
  rm -f "$older/Ivy.shd" "$older/Ivy.shd.lock"
else
  echo "an install in a process namespace of its own is not tried: unshare may not make one here"
fi

# The install's phases one by one, as install.cmake runs them, so that a
# player can act between two of them (into $scratch/install.log).
install_check="$build_dir/tools/install_check/skarn_install_check"
install_phase() {
  local phase="$1" into="$2"
  SKARN_GAME_GROUP="$group" cmake -DSKARN_INSTALL_PHASE="$phase" -DSKARN_GAME_FOLDER="$into/skarn-hollows" \
    -DSKARN_INSTALL_CHECK="$install_check" -DSKARN_GAME_GROUP="$group" -DSKARN_GAME_GROUP_MOVE=TRUE \
    -P "$source_dir/cmake/install_game_group.cmake" >"$scratch/install.log" 2>&1
}

# A game that starts after the check found none is seen by the look that
# follows the shut: the move stops there, and the folder, its Mortems/ and
# Data/ are put back as they were.
before="$(snapshot_of "$old")"
SKARN_ALL_GAMES_STOPPED=$all_stopped_here install_phase check "$old" ||
  fault "the check of the older folder failed: $(cat "$scratch/install.log")"
hold_lock "$older/Old.shd.lock"
if install_phase shut "$old"; then
  fault "the move went on while a game that started after the check held its lock"
else
  for line in "root, process $holder (sleep), playing Old" \
      "Put back as they were before the install, owner, group and mode: $older, $older/Mortems, $older/Data"; do
    install_said "$line" || fault "the shut over a game started after the check did not say: $line
$(cat "$scratch/install.log")"
  done
fi
[ "$(snapshot_of "$old")" = "$before" ] || fault "the shut over a game started after the check changed the older folder:
$(diff <(echo "$before") <(snapshot_of "$old"))"
release_lock "$holder"

# The install's refusal comes first, in its own words; CMake's own lines
# after it.
awk '/Put back as they were/ { put = 1 } /CMake Error/ { exit !put }' "$scratch/install.log" ||
  fault "the refusal did not come before CMake's lines: $(cat "$scratch/install.log")"

# A set-aside that fails puts the folders back as well, and says so.
mkdir "$scratch/failing"
printf '#!/bin/sh\necho "$0: refused by the test" >&2\nexit 1\n' > "$scratch/failing/mv"
chmod 755 "$scratch/failing/mv"
SKARN_ALL_GAMES_STOPPED=$all_stopped_here install_phase check "$old" ||
  fault "the check of the older folder failed: $(cat "$scratch/install.log")"
runuser -u "$first" -- mkdir "$older/Saves"
before="$(snapshot_of "$old")"
if PATH="$scratch/failing:$PATH" install_phase shut "$old"; then
  fault "the move went on though the player's Saves/ could not be set aside"
else
  install_said "Put back as they were before the install, owner, group and mode: $older, $older/Mortems, $older/Data" ||
    fault "the failed set-aside did not say it put the folders back: $(cat "$scratch/install.log")"
fi
[ "$(snapshot_of "$old")" = "$before" ] || fault "the failed set-aside changed the older folder:
$(diff <(echo "$before") <(snapshot_of "$old"))"
rmdir "$older/Saves"

# A process the install may not look at stops the move, unless the
# operator says every game has stopped.
(cd "$older" && exec sleep 60) </dev/null >/dev/null 2>&1 &
hidden=$!
lock_holders+=("$hidden")
if SKARN_INSTALL_CHECK_UNREADABLE="/proc/$hidden/cwd /proc/$hidden/exe /proc/$hidden/fd" install_phase check "$old"; then
  fault "the check went on while a process of the older folder was out of sight"
else
  for line in "Out of sight: root, process $hidden (sleep): its working folder, binary and open files may not be read" \
      "CAP_SYS_PTRACE" "SKARN_ALL_GAMES_STOPPED=1"; do
    install_said "$line" || fault "the check with a process out of sight did not say: $line
$(cat "$scratch/install.log")"
  done
fi
SKARN_ALL_GAMES_STOPPED=1 SKARN_INSTALL_CHECK_UNREADABLE="/proc/$hidden/cwd /proc/$hidden/exe /proc/$hidden/fd" \
  install_phase check "$old" || fault "SKARN_ALL_GAMES_STOPPED=1 did not let the check go on: $(cat "$scratch/install.log")"
release_lock "$hidden"
# The refusal's words reach the operator whole, a ';' in a path too, and a
# path with blanks is never broken across lines; the other lines fit 80
# columns.
split="$scratch/semi;colon and a blank"
mkdir -p "$split/skarn-hollows"
(cd "$split/skarn-hollows" && exec sleep 60) </dev/null >/dev/null 2>&1 &
hidden=$!
lock_holders+=("$hidden")
if install_phase check "$split"; then
  fault "the check went on while a process worked in a folder whose path has a ';'"
else
  install_said "The install changes nothing while a game of $split/skarn-hollows may be in play" ||
    fault "the refusal lost the ';' of its folder: $(cat "$scratch/install.log")"
  # In its words, and in the command that lists the games again.
  [ "$(grep -cF "$split/skarn-hollows" "$scratch/install.log")" -ge 2 ] ||
    fault "the refusal broke the path of its folder: $(cat "$scratch/install.log")"
  wide="$(grep -vF "$split" "$scratch/install.log" | grep -v '^CMake Error' | awk 'length($0) > 80' || true)"
  [ -z "$wide" ] || fault "the refusal printed lines wider than 80 columns: $wide"
fi
release_lock "$hidden"

# A failure after the shut, in the move itself, leaves the folder shut and
# says so; the operator opens it again as it was, as the refusal tells. The
# folder lies where its path holds a ';' meanwhile, which none of the
# install's lists may split.
old_kept="$old"
old="$old;moved"
mv -T "$old_kept" "$old"
older="$old/skarn-hollows"
was="$(for path in "$older" "$older/Mortems" "$older/Data"; do stat -c "%u:%g 0%a %n" "$path"; done)"
mv "$scratch/failing/mv" "$scratch/failing/cp"
if SKARN_ALL_GAMES_STOPPED=$all_stopped_here PATH="$scratch/failing:$PATH" install_game "$old" "$group"; then
  fault "the move went on though its copies failed"
else
  install_said "$older is left shut to its players" && install_said "install again for $group" ||
    fault "the failed move did not say the folder is left shut: $(cat "$scratch/install.log")"
fi
[ "$(stat -c '%U:%G %a' "$older")" = "root:root 755" ] || fault "the failed move did not leave the folder shut"
rmdir "$older/Saves"
# The lines that open it again, run as the operator would, put back each
# folder's owner, group and mode exactly.
reopen="$(grep -E "^  chown [0-9]+:[0-9]+ '[^']*' && chmod [0-7]+ '[^']*'\$" "$scratch/install.log" || true)"
[ "$(wc -l <<<"$reopen")" = 3 ] || fault "the failed move did not give a line to open each folder: $(cat "$scratch/install.log")"
sh -c "$reopen" || fault "the lines that open the folder again failed: $reopen"
[ "$(for path in "$older" "$older/Mortems" "$older/Data"; do stat -c "%u:%g 0%a %n" "$path"; done)" = "$was" ] ||
  fault "the lines that open the folder again did not put it back as it was: $reopen"
while read -r owner mode path; do chown "$owner" "$path" && chmod "$mode" "$path"; done <<<"$was"
mv -T "$old" "$old_kept"
old="$old_kept"
older="$old/skarn-hollows"

# The move itself goes on past a process out of sight where the operator
# says every game has stopped, and names it once, though it looks twice.
(cd "$older" && exec sleep 60) </dev/null >/dev/null 2>&1 &
hidden=$!
lock_holders+=("$hidden")
SKARN_ALL_GAMES_STOPPED=1 SKARN_INSTALL_CHECK_UNREADABLE="/proc/$hidden/cwd /proc/$hidden/exe /proc/$hidden/fd" \
  install_game "$old" "$group" || { cat "$scratch/install.log" >&2; exit 1; }
release_lock "$hidden"
expect_no_cmake_warning "that moved an older install"
[ "$(grep -c "process $hidden (sleep)" "$scratch/install.log")" = 1 ] ||
  fault "the move did not name the process out of sight once: $(cat "$scratch/install.log")"
for name in Old.shd Old.shd.loaded scores.shd; do
  install_said "Moved into Saves/: $name" || fault "the install did not say it moved $name"
  actual="$(stat -c '%U:%G %a' "$older/Saves/$name" 2>/dev/null || echo missing)"
  [ "$actual" = "$first:$group 640" ] || fault "the moved $name is $actual, expected $first:$group 640"
  e2e_expect_no_file "$older/$name" || fault "$name stayed in the game folder"
done
[ "$(md5sum < "$older/Saves/Old.shd")" = "$old_save" ] || fault "the moved save changed"
while read -r path expected; do
  actual="$(stat -c '%U:%G %a' "$older/$path")"
  [ "$actual" = "$expected" ] || fault "the older install's $path is $actual, expected $expected"
done <<LAYOUT
. root:root 755
Data root:root 755
Data/Eve $first:root 755
Keybindings.txt root:root 644
LAYOUT
grep -qx "# his" "$older/Keybindings.txt" || fault "the edited Keybindings.txt was not kept"
for left in Old.shd.lock scores.lock Link.shd Link.shd.loaded; do
  [ -e "$older/$left" ] || [ -L "$older/$left" ] || fault "the install removed $left"
done
[ -L "$older/Saves/Link.shd" ] || [ -L "$older/Saves/Link.shd.loaded" ] && fault "the install moved a link into Saves/"
# What the move left, or changed, is said, for the operator to look at.
for line in "Left in the game folder, of no use now (remove it): Old.shd.lock" \
    "Left in the game folder, of no use now (remove it): scores.lock" \
    "Left in the game folder, of no use now (remove it): Old.shd.tmp" \
    "Kept, a player's own folder: Data/Eve/ of $first" \
    "No longer open to its group and to others: Data/Eve/ (it was of the group $E2E_GROUP, mode 2775; it is of the group root, mode 755)" \
    "Of the group $E2E_GROUP, neither root's nor the game's (its users may change it as its mode lets them)" \
    ": Mortems/Old.txt" \
    "-- Moved into Saves/: Forged?-- Keeping edited: Keybindings.txt.shd" \
    "-- Left in the game folder, not a plain file of its own: Link.shd.loaded" \
    "-- A player's own key bindings that are no plain file (the game passes them over): Data/Gil/Keybindings.txt, a symbolic link of $second (remove it, or replace it with a plain file of $second's that only he may change)" \
    "(its users may change it as its mode lets them): a|b" \
    "-- A player's, whatever its group (he may still change it): His of $first" \
    "-- In a player's folder, of another user (the game refuses it): Data/Eve/planted of $second" \
    "-- A player's own key bindings that others may change (the game passes them over): Data/Eve/Keybindings.txt of $first:$E2E_GROUP, mode 664 (look it over, then chmod go-w it)"; do
  install_said "$line" || fault "the install did not say: $line"
done
# One thing of each file of a player's own folder; nothing of a file the
# game reads as it is.
[ "$(grep -c "Data/Eve/Keybindings.txt" "$scratch/install.log")" = 1 ] ||
  fault "the install did not say one thing of Data/Eve/Keybindings.txt: $(cat "$scratch/install.log")"
for read in Data/Fay/Keybindings.txt Data/Pia/Keybindings.txt; do
  install_said "$read" && fault "the install listed $read, which the game reads: $(cat "$scratch/install.log")"
done
wide="$(awk 'length($0) > 80' "$scratch/install.log")"
[ -z "$wide" ] || fault "the install printed lines wider than 80 columns: $wide"

# Whether the game of the user given, playing NAME, reads his own key
# bindings in Data/NAME/: a new character's help opens at 'h'.
expect_own_bindings_read() {
  local user="$1" name="$2"
  E2E_GAME="runuser -u $user -- $old/bin/skarn" e2e_start "$old" 80 25 -name "$name"
  trap e2e_two_players_cleanup EXIT
  if e2e_wait_for "Are you a battle-hardened veteran?"; then
    e2e_choose "$E2E_DWARF_WARRIOR"
    { e2e_wait_for "Good luck in the depths." && e2e_keys h && e2e_wait_for "h = This screen"; } ||
      fault "the game of $user did not read Data/$name/Keybindings.txt: $(e2e_screen)"
  else
    fault "the game of $user did not begin a character named $name: $(e2e_screen)"
  fi
  e2e_stop_session
}
# The move's advice, followed, makes the game read the player's own.
chmod go-w "$older/Data/Eve/Keybindings.txt"
expect_own_bindings_read "$first" Eve
[ -z "$loner" ] || expect_own_bindings_read "$loner" Pia
# A link at his own key bindings, and another player's file there that he
# may not read: his game starts with the common ones, saying why; with a
# file of his there, as the move advises, it reads his own.
expect_gil_passed_over() {
  local why="$1"
  E2E_GAME="runuser -u $second -- $old/bin/skarn" e2e_start "$old" 80 25 -name Gil
  trap e2e_two_players_cleanup EXIT
  if e2e_wait_for "Data/Gil/Keybindings.txt $why: the common ones are used."; then
    e2e_keys Space
    e2e_wait_for "Are you a battle-hardened veteran?" || fault "the game of Gil did not go on: $(e2e_screen)"
  else
    fault "the game of Gil did not pass his key bindings over ($why): $(e2e_screen)"
  fi
  e2e_stop_session
}
expect_gil_passed_over "is a symbolic link"
rm "$older/Data/Gil/Keybindings.txt"
cp "$scratch/gil-keys" "$older/Data/Gil/Keybindings.txt"
chown "$first" "$older/Data/Gil/Keybindings.txt"
chmod 600 "$older/Data/Gil/Keybindings.txt"
expect_gil_passed_over "is $first's, not yours"
chown "$second" "$older/Data/Gil/Keybindings.txt"
expect_own_bindings_read "$second" Gil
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

# --- An older install in a player's own folder. A Saves/ there, even one
# as the install makes it, is no game-group install's.
old2="$(mktemp -d /tmp/skarn-old.XXXXXX)"
e2e_at_exit rm -rf "$old2"
chmod 755 "$old2"
install_game "$old2" || { cat "$scratch/install.log" >&2; exit 1; }
older2="$old2/skarn-hollows"
chown "$first" "$older2"
mkdir -m 2770 "$older2/Saves"
chgrp "$group" "$older2/Saves"
chmod 2770 "$older2/Saves"
before="$(snapshot_of "$old2")"
if install_game "$old2" "$group"; then
  fault "an install took the Saves/ of a player's folder for a game-group install's"
else
  install_said "$older2/Saves is not the Saves/ of a game-group install" ||
    fault "the install over the Saves/ of a player's folder said: $(cat "$scratch/install.log")"
fi
[ "$(snapshot_of "$old2")" = "$before" ] || fault "a refused install over a player's folder changed it"
rmdir "$older2/Saves"

# A save and Keybindings.txt that are second names of other files (here
# root's own, closed to the players) are not copied: their bytes would be
# published to every player. The save stays behind, the default key
# bindings take the other's place, and the other file is as it was.
# They lie beside the older folder, on its file system, for the links.
secret_dir="$(mktemp -d /tmp/skarn-secret.XXXXXX)"
e2e_at_exit rm -rf "$secret_dir"
printf 'not for players\n' > "$secret_dir/secret"
cp "$older2/Keybindings.txt" "$secret_dir/secret-keys"
echo "# not for players" >> "$secret_dir/secret-keys"
chmod 600 "$secret_dir/secret" "$secret_dir/secret-keys"
ln "$secret_dir/secret" "$older2/Hard.shd"
ln -f "$secret_dir/secret-keys" "$older2/Keybindings.txt"
secrets="$(md5sum "$secret_dir/secret" "$secret_dir/secret-keys")"
# The move runs phase by phase. Between the check and the shut, the player
# whose folder it was makes a Saves/ with a hall of fame of his own in it:
# it is set aside, not taken. Between the shut and the move, games take
# scores.lock, "My Sub.shd.lock" and Kay.shd.lock: the hall of fame and
# Kay's game as loaded stay where they are, Sub.shd moves (its own lock is
# free), and no held lock is called of no use.
printf 'a save' > "$older2/Sub.shd"
printf 'a game as loaded' > "$older2/Kay.shd.loaded"
printf 'a hall of fame' > "$older2/scores.shd"
chown "$first" "$older2/Sub.shd" "$older2/scores.shd"
touch "$older2/scores.lock" "$older2/My Sub.shd.lock" "$older2/Kay.shd.lock"
# An earlier install's Saves.set-aside stays as it is: the new one takes
# the next number.
mkdir "$older2/Saves.set-aside"
echo earlier > "$older2/Saves.set-aside/kept"
SKARN_ALL_GAMES_STOPPED=$all_stopped_here install_phase check "$old2" ||
  fault "the check of the player's folder failed: $(cat "$scratch/install.log")"
runuser -u "$first" -- sh -c 'mkdir -m 700 "$1/Saves" && printf 12345 > "$1/Saves/scores.shd"' sh "$older2"
install_phase shut "$old2" || fault "the shut of the player's folder failed: $(cat "$scratch/install.log")"
install_said "Set aside, a Saves that no install made (of $first:$E2E_GROUP, made while the install ran): Saves.set-aside.2 " ||
  fault "the shut did not set aside the player's Saves/: $(cat "$scratch/install.log")"
hold_lock "$older2/scores.lock"
hold_lock "$older2/My Sub.shd.lock"
hold_lock "$older2/Kay.shd.lock"
install_phase prepare "$old2" || fault "the move of the player's folder failed: $(cat "$scratch/install.log")"
for line in "Left in the game folder, its game is in play: scores.shd" \
    "Left in the game folder, its game is in play: Kay.shd.loaded" \
    "Moved into Saves/: Sub.shd" \
    "Left in the game folder, held by a game that still runs: scores.lock" \
    "Left in the game folder, held by a game that still runs: My Sub.shd.lock" \
    "Left in the game folder, not a plain file of its own: Hard.shd" \
    "Not kept, not a plain file of its own (a link, or a file with another name too, is not copied): Keybindings.txt"; do
  install_said "$line" || fault "the move of the player's folder did not say: $line"
done
install_said "of no use now (remove it): scores.lock" && fault "the move called a held scores.lock of no use"
[ "$(stat -c '%U:%G %a' "$older2/Saves")" = "root:$group 2770" ] || fault "Saves/ is not the install's: $(stat -c '%U:%G %a' "$older2/Saves")"
e2e_expect_no_file "$older2/Saves/scores.shd" || fault "the player's hall of fame went into Saves/"
[ "$(cat "$older2/Saves.set-aside.2/scores.shd")" = 12345 ] || fault "the player's Saves/ was not set aside as it was"
[ "$(ls "$older2/Saves.set-aside")" = kept ] && [ "$(cat "$older2/Saves.set-aside/kept")" = earlier ] ||
  fault "the earlier Saves.set-aside was changed: $(ls -la "$older2/Saves.set-aside")"
install_game "$old2" "$group" || { cat "$scratch/install.log" >&2; exit 1; }
e2e_expect_no_file "$older2/Saves/Hard.shd" || fault "the install copied a hard-linked save into Saves/"
[ "$older2/Hard.shd" -ef "$secret_dir/secret" ] || fault "the hard-linked save did not stay behind"
cmp -s "$older2/Keybindings.txt" "$older2/Keybindings.default.txt" ||
  fault "the hard-linked Keybindings.txt was not replaced by the default"
[ "$(md5sum "$secret_dir/secret" "$secret_dir/secret-keys")" = "$secrets" ] || fault "the install changed the hard-linked files"
[ "$(stat -c '%U:%G %a' "$secret_dir/secret-keys")" = "root:root 600" ] || fault "the install published the hard-linked key bindings"

exit "$faults"
