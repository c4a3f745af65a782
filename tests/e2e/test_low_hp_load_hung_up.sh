#!/usr/bin/env bash
# A game loaded from the title menu is under way from its load on, also at
# the waits before its first command: the load removes the save, and closing
# the window at the "LOW HP!" warning of the first screen writes it again.
# Hung up there twice, the character still loads a third time.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_start_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"
hp="$(e2e_row 23 | sed -n 's/^HP: \([0-9]*\)\/\([0-9]*\).*/\1 \2/p')"
[ -n "$hp" ] || { echo "no hit points on the status panel" >&2; e2e_screen >&2; exit 1; }
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_keys y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; exit 1; }
e2e_stop_session

# One hit point left: the save is unpacked, the player's hit points (found
# where the panel's numbers stand in the image) set to 1 and packed again.
python3 - "$fresh/Tess.shd" $hp <<'PY'
import struct, sys

path, shown, maximum = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def unpack(data):
    out, previous, i = bytearray(), 0, 0
    while i < len(data):
        byte = data[i]
        i += 1
        out.append(byte)
        if byte == previous:
            if i == len(data):
                break
            out.extend([byte] * data[i])
            i += 1
        previous = byte
    return out

def pack(raw):
    out, previous, i = bytearray(), 0, 0
    def get():
        nonlocal i
        if i == len(raw):
            return -1
        i += 1
        return raw[i - 1]
    byte = get()
    while byte != -1:
        out.append(byte)
        if byte != previous:
            previous = byte
            byte = get()
            continue
        count, following = 0, get()
        while following == byte and count < 255:
            count += 1
            if count < 255:
                following = get()
        out.append(count)
        if count == 255:
            byte = get()
            continue
        if following == -1:
            break
        out.append(following)
        previous = following
        byte = get()
    return out

image = unpack(open(path, "rb").read())
sages = struct.unpack_from("<i", image, 4)[0]
# The version, the sages, the appearance tables and the learned skills; then
# the player's name, places, slots, counters, identified kinds, demons,
# ending, dodge and burden come before his hit points.
player = 8 + 20 * sages + 30 * 87 * 2 + 35 * 88 + 45
at = player + 15 + 5 * 4 + 19 * 4 + 4 * 4 + 250 + 5 + 1 + 4 + 1
if struct.unpack_from("<ii", image, at) != (shown, maximum):
    sys.exit("the hit points are not where the save's layout puts them")
struct.pack_into("<i", image, at, 1)
open(path, "wb").write(pack(image))
PY

load_until_warning() {
  e2e_start "$fresh" 80 25
  e2e_wait_for "Welcome to the Skarn Hollows!"
  e2e_keys 2
  e2e_wait_for "What is the name of the saved character?"
  e2e_type Tess
  e2e_keys Enter
  e2e_wait_for "LOW HP!"
}

for hang_up in 1 2; do
  load_until_warning
  pid="$(e2e_game_pid)"
  [ -n "$pid" ] || { echo "the game's process was not found" >&2; exit 1; }
  tmux kill-session -t "$E2E_SESSION"
  e2e_expect_gone_soon "$pid" 20 || { echo "at hang-up $hang_up" >&2; exit 1; }
  e2e_expect_file "$fresh/Tess.shd" || { echo "no save after hang-up $hang_up" >&2; exit 1; }
  e2e_stop_session
done

load_until_warning
e2e_wait_for "HP: 1/${hp#* }"
e2e_keys Space
e2e_quit_without_saving
