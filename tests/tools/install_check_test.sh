#!/usr/bin/env bash
# skarn_install_check, the install's questions to a game folder. "locks"
# names every file of the folder a lock is held on, by the kernel's lock
# table: also a second name of a held file, but not a link to one, nor a
# FIFO, a folder or a file nobody holds. "games" names every process that
# runs in the folder, with what it plays where that can be told: one
# holding a lock file of it from elsewhere, one working in a folder of it,
# one whose binary lay there (removed since), one started with "-name";
# not one that only works elsewhere, nor in a folder beside it whose name
# begins with its name. Both find a lock whatever devices the kernel's
# lock table writes (btrfs writes other ones than stat gives), and where
# the table leaves it out (a container's leaves out a lock whose taker
# ended or lives in another container). A lock whose holder is out of sight
# is named as held, with the process out of sight that took it; a process
# whose /proc entries may not be read is named "Out of sight", never taken
# for nothing, one that can be told to be a game on a line of its own, the
# others shortly, and none twice; a kernel thread and a process that has
# ended are no games and are not named. A name with a newline or a '|' is
# one line. Each item of "games" is broken between words into lines of 78
# columns at most, never inside a name, its lines after the first indented.
# "sight" says so in a process namespace of its own. "player-folder" says
# one thing of each file in a player's folder that the game would not read
# as it is, by its own rule (key bindings that are no plain file too,
# whoever's), and nothing of one it would. "folder" prints
# the game's own refusal of a game folder and its Saves/, nothing for a
# folder as a game-group install leaves it (that case needs root, for the
# owners).
#
# Given the game folder too, it checks that the finder's look costs no
# player his name: a start while a look holds the name's lock file for a
# moment, and starts beside the finder run in a loop, are not refused.
#
#   tests/tools/install_check_test.sh path/to/skarn_install_check [path/to/game]
set -euo pipefail
check=$(realpath "$1")
source "$(dirname "$0")/hold_lock.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/skarn-check.XXXXXX")
chmod 755 "$work"
cleanup() {
  release_all_locks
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
  lock_holders+=("$pid")
}

# The items of an answer of "games", one a line: the lines of an item after
# its first begin with blanks.
items() {
  awk '/^ / { sub(/^ +/, ""); item = item " " $0; next } NR > 1 { print item } { item = $0 } END { if (NR) print item }'
}

# Fails unless the text holds each line of standard input whole, as an
# item of its own.
expect_lines() {
  local what="$1" said line
  said=$(items <<<"$2")
  while IFS= read -r line; do
    grep -qFx -- "$line" <<<"$said" || { echo "$what did not say '$line', but: $said" >&2; failed=1; }
  done
}

mkdir "$work/game" "$work/game/Sub"
touch "$work/game/Free.shd.lock" "$work/held" "$work/elsewhere"
hold_lock "$work/held"
outside_holder=$holder
hold_lock "$work/elsewhere"
hard_holder=$holder
cp /dev/null "$work/game/Ann.shd.lock"
hold_lock "$work/game/Ann.shd.lock"
ann_holder=$holder
touch "$work/game/scores.lock"
hold_lock "$work/game/scores.lock"
scores_holder=$holder
# Names a player chose: one with a newline, one with a '|'.
touch "$work/game/"$'Ne\nw.shd.lock' "$work/game/Pi|pe.shd.lock"
# And one whose name is a long one with blanks in it.
spaced='a name with blanks that runs on past the end of a line here'
touch "$work/game/$spaced"
hold_lock "$work/game/$spaced"
spaced_holder=$holder
hold_lock "$work/game/"$'Ne\nw.shd.lock'
newline_holder=$holder
hold_lock "$work/game/Pi|pe.shd.lock"
pipe_holder=$holder
ln -s "$work/held" "$work/game/Link.shd.lock"
ln "$work/elsewhere" "$work/game/Hard.shd.lock"
mkfifo "$work/game/Fifo.shd.lock"
mkdir "$work/game/Folder.shd.lock"
touch "$work/game/Ann.shd"

