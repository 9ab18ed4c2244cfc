#!/bin/sh
# Installs what is missing, checks the sources' format and lint, then builds and runs every
# test: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (unit, GUI
# offscreen, window under Xvfb), the plain build of the core (no intrinsics, assembly or
# threads) with its names, weights and C API tests, the engine and library under
# ThreadSanitizer, the release build's command-line smoke test and the runs that a sanitizer
# would change, its Debian packages through lintian, the library's exports, ABI and installed
# example, then the Python module, the WebAssembly package in Node and the web page in
# Chromium, the Windows build under Wine, and 20 s of each fuzzer.
#
# Usage: scripts/test.sh [quick]
#   quick  only the lint of the files changed since the last commit (and of those not yet
#          committed), the debug build and its tests: the loop while working on a change.
#
# Two lanes share the machine: one builds each preset in turn (at a lower priority), the
# other runs each preset's tests as soon as its build is done, so that tests which wait on
# processes, windows or browsers leave their idle cores to the next build. Each preset builds
# only its programs and the tests it runs. Every stage writes its output to
# build/stages/<stage>.log; a failing stage prints the end of it and fails the run, and so
# does a test that skips. The run ends with a table of stages, their tests and their times.
set -eu
cd "$(dirname "$0")/.."

mode=${1:-all}
case $mode in
  all | quick) ;;
  *) echo "usage: scripts/test.sh [quick]" >&2; exit 2 ;;
esac

jobs=$(nproc)
logs=$PWD/build/stages
rm -rf "$logs"
mkdir -p "$logs"
started_at=$(date +%s)

