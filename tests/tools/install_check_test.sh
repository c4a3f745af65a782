#!/usr/bin/env bash
# skarn_install_check, the install's questions to a game folder. "locks"
# names every file of the folder a lock is held on, by the kernel's lock
# table: also a second name of a held file, but not a link to one, nor a
# FIFO, a folder or a file nobody holds. "games" names every process that
# runs in the folder, with what it plays where that can be told: one
# holding a lock file of it from elsewhere, one working in a folder of it,
# one whose binary lay there (removed since), one started with "-name";
# not one that only works elsewhere. "folder" prints the game's own
# refusal of a game folder and its Saves/, nothing for a folder as a
# game-group install leaves it (that case needs root, for the owners).
#
#   tests/tools/install_check_test.sh path/to/skarn_install_check
set -euo pipefail
check=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/skarn-check.XXXXXX")
holders=()
cleanup() {
  local pid
  for pid in ${holders[@]+"${holders[@]}"}; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
failed=0

# Starts the command in the background from the folder given until the
# test ends; its process id is in $pid.
run_in() {
  local folder="$1"
  shift
  (cd "$folder" && exec "$@") </dev/null >/dev/null 2>&1 &
  pid=$!
  holders+=("$pid")
}

# Holds the lock of the file from another folder until the test ends: the
# sleep itself holds it, so that ending it lets go. Its id is in $pid.
hold() {
  (cd / && exec 9<"$1" && flock 9 && exec sleep 60) </dev/null >/dev/null 2>&1 &
  pid=$!
  holders+=("$pid")
  for _ in $(seq 1 50); do
    flock -n "$1" true || return 0
    sleep 0.1
  done
  echo "the lock of $1 was not taken" >&2
  exit 1
}

mkdir "$work/game" "$work/game/Sub"
touch "$work/game/Free.shd.lock" "$work/held" "$work/elsewhere"
hold "$work/held"
outside_holder=$pid
hold "$work/elsewhere"
hard_holder=$pid
cp /dev/null "$work/game/Ann.shd.lock"
hold "$work/game/Ann.shd.lock"
ann_holder=$pid
touch "$work/game/scores.lock"
hold "$work/game/scores.lock"
scores_holder=$pid
ln -s "$work/held" "$work/game/Link.shd.lock"
ln "$work/elsewhere" "$work/game/Hard.shd.lock"
mkfifo "$work/game/Fifo.shd.lock"
mkdir "$work/game/Folder.shd.lock"
touch "$work/game/Ann.shd"

said=$(timeout 10 "$check" locks "$work/game") || { echo "locks failed or hung (status $?)" >&2; failed=1; }
expected=$'Ann.shd.lock\nHard.shd.lock\nscores.lock'
[ "$said" = "$expected" ] || { echo "locks said '$said', expected '$expected'" >&2; failed=1; }

if "$check" locks "$work/none" >/dev/null 2>&1; then
  echo "locks of a missing folder succeeded" >&2
  failed=1
fi

# games: the holders above, and processes that work in the folder.
user=$(id -un)
run_in "$work/game/Sub" sleep 60
sub_worker=$pid
cp "$(command -v sleep)" "$work/game/skarn"
run_in / "$work/game/skarn" 60
removed_binary=$pid
for _ in $(seq 1 50); do
  [ "$(readlink "/proc/$removed_binary/exe" || true)" = "$work/game/skarn" ] && break
  sleep 0.1
done
rm "$work/game/skarn"
run_in "$work/game" sh -c 'sleep 60; :' -name Zed
named=$pid
run_in / sleep 60
elsewhere=$pid
said=$(timeout 10 "$check" games "$work/game") || { echo "games failed or hung (status $?)" >&2; failed=1; }
while IFS= read -r line; do
  grep -qFx -- "$line" <<<"$said" || { echo "games did not say '$line', but: $said" >&2; failed=1; }
done <<LINES
$user, process $ann_holder (sleep), playing Ann
$user, process $scores_holder (sleep), entering the hall of fame
$user, process $hard_holder (sleep), playing Hard
$user, process $sub_worker (sleep)
$user, process $removed_binary (skarn)
$user, process $named (sh), playing Zed
LINES
for pid in "$outside_holder" "$elsewhere"; do
  if grep -qF ", process $pid " <<<"$said"; then
    echo "games named process $pid, which works elsewhere: $said" >&2
    failed=1
  fi
done

# folder: a game folder others may change, and one without Saves/.
mkdir -m 0777 "$work/open"
chmod 0777 "$work/open"
mkdir "$work/open/Saves"
said=$("$check" folder "$work/open")
case $said in
  *"must be a folder of the game's owner that nobody else may change."*) ;;
  *) echo "folder of a folder others may change said '$said'" >&2; failed=1 ;;
esac
if [ "$(id -u)" = 0 ]; then
  mkdir -m 0755 "$work/installed"
  said=$("$check" folder "$work/installed")
  case $said in
    *"Saves"*) ;;
    *) echo "folder without Saves/ said '$said'" >&2; failed=1 ;;
  esac
  group=$(getent group nogroup >/dev/null && echo nogroup || echo daemon)
  mkdir -m 2770 "$work/installed/Saves"
  chgrp "$group" "$work/installed/Saves"
  chmod 2770 "$work/installed/Saves"
  said=$("$check" folder "$work/installed")
  [ -z "$said" ] || { echo "folder of a game-group install's layout said '$said'" >&2; failed=1; }
  chmod 2775 "$work/installed/Saves"
  said=$("$check" folder "$work/installed")
  case $said in
    *"must be the game group's alone."*) ;;
    *) echo "folder with a Saves/ others may read said '$said'" >&2; failed=1 ;;
  esac
else
  echo "the layout of a game-group install is not checked: it needs root"
fi
exit $failed
