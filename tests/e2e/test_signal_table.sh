#!/usr/bin/env bash
# Every signal the game can be sent and can catch, 1 to SIGRTMAX, sent to
# the real game on its map after a load from the title menu (which removes
# the save: the game in memory is then the only copy). Those that save and
# end leave the save on disk: the terminate signals, the real-time ones, and
# the crash signals, which another process sends here with kill and with
# sigqueue (a fault of the game's own is a crash: tests/core/
# terminal_curses_test.cpp). Those ignored or left alone, and a stop by the
# terminal's background signals followed by a continuation, leave the game
# playing, and it saves with 'S' 'y' afterwards. Each way the terminal's
# modes are as they were before the game. docs/signals.md holds the table.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_save_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"

# Loads Tess from the title menu of the folder, up to her map; GAME_PID is
# the game.
load_tess() {
  local folder="$1"
  e2e_load_from_title "$folder" Tess "DL: 1 T:"
  e2e_expect_no_file "$folder/Tess.shd"
  GAME_PID="$(e2e_game_pid)"
  [ -n "$GAME_PID" ] || { echo "the game's process was not found" >&2; exit 1; }
}

# Fails unless the game ended with the status given, the terminal's modes
# as before; closes the session.
expect_ended() {
  local what="$1" expected="$2" status
  status="$(e2e_exit_status)"
  [ "$status" = "$expected" ] || { echo "$what: exit status $status, expected $expected" >&2; e2e_screen >&2; exit 1; }
  e2e_expect_terminal_restored || { echo "after $what" >&2; exit 1; }
  e2e_stop_session
}

# Those that save and end, each in a game of its own (signal_walk.py runs
# them on pseudo-terminals of their own, a few at a time, far more cheaply
# than a tmux session each).
crash_signals="ILL TRAP ABRT BUS FPE SEGV SYS"
rtmin="$(kill -l RTMIN)"
rtmax="$(kill -l RTMAX)"
specs=()
for signal in HUP USR1 USR2 TERM XCPU PWR $crash_signals $(seq "$rtmin" "$rtmax"); do specs+=("kill:$signal"); done
for signal in $crash_signals; do specs+=("queue:$signal"); done
python3 "$here/signal_walk.py" "$fresh" "${specs[@]}" || { echo "a signal that saves and ends did not" >&2; exit 1; }

load_tess "$fresh"
turns="$(e2e_turns)"
# 32 and 33 lie below SIGRTMIN: the C library keeps them for itself.
for signal in INT QUIT PIPE ALRM STKFLT CHLD CONT URG XFSZ VTALRM PROF WINCH IO $(seq 32 $((rtmin - 1))); do
  if [[ "$signal" =~ ^[0-9]+$ ]]; then kill -"$signal" "$GAME_PID"; else kill -s "$signal" "$GAME_PID"; fi
done
# The terminal's background signals stop the game until it is continued; a
# game whose process group no shell controls (as here) is not stopped, the
# kernel drops them. Either way it goes on.
for signal in TTIN TTOU; do
  kill -s "$signal" "$GAME_PID"
  sleep 0.2
  kill -s CONT "$GAME_PID"
done
sleep 0.5
[ ! -s "$E2E_STATUS_FILE" ] || { echo "a signal the game ignores ended it" >&2; exit 1; }
e2e_keys 5
e2e_wait_for "T: $((turns + 1))"
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_keys y
expect_ended "the ignored signals" 1
e2e_expect_file "$fresh/Tess.shd"
