#!/usr/bin/env bash
# In a game-group install, a player stops his own "-name" start between its
# look at the name's owner and its lock, while another player plays that
# name (a new character, so no save of it is there yet while he plays),
# and lets it go on once the other has saved and quit. His game looks at
# the name again once it holds the lock: it refuses the name as another
# player's and leaves the save as it was. The stop is made where a player
# can make it, at the start's open of Data/ inside the look, held there by
# the kernel (fanotify) until the other game has ended. Needs root, useradd
# and runuser, and fanotify; skips with a message where one is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"
build_dir="$(e2e_build_folder "$game_dir")"

e2e_make_two_users
e2e_make_a_game_group
owner="$E2E_FIRST_PLAYER"
taker="$E2E_SECOND_PLAYER"
prefix="$E2E_SHARED"
game="$prefix/skarn-hollows"
e2e_write_launcher "$owner" 022 "$prefix/bin/skarn"
e2e_write_launcher "$taker" 022 "$prefix/bin/skarn"
scratch="$(mktemp -d)"
e2e_at_exit rm -rf "$scratch"
e2e_install_for_game_group "$build_dir" "$prefix"

# The owner makes Vera and plays on, no save of hers written yet.
e2e_start_as "$owner"
e2e_create_character "$E2E_DWARF_WARRIOR" Vera
e2e_wait_for "Good luck in the depths."

# The taker's "-name Vera", held at its look.
python3 "$here/hold_folder_open.py" "$game/Data" "$(id -u "$taker")" "$scratch/held" "$scratch/release" &
holder=$!
stop_holder() { kill "$holder" 2>/dev/null || true; }
e2e_at_exit stop_holder
for _ in $(seq 1 50); do
  [ -e "$scratch/held.ready" ] && break
  kill -0 "$holder" 2>/dev/null || e2e_skip "fanotify is not available here"
  sleep 0.1
done
[ -e "$scratch/held.ready" ] || { echo "the holder did not start" >&2; exit 1; }
taker_session="skarn-e2e-$$-taker"
close_taker() { e2e_close_session "$taker_session"; }
e2e_at_exit close_taker
tmux -f /dev/null new-session -d -s "$taker_session" -x 80 -y 25 \
  "cd '$prefix' && TERM=xterm-256color '$E2E_LAUNCHERS/$taker' -name Vera 2>'$scratch/said'; echo \$? >'$scratch/status'; sleep 30"
for _ in $(seq 1 100); do
  [ -e "$scratch/held" ] && break
  sleep 0.1
done
[ -e "$scratch/held" ] || { echo "the taker's start never opened Data/" >&2; exit 1; }

# Meanwhile the owner saves Vera and quits; then the taker goes on.
e2e_save_and_quit
save_before="$(md5sum "$game/Saves/Vera.shd")"
touch "$scratch/release"
for _ in $(seq 1 100); do
  [ -e "$scratch/status" ] && break
  sleep 0.1
done
faults=0
if [ ! -e "$scratch/status" ]; then
  echo "the taker's game went on with Vera:" >&2
  tmux capture-pane -p -t "$taker_session" >&2
  faults=1
else
  [ "$(cat "$scratch/status")" = 1 ] || { echo "the taker's start ended with $(cat "$scratch/status")" >&2; faults=1; }
  [ "$(cat "$scratch/said")" = "The name Vera belongs to another player." ] ||
    { echo "the taker's start said: $(cat "$scratch/said")" >&2; faults=1; }
fi
close_taker
[ "$(md5sum "$game/Saves/Vera.shd")" = "$save_before" ] || { echo "Vera's save was changed" >&2; faults=1; }
[ "$(stat -c %U "$game/Saves/Vera.shd")" = "$owner" ] || { echo "Vera's save is no longer her owner's" >&2; faults=1; }
exit $faults
