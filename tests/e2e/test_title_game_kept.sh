#!/usr/bin/env bash
# A game loaded from the title menu whose save then fails is not lost: a
# file size or open files limit lowered on the running game, a file system
# filled after the load and a folder made read-only, each ended by a hang-up
# or a terminate request, leave the game as it was loaded at the save's name
# (or, where even that rename is refused, beside it, as the last words say),
# and it loads. A game killed outright leaves its copy out of the title
# menu's reach, and the title menu says how to put it back.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_save_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"
e2e_stop_session
cp "$fresh/Tess.shd" "$fresh/Tess.kept"

back="The game as it was loaded is back in Tess.shd."

# Fails unless the game ended with status 1 and its last words hold each
# text given.
expect_end_saying() {
  local status
  status="$(e2e_exit_status)"
  [ "$status" = 1 ] || { echo "the game ended with status $status" >&2; e2e_screen >&2; return 1; }
  local text
  for text in "$@"; do
    e2e_screen | grep -qF -- "$text" || { echo "the last words lack '$text'" >&2; e2e_screen >&2; return 1; }
  done
}

# The save in the folder is the game as it was loaded, byte for byte (it
# loaded before; the one load after an unseen end below shows it still does).
expect_loaded_game_back() {
  local dir="$1"
  e2e_expect_no_file "$dir/Tess.shd.loaded"
  cmp -s "$dir/Tess.shd" "$fresh/Tess.kept" || { echo "Tess.shd is not the game as loaded" >&2; return 1; }
  e2e_stop_session
}

# A limit lowered on the running game (prlimit's option and figure), ended
# by the signal.
for case in "fsize=1024 File too large" "nofile=3 Too many open files"; do
  read -r limit reason_a reason_b reason_c <<<"$case"
  reason="$(echo "$reason_a $reason_b $reason_c" | sed 's/ *$//')"
  for ending in HUP TERM; do
    echo "-- $limit, $ending"
    cp "$fresh/Tess.kept" "$fresh/Tess.shd"
    e2e_load_from_title "$fresh" Tess "T: "
    e2e_expect_no_file "$fresh/Tess.shd"
    e2e_expect_file "$fresh/Tess.shd.loaded"
    pid="$(e2e_game_pid)"
    prlimit --pid "$pid" "--${limit%%=*}=${limit#*=}"
    kill -"$ending" "$pid"
    expect_end_saying "Saving failed: Can't write Tess.shd.tmp: $reason" "$back"
    expect_loaded_game_back "$fresh"
  done
done

# Killed outright: the copy stays where the title menu does not load it, and
# the title menu says so; renamed as it says, it loads.
echo "-- killed"
cp "$fresh/Tess.kept" "$fresh/Tess.shd"
e2e_load_from_title "$fresh" Tess "T: "
kill -KILL "$(e2e_game_pid)"
e2e_exit_status >/dev/null
e2e_stop_session
e2e_expect_no_file "$fresh/Tess.shd"
e2e_load_from_title "$fresh" Tess "Tess.shd.loaded keeps Tess's game as the last load found it"
e2e_wait_for "Renamed to Tess.shd, it loads again."
e2e_keys Space
e2e_wait_for "Welcome to the Skarn Hollows!"
e2e_stop_session
cmp -s "$fresh/Tess.shd.loaded" "$fresh/Tess.kept" || { echo "the copy changed" >&2; exit 1; }
mv "$fresh/Tess.shd.loaded" "$fresh/Tess.shd"
e2e_load_from_title "$fresh" Tess "T: "
e2e_quit_without_saving
e2e_stop_session

# A small file system, filled by another program after the load: the save
# cannot be written, the rename back needs no room.
small="$(mktemp -d)"
if mount -t tmpfs -o size=2m tmpfs "$small" 2>/dev/null; then
  for ending in HUP TERM; do
    echo "-- a full file system, $ending"
    cp "$fresh"/items.shd "$fresh"/monsters.shd "$fresh"/floors.shd "$fresh"/Keybindings.txt "$small"/
    cp "$fresh/Tess.kept" "$small/Tess.shd"
    mkdir -p "$small/Mortems"
    E2E_GAME="$fresh/skarn" e2e_load_from_title "$small" Tess "T: "
    dd if=/dev/zero of="$small/filler" bs=64k 2>/dev/null || true
    kill -"$ending" "$(e2e_game_pid)"
    expect_end_saying "Saving failed: Can't write Tess.shd.tmp: No space left on device" "$back"
    rm -f "$small/filler"
    expect_loaded_game_back "$small"
  done
  umount "$small"
  rmdir "$small"
else
  rmdir "$small"
  echo "a full file system not tried: no tmpfs can be mounted here"
fi

# A folder made read-only after the load (by its mode, for a player who is
# not root): neither the save nor the rename back can be made, and the last
# words say where the game as loaded is.
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && command -v useradd >/dev/null; then
  echo "-- a folder made read-only"
  e2e_make_two_players "$fresh" 022
  cp "$fresh/Tess.kept" "$E2E_SHARED/Tess.shd"
  chown "$E2E_FIRST_PLAYER" "$E2E_SHARED/Tess.shd"
  E2E_GAME="$E2E_LAUNCHERS/$E2E_FIRST_PLAYER" e2e_load_from_title "$E2E_SHARED" Tess "T: "
  chmod a-w "$E2E_SHARED"
  kill -HUP "$(e2e_game_pid)"
  expect_end_saying "Saving failed: Can't write Tess.shd.tmp: Permission denied" \
    "The game as it was loaded is kept in Tess.shd.loaded: renamed to Tess.shd, it" "loads again."
  chmod 2775 "$E2E_SHARED"
  e2e_expect_no_file "$E2E_SHARED/Tess.shd"
  cmp -s "$E2E_SHARED/Tess.shd.loaded" "$fresh/Tess.kept" || { echo "the copy changed" >&2; exit 1; }
  mv "$E2E_SHARED/Tess.shd.loaded" "$E2E_SHARED/Tess.shd"
  e2e_stop_session
  E2E_GAME="$E2E_LAUNCHERS/$E2E_FIRST_PLAYER" e2e_load_from_title "$E2E_SHARED" Tess "T: "
  e2e_quit_without_saving
else
  echo "a folder made read-only not tried: it needs root to make a player"
fi
