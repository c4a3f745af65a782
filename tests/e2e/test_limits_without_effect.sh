#!/usr/bin/env bash
# The limits a player may set that the game has no use for (core files,
# priorities, pending signals, locked memory, resident memory, message
# queues, processes, file locks, real-time time), each at its lowest: the
# game starts, plays, saves and loads under all of them at once as without
# them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_fresh_game_dir "$game_dir"
fresh="$E2E_FRESH_DIR"
# The soft limits only, so that the launcher may set each whatever the hard
# one is; a limit this shell may not lower is left as it is.
cat > "$fresh/limited.sh" <<'SCRIPT'
#!/usr/bin/env bash
for limit in "-c 0" "-e 0" "-i 0" "-l 0" "-m 1" "-q 0" "-r 0" "-u 1" "-x 0" "-R 1"; do
  ulimit -S $limit 2>/dev/null || true
done
exec ./skarn "$@"
SCRIPT
chmod +x "$fresh/limited.sh"
export E2E_GAME=./limited.sh

e2e_start_named "$fresh" Lim
at="$(e2e_player_at)"
e2e_keys 5
e2e_keys S
e2e_wait_for "Do you want to save (and quit) the game? (y/n)"
e2e_keys y
status="$(e2e_exit_status)"
[ "$status" = "1" ] || { echo "the save's exit status is $status, expected 1" >&2; exit 1; }
e2e_expect_terminal_restored
[ -s "$fresh/Lim.shd" ] || { echo "no save under the limits" >&2; exit 1; }
e2e_stop_session

# The save loads under the same limits.
e2e_start "$fresh" 80 25 -name Lim
e2e_wait_for "T: "
[ "$(e2e_player_at)" = "$at" ] || { echo "the '@' stands at $(e2e_player_at), saved at $at" >&2; exit 1; }
e2e_quit_without_saving
