#!/usr/bin/env bash
# What `make test` runs: the normal, sanitizer and fuzz builds, the tests of
# the normal and the sanitizer build, a short fuzzing run of every loader and
# the end-to-end scripts, each a stage of its own, timed by the wall clock.
#
# A stage starts as soon as the stages it needs have passed, so the cores
# stay busy: the sanitizer build and its tests, the longest road, run beside
# the normal build and its tests; the fuzzing and the end-to-end scripts run
# beside the sanitizer tests once the normal tests have passed.
# Every stage writes its output to build/test-logs/<stage>.log. A stage that
# fails prints its log, and the stages that need it do not run; a stage that
# runs out of its time says so. make test fails when any stage did.
#
# SKARN_TEST_JOBS sets how many tests each ctest runs at once (default: the
# number of cores).
set -uo pipefail
cd "$(dirname "$0")/.."

test_jobs=${SKARN_TEST_JOBS:-$(nproc)}
logs=build/test-logs
mkdir -p "$logs"

# The fuzzing runs for a set time, not a set number of inputs: on fewer
# cores than its three targets and the sanitizer tests need, it waits for
# those tests, which would take most of its processor time and save none.
fuzz_needs="build-fuzz ctest"
[ "$(nproc)" -ge 6 ] || fuzz_needs+=" ctest-asan"

# name | stages it needs | time limit in seconds | command
# (The fuzz build waits for the normal one only so that no more than two
# builds compile at once.)
stages=(
  "build||3600|make --no-print-directory build"
  "build-asan||3600|make --no-print-directory build-asan"
  "ctest|build|1800|cd build && ctest --output-on-failure -j$test_jobs"
  "build-fuzz|build|1800|make --no-print-directory build-fuzz"
  "ctest-asan|build-asan|3600|cd build-asan && ctest --output-on-failure -j$test_jobs"
  "fuzz|$fuzz_needs|900|bash tests/fuzz/run_short.sh build-fuzz build/fuzz_seeds"
  "e2e|ctest|1200|bash tests/e2e/run_all.sh build/game"
)

declare -A state=() pid=() started=() seconds=() needs=() limit=() command=()
order=()
for entry in "${stages[@]}"; do
  IFS='|' read -r name need seconds_allowed cmd <<<"$entry"
  order+=("$name")
  state[$name]=waiting
  needs[$name]=$need
  limit[$name]=$seconds_allowed
  command[$name]=$cmd
done

start=$SECONDS
clock() { printf '%4d s' $((SECONDS - start)); }

# An interrupted make test ends every stage still running (timeout passes
# the signal on to the whole stage).
stop_all() {
  for name in "${order[@]}"; do
    [ "${state[$name]}" = running ] && kill -TERM "${pid[$name]}" 2>/dev/null
  done
  wait
  echo "make test: interrupted" >&2
  exit 130
}
trap stop_all INT TERM

launch() {
  local name=$1
  echo "$(clock)  $name: started"
  # timeout runs the stage in a process group of its own and ends all of it.
  timeout "${limit[$name]}" bash -c "${command[$name]}" >"$logs/$name.log" 2>&1 &
  pid[$name]=$!
  started[$name]=$SECONDS
  state[$name]=running
}

report() {
  local name=$1 status=$2 log="$logs/$name.log"
  seconds[$name]=$((SECONDS - started[$name]))
  if [ "$status" -eq 0 ]; then
    state[$name]=passed
    echo "$(clock)  $name: passed in ${seconds[$name]} s"
    case $name in
      ctest*) grep -E 'tests passed|tests failed' "$log" | sed 's/^/        /' ;;
      fuzz | e2e) sed 's/^/        /' "$log" ;;
    esac
    return
  fi
  state[$name]=failed
  echo "---- $log ----"
  cat "$log"
  echo "----"
  if [ "$status" -eq 124 ]; then
    echo "$(clock)  $name: FAILED: the stage ran out of its ${limit[$name]} s" >&2
  else
    echo "$(clock)  $name: FAILED after ${seconds[$name]} s (status $status)" >&2
  fi
}

while :; do
  busy=0
  for name in "${order[@]}"; do
    case ${state[$name]} in
      waiting)
        ready=1
        for need in ${needs[$name]}; do
          case ${state[$need]} in
            passed) ;;
            failed | skipped) state[$name]=skipped; ready=0; echo "$(clock)  $name: not run, $need failed"; break ;;
            *) ready=0 ;;
          esac
        done
        if [ "$ready" -eq 1 ]; then launch "$name"; busy=1; fi
        [ "${state[$name]}" = waiting ] && busy=1
        ;;
      running)
        busy=1
        if ! kill -0 "${pid[$name]}" 2>/dev/null; then
          wait "${pid[$name]}"
          report "$name" $?
        fi
        ;;
    esac
  done
  [ "$busy" -eq 1 ] || break
  sleep 1
done

echo "make test: wall time of each stage"
failed=0
for name in "${order[@]}"; do
  case ${state[$name]} in
    passed) printf '  %-11s %5d s\n' "$name" "${seconds[$name]}" ;;
    failed) printf '  %-11s %5d s  FAILED\n' "$name" "${seconds[$name]}"; failed=1 ;;
    *) printf '  %-11s     -    not run\n' "$name"; failed=1 ;;
  esac
done
printf '  %-11s %5d s\n' total $((SECONDS - start))
if [ "$failed" -ne 0 ]; then
  echo "make test: FAILED" >&2
  exit 1
fi
