#!/usr/bin/env bash
# A limit on processor time (ulimit -t) must warn (SIGXCPU, on which the
# game saves) a while before the kill. A start under a limit that leaves no
# room for the warning is refused, naming a figure under which the game does
# start; a limit lowered on the running game is looked at again at its next
# turn: the soft limit is lowered below the hard one, and where no warning
# could come in time any more the game saves and ends at once. The game
# waits for keys all along, so no test here burns processor time.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"
command -v prlimit >/dev/null || e2e_skip "prlimit is missing"

e2e_save_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"
launchers="$(mktemp -d)"
trap 'e2e_stop; rm -rf "$launchers"' EXIT

# A launcher that starts the game under ulimit -t with the figure given
# (which sets the soft and the hard limit alike).
write_launcher() {
  printf '#!/bin/sh\nulimit -t %s || exit 9\nexec ./skarn "$@"\n' "$1" >"$launchers/t$1"
  chmod 755 "$launchers/t$1"
}

# The soft or hard limit on processor time of the process, in seconds.
cpu_limit() {
  prlimit --pid "$1" --cpu --raw --noheadings -o "$2" | tr -d ' '
}

# Under ulimit -t 1 no warning can come before the kill: refused, in lines
# of 80 columns, with nothing else done.
write_launcher 1
said="$(cd "$fresh" && "$launchers/t1" </dev/null 2>&1 >/dev/null)" && status=0 || status=$?
[ "$status" = 1 ] || { echo "a start under ulimit -t 1 ended with status $status, expected 1" >&2; exit 1; }
expected="The game needs time to save before its limit on processor time: raise ulimit -t
to 10 or more (bash's ulimit -t sets the hard limit too, so do it in a new
terminal)."
[ "$said" = "$expected" ] || { printf 'a start under ulimit -t 1 said:\n%s\n' "$said" >&2; exit 1; }

# The figure it gives is enough: the title menu shows, the warning 5
# seconds before the kill.
write_launcher 10
E2E_GAME="$launchers/t10" e2e_start "$fresh" 80 25
trap 'e2e_stop; rm -rf "$launchers"' EXIT
e2e_wait_for "Welcome to the Skarn Hollows!"
pid="$(e2e_game_pid)"
[ "$(cpu_limit "$pid" SOFT)/$(cpu_limit "$pid" HARD)" = 5/10 ] ||
  { echo "under ulimit -t 10 the limits are $(cpu_limit "$pid" SOFT)/$(cpu_limit "$pid" HARD)" >&2; exit 1; }
e2e_stop_session

# Loads Tess from the title menu; GAME_PID is the game, TURNS her turns.
load_tess() {
  e2e_load_from_title "$fresh" Tess "DL: 1 T:"
  GAME_PID="$(e2e_game_pid)"
  [ -n "$GAME_PID" ] || { echo "the game's process was not found" >&2; exit 1; }
  TURNS="$(e2e_turns)"
}

# Fails unless the game ended with status 1, saved and with the terminal's
# modes as before.
expect_saved() {
  local what="$1" status
  status="$(e2e_exit_status)"
  [ "$status" = 1 ] || { echo "$what: exit status $status, expected 1" >&2; e2e_screen >&2; exit 1; }
  e2e_expect_terminal_restored || { echo "after $what" >&2; exit 1; }
  e2e_expect_file "$fresh/Tess.shd" || { echo "$what saved nothing" >&2; exit 1; }
  e2e_stop_session
}

# Soft and hard set alike on the running game: its next turn moves the
# warning 5 seconds before the kill, and the warning saves.
load_tess
prlimit --pid "$GAME_PID" --cpu=600:600
e2e_keys 5
e2e_wait_for "T: $((TURNS + 1))"
[ "$(cpu_limit "$GAME_PID" SOFT)" = 595 ] ||
  { echo "a turn left the soft limit at $(cpu_limit "$GAME_PID" SOFT)" >&2; exit 1; }
kill -s XCPU "$GAME_PID"
expect_saved "the warning"

# A hard limit less than a second above the time the game has used: no
# warning can come before the kill, and the next turn saves and ends.
load_tess
used_ticks="$(e2e_cpu_ticks "$GAME_PID")"
hard=$((used_ticks / $(getconf CLK_TCK) + 1))
prlimit --pid "$GAME_PID" --cpu="$hard:$hard"
e2e_keys 5
expect_saved "a hard limit of $hard seconds"