# The kernel's lock table as this machine writes it, and as a file system
# writes it whose stat gives other devices (btrfs): every device of the
# table then differs from stat's; the mount table names the table's.
copy_tables() {
  sed -E 's/ [0-9a-f]+:[0-9a-f]+:([0-9]+) / 00:fff:\1 /' /proc/locks > "$work/locks-elsewhere"
  sed -E 's/^([0-9]+ [0-9]+ )[0-9]+:[0-9]+ /\10:4095 /' /proc/self/mountinfo > "$work/mounts-elsewhere"
}
copy_tables
# In a process namespace of its own (a container) the table leaves out a
# lock whose taker has ended, as every lock here: the files still tell.
# The line of a lock out of sight names its taker where the table does.
taker=' \(process [0-9]+ took it\)'
if ! grep -q " 00:fff:$(stat -c %i "$work/game/Ann.shd.lock") " "$work/locks-elsewhere"; then
  echo "the lock table shows none of the test's locks (a container's does so): the rewritten tables check the files alone"
  taker="($taker)?"
fi
# And a table that shows none of them, as a container's shows a game's of
# another container: the files tell, and the descriptors their holders.
: >"$work/locks-none"
tables=("" "SKARN_INSTALL_CHECK_LOCK_TABLE=$work/locks-elsewhere"
  "SKARN_INSTALL_CHECK_LOCK_TABLE=$work/locks-elsewhere SKARN_INSTALL_CHECK_MOUNT_TABLE=$work/mounts-elsewhere"
  "SKARN_INSTALL_CHECK_LOCK_TABLE=$work/locks-none")

expected=$'Ann.shd.lock\nHard.shd.lock\nNe?w.shd.lock\nPi|pe.shd.lock\n'"$spaced"$'\nscores.lock'
for table in "${tables[@]}"; do
  said=$(env $table timeout 10 "$check" locks "$work/game") || { echo "locks failed or hung (status $?)" >&2; failed=1; }
  [ "$said" = "$expected" ] || { echo "locks ${table:+with $table }said '$said', expected '$expected'" >&2; failed=1; }
done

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
# A folder beside it whose name begins with the game folder's.
mkdir "$work/game-old"
cp "$(command -v sleep)" "$work/game-old/skarn"
run_in "$work/game-old" sleep 60
beside=$pid
run_in / "$work/game-old/skarn" 60
beside_binary=$pid
# A lock file removed while its game holds it: only the descriptor tells.
touch "$work/game/Gone.shd.lock"
hold_lock "$work/game/Gone.shd.lock"
gone_holder=$holder
rm "$work/game/Gone.shd.lock"
for table in "${tables[@]}"; do
  said=$(env $table timeout 10 "$check" games "$work/game") || { echo "games failed or hung (status $?)" >&2; failed=1; }
  # A line runs past 78 columns only where the name it holds is that long,
  # and the name is never broken.
  long=$(awk -v name="$spaced" 'length($0) > 78 && !index($0, name)' <<<"$said")
  [ -z "$long" ] || { echo "games said lines wider than 78 columns: $long" >&2; failed=1; }
  grep -qF -- "$spaced" <<<"$said" || { echo "games broke the name '$spaced': $said" >&2; failed=1; }
  said=$(items <<<"$said")
  expect_lines "games${table:+ with $table}" "$said" <<LINES
$user, process $ann_holder (sleep), playing Ann
$user, process $scores_holder (sleep), entering the hall of fame
$user, process $hard_holder (sleep), playing Hard
$user, process $newline_holder (sleep), playing Ne?w
$user, process $pipe_holder (sleep), playing Pi|pe
$user, process $sub_worker (sleep)
$user, process $removed_binary (skarn)
$user, process $named (sh), playing Zed
$user, process $gone_holder (sleep), playing Gone
$user, process $spaced_holder (sleep), holding $spaced
LINES
  for pid in "$outside_holder" "$elsewhere" "$beside" "$beside_binary"; do
    if grep -qF ", process $pid " <<<"$said"; then
      echo "games named process $pid, which works elsewhere: $said" >&2
      failed=1
    fi
  done
  if grep -q "held by no process in sight" <<<"$said"; then
    echo "games${table:+ with $table} named a lock out of sight while each holder is in sight: $said" >&2
    failed=1
  fi
done

