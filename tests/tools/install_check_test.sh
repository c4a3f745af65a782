#!/usr/bin/env bash
# skarn_install_check, the install's questions to a game folder. "locks"
# names the lock files a game holds and opens nothing else: a FIFO (the
# open would wait), a link (it would follow) and a second name of a file
# are passed over, and so is a lock nobody holds. "folder" prints the
# game's own refusal of a game folder and its Saves/, nothing for a folder
# as a game-group install leaves it (that case needs root, for the owners).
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

# Holds the lock of the file in the background until the test ends: the
# sleep itself holds it, so that ending it lets go.
hold() {
  (exec 9<"$1" && flock 9 && exec sleep 60) </dev/null >/dev/null 2>&1 &
  holders+=($!)
  for _ in $(seq 1 50); do
    flock -n "$1" true || return 0
    sleep 0.1
  done
  echo "the lock of $1 was not taken" >&2
  exit 1
}

mkdir "$work/game"
touch "$work/game/Free.shd.lock" "$work/held" "$work/elsewhere"
hold "$work/held"
hold "$work/elsewhere"
cp /dev/null "$work/game/Ann.shd.lock"
hold "$work/game/Ann.shd.lock"
touch "$work/game/scores.lock"
hold "$work/game/scores.lock"
ln -s "$work/held" "$work/game/Link.shd.lock"
ln "$work/elsewhere" "$work/game/Hard.shd.lock"
mkfifo "$work/game/Fifo.shd.lock"
mkdir "$work/game/Folder.shd.lock"
touch "$work/game/Ann.shd"

said=$(timeout 10 "$check" locks "$work/game") || { echo "locks failed or hung (status $?)" >&2; failed=1; }
expected=$'Ann.shd.lock\nscores.lock'
[ "$said" = "$expected" ] || { echo "locks said '$said', expected '$expected'" >&2; failed=1; }

if "$check" locks "$work/none" >/dev/null 2>&1; then
  echo "locks of a missing folder succeeded" >&2
  failed=1
fi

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
