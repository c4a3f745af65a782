#!/usr/bin/env bash
# A co-player of a shared folder plants symbolic links at the names the
# game writes and locks while the owner of a character plays it. A link at
# K's temporary save file leading to a private file of the owner must not
# make his save write into that file: the private file keeps its bytes and
# mode, and the save is a plain file of the owner's (or the save is refused
# on screen and the old one kept). A dangling link where K's lock file stood
# must not let a second game of K play beside the first: the second start is
# refused with "Can't open K.shd.lock", and the first game's later turn is
# what its save holds. Needs root, useradd and runuser to make the two
# players; skips with a message where they are missing.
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
  runuser -u "$co_player" -- "$@"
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
as_co_player ln -s "$private_dir/lock" "$shared/K.shd.lock"

# A second start of K, as the owner in another window, must be refused
# before it takes the terminal. One that plays instead is left running
# until the first has saved: closing its window then saves it over the
# first game's save, as a second game of one name does.
second_status="$scratch/second-status"
tmux -f /dev/null new-session -d -s "$second_session" -x 80 -y 25 \
  "cd '$shared' && TERM=xterm-256color '$E2E_LAUNCHERS/$owner' -name K; echo \$? > '$second_status'; sleep 30"
second_plays=0
for _ in $(seq 1 100); do
  [ -s "$second_status" ] && break
  if tmux capture-pane -p -t "$second_session" | grep -q "T: [0-9]"; then
    second_plays=1
    break
  fi
  sleep 0.1
done
second_screen="$(tmux capture-pane -p -t "$second_session")"
if [ "$second_plays" = 1 ]; then
  fault "a second game of K plays beside the first: $(echo "$second_screen" | sed -n 25p)"
elif [ ! -s "$second_status" ]; then
  echo "the second start of K neither ended nor played:" >&2
  echo "$second_screen" >&2
  exit 1
else
  status="$(cat "$second_status")"
  [ "$status" = "1" ] || fault "the refused second start of K ended with status $status, expected 1"
  echo "$second_screen" | grep -qF "Can't open K.shd.lock" ||
    fault "the second start of K ended without \"Can't open K.shd.lock\": $second_screen"
  e2e_close_session "$second_session"
fi
[ -e "$private_dir/lock" ] && fault "a game made the file that the lock link leads to"

# The first game goes on to a later turn and saves it. A save that sees the
# link at its temporary may refuse to save (the old save then stays); the
# co-player takes the link away, and the next save goes through.
rest
rest
rest
later_turn="$(e2e_turns)"
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_keys y
for _ in $(seq 1 100); do
  [ -s "$E2E_STATUS_FILE" ] && break
  e2e_screen | grep -qF "Saving failed, so the game goes on. Press space." && break
  sleep 0.1
done
if e2e_screen | grep -qF "Saving failed, so the game goes on. Press space."; then
  [ "$(md5sum < "$shared/K.shd")" = "$old_save" ] || fault "a refused save changed the old save"
  as_co_player rm -f "$shared/K.shd.tmp"
  e2e_keys Space
  e2e_wait_gone "Saving failed" "the refused save's message stayed after space"
  e2e_keys S
  e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
  e2e_keys y
fi
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "saving ended the game with status $status, expected 1" >&2; exit 1; }
e2e_stop_session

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
e2e_save_and_quit

exit "$faults"