# Fails unless the check said, of the process given, that it is out of
# sight: on a line of its own, or counted in the line of the others with
# its user named.
expect_out_of_sight() {
  local what="$1" said="$2" pid="$3" line="$4" owner="$5"
  grep -qFx "$line" <<<"$said" && return 0
  if ! grep -qF ", process $pid " <<<"$said" &&
    grep -qE "^Out of sight: [0-9]+ other processes, of (.* )?$owner(,| and )" <<<"$said"; then
    return 0
  fi
  echo "$what did not name process $pid out of sight: $said" >&2
  failed=1
}
# A process whose working folder, binary or descriptors may not be read
# (as a container's root without CAP_SYS_PTRACE finds other users') is
# named with what could not be read, and so is a lock whose holder ended
# after sending its descriptor away.
run_in "$work/game" sleep 60
hidden_worker=$pid
touch "$work/game/Manual.txt"
hold_lock "$work/game/Manual.txt"
hidden_holder=$holder
unreadable="/proc/$hidden_worker/cwd /proc/$hidden_worker/exe /proc/$hidden_worker/fd /proc/$hidden_holder/fd"
said=$(SKARN_INSTALL_CHECK_UNREADABLE="$unreadable" timeout 10 "$check" games "$work/game" | items) ||
  { echo "games failed or hung (status $?)" >&2; failed=1; }
expect_out_of_sight "games with processes out of sight" "$said" "$hidden_worker" \
  "Out of sight: $user, process $hidden_worker (sleep): its working folder, binary and open files may not be read (Permission denied)" "$user"
expect_out_of_sight "games with processes out of sight" "$said" "$hidden_holder" \
  "Out of sight: $user, process $hidden_holder (sleep): its open files may not be read (Permission denied)" "$user"
grep -qE '^A lock on Manual.txt, held by no process in sight'"$taker"'$' \
  <<<"$said" || { echo "games did not name the lock of a holder out of sight: $said" >&2; failed=1; }
if awk '/^Out of sight: /{ out = 1; next } out { exit 1 }' <<<"$said"; then :; else
  echo "games said a line after the lines out of sight: $said" >&2
  failed=1
fi
release_lock "$hidden_holder"
release_lock "$hidden_worker"
if hold_lock_in_flight "$work/game/Manual.txt"; then
  copy_tables
  for table in "" "${tables[2]}" "${tables[3]}"; do
    said=$(env $table timeout 10 "$check" games "$work/game" | items) || { echo "games failed or hung (status $?)" >&2; failed=1; }
    [ "$table" = "${tables[3]}" ] && named_taker="" || named_taker=$taker
    grep -qE '^A lock on Manual.txt, held by no process in sight'"$named_taker"'$' \
      <<<"$said" || { echo "games${table:+ with $table} did not name the lock sent away: $said" >&2; failed=1; }
  done
else
  echo "a lock sent away is not checked: python3 is missing"
fi
# Fails where the check named a process that can be no game: a kernel
# thread (kthreadd is process 2 where the kernel's threads are in sight) or
# one that has ended; or named a process twice.
expect_no_ended_nor_kernel() {
  local what="$1" said="$2" pid twice
  for pid in "$zombie" $([ "$(cat /proc/2/comm 2>/dev/null)" = kthreadd ] && echo 2); do
    if grep -qF ", process $pid " <<<"$said"; then
      echo "$what named process $pid, which is a kernel thread or has ended: $said" >&2
      failed=1
    fi
  done
  twice=$(grep -oE ', process [0-9]+ ' <<<"$said" | sort | uniq -d)
  [ -z "$twice" ] || { echo "$what named a process twice ($twice): $said" >&2; failed=1; }
}
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  # Really out of sight: another user's check of root's process, which
  # passes over a process of root's that ended in the folder.
  run_in "$work/game" bash -c 'sleep 0 & exec sleep 60'
  zombie_parent=$pid
  zombie=
  for _ in $(seq 1 50); do
    zombie=$(pgrep -P "$zombie_parent" || true)
    [ -n "$zombie" ] && [ "$(awk '{ print $3 }' "/proc/$zombie/stat" 2>/dev/null)" = Z ] && break
    sleep 0.1
  done
  run_in "$work/game/Sub" sleep 60
  said=$(runuser -u nobody -- timeout 10 "$check" games "$work/game" | items) || { echo "nobody's games failed" >&2; failed=1; }
  expect_out_of_sight "nobody's games" "$said" "$pid" \
    "Out of sight: root, process $pid (sleep): its working folder, binary and open files may not be read (Permission denied)" root
  expect_no_ended_nor_kernel "nobody's games" "$said"
  if setpriv --inh-caps=-sys_ptrace --bounding-set=-sys_ptrace true 2>/dev/null; then
    # As a container's root finds other users' processes: without
    # CAP_SYS_PTRACE it may list their descriptors but not look at them.
    # What can be told to be a game comes first: a held lock with the
    # process that took it and holds it still, and a process started with
    # "-name"; the others follow, shortly.
    as_nobody=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
    run_in "$work/game/Sub" "${as_nobody[@]}" sleep 60
    players_game=$pid
    run_in / "${as_nobody[@]}" sh -c 'sleep 60; :' -name Kit
    named_game=$pid
    touch "$work/game/Tied.shd.lock"
    run_in / "${as_nobody[@]}" flock "$work/game/Tied.shd.lock" sleep 60
    tied_taker=$pid
    for _ in $(seq 1 50); do
      [ "$(stat -c %U "/proc/$players_game" "/proc/$named_game" "/proc/$tied_taker" 2>/dev/null | sort -u)" = nobody ] &&
        ! flock -n "$work/game/Tied.shd.lock" true && break
      sleep 0.1
    done
    said=$(setpriv --inh-caps=-sys_ptrace --bounding-set=-sys_ptrace timeout 10 "$check" games "$work/game" | items) ||
      { echo "games without CAP_SYS_PTRACE failed" >&2; failed=1; }
    expect_lines "games without CAP_SYS_PTRACE" "$said" <<LINES
