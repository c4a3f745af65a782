# The lock holders of the install's shell tests, sourced by
# tests/tools/install_check_test.sh and tests/e2e/test_game_group_install.sh.
#
# hold_lock FILE: holds an exclusive flock(1) lock of FILE from a process
# that works in / until the test ends or release_lock ends it: the sleep
# itself holds it, so that ending it lets go. Its id is in $holder.
#
# hold_lock_in_flight FILE: takes the lock of FILE in a process that sends
# the descriptor into a socket nobody reads and ends, so that no process
# has it open. Needs python3 (returns 1 without it); release_all_locks
# ends the process that keeps the socket.
#
# release_all_locks: ends every holder still running; run it as the test
# ends.
lock_holders=()

hold_lock() {
  (cd / && exec 9<"$1" && flock 9 && exec sleep 60) </dev/null >/dev/null 2>&1 &
  holder=$!
  lock_holders+=("$holder")
  wait_until_held "$1" 50 "the lock of $1 was not taken"
}

# Waits, a tenth of a second at a time for the tries given, until the file's
# lock is held; says why and ends the script where it never is.
wait_until_held() {
  for _ in $(seq 1 "$2"); do
    flock -n "$1" true || return 0
    sleep 0.1
  done
  echo "$3" >&2
  exit 1
}

hold_lock_in_flight() {
  command -v python3 >/dev/null || return 1
  (cd / && exec python3 - "$1" <<'PY'

import fcntl, os, socket, sys, time
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind("\0skarn-lock-in-flight-%d" % os.getpid())
server.listen(1)
if os.fork() == 0:
    fd = os.open(sys.argv[1], os.O_RDONLY)
    fcntl.flock(fd, fcntl.LOCK_EX)
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.connect(server.getsockname())
    socket.send_fds(client, [b"x"], [fd])
    os._exit(0)
os.wait()
time.sleep(60)
PY
  ) </dev/null >/dev/null 2>&1 &
  lock_holders+=("$!")
  wait_until_held "$1" 100 "the lock of $1 was not sent away"
}

release_lock() {
  # Its children too: a shell's sleep would outlive it in a removed folder.
  pkill -P "$1" 2>/dev/null || true
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

release_all_locks() {
  local pid
  for pid in ${lock_holders[@]+"${lock_holders[@]}"}; do release_lock "$pid"; done
}
