#!/usr/bin/env bash
# The closing line of scripts/test.sh, through its own counting (scripts/tally.sh)
# and a real ctest over a little project of passing and failing cases: every
# stage's cases add up, a fuzz target counts once, a step that fails without a
# case of its own (a build) counts one failure, what failed is named after the
# counts (with its stage, the first 20), and the status follows.
# $1 = the build folder (unused: the project is made here).
set -euo pipefail
# Run inside the test command, this test must not count into its tally or take its stage.
unset TALVANE_TEST_TALLY TALVANE_TEST_STAGE
tally=$(cd "$(dirname "$0")/../../scripts" && pwd)/tally.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A project of PASS passing and FAIL failing cases, configured in $work/NAME.
project() {
  local name=$1 pass=$2 failing=$3 i
  mkdir -p "$work/$name/src"
  {
    echo "cmake_minimum_required(VERSION 3.20)"
    echo "project($name NONE)"
    echo "enable_testing()"
    for i in $(seq "$pass"); do echo "add_test(NAME pass$i COMMAND true)"; done
    for i in $(seq "$failing"); do echo "add_test(NAME fail$i COMMAND false)"; done
  } >"$work/$name/src/CMakeLists.txt"
  cmake -S "$work/$name/src" -B "$work/$name/build" >/dev/null || fail "cannot configure $name"
}
project mixed 2 1
project green 3 0
project empty 0 0
project many 0 22

# Runs a test run made of the steps given as one script, the way test.sh runs
# its own; prints its output and leaves its status in $work/status.
run() {
  cat >"$work/run.sh" <<EOF
set -uo pipefail
source "$tally"
TALVANE_TEST_TALLY=\$(mktemp)
export TALVANE_TEST_TALLY
trap 'rm -f "\$TALVANE_TEST_TALLY"' EXIT
$1
tally_finish
EOF
  local status=0
  bash "$work/run.sh" >"$work/out.txt" 2>&1 || status=$?
  echo "$status" >"$work/status"
}
# A stage in a script of its own, as in test.d/: ctest cases and fuzz targets.
cat >"$work/stage.sh" <<EOF
set -euo pipefail
source "$tally"
(cd "$work/green/build" && counted_ctest)
tally_add 1 0   # a fuzz target that found nothing
tally_add 1 0
EOF

expect() {
  local what=$1 line=$2 status=$3
  [ "$(tail -n 1 "$work/out.txt")" = "$line" ] ||
    fail "$what: the last line is '$(tail -n 1 "$work/out.txt")', not '$line'"
  [ "$(cat "$work/status")" = "$status" ] || fail "$what: status $(cat "$work/status"), not $status"
  echo "ok: $what: $line (status $status)"
}

run "counted_step build true
(cd '$work/green/build' && counted_ctest)
counted_step stage bash '$work/stage.sh'"
expect "all passing" "8 passed, 0 failed" 0
grep -q "tests passed" "$work/out.txt" || fail "ctest's own report was not shown"

run "(cd '$work/mixed/build' && counted_ctest)
counted_step stage bash '$work/stage.sh'
tally_add 0 1 fuzz_picture   # a fuzz target that crashed"
expect "a failing case and a failing fuzz target" "7 passed, 2 failed: fail1, fuzz_picture" 1

# The same case failing in two builds is named once for each, by its stage.
run "TALVANE_TEST_STAGE='normal build'
(cd '$work/mixed/build' && counted_ctest)
TALVANE_TEST_STAGE=sanitizers
(cd '$work/mixed/build' && counted_ctest)"
expect "one case failing in two stages" "4 passed, 2 failed: fail1 (normal build), fail1 (sanitizers)" 1
run "(cd '$work/many/build' && counted_ctest)"
expect "more failures than the line names" "0 passed, 22 failed: $(seq -s ', ' -f 'fail%g' 20) and 2 more" 1

# A build that breaks runs no case, and still must not read as success.
run "counted_step 'the build' false
(cd '$work/green/build' && counted_ctest)"
expect "a failed build" "3 passed, 1 failed: the build" 1
grep -qx "== the build failed (exit status 1)" "$work/out.txt" || fail "the failed build was not named"

# ctest that finds no case at all, and a run in which nothing ran.
run "(cd '$work/empty/build' && counted_ctest)"
expect "no tests found" "0 passed, 1 failed: ctest" 1
run "true"
expect "nothing ran" "0 passed, 0 failed" 1
