#!/usr/bin/env bash
# A co-player of a shared folder plants things at the names the game writes
# and locks while the owner of a character plays it. A link at K's
# temporary save file leading to a private file of the owner must not make
# his save write into that file: the private file keeps its bytes and mode,
# the link is removed and the save goes through, a plain file of the
# owner's; so does a save over a FIFO or an empty folder there, while a
# folder with a file in it fails the save on screen and keeps the old one.
# A dangling link where K's lock file stood must not let a second game of K
# play beside the first: the second start is refused with the reason
# ("Can't open K.shd.lock: Is a symbolic link"), and so is one over a FIFO,
# a folder or a file the owner may not open; the first game's later turn is
# what its save holds. In a folder with the sticky bit, where the owner
# cannot remove the co-player's file, a file of the co-player's at K's
# temporary, writable by the owner, fails the save and keeps its bytes.
# Needs root, useradd and runuser to make the two players; skips with a
# message where they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# The players play with the umask the README asks of a shared folder's
# players.
e2e_make_two_players "$game_dir" 002
owner="$E2E_FIRST_PLAYER"
co_player="$E2E_SECOND_PLAYER"
shared="$E2E_SHARED"
second_session="skarn-e2e-second-$$"
e2e_at_exit e2e_close_session "$second_session"

# The faults found. Each check runs whatever the others found: the two links
# are separate faults, and one run shows every one of them.
faults=0
fault() {
  echo "$1" >&2
  faults=1
}

# The owner's private file, in a folder of his own that nobody else may
# enter. Its bytes and mode are kept aside by root to compare with.
private_dir="$(mktemp -d /tmp/skarn-private.XXXXXX)"
e2e_at_exit rm -rf "$private_dir"
private="$private_dir/notes"
printf 'The owner'\''s own notes: nobody else writes here.\n' > "$private"
chown -R "$owner" "$private_dir"
chmod 700 "$private_dir"
chmod 600 "$private"
scratch="$(mktemp -d)"
e2e_at_exit rm -rf "$scratch"
cp -p "$private" "$scratch/notes"

# Runs a command as the co-player.
as_co_player() {
  runuser -u "$co_player" -- "$@" </dev/null
}

# Rests one turn and waits until the panel counts it (at most about 5
# seconds).
rest() {
  local before
  before="$(e2e_turns)"
  e2e_keys 5
  for _ in $(seq 1 50); do
    [ "$(e2e_turns)" = "$((before + 1))" ] && return 0
    sleep 0.1
  done
  echo "a rest on turn $before was not counted" >&2
  e2e_screen >&2
  return 1
}

# The owner makes K, rests and saves him: the old save that a refused save
# must keep.
e2e_start_as "$owner" -name K
e2e_wait_for "Are you a battle-hardened veteran?"
e2e_choose "$E2E_DWARF_WARRIOR"
e2e_wait_for "Good luck in the depths."
rest
e2e_save_and_quit
old_save="$(md5sum < "$shared/K.shd")"

# He plays K again, a few turns.
e2e_start_as "$owner" -name K
e2e_wait_for "T: "
saved_turn="$(e2e_turns)"
rest
rest
rest

# Meanwhile the co-player plants his links. The lock file is there while
# K is played (his game holds it), so he removes it first: the folder lets
# him. A lock file removed while its game runs is beyond any game's help,
# but the dangling link in its place is not: a game that takes it for "no
# lock can be made here" plays K beside the first one, which a lock link
# planted before K's first game would not show. The link leads into the
# owner's private folder, where a game must not make the file either.
as_co_player ln -s "$private" "$shared/K.shd.tmp"
as_co_player rm "$shared/K.shd.lock"

