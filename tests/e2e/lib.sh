# Helpers for the end-to-end scripts: run the real game in a tmux window of
# an exact size, send keys and read the screen.
# Usage: source lib.sh; e2e_start <game_dir> <columns> <rows> [args...]

E2E_SESSION="skarn-e2e-$$"
E2E_STATUS_FILE=""
E2E_FRESH_DIR=""
# This folder: the scripts' Python helpers (save_image.py) stand in it.
E2E_LIB_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Prints the path of a fresh copy of the game folder: the game and its data
# files only, as a new installation has them. e2e_stop removes it.
e2e_fresh_game_dir() {
  local game_dir="$1"
  E2E_FRESH_DIR="$(mktemp -d)"
  cp "$game_dir"/skarn "$game_dir"/*.shd "$game_dir"/Keybindings.txt "$E2E_FRESH_DIR"/
}

# Prints the CMake build folder that holds the game folder given, or fails
# where none does: the scripts that install the game install that build.
e2e_build_folder() {
  local build_dir
  build_dir="$(cd "$(dirname "$1")" && pwd)"
  [ -f "$build_dir/CMakeCache.txt" ] || { echo "no CMake build folder holds $1" >&2; return 1; }
  echo "$build_dir"
}

e2e_start() {
  local game_dir="$1" columns="$2" rows="$3"
  shift 3
  E2E_DIR="$(mktemp -d)"
  E2E_STATUS_FILE="$E2E_DIR/status"
  local args="$*"
  # E2E_CLOCK, when set, starts the game's clock at that moment (faketime):
  # the game seeds its dice from the clock, so the dungeon is then always
  # the same one.
  local clock=""
  if [ -n "${E2E_CLOCK:-}" ]; then
    command -v faketime >/dev/null || { echo "faketime is missing" >&2; return 1; }
    clock="faketime -f '@${E2E_CLOCK}'"
  fi
  # E2E_TERM, when set, names the terminal type the game is told it runs on.
  local term="${E2E_TERM:-xterm-256color}"
  # E2E_GAME, when set, is the command that starts the game in its folder
  # instead of ./skarn (a script that runs it as another user).
  local game="${E2E_GAME:-./skarn}"
  # The terminal's modes are kept from before and after the game, for
  # e2e_expect_terminal_restored.
  tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x "$columns" -y "$rows" \
    "cd '$game_dir' && stty -g > '$E2E_DIR/modes-before'; TERM=$term $clock $game $args; status=\$?; stty -g > '$E2E_DIR/modes-after'; echo \$status > '$E2E_STATUS_FILE'; sleep 30"
  tmux set-option -t "$E2E_SESSION" status off >/dev/null
  tmux resize-window -t "$E2E_SESSION" -x "$columns" -y "$rows" >/dev/null 2>&1 || true
  # Players made for the script go with it too, whatever started last.
  if [ -n "$E2E_FIRST_PLAYER$E2E_SECOND_PLAYER$E2E_GROUP$E2E_GAME_GROUP" ]; then
    trap e2e_two_players_cleanup EXIT
  else
    trap e2e_stop EXIT
  fi
}

e2e_stop() {
  e2e_stop_session
  if [ -n "$E2E_FRESH_DIR" ]; then rm -rf "$E2E_FRESH_DIR"; fi
}

# Ends the session of e2e_start but keeps the fresh game folder, so that a
# second e2e_start runs the game again in it (a saved game resumed).
e2e_stop_session() {
  e2e_close_session "$E2E_SESSION"
  [ -n "${E2E_DIR:-}" ] && rm -rf "$E2E_DIR"
  E2E_DIR=""
}

# Closes a tmux session and waits (at most about 5 seconds) until the game it
# ran has ended. Closing the window hangs the game up, and a game under way
# saves itself on the way out: its folder must not be removed before that.
e2e_close_session() {
  local session="$1" pid
  pid="$(e2e_game_pid "$session" 2>/dev/null || true)"
  tmux kill-session -t "$session" >/dev/null 2>&1 || true
  [ -n "$pid" ] || return 0
  for _ in $(seq 1 50); do
    if [ ! -e "/proc/$pid" ] || [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" = "Z" ]; then return 0; fi
    sleep 0.1
  done
}

e2e_screen() {
  tmux capture-pane -p -t "$E2E_SESSION"
}

# The text of one row (0-based), as captured.
e2e_row() {
  e2e_screen | sed -n "$(($1 + 1))p"
}

e2e_keys() {
  tmux send-keys -t "$E2E_SESSION" "$@"
}

# Waits until the text appears on screen (at most about 10 seconds).
e2e_wait_for() {
  local text="$1"
  for _ in $(seq 1 100); do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $text" >&2
  e2e_screen >&2
  return 1
}

# Waits until rows first to last (0-based) read exactly as the text given,
# one line per row (at most about 5 seconds); a screen is drawn a piece at a
# time, so one look may catch it half drawn.
e2e_wait_for_rows() {
  local first="$1" last="$2" text="$3"
  for _ in $(seq 1 50); do
    [ "$(e2e_screen | sed -n "$((first + 1)),$((last + 1))p")" = "$text" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the text has left the screen (at most about 5 seconds); fails
# with the message given when it stays.
e2e_wait_gone() {
  local text="$1" message="$2"
  for _ in $(seq 1 50); do
    e2e_screen | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  echo "$message" >&2
  return 1
}

# Quits without saving and fails unless the game ends with status 1.
e2e_quit_without_saving() {
  e2e_keys X
  e2e_wait_for "Do you really want to quit without saving? (Y/n)"
  e2e_keys Y
  local status
  status="$(e2e_exit_status)"
  [ "$status" = "1" ] || { echo "exit status $status, expected 1" >&2; return 1; }
}

# Waits for the game to exit and prints its status.
e2e_exit_status() {
  for _ in $(seq 1 100); do
    if [ -s "$E2E_STATUS_FILE" ]; then cat "$E2E_STATUS_FILE"; return 0; fi
    sleep 0.1
  done
  echo "timeout"
}

# Prints "column row" of the first '@' on the map rows 0-18; nothing when
# there is none.
e2e_player_at() {
  e2e_screen | head -19 | awk '{ i = index($0, "@"); if (i > 0) { print i - 1, NR - 1; exit } }'
}

# The turn count "T: n" of the status panel on row 24.
e2e_turns() {
  e2e_row 24 | sed -n 's/.*T: \([0-9]*\).*/\1/p'
}

