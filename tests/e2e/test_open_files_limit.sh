#!/usr/bin/env bash
# Under a limit on open files (ulimit -n) from 3 to 8, in a personal install
# and in one for a game group, every refusal for want of descriptors names
# the limit and the figure to raise it to: at the start, at a title-menu
# load, at a new game's save. Under the figure the same steps go through:
# the load, the save and a hang-up's save. Under 3 descriptors the system's
# loader cannot load the game's libraries, nor those of the launcher's env:
# its own words, which no code of the game's can change. The group install
# needs root, useradd and runuser; without them only the personal one is
# swept.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$(cd "$1" && pwd)"
build_dir="$(e2e_build_folder "$game_dir")"

faults=0
fault() {
  echo "$1" >&2
  faults=1
}

advice="raise ulimit -n to 64 or more"
limiter="$(mktemp)"
printf '#!/bin/sh\nulimit -n "$1"\nshift\nexec "$@"\n' >"$limiter"
chmod 755 "$limiter"

# The screen's text with its rows joined, as the words run on.
flat_screen() {
  e2e_screen | tr -s ' \n' ' '
}

# Waits until one of the texts is on the screen and prints it.
first_seen() {
  local text
  for _ in $(seq 1 100); do
    for text in "$@"; do
      if flat_screen | grep -qF -- "$text"; then
        echo "$text"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "none"
}

# Fails where the screen says a descriptor was wanting without the limit and
# its figure.
expect_advice_with_want() {
  local where="$1" said
  said="$(flat_screen)"
  grep -qF "Too many open files" <<<"$said" || return 0
  grep -qF -- "$advice" <<<"$said" || fault "$where: a want of descriptors without \"$advice\": $said"
}

# Waits until the save is written or its failure shown, and prints which.
save_outcome() {
  local save="$1"
  for _ in $(seq 1 100); do
    if flat_screen | grep -qF "Saving failed, so the game goes on."; then echo failed; return 0; fi
    if [ -e "$save" ]; then echo saved; return 0; fi
    sleep 0.1
  done
  echo none
}

# Sweeps the limits with the game started by the command given (the runner,
# which takes the limit, then the game), in the folder given, whose saves
# are in the folder given; Keep is a save there to load from the title menu.
sweep() {
  local install="$1" runner="$2" game="$3" folder="$4" saves="$5"
  local n outcome pid
  for n in 3 4 5 6 7 8 64; do
    local where="$install, ulimit -n $n"
    cp -p "$saves/Keep.kept" "$saves/Keep.shd"
    E2E_GAME="$runner $n $game" e2e_start "$folder" 80 25
    outcome="$(first_seen "Welcome to the Skarn Hollows!" "error while loading shared libraries" "Too many open files")"
    case "$outcome" in
      "error while loading shared libraries")
        [ "$n" -le 3 ] || fault "$where: the loader could not load the game: $(flat_screen)"
        e2e_stop_session
        continue
        ;;
      "Too many open files")
        sleep 0.3
        expect_advice_with_want "$where, the start"
        [ "$n" -lt 64 ] || fault "$where: the start was refused under the figure advised"
        e2e_stop_session
        continue
        ;;
      none)
        fault "$where: neither the title menu nor a refusal came up: $(flat_screen)"
        e2e_stop_session
        continue
        ;;
    esac
    # A title-menu load of Keep: refused naming the limit, or loaded and then
    # hung up, which saves it.
    e2e_keys 2
    e2e_wait_for "What is the name of the saved character?" >/dev/null
    e2e_type Keep
    e2e_keys Enter
    outcome="$(first_seen "The file is left untouched" "T: ")"
    if [ "$outcome" = "The file is left untouched" ]; then
      expect_advice_with_want "$where, the load"
      [ "$n" -lt 64 ] || fault "$where: the load was refused under the figure advised: $(flat_screen)"
      e2e_keys Enter
      e2e_wait_for "Welcome to the Skarn Hollows!" >/dev/null
    elif [ "$outcome" = "T: " ]; then
      pid="$(e2e_game_pid)"
      kill -HUP "$pid"
      e2e_expect_gone_soon "$pid" 50 || fault "$where: the hang-up did not end the game"
      [ -e "$saves/Keep.shd" ] || fault "$where: the hang-up did not save the game loaded"
      e2e_stop_session
      E2E_GAME="$runner $n $game" e2e_start "$folder" 80 25
      e2e_wait_for "Welcome to the Skarn Hollows!" >/dev/null
    else
      fault "$where: the load neither went through nor was refused: $(flat_screen)"
    fi
    # A new game: its name refused for want of a descriptor to look for its
    # save with, or its save goes through, or says what to raise.
    e2e_keys 1
    e2e_wait_for "Are you a battle-hardened veteran?" >/dev/null
    e2e_choose "$E2E_DWARF_WARRIOR"
    e2e_wait_for "What is your name?" >/dev/null
    e2e_type "New$n"
    e2e_keys Enter
    outcome="$(first_seen "Too many open files" "This seems to be your first time playing" "Good luck in the depths.")"
    if [ "$outcome" = "Too many open files" ]; then
      sleep 0.2
      expect_advice_with_want "$where, a new game's name"
      [ "$n" -lt 64 ] || fault "$where: a name was refused under the figure advised: $(flat_screen)"
      e2e_stop_session
      continue
    fi
    e2e_answer_first_run_tutorial
    e2e_keys S
    e2e_wait_for "Do you want to save (and quit) the game? (y/n)" >/dev/null
    e2e_keys y
    outcome="$(save_outcome "$saves/New$n.shd")"
    if [ "$outcome" = failed ]; then
      sleep 0.2
      expect_advice_with_want "$where, a new game's save"
      [ "$n" -lt 64 ] || fault "$where: a save failed under the figure advised: $(flat_screen)"
    elif [ "$outcome" != saved ]; then
      fault "$where: a new game's save neither failed nor was written"
    fi
    e2e_stop_session
  done
}

# --- The personal install: a copy of the game folder.
e2e_fresh_game_dir "$game_dir"
personal="$E2E_FRESH_DIR"
e2e_start "$personal" 80 25
e2e_create_character "$E2E_DWARF_WARRIOR" Keep
e2e_wait_for "Good luck in the depths." >/dev/null
e2e_save_and_quit
cp -p "$personal/Keep.shd" "$personal/Keep.kept"
sweep personal "$limiter" ./skarn "$personal" "$personal"

# --- The install for a game group, played by a user outside the group.
if [ "$(id -u)" != 0 ]; then
  rm -f "$limiter"
  [ "$faults" = 0 ] || exit 1
  e2e_skip "the game-group install is not swept: it needs root"
fi
e2e_make_two_users
e2e_make_a_game_group
e2e_at_exit rm -f "$limiter"
prefix="$E2E_SHARED"
e2e_install_for_game_group "$build_dir" "$prefix"
saves="$prefix/skarn-hollows/Saves"
work="$(mktemp -d)"
chmod 777 "$work"
e2e_at_exit rm -rf "$work"
chmod 755 "$limiter"
player="$E2E_FIRST_PLAYER"
E2E_GAME="runuser -u $player -- $prefix/bin/skarn" e2e_start "$work" 80 25
trap e2e_two_players_cleanup EXIT
e2e_create_character "$E2E_DWARF_WARRIOR" Keep
e2e_wait_for "Good luck in the depths." >/dev/null
e2e_save_and_quit
cp -p "$saves/Keep.shd" "$saves/Keep.kept"
sweep "the game-group install" "runuser -u $player -- $limiter" "$prefix/bin/skarn" "$work" "$saves"
exit "$faults"
