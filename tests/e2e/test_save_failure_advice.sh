#!/usr/bin/env bash
# A save that fails says what would let it through, on the screen in play
# and on standard error at the end of a hang-up. A new game under
# "ulimit -f 100" (bash sets the hard limit too): 'S' 'y' shows the failure
# and the limit to raise with its figure, from a new shell, on the message
# rows a page at a time; a hang-up then ends with the same words. The same
# with the game folder made read-only under the game, as an ordinary user
# (root ignores the bits), and on a small file system that is full (a tmpfs
# in a mount namespace of its own, which needs root: skipped, saying so,
# where it cannot be had).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$(cd "$1" && pwd)"

scratch="$(mktemp -d)"
chmod 755 "$scratch"
cleanup() {
  e2e_stop
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

faults=0
fault() {
  echo "$1" >&2
  faults=1
}

# The figure that holds any save the game loads.
figure=98304

# The text of the screen with its rows joined, as the words run on.
flat_screen() {
  e2e_screen | tr -s ' \n' ' '
}

# Saves with 'S' 'y' and waits for the failure; then checks that the words
# given stand on the screen, row by row at most 80 columns, the map's rows
# untouched, and presses space through every page.
expect_failed_save_says() {
  local where="$1"
  shift
  local map_before
  map_before="$(e2e_screen | head -19)"
  e2e_keys S
  e2e_wait_for "Do you want to save (and quit) the game? (y/n)" || { fault "$where: no save prompt"; return; }
  e2e_keys y
  e2e_wait_for "Saving failed, so the game goes on. Press space." || { fault "$where: the save did not fail"; return; }
  local seen="" text
  for _ in 1 2 3; do
    e2e_screen | grep -qF "Saving failed, so the game goes on. Press space." || break
    [ "$(e2e_screen | head -19)" = "$map_before" ] || fault "$where: the failure's lines overwrote the map"
    seen="$seen $(e2e_screen | sed -n '21,22p' | tr -s ' \n' ' ')"
    local page
    page="$(e2e_screen | sed -n '21,22p')"
    e2e_keys Space
    for _ in $(seq 1 50); do
      [ "$(e2e_screen | sed -n '21,22p')" != "$page" ] && break
      sleep 0.1
    done
  done
  seen="$(tr -s ' ' <<<"$seen")"
  for text in "$@"; do
    grep -qF -- "$text" <<<"$seen" || fault "$where: the screen did not say \"$text\": $seen"
  done
  e2e_screen | grep -qF "Saving failed" && fault "$where: the failure's lines stayed on the screen"
  return 0
}

# Hangs the game up and checks its words on standard error (in the file
# given): "Saving failed: " and the words given, in lines of 80 columns.
expect_hang_up_says() {
  local where="$1" errors="$2"
  shift 2
  local pid
  pid="$(e2e_game_pid)"
  [ -n "$pid" ] || { fault "$where: the game's process was not found"; return; }
  kill -HUP "$pid"
  e2e_expect_gone_soon "$pid" 50 || fault "$where: the hang-up did not end the game"
  local said
  said="$(tr -s ' \n' ' ' <"$errors")"
  for text in "Saving failed: " "$@"; do
    grep -qF -- "$text" <<<"$said" || fault "$where: standard error did not say \"$text\": $(cat "$errors")"
  done
  awk 'length > 80 { found = 1 } END { exit !found }' "$errors" && fault "$where: a line longer than 80 columns: $(cat "$errors")"
  return 0
}

# --- A limit on the size of files, soft and hard.
folder="$scratch/limit"
mkdir "$folder"
cp "$game_dir"/skarn "$game_dir"/*.shd "$game_dir"/Keybindings.txt "$folder"/
printf '#!/usr/bin/env bash\nulimit -f 100\nexec ./skarn "$@" 2>"%s"\n' "$scratch/limit.errors" >"$folder/limited.sh"
chmod +x "$folder/limited.sh"
E2E_GAME=./limited.sh e2e_start "$folder" 80 25
e2e_create_character "$E2E_DWARF_WARRIOR" Fz
e2e_wait_for "Good luck in the depths."
advice="The limit on the size of files is 100 KB: raise ulimit -f to $figure or more from a new shell; this shell's hard limit is lower, and it cannot raise it."
expect_failed_save_says "under ulimit -f 100" "Can't write Fz.shd.tmp: File too large" "$advice"
expect_hang_up_says "under ulimit -f 100" "$scratch/limit.errors" "Can't write Fz.shd.tmp: File too large. $advice"
e2e_stop_session

# --- A game folder made read-only under the game, as an ordinary user.
player=""
if [ "$(id -u)" = 0 ]; then
  command -v runuser >/dev/null || e2e_skip "runuser is missing, which a read-only folder needs under root"
  player=nobody
fi
folder="$scratch/readonly"
mkdir "$folder"
cp "$game_dir"/skarn "$game_dir"/*.shd "$game_dir"/Keybindings.txt "$folder"/
: >"$scratch/readonly.errors"
chmod 666 "$scratch/readonly.errors"
if [ -n "$player" ]; then
  chown -R "$player" "$folder"
  printf '#!/bin/sh\nexec runuser -u %s -- ./skarn "$@" 2>"%s"\n' "$player" "$scratch/readonly.errors" >"$scratch/as-player"
else
  printf '#!/bin/sh\nexec ./skarn "$@" 2>"%s"\n' "$scratch/readonly.errors" >"$scratch/as-player"
fi
chmod 755 "$scratch/as-player"
E2E_GAME="$scratch/as-player" e2e_start "$folder" 80 25
e2e_create_character "$E2E_DWARF_WARRIOR" Fz
e2e_wait_for "Good luck in the depths."
chmod a-w "$folder"
advice="The game needs the right to write in the folder of its saves."
expect_failed_save_says "in a read-only folder" "Can't write Fz.shd.tmp: Permission denied" "$advice"
expect_hang_up_says "in a read-only folder" "$scratch/readonly.errors" "Can't write Fz.shd.tmp: Permission denied. $advice"
e2e_stop_session
chmod u+w "$folder"

# --- A small file system that is full: a tmpfs in a mount namespace of the
# game's own, holding the data files and a filler that leaves too little room
# for a save.
if [ "$(id -u)" != 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
  e2e_skip "the full file system is not tried: a tmpfs in a mount namespace of its own needs root and unshare"
fi
folder="$scratch/full"
mkdir "$folder"
cat >"$scratch/on-full-disk" <<EOF
#!/bin/sh
mount -t tmpfs -o size=512k tmpfs "$folder" || exit 97
cp "$game_dir"/*.shd "$game_dir"/Keybindings.txt "$folder"/ || exit 98
mkdir "$folder/Mortems"
# What is left: less than a save of a new game.
head -c \$(( \$(df -k --output=avail "$folder" | tail -1) * 1024 - 65536 )) /dev/zero >"$folder/filler" 2>/dev/null
cd "$folder" && exec "$game_dir/skarn" "\$@" 2>"$scratch/full.errors"
EOF
chmod 755 "$scratch/on-full-disk"
E2E_GAME="unshare -m --propagation private $scratch/on-full-disk" e2e_start "$folder" 80 25
if ! e2e_wait_for "Welcome to the Skarn Hollows!" >/dev/null 2>&1; then
  e2e_stop_session
  [ "$faults" = 0 ] || exit 1
  e2e_skip "the full file system is not tried: a tmpfs could not be mounted here"
fi
e2e_create_character "$E2E_DWARF_WARRIOR" Fz
e2e_wait_for "Good luck in the depths."
advice="The save needs more room free on its disk."
expect_failed_save_says "on a full file system" "Can't write Fz.shd.tmp: No space left on device" "$advice"
expect_hang_up_says "on a full file system" "$scratch/full.errors" "Can't write Fz.shd.tmp: No space left on device. $advice"
e2e_stop_session

exit "$faults"