A lock on Tied.shd.lock, held by no process in sight: nobody, process $tied_taker (flock) took it; its working folder, binary and open files may not be read (Permission denied)
Out of sight: nobody, process $named_game (sh), playing Kit: its working folder, binary and open files may not be read (Permission denied)
LINES
    expect_out_of_sight "games without CAP_SYS_PTRACE" "$said" "$players_game" \
      "Out of sight: nobody, process $players_game (sleep): its working folder, binary and open files may not be read (Permission denied)" nobody
    if awk -v game="process $named_game " 'index($0, game) { seen = 1 } /^Out of sight: [0-9]+ other/ { exit !seen }' <<<"$said"; then :; else
      echo "games without CAP_SYS_PTRACE named the others before the game: $said" >&2
      failed=1
    fi
    expect_no_ended_nor_kernel "games without CAP_SYS_PTRACE" "$said"
    release_lock "$tied_taker"
  else
    echo "a check without CAP_SYS_PTRACE is not made: setpriv may not drop it here"
  fi
else
  echo "a process of another user is not checked: it needs root, runuser and the user nobody"
fi

# sight: a process namespace of its own sees neither the host's processes
# nor, in the kernel's lock table, their locks; the check says so.
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  said=$(unshare --pid --fork --mount-proc "$check" sight)
  case $said in
    *"process namespace of its own"*) ;;
    *) echo "sight in a process namespace of its own said '$said'" >&2; failed=1 ;;
  esac
else
  echo "sight in a process namespace of its own is not checked: unshare may not make one here"
fi

# The finder asks a lock file with a shared lock of its own where the lock
# table may miss one (a container's, or the tests' empty one): a game's
# claim of the name waits that moment out. A lock held for good still
# refuses the name.
if [ -n "${2:-}" ]; then
  claims="$work/claims"
  mkdir "$claims"
  cp -r "$2/." "$claims"
  # Whether a start of the name Kit was refused as a name in play.
  kit_refused() {
    local said
    said=$(cd "$claims" && TERM=dumb timeout 10 ./skarn -name Kit </dev/null 2>&1 >/dev/null) || true
    [[ $said == *"Kit is already playing here."* ]]
  }
  touch "$claims/Kit.shd.lock"
  (exec flock -s "$claims/Kit.shd.lock" sh -c 'touch "$1"; sleep 0.1' sh "$work/looking") &
  lock_holders+=("$!")
  for _ in $(seq 1 500); do
    [ -e "$work/looking" ] && break
    sleep 0.01
  done
  ! kit_refused || { echo "a start of Kit was refused while a look held its lock for a moment" >&2; failed=1; }
  hold_lock "$claims/Kit.shd.lock"
  kit_refused || { echo "a start of Kit was not refused while a game held its lock" >&2; failed=1; }
  release_lock "$holder"
  (while :; do SKARN_INSTALL_CHECK_LOCK_TABLE="$work/locks-none" "$check" games "$claims" >/dev/null 2>&1; done) &
  finder=$!
  lock_holders+=("$finder")
  refused=0
  for _ in $(seq 1 300); do
    if kit_refused; then refused=$((refused + 1)); fi
  done
  release_lock "$finder"
  [ "$refused" = 0 ] || { echo "$refused of 300 starts of Kit beside the finder were refused" >&2; failed=1; }
else
  echo "the finder beside name claims is not checked: no game folder given"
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

