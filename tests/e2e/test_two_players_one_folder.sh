#!/usr/bin/env bash
# Two players of one group share a game folder, both with umask 077. While
# the first plays Same, the second's "-name Same" is refused, also when
# Same's lock file is one the second may not open (then with the file and
# the reason). The save is readable by the group whatever the umask; once
# the first has gone, the second cannot read one left narrower (by an older
# game) and is refused on screen. Same's save stays the first player's
# throughout, and he resumes it. The lock file is readable by both whatever
# the umask, and its owner's game gives one left narrower that mode again. Needs root,
# useradd and runuser to make the two players; skips with a message where
# they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

# Both players play with umask 077, which would leave the files they make
# unreadable to the group.
e2e_make_two_players "$game_dir" 077
first="$E2E_FIRST_PLAYER"
second="$E2E_SECOND_PLAYER"
shared="$E2E_SHARED"

# Runs the second player's "-name Same" outside tmux: a name another game
# holds is refused before the terminal is taken, with the refusal given.
expect_second_refused() {
  local why="$1" refusal="$2" status=0 said
  said="$(cd "$shared" && timeout 10 "$E2E_LAUNCHERS/$second" -name Same </dev/null 2>&1 >/dev/null)" || status=$?
  [ "$status" = "1" ] || { echo "$why: exit status $status, expected 1 ($said)" >&2; return 1; }
  [ "$said" = "$refusal" ] || { echo "$why: the refusal said: $said" >&2; return 1; }
}

# The first player makes Same and saves him.
e2e_start_as "$first" -name Same
e2e_wait_for "Are you a battle-hardened veteran?"
e2e_choose "$E2E_DWARF_WARRIOR"
e2e_wait_for "Good luck in the depths."
mode="$(stat -c %a "$shared/Same.shd.lock")"
[ "$mode" = "644" ] || { echo "the lock file's mode is $mode under umask 077, expected 644" >&2; exit 1; }
e2e_save_and_quit
e2e_expect_file "$shared/Same.shd"
saved="$(md5sum < "$shared/Same.shd")"

# He plays Same again; the second player's Same is refused meanwhile, both
# with the lock file as this game makes it and as one he may not open.
e2e_start_as "$first" -name Same
e2e_wait_for "T: "
expect_second_refused "while the first plays" "Same is already playing here."
chmod 600 "$shared/Same.shd.lock"
expect_second_refused "while the first plays, with a lock file the second may not open" \
  "Can't open Same.shd.lock: Permission denied"
chmod 644 "$shared/Same.shd.lock"
e2e_save_and_quit
saved="$(md5sum < "$shared/Same.shd")"
mode="$(stat -c %a "$shared/Same.shd")"
[ $((8#$mode & 8#040)) != 0 ] || { echo "the save's mode is $mode under umask 077: the group may not read it" >&2; exit 1; }

# With the first player gone, the second takes the name but cannot read
# Same's save, left narrower: refused on screen, and the save is left as it
# is.
chmod 600 "$shared/Same.shd"
e2e_start_as "$second" -name Same
e2e_wait_for "Can't read Same.shd: Permission denied"
e2e_expect_at 21 5 "Can't read Same.shd: Permission denied"
e2e_expect_at 16 6 "The file is left untouched. Press a key to exit."
e2e_keys k
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "unreadable save: exit status $status, expected 1" >&2; exit 1; }
e2e_expect_terminal_restored
e2e_stop_session
[ "$(md5sum < "$shared/Same.shd")" = "$saved" ] || { echo "Same's save changed" >&2; exit 1; }
owner="$(stat -c %U "$shared/Same.shd")"
[ "$owner" = "$first" ] || { echo "Same's save belongs to $owner" >&2; exit 1; }

# The first player's Same is whole: he resumes it. His lock file, left
# narrower by an older game, gets the mode every player can open again.
chmod 600 "$shared/Same.shd.lock"
e2e_start_as "$first" -name Same
e2e_wait_for "T: "
mode="$(stat -c %a "$shared/Same.shd.lock")"
[ "$mode" = "644" ] || { echo "the owner's game left the lock file at mode $mode, expected 644" >&2; exit 1; }
e2e_expect_file "$shared/Same.shd"