# A second start of K, as the owner in another window, must be refused
# before it takes the terminal, with the file and the reason. One that
# plays instead is left running until the first has saved: closing its
# window then saves it over the first game's save, as a second game of one
# name does.
second_status="$scratch/second-status"
second_plays=0
expect_second_start_refused() {
  local planted="$1" reason="$2"
  rm -f "$second_status"
  tmux -f /dev/null new-session -d -s "$second_session" -x 80 -y 25 \
    "cd '$shared' && TERM=xterm-256color '$E2E_LAUNCHERS/$owner' -name K; echo \$? > '$second_status'; sleep 30"
  for _ in $(seq 1 100); do
    [ -s "$second_status" ] && break
    if tmux capture-pane -p -t "$second_session" | grep -q "T: [0-9]"; then
      second_plays=1
      break
    fi
    sleep 0.1
  done
  local second_screen status
  second_screen="$(tmux capture-pane -p -t "$second_session")"
  if [ "$second_plays" = 1 ]; then
    fault "with $planted at K.shd.lock, a second game of K plays beside the first: $(echo "$second_screen" | sed -n 25p)"
    return 0
  elif [ ! -s "$second_status" ]; then
    echo "with $planted at K.shd.lock, the second start of K neither ended nor played:" >&2
    echo "$second_screen" >&2
    exit 1
  fi
  status="$(cat "$second_status")"
  [ "$status" = "1" ] || fault "with $planted at K.shd.lock, the refused second start of K ended with status $status, expected 1"
  echo "$second_screen" | grep -qxF "Can't open K.shd.lock: $reason" ||
    fault "with $planted at K.shd.lock, the second start of K did not say \"Can't open K.shd.lock: $reason\": $second_screen"
  e2e_close_session "$second_session"
}

# Each thing the co-player plants at the lock file's name, with the reason
# the refusal must give; he takes each away again before the next.
while IFS='|' read -r planted plant reason <&3; do
  as_co_player sh -c "$plant"
  expect_second_start_refused "$planted" "$reason"
  as_co_player rm -rf "$shared/K.shd.lock"
  [ "$second_plays" = 1 ] && break
done 3<<PLANTS
a dangling link|ln -s '$private_dir/lock' '$shared/K.shd.lock'|Is a symbolic link
a FIFO|mkfifo '$shared/K.shd.lock'|Is a FIFO
a folder|mkdir '$shared/K.shd.lock'|Is a directory
a file of his own mode 600|touch '$shared/K.shd.lock' && chmod 600 '$shared/K.shd.lock'|Permission denied
PLANTS
[ -e "$private_dir/lock" ] && fault "a game made the file that the lock link leads to"

# The first game goes on to a later turn and saves it. The owner's game
# may remove what stands at its temporary's name in this folder: it
# removes the link and saves, and writes nothing through the link.
rest
rest
rest
later_turn="$(e2e_turns)"
save_and_expect() {
  local outcome="$1" why="$2" status
  e2e_keys S
  e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
  e2e_keys y
  for _ in $(seq 1 100); do
    [ -s "$E2E_STATUS_FILE" ] && break
    e2e_screen | grep -qF "Saving failed, so the game goes on. Press space." && break
    sleep 0.1
  done
  if e2e_screen | grep -qF "Saving failed, so the game goes on. Press space."; then
    [ "$outcome" = fails ] && return 0
    fault "$why: the save failed"
    return 1
  fi
  status="$(e2e_exit_status)"
  [ "$status" = "1" ] || { echo "$why: saving ended the game with status $status, expected 1" >&2; exit 1; }
  [ "$outcome" = succeeds ] || fault "$why: the save went through"
  e2e_stop_session
}
if ! save_and_expect succeeds "a link at K.shd.tmp"; then
  as_co_player rm -f "$shared/K.shd.tmp"
  e2e_keys Space
  e2e_wait_gone "Saving failed" "the refused save's message stayed after space"
  save_and_expect succeeds "the save after the link went"
fi

cmp -s "$private" "$scratch/notes" ||
  fault "the owner's private file was written: $(stat -c %s "$private") bytes now, $(stat -c %s "$scratch/notes") before"
[ "$(stat -c %a:%U "$private")" = "600:$owner" ] ||
  fault "the owner's private file is now $(stat -c %a:%U "$private"), was 600:$owner"