# player-folder: one item of each file of a player's folder that the game
# would not read as it is, by its own rule (the player being the folder's
# owner): his own or root's that others may write, or whose group may and
# is not his private group alone, or that an ACL opens to another user;
# and one of another user. Nothing of a file the game reads, his private
# group's included, nor of a link of his at another name than his key
# bindings'. Each remedy, followed, leaves nothing to say: the game then
# reads the file. A user with a private group (of his
# name, his primary one, no member listed, nobody else's primary) is looked
# for on this system.
private=$(awk -F: 'NR == FNR { name[$3] = $1; members[$3] = $4; next }
                   { primaries[$4]++; user[$1] = $4 }
                   END { for (u in user) if (name[user[u]] == u && members[user[u]] == "" && primaries[user[u]] == 1) { print u; exit } }' \
  /etc/group /etc/passwd)
if [ "$(id -u)" = 0 ] && [ -n "$private" ] && id daemon >/dev/null 2>&1; then
  mkdir "$work/players"
  bindings_item() {
    echo "-- A player's own key bindings that others may change (the game passes them over): $1/Keybindings.txt of $2, mode $3 (look it over, then chmod go-w it)"
  }
  # case | owner:group | mode | an ACL letting daemon in | what is said
  while IFS='|' read -r name owner mode acl said; do
    folder="$work/players/$name"
    mkdir "$folder"
    chown "$private" "$folder"
    touch "$folder/Keybindings.txt"
    chown "$owner" "$folder/Keybindings.txt"
    chmod "$mode" "$folder/Keybindings.txt"
    if [ "$acl" = yes ] && ! python3 -c '
import os, struct, sys
entries = [(0x01, 6, 0xFFFFFFFF), (0x02, 6, int(sys.argv[2])), (0x04, 6, 0xFFFFFFFF), (0x10, 6, 0xFFFFFFFF), (0x20, 4, 0xFFFFFFFF)]
os.setxattr(sys.argv[1], "system.posix_acl_access", struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries))
' "$folder/Keybindings.txt" "$(id -u daemon)" 2>/dev/null; then
      echo "player-folder with an ACL is not checked: this file system takes none"
      continue
    fi
    case $said in
      bindings) expected=$(bindings_item "$folder" "$owner" "$mode") ;;
      another) expected="-- In a player's folder, of another user (the game refuses it): $folder/Keybindings.txt of ${owner%%:*} (remove it, or give it to $private with chown and take away the others' right to change it with chmod go-w)" ;;
      *) expected="" ;;
    esac
    answer=$("$check" player-folder "$folder") || { echo "player-folder of $name failed" >&2; failed=1; }
    [ "$(items <<<"$answer")" = "$expected" ] || { echo "player-folder of $name said '$answer', not '$expected'" >&2; failed=1; }
    long=$(awk -v name="$folder/Keybindings.txt" 'length($0) > 80 && !index($0, name)' <<<"$answer")
    [ -z "$long" ] || { echo "player-folder of $name said lines wider than 80 columns: $long" >&2; failed=1; }
    # As the item advises.
    case $said in
      another) chown "$private" "$folder/Keybindings.txt" && chmod go-w "$folder/Keybindings.txt" ;;
      bindings) chmod go-w "$folder/Keybindings.txt" ;;
    esac
    answer=$("$check" player-folder "$folder")
    [ -z "$answer" ] || { echo "player-folder of $name, its remedy followed, said '$answer'" >&2; failed=1; }
  done <<TABLE