# Fails unless the game folder holds the file.
e2e_expect_file() {
  [ -e "$1" ] || { echo "missing: $1" >&2; return 1; }
}

# Fails when the game folder holds the file.
e2e_expect_no_file() {
  [ ! -e "$1" ] || { echo "left behind: $1" >&2; return 1; }
}

# Fails unless the text stands at the column of the row.
e2e_expect_at() {
  local column="$1" row="$2" text="$3"
  local line
  line="$(e2e_row "$row")"
  if [ "${line:$column:${#text}}" != "$text" ]; then
    echo "expected '$text' at ($column,$row), row is: '$line'" >&2
    return 1
  fi
}

# After e2e_exit_status: fails unless the game left the terminal's modes
# (echo, line editing, signals) as it found them.
e2e_expect_terminal_restored() {
  if ! cmp -s "$E2E_DIR/modes-before" "$E2E_DIR/modes-after"; then
    echo "the terminal's modes changed: $(cat "$E2E_DIR/modes-before") -> $(cat "$E2E_DIR/modes-after")" >&2
    return 1
  fi
}

# The process id of the game started by e2e_start, or of the one in the
# session named (the pane's shell started it, itself or through a launcher
# that runs it as another user); empty when it is not running.
e2e_game_pid() {
  local session="${1:-$E2E_SESSION}" shell_pid
  shell_pid="$(tmux display-message -p -t "$session" '#{pane_pid}')"
  ps -e -o pid=,ppid=,comm= | awk -v shell="$shell_pid" '
    { parent[$1] = $2; name[$1] = $3 }
    END {
      for (pid in name) {
        if (name[pid] != "skarn") continue
        for (up = parent[pid]; up != "" && up > 1; up = parent[up])
          if (up == shell) { print pid; exit }
      }
    }'
}