if [ -L "$shared/K.shd" ]; then
  fault "K.shd is a link to $(readlink "$shared/K.shd")"
elif [ ! -f "$shared/K.shd" ]; then
  fault "K.shd is not a plain file"
else
  save_owner="$(stat -c %U "$shared/K.shd")"
  [ "$save_owner" = "$owner" ] || fault "K.shd belongs to $save_owner"
fi

# A second game still running goes now, saving itself over the first's.
if [ "$second_plays" = 1 ]; then e2e_close_session "$second_session"; fi

# The first game's progress is what K's save holds: he resumes on the
# later turn. The co-player takes his lock link away first, since a link
# there refuses K to everybody.
as_co_player rm -f "$shared/K.shd.lock"
e2e_start_as "$owner" -name K
e2e_wait_for "T: "
resumed_turn="$(e2e_turns)"
[ "$resumed_turn" = "$later_turn" ] ||
  fault "K resumes on turn $resumed_turn: the first game saved turn $later_turn (it had resumed on turn $saved_turn)"

# More of what may stand at the temporary's name when the owner saves: a
# FIFO and an empty folder are removed and the save goes through; a folder
# with a file in it cannot be, and the save fails on screen, the old save
# kept, until the co-player takes it away.
rest
as_co_player mkfifo "$shared/K.shd.tmp"
save_and_expect succeeds "a FIFO at K.shd.tmp" || exit 1
e2e_start_as "$owner" -name K
e2e_wait_for "T: "
rest
as_co_player mkdir "$shared/K.shd.tmp"
save_and_expect succeeds "an empty folder at K.shd.tmp" || exit 1
e2e_start_as "$owner" -name K
e2e_wait_for "T: "
rest
kept="$(md5sum < "$shared/K.shd")"
as_co_player mkdir "$shared/K.shd.tmp"
as_co_player touch "$shared/K.shd.tmp/his"
save_and_expect fails "a folder with a file in it at K.shd.tmp"
[ "$(md5sum < "$shared/K.shd")" = "$kept" ] || fault "a failed save changed the old save"
as_co_player rm -rf "$shared/K.shd.tmp"
e2e_keys Space
e2e_wait_gone "Saving failed" "the refused save's message stayed after space"
save_and_expect succeeds "the save after the folder went" || exit 1

# The folder gets the sticky bit: now the owner's game cannot remove the
# co-player's file at its temporary's name. The file is writable by the
# owner, so a temporary opened without O_EXCL would be that very file: the
# save must fail instead, and his file keep its bytes. (Where
# fs.protected_regular is set, the kernel refuses such an open by itself.)
chmod 01777 "$shared"
e2e_start_as "$owner" -name K
e2e_wait_for "T: "
rest
kept="$(md5sum < "$shared/K.shd")"
as_co_player sh -c "echo 'The co-player owns this file.' > '$shared/K.shd.tmp' && chmod 666 '$shared/K.shd.tmp'"
echo 'The co-player owns this file.' > "$scratch/his"
his="$(stat -c %U:%a "$shared/K.shd.tmp")"
[ "$his" = "$co_player:666" ] || { echo "the co-player's file is $his" >&2; exit 1; }
save_and_expect fails "the co-player's file at K.shd.tmp in a sticky folder"
cmp -s "$shared/K.shd.tmp" "$scratch/his" || fault "the co-player's file at K.shd.tmp was written: $(od -c "$shared/K.shd.tmp" | head -3)"
[ "$(stat -c %U:%a "$shared/K.shd.tmp")" = "$co_player:666" ] ||
  fault "the co-player's file at K.shd.tmp is now $(stat -c %U:%a "$shared/K.shd.tmp")"
[ "$(md5sum < "$shared/K.shd")" = "$kept" ] || fault "a failed save changed the old save"
as_co_player rm -f "$shared/K.shd.tmp"
e2e_keys Space
e2e_wait_gone "Saving failed" "the refused save's message stayed after space"
save_and_expect succeeds "the save after the co-player's file went" || exit 1

exit "$faults"