only-his|$private:$private|644|no|-
his-private-group|$private:$private|664|no|-
roots|root:root|644|no|-
others-write|$private:$private|646|no|bindings
another-users-group|$private:daemon|664|no|bindings
private-group-and-others|$private:$private|666|no|bindings
private-group-with-an-acl|$private:$private|664|yes|bindings
roots-of-another-users-group|root:daemon|664|no|bindings
another-users|daemon:daemon|644|no|another
another-users-open-to-all|daemon:daemon|666|no|another
TABLE
  # Key bindings that are no plain file, his own or another user's: the game
  # passes them over, and the item says so whoever's they are, with a
  # remedy that never follows a link. His own that he may not read, which
  # the game refuses. Each remedy, followed, leaves nothing to say.
  printf '30 r\n' > "$work/players/good-keys"
  # case | what is put at Keybindings.txt | its owner | the remedy
  while IFS='|' read -r name what owner remedy; do
    folder="$work/players/$name"
    mkdir "$folder"
    chown "$private" "$folder"
    keys="$folder/Keybindings.txt"
    case $what in
      link) ln -s "$work/players/good-keys" "$keys" ;;
      dangling) ln -s "$work/players/gone" "$keys" ;;
      fifo) mkfifo "$keys" ;;
      socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$keys" ;;
      folder) mkdir "$keys" ;;
      unreadable) touch "$keys" && chmod 200 "$keys" ;;
    esac
    chown -h "$owner" "$keys"
    case $what in
      link | dangling) kind="a symbolic link" ;;
      fifo) kind="a FIFO" ;;
      socket) kind="a socket" ;;
      folder) kind="a folder" ;;
    esac
    if [ "$what" = unreadable ]; then
      expected="-- A player's own key bindings that he may not read (the game refuses to start): $keys of $owner, mode 200 (chmod u+r it)"
    else
      expected="-- A player's own key bindings that are no plain file (the game passes them over): $keys, $kind of $owner (remove it, or replace it with a plain file of $private's that only he may change)"
    fi
    answer=$("$check" player-folder "$folder") || { echo "player-folder of $name failed" >&2; failed=1; }
    [ "$(items <<<"$answer")" = "$expected" ] || { echo "player-folder of $name said '$answer', not '$expected'" >&2; failed=1; }
    long=$(awk -v name="$keys" 'length($0) > 80 && !index($0, name)' <<<"$answer")
    [ -z "$long" ] || { echo "player-folder of $name said lines wider than 80 columns: $long" >&2; failed=1; }
    case $remedy in
      remove) rm -rf "$keys" ;;
      replace) rm -rf "$keys" && cp "$work/players/good-keys" "$keys" && chown "$private" "$keys" && chmod 644 "$keys" ;;
      chmod) chmod u+r "$keys" ;;
    esac
    answer=$("$check" player-folder "$folder")
    [ -z "$answer" ] || { echo "player-folder of $name, its remedy followed, said '$answer'" >&2; failed=1; }
  done <<TABLE
his-link|link|$private|replace
his-dangling-link|dangling|$private|remove
his-fifo|fifo|$private|replace
his-socket|socket|$private|remove
his-folder|folder|$private|replace
roots-link|link|root|replace
another-users-link|link|daemon|replace
another-users-dangling-link|dangling|daemon|remove
another-users-fifo|fifo|daemon|replace
another-users-socket|socket|daemon|replace
another-users-folder|folder|daemon|remove
his-unreadable|unreadable|$private|chmod
TABLE
  # Another user's link at another name is to be removed: chown would give
  # away what it leads to.
  folder="$work/players/planted-link"
  mkdir "$folder"
  chown "$private" "$folder"
  ln -s /etc/shadow "$folder/notes"
  chown -h daemon "$folder/notes"
  expected="-- In a player's folder, of another user (the game refuses it): $folder/notes, a symbolic link of daemon (remove it)"
  answer=$("$check" player-folder "$folder")
  [ "$(items <<<"$answer")" = "$expected" ] || { echo "player-folder planted-link said '$answer', not '$expected'" >&2; failed=1; }
  # A file deeper in, in a folder whose name has a blank: the path is never
  # broken. A link of his is no file the game reads.
  folder="$work/players/deeper"
  mkdir -p "$folder/old notes of a player who keeps many"
  touch "$folder/old notes of a player who keeps many/a file with a long name too"
  chmod 666 "$folder/old notes of a player who keeps many/a file with a long name too"
  ln -s /etc/passwd "$folder/notes"
  chown -h -R "$private" "$folder"
  answer=$("$check" player-folder "$folder")
  path="$folder/old notes of a player who keeps many/a file with a long name too"
  expected="-- In a player's folder, his own that others may change: $path of $private:$(id -gn root), mode 666 (look it over, then chmod go-w it)"
  [ "$(items <<<"$answer")" = "$expected" ] || { echo "player-folder deeper said '$answer', not '$expected'" >&2; failed=1; }
  grep -qF -- "$path" <<<"$answer" || { echo "player-folder broke the path '$path': $answer" >&2; failed=1; }
  if "$check" player-folder "$work/players/missing" >/dev/null 2>&1; then
    echo "player-folder of a missing folder succeeded" >&2
    failed=1
  fi
else
  echo "a player's folder is not checked: it needs root, a user with a private group and the user daemon"
fi
exit $failed
