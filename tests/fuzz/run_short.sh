#!/usr/bin/env bash
# A short run of every fuzz target, for `make test`: each target in a
# temporary folder of its own, starting from its seeds (written by an
# ordinary build) and its committed regression inputs. A crash, a timeout, a
# leak, running out of memory or a sanitizer report fails the run and names
# the target and the input that did it.
#
#   tests/fuzz/run_short.sh [fuzz build] [seed folder]
#
# SKARN_FUZZ_JOBS sets how many targets run at once (default 3).
set -uo pipefail
cd "$(dirname "$0")/../.."

root=$(pwd)
fuzz_build=$(realpath -m "${1:-build-fuzz}")
seeds=$(realpath -m "${2:-build/fuzz_seeds}")
jobs=${SKARN_FUZZ_JOBS:-3}
# Seconds per target: the save and scores files get the longest runs.
targets=(save:30 scores:30 rle:10 items:10 monsters:10 floors:10 keybindings:10)

for entry in "${targets[@]}"; do
  name=${entry%%:*}
  [ -x "$fuzz_build/fuzz_$name" ] || { echo "fuzz: $fuzz_build/fuzz_$name is missing" >&2; exit 1; }
  [ -d "$seeds/$name" ] || { echo "fuzz: no seeds in $seeds/$name" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/skarn-fuzz.XXXXXX")

run_one() {
  local name=$1 seconds=$2
  local dir="$work/$name"
  mkdir -p "$dir/corpus"
  local inputs=("$dir/corpus" "$seeds/$name")
  [ -d "$root/tests/fuzz/regressions/$name" ] && inputs+=("$root/tests/fuzz/regressions/$name")
  (cd "$dir" && exec "$fuzz_build/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -artifact_prefix="$dir/" -print_final_stats=1 "${inputs[@]}") >"$dir/log" 2>&1
}

declare -A running=()
failed=0
start=$SECONDS
for entry in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  name=${entry%%:*}
  run_one "$name" "${entry#*:}" &
  running[$name]=$!
done

for entry in "${targets[@]}"; do
  name=${entry%%:*}
  if wait "${running[$name]}"; then
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$')
    echo "fuzz $name: passed (${execs:-?} runs)"
  else
    failed=1
    echo "fuzz $name: FAILED, log in $work/$name/log" >&2
    for artifact in "$work/$name"/crash-* "$work/$name"/timeout-* "$work/$name"/leak-* "$work/$name"/oom-* \
                    "$work/$name"/slow-unit-*; do
      [ -e "$artifact" ] && echo "fuzz $name: input $artifact" >&2
    done
    grep -E 'ERROR|SUMMARY|broke a promise|touched the terminal|runtime error' "$work/$name/log" | head -20 >&2
  fi
done

echo "fuzz: all targets in $((SECONDS - start)) s"
if [ "$failed" -ne 0 ]; then
  echo "fuzz: the inputs and logs are kept in $work" >&2
  exit 1
fi
rm -rf "$work"