# The processor time a process has used so far, in clock ticks.
e2e_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

# Waits until the process is gone, at most the given tenths of a second,
# and fails when it is still there or when it used more than a tenth of a
# second of processor time while it was going (a wait that spins).
e2e_expect_gone_soon() {
  local pid="$1" tenths="$2"
  local start
  start="$(e2e_cpu_ticks "$pid")"
  local limit=$(( $(getconf CLK_TCK) / 10 ))
  for _ in $(seq 1 "$tenths"); do
    if [ ! -e "/proc/$pid" ] || [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" = "Z" ]; then return 0; fi
    local now
    now="$(e2e_cpu_ticks "$pid")"
    if [ $(( now - start )) -gt "$limit" ]; then
      echo "the game spins on the processor while it should be ending" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "the game is still running after $tenths tenths of a second" >&2
  return 1
}

# Starts a named player's new game in the given game folder, makes him a
# dwarf warrior and waits for the greeting.
e2e_start_named() {
  local folder="$1" name="$2"
  e2e_start "$folder" 80 25 -name "$name"
  e2e_wait_for "Are you a battle-hardened veteran?"
  e2e_choose "$E2E_DWARF_WARRIOR"
  e2e_wait_for "Good luck in the depths."
}

# Starts a named player's new game in a fresh copy of the game folder and
# brings up a screen that waits for a key (e2e_open_a_waiting_screen); the
# game's process id is then in E2E_GAME_PID.
e2e_start_named_and_wait() {
  local game_dir="$1" name="$2"
  e2e_fresh_game_dir "$game_dir"
  e2e_start_named "$E2E_FRESH_DIR" "$name"
  e2e_open_a_waiting_screen
  E2E_GAME_PID="$(e2e_game_pid)"
  [ -n "$E2E_GAME_PID" ] || { echo "the game's process was not found" >&2; return 1; }
}

# Opens the quick-move prompt, or, where a monster close by refuses the
# quick move, the message history: either way a screen that waits for a key.
e2e_open_a_waiting_screen() {
  e2e_keys w
  for _ in $(seq 1 50); do
    if e2e_screen | grep -qF "Quick move to which direction?"; then return 0; fi
    if e2e_screen | grep -qF "You can't do that while there are monsters that close!"; then
      e2e_keys m
      e2e_wait_for "Message Buffer"
      return 0
    fi
    sleep 0.1
  done
  echo "no waiting screen came up" >&2
  return 1
}

# The creation keys of two characters at the main entrance: start mode, a
# specific character, race, training, weaponry and bonus attribute.
E2E_DWARF_WARRIOR="111112"  # two-handed weapon, vitality
E2E_HUMAN_RANGER="112222"   # one-handed weapon and bow, vitality

# Sends each character of the text as one key.
e2e_type() {
  local text="$1" i
  for ((i = 0; i < ${#text}; i++)); do e2e_keys -l "${text:i:1}"; done
}

# Answers screens that take one key each, such as the creation screens. A
# screen that makes a choice for good throws away the keys typed before it
# shows, so each key goes only once the screen has changed after the one
# before (at most about 5 seconds each).
e2e_choose() {
  local keys="$1" i before
  for ((i = 0; i < ${#keys}; i++)); do
    before="$(e2e_screen)"
    e2e_keys -l "${keys:i:1}"
    for _ in $(seq 1 100); do
      [ "$(e2e_screen)" != "$before" ] && break
      sleep 0.05
    done
  done
}

# Answers the title menu's new adventure, the creation screens with the
# keys given and the name screen with the name; in a folder without
# "Mortems" then reads the three pages of the first-run tutorial.
e2e_create_character() {
  local creation="$1" name="$2"
  e2e_wait_for "Welcome to the Skarn Hollows!"
  e2e_keys 1
  e2e_wait_for "Are you a battle-hardened veteran?"
  e2e_choose "$creation"
  e2e_wait_for "What is your name?"
  e2e_type "$name"
  e2e_keys Enter
  e2e_answer_first_run_tutorial
}

# When the first-run tutorial comes up, reads its three pages.
e2e_answer_first_run_tutorial() {
  for _ in $(seq 1 100); do
    if e2e_screen | grep -qF "Good luck in the depths."; then return 0; fi
    if e2e_screen | grep -qF "This seems to be your first time playing"; then
      e2e_keys 1
      e2e_wait_for "press '2' to continue"
      e2e_keys 2
      e2e_wait_for "press '3' to start playing."
      e2e_keys 3
      return 0
    fi
    sleep 0.1
  done
  echo "neither the tutorial nor the map came up" >&2
  e2e_screen >&2
  return 1
}

# Starts a normal game in a fresh copy of the game folder and creates the
# character of the creation keys, named as given (default "Tess"), up to
# the greeting on the map.
e2e_start_new_game() {
  local game_dir="$1" creation="${2:-$E2E_DWARF_WARRIOR}" name="${3:-Tess}"
  e2e_fresh_game_dir "$game_dir"
  e2e_start "$E2E_FRESH_DIR" 80 25
  e2e_create_character "$creation" "$name"
  e2e_wait_for "Good luck in the depths."
}

# Creates Tess in a fresh copy of the game folder (E2E_FRESH_DIR) and saves
# her on the map; E2E_SAVED_HP holds her hit points as the panel showed them
# ("12 23").
e2e_save_new_game() {
  e2e_start_new_game "$1"
  E2E_SAVED_HP="$(e2e_panel_hit_points)"
  [ -n "$E2E_SAVED_HP" ] || { echo "no hit points on the status panel" >&2; e2e_screen >&2; return 1; }
  e2e_save_and_quit
}

# As e2e_save_new_game, with the last demon slain in the save: Tess stands
# on the up stairs of the top floor, so her next step up wins the game.
e2e_save_a_step_from_victory() {
  e2e_save_new_game "$1"
  python3 - "$E2E_LIB_DIR" "$E2E_FRESH_DIR/Tess.shd" <<'PY'
import sys

sys.path.insert(0, sys.argv[1])
import save_image

path = sys.argv[2]
image = save_image.unpack(open(path, "rb").read())
demons = save_image.player_offset(image) + 377
if image[demons:demons + 5] != bytearray(5):
    sys.exit("the slain demons are not where the save's layout puts them")
image[demons + 4] = 1
open(path, "wb").write(save_image.pack(image))
PY
}

# The hit points on the status panel, now and at most: "12 23".
e2e_panel_hit_points() {
  e2e_row 23 | sed -n 's/^HP: \([0-9]*\)\/\([0-9]*\).*/\1 \2/p'
}

# Saves the game on screen with 'S' and 'y', expects the program to end
# with status 1 and closes its session.
e2e_save_and_quit() {
  e2e_keys S
  e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
  e2e_keys y
  local status
  status="$(e2e_exit_status)"
  [ "$status" = "1" ] || { echo "saving ended the game with status $status, expected 1" >&2; return 1; }
  e2e_stop_session
}

# Leaves the saved character at one hit point: the save is unpacked, his hit
# points (checked against the panel's "now at most" given) set to 1 and the
# save packed again.
e2e_save_at_one_hit_point() {
  local save="$1" shown="$2"
  python3 - "$E2E_LIB_DIR" "$save" $shown <<'PY'
import sys

sys.path.insert(0, sys.argv[1])
from save_image import read_image_showing, set_player_field, write_image

path, shown, maximum = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
image = read_image_showing(path, shown, maximum)
set_player_field(image, "hitPoints", 1)
write_image(path, image)
PY
}

# Starts the game in the folder and loads the saved character of that name
# from the title menu, up to the text given.
e2e_load_from_title() {
  local dir="$1" name="$2" until="$3"
  e2e_start "$dir" 80 25
  e2e_wait_for "Welcome to the Skarn Hollows!"
  e2e_keys 2
  e2e_wait_for "What is the name of the saved character?"
  e2e_type "$name"
  e2e_keys Enter
  e2e_wait_for "$until"
}

# Two players who are Unix users of their own group, for the scripts that
# run the game as other users. e2e_make_two_users makes them (skipping the
# script with a message where it cannot: not root, a tool missing or
# failing); e2e_make_two_players then gives them a shared game folder, and
# e2e_make_a_game_group a group of the game's that neither is in. They set:
#   E2E_FIRST_PLAYER, E2E_SECOND_PLAYER  the two users
#   E2E_GROUP                            their group
#   E2E_GAME_GROUP                       the game's group
#   E2E_SHARED                           the shared game folder, or the
#                                        folder a game is installed into
#   E2E_LAUNCHERS                        one launcher a player, named after him
# Everything is taken away again when the script exits; e2e_at_exit adds a
# command to run before that (a session to close, a folder to remove).
E2E_FIRST_PLAYER=""
E2E_SECOND_PLAYER=""
E2E_GROUP=""
E2E_GAME_GROUP=""
E2E_SHARED=""
E2E_LAUNCHERS=""
E2E_AT_EXIT=()

# Ends the script as skipped, with the reason.
e2e_skip() {
  echo "skipped: $1"
  exit 0
}

# Runs the command, with its arguments, when the script exits, before the
# two players and their folder go: a game still running as one of them
# must end before he can be removed.
e2e_at_exit() {
  E2E_AT_EXIT+=("$(printf '%q ' "$@")")
}

e2e_two_players_cleanup() {
  e2e_stop
  local command
  for command in ${E2E_AT_EXIT[@]+"${E2E_AT_EXIT[@]}"}; do eval "$command" || true; done
  local player
  for player in "$E2E_FIRST_PLAYER" "$E2E_SECOND_PLAYER"; do
    [ -n "$player" ] || continue
    # A game of his may still be on its way out: userdel refuses a user
    # whose process runs.
    for _ in $(seq 1 20); do
      userdel "$player" >/dev/null 2>&1 && break
      pkill -KILL -u "$player" >/dev/null 2>&1 || true
      sleep 0.1
    done
  done
  [ -n "$E2E_GROUP" ] && { groupdel "$E2E_GROUP" >/dev/null 2>&1 || true; }
  [ -n "$E2E_GAME_GROUP" ] && { groupdel "$E2E_GAME_GROUP" >/dev/null 2>&1 || true; }
  [ -n "$E2E_SHARED" ] && rm -rf "$E2E_SHARED"
  [ -n "$E2E_LAUNCHERS" ] && rm -rf "$E2E_LAUNCHERS"
  return 0
}

# Makes the two players and their group, and the folder of their launchers.
e2e_make_two_users() {
  local tool
  [ "$(id -u)" = 0 ] || e2e_skip "making two players needs root"
  for tool in groupadd useradd userdel groupdel runuser; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is missing"
  done
  trap e2e_two_players_cleanup EXIT
  E2E_GROUP="skarn$$g"
  groupadd "$E2E_GROUP" >/dev/null 2>&1 || { E2E_GROUP=""; e2e_skip "groupadd failed"; }
  E2E_FIRST_PLAYER="skarn$$a"
  useradd -M -N -g "$E2E_GROUP" -s /bin/sh "$E2E_FIRST_PLAYER" >/dev/null 2>&1 ||
    { E2E_FIRST_PLAYER=""; e2e_skip "useradd failed"; }
  E2E_SECOND_PLAYER="skarn$$b"
  useradd -M -N -g "$E2E_GROUP" -s /bin/sh "$E2E_SECOND_PLAYER" >/dev/null 2>&1 ||
    { E2E_SECOND_PLAYER=""; e2e_skip "useradd failed"; }
  E2E_LAUNCHERS="$(mktemp -d)"
}

# Makes the two players, and the shared folder with a copy of the game
# folder given, as a personal install shared by players who trust each
# other: group-writable, new files keep the group, no sticky bit (so a
# player may remove and rename another's files in it, as the game's own
# renames need). Each player gets a launcher that runs the game as him with
# the umask given.
e2e_make_two_players() {
  local game_dir="$1" umask="$2"
  e2e_make_two_users
  E2E_SHARED="$(mktemp -d /tmp/skarn-shared.XXXXXX)"
  cp "$game_dir"/skarn "$game_dir"/*.shd "$game_dir"/Keybindings.txt "$E2E_SHARED"/
  chmod a+rX "$E2E_SHARED"/*
  chgrp -R "$E2E_GROUP" "$E2E_SHARED"
  chmod 2775 "$E2E_SHARED"
  e2e_write_launcher "$E2E_FIRST_PLAYER" "$umask"
  e2e_write_launcher "$E2E_SECOND_PLAYER" "$umask"
}

# Makes the game's own group, which neither player is in, and an empty
# folder (E2E_SHARED) that everybody may enter, to install the game into.
# The folder must let a set-group-ID program be one: the script is skipped
# on a file system mounted nosuid.
e2e_make_a_game_group() {
  E2E_GAME_GROUP="skarn$$s"
  groupadd "$E2E_GAME_GROUP" >/dev/null 2>&1 || { E2E_GAME_GROUP=""; e2e_skip "groupadd failed"; }
  E2E_SHARED="$(mktemp -d /tmp/skarn-prefix.XXXXXX)"
  chmod 755 "$E2E_SHARED"
  if command -v findmnt >/dev/null && findmnt -n -o OPTIONS -T "$E2E_SHARED" | tr ',' '\n' | grep -qx nosuid; then
    e2e_skip "$(dirname "$E2E_SHARED") is mounted nosuid"
  fi
}

# Writes E2E_LAUNCHERS/<user>: a command that runs the game (./skarn, or
# the command given: a path without quotes or spaces), with the arguments
# it is given, as the user and with the umask.
e2e_write_launcher() {
  local user="$1" umask="$2" game="${3:-./skarn}"
  printf '#!/bin/sh\nexec runuser -u %s -- sh -c '\''umask %s && exec %s "$@"'\'' skarn "$@"\n' \
    "$user" "$umask" "$game" > "$E2E_LAUNCHERS/$user"
  chmod 755 "$E2E_LAUNCHERS/$user"
}

# Installs the game of the build folder into the prefix for the game group
# of e2e_make_a_game_group; where the install fails, prints what it said
# and ends the script.
e2e_install_for_game_group() {
  local build_dir="$1" prefix="$2" log
  log="$(mktemp)"
  if ! SKARN_GAME_GROUP="$E2E_GAME_GROUP" cmake --install "$build_dir" --prefix "$prefix" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

# Starts the game as the player in the shared folder, in tmux (80x25).
e2e_start_as() {
  local user="$1"
  shift
  E2E_GAME="$E2E_LAUNCHERS/$user" e2e_start "$E2E_SHARED" 80 25 "$@"
  # e2e_start's own trap only ends the session; the players must go too.
  trap e2e_two_players_cleanup EXIT
}