minutes() {  # seconds -> m:ss
  printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# --- stages ----------------------------------------------------------------------------------
# A stage runs its command in a child shell of its own, so that `set -e` holds inside it; its
# row (status, seconds, tests) is written when it ends, which is what the other lane waits on.
# A stage that counts tests writes their number to $logs/<stage>.tests.
stage() {  # name, command...
  name=$1
  shift
  if [ -e "$logs/failed" ]; then return 1; fi
  echo "== $name: started"
  begin=$(date +%s)
  ("$@") >"$logs/$name.log" 2>&1 </dev/null &
  status=0
  wait $! || status=$?
  seconds=$(($(date +%s) - begin))
  tests=$(cat "$logs/$name.tests" 2>/dev/null || echo -)
  echo "$name $status $seconds $tests" >"$logs/$name.row"
  echo "$name $status $seconds $tests" >>"$logs/rows"
  if [ "$status" -eq 0 ]; then
    echo "== $name: passed in $(minutes "$seconds")$([ "$tests" = - ] || echo ", $tests tests")"
    return 0
  fi
  touch "$logs/failed"
  echo "== $name: FAILED (status $status) after $(minutes "$seconds"); the end of $logs/$name.log:"
  tail -n 80 "$logs/$name.log"
  return 1
}

# Waits until another lane's stage has ended; fails if it failed or the run has failed.
await() {  # stage
  until [ -e "$logs/$1.row" ]; do
    if [ -e "$logs/failed" ]; then return 1; fi
    sleep 2
  done
  [ "$(cut -d' ' -f2 "$logs/$1.row")" = 0 ]
}

# --- what the stages run ---------------------------------------------------------------------
# The tests a preset's CTest run would pass over are failures here: a test that skips checks
# nothing. CTest's JUnit report has every test's status.
run_ctest() {  # preset
  report=$logs/ctest-$1.xml
  status=0
  ctest --preset "$1" -j "$jobs" --output-junit "$report" || status=$?
  total=$(grep -c '<testcase ' "$report" || true)
  echo "$total" >"$logs/ctest-$1.tests"
  skipped=$(grep -oE '<testcase name="[^"]*"[^>]*status="(notrun|disabled)"' "$report" |
    sed 's/<testcase name="\([^"]*\)".*/\1/' || true)
  if [ -n "$skipped" ]; then
    echo "Skipped, which fails the run:" >&2
    echo "$skipped" >&2
    return 1
  fi
  return "$status"
}

run_python() {
  report=$logs/python.xml
  scripts/test-python.sh -rs --junitxml="$report"
  grep -o '<testsuite [^>]*' "$report" | sed 's/.* tests="\([0-9]*\)".*/\1/' >"$logs/python.tests"
  if grep -q '<skipped' "$report"; then
    echo "skipped tests fail the run" >&2
    return 1
  fi
}

# node --test ends each run with a summary: "# tests N", "# skipped N" (TAP) or "ℹ tests N".
run_web() {
  status=0
  scripts/test-web.sh >"$logs/web.out" 2>&1 || status=$?
  cat "$logs/web.out"
  if [ "$status" -ne 0 ]; then return "$status"; fi
  sum() { sed -n "s/^\(# \|ℹ \)$1 \([0-9]*\)\$/\2/p" "$logs/web.out" | awk '{ n += $1 } END { print n + 0 }'; }
  sum tests >"$logs/web.tests"
  if [ "$(sum skipped)" -ne 0 ] || [ "$(sum todo)" -ne 0 ]; then
    echo "skipped tests fail the run" >&2
    return 1
  fi
}

run_fuzz() {
  scripts/fuzz.sh 20
  find fuzz/corpus -mindepth 1 -maxdepth 1 -type d | wc -l >"$logs/fuzz.tests"
}

deps() {
  scripts/deps.sh test
  # The factor test needs a locale whose decimal point is a comma; a fresh machine has none.
  if ! locale -a | grep -qix 'ru_RU\.utf-\?8'; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo localedef -i ru_RU -c -f UTF-8 ru_RU.UTF-8
  fi
}

# --- the run ---------------------------------------------------------------------------------
lanes=""
# An interrupted run stops what its lanes started: their background stages ignore Ctrl+C.
kill_tree() {  # pid
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
stop() {
  for lane in $lanes; do kill_tree "$lane"; done
  exit 130
}
trap stop INT TERM

table() {
  total=$(($(date +%s) - started_at))
  printf '\n%-14s %-7s %7s %8s\n' stage result tests time
  while read -r name status seconds tests; do
    result=passed
    [ "$status" -eq 0 ] || result=FAILED
    printf '%-14s %-7s %7s %8s\n' "$name" "$result" "$tests" "$(minutes "$seconds")"
  done <"$logs/rows"
  printf '%-14s %-7s %7s %8s\n' "whole run" "" "" "$(minutes "$total")"
}

finish() {
  table
  if [ -e "$logs/failed" ]; then exit 1; fi
}

stage deps deps || { finish; exit 1; }

if [ "$mode" = quick ]; then
  if stage lint scripts/lint.sh --changed && stage build-debug scripts/build.sh debug --tests; then
    stage ctest-debug run_ctest debug || true
  fi
  finish
  exit 0
fi

# Format and shell scripts first, which take seconds; clang-tidy runs in the build lane.
stage lint scripts/lint.sh format shell || { finish; exit 1; }

# The build lane, in the order that lets the longest test stages start first, at a lower
# priority than the tests, some of which time what they start.
(
  stage build-debug nice -n 10 scripts/build.sh debug --tests &&
    stage build-windows nice -n 10 scripts/build.sh windows --tests &&
    stage build-release nice -n 10 scripts/build.sh release --tests &&
    await npm && stage build-web nice -n 10 web/build.sh &&
    stage build-plain nice -n 10 scripts/build.sh plain --tests &&
    stage build-tsan nice -n 10 scripts/build.sh tsan --tests &&
    stage build-fuzz nice -n 10 scripts/build.sh fuzz &&
    stage clang-tidy nice -n 10 scripts/lint.sh tidy
) &
lanes="$lanes $!"
build_lane=$!

# The test lane, each stage after the build it tests.
(
  stage npm scripts/npm-tools.sh &&
    await build-debug && stage ctest-debug run_ctest debug &&
    await build-windows && stage ctest-windows run_ctest windows &&
    await build-release && stage ctest-release run_ctest release &&
    stage python run_python &&
    await build-web && stage web run_web &&
    await build-plain && stage ctest-plain run_ctest plain &&
    await build-tsan && stage ctest-tsan run_ctest tsan &&
    await build-fuzz && stage fuzz run_fuzz
) &
lanes="$lanes $!"
test_lane=$!

wait "$build_lane" || true
wait "$test_lane" || true
finish
