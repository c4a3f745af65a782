#!/usr/bin/env bash
# Under a limit on the size of the files the player writes (ulimit -f),
# swept around one save's size, no character is lost. A load from the title
# menu, which takes the save away, is refused below the save's size, saying
# why and the figure to raise the limit to; well above it, it loads. Each
# load, from the title menu or by "-name", is then ended by a hang-up and by
# a terminate request, and afterwards a save is on disk that loads.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
game_dir="$1"

e2e_save_new_game "$game_dir"
fresh="$E2E_FRESH_DIR"
e2e_stop_session
cp "$fresh/Tess.shd" "$fresh/Tess.kept"
size="$(stat -c %s "$fresh/Tess.shd")"
kb=$(( (size + 1023) / 1024 ))

# The game started under the limit, in KB as ulimit counts it.
limit_files() {
  printf '#!/usr/bin/env bash\nulimit -f %s\nexec ./skarn "$@"\n' "$1" > "$fresh/limited.sh"
  chmod +x "$fresh/limited.sh"
}

# Waits until the load has been refused or the game is on the map; prints
# which.
load_outcome() {
  for _ in $(seq 1 100); do
    local screen
    screen="$(e2e_screen)"
    if grep -qF "The file is left untouched" <<<"$screen"; then echo refused; return 0; fi
    if grep -qF "T: " <<<"$screen"; then echo loaded; return 0; fi
    sleep 0.1
  done
  echo "neither a refusal nor the map came up" >&2
  e2e_screen >&2
  return 1
}

# The save on disk loads, without a limit; quitting leaves it as it is for
# the next look.
expect_save_loads() {
  e2e_expect_file "$fresh/Tess.shd"
  e2e_expect_no_file "$fresh/Tess.shd.tmp"
  cmp -s "$fresh/Tess.shd" "$fresh/Tess.kept" && return 0
  e2e_start "$fresh" 80 25 -name Tess
  e2e_wait_for "T: "
  e2e_quit_without_saving
  e2e_stop_session
}

for limit in 1 $((kb - 1)) "$kb" $((kb + 1)) $((2 * kb)); do
  for road in title named; do
    for ending in hang-up terminate; do
      where="limit $limit KB (the save is $kb KB), $road load, $ending"
      cp "$fresh/Tess.kept" "$fresh/Tess.shd"
      limit_files "$limit"
      if [ "$road" = title ]; then
        E2E_GAME=./limited.sh e2e_start "$fresh" 80 25
        e2e_wait_for "Welcome to the Skarn Hollows!"
        e2e_keys 2
        e2e_wait_for "What is the name of the saved character?"
        e2e_type Tess
        e2e_keys Enter
      else
        E2E_GAME=./limited.sh e2e_start "$fresh" 80 25 -name Tess
      fi
      outcome="$(load_outcome)" || { echo "$where" >&2; exit 1; }
      # The trial writes the game's next save, which counts one save more and
      # may pack a few bytes shorter: a limit within that of the save's size
      # may let it through.
      if [ "$road" = title ] && [ $((limit * 1024 + 64)) -lt "$size" ]; then
        [ "$outcome" = refused ] || { echo "$where: loaded under a limit below the save" >&2; exit 1; }
        for text in "Can't write Tess.shd.tmp: File too large" "raise ulimit -f to"; do
          e2e_screen | grep -qF "$text" || { echo "$where: no \"$text\"" >&2; e2e_screen >&2; exit 1; }
        done
      fi
      if [ "$limit" -ge $((2 * kb)) ]; then
        [ "$outcome" = loaded ] || { echo "$where: refused well above the save's size" >&2; exit 1; }
      fi
      pid="$(e2e_game_pid)"
      [ -n "$pid" ] || { echo "$where: the game's process was not found" >&2; exit 1; }
      if [ "$ending" = hang-up ]; then
        tmux kill-session -t "$E2E_SESSION"
      else
        kill -TERM "$pid"
      fi
      e2e_expect_gone_soon "$pid" 20 || { echo "$where" >&2; exit 1; }
      e2e_stop_session
      expect_save_loads || { echo "$where: the save on disk does not load" >&2; exit 1; }
    done
  done
done
