#!/usr/bin/env bash
# stage: fuzzing
# Fuzzing stage: builds the fuzz targets with clang into build-fuzz and runs them
# all at once, each for FUZZ_SECONDS (default 10); each target counts as one test.
# Longer runs: scripts/fuzz-long.sh.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$root/scripts/tally.sh"
seconds=${FUZZ_SECONDS:-10}
bash "$root/scripts/fuzz-build.sh" "$root"
out=$root/build-fuzz
# The one leak the decoder library has of its own (see tests/fuzz/lsan.supp).
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A crash leaves its input beside the programs, named by its hash alone.
findings() { find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort; }
failures=0
left=$(findings)
if [ -n "$left" ]; then
  echo "findings of an earlier run, still to look at:" $left
  failures=1
fi
targets=$(cat "$out/targets")
pids=""
for target in $targets; do
  # The readers' own messages (stderr) would fill the log; libFuzzer keeps its reports.
  (cd "$out" && exec "./fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=2 \
     $(cat "$out/fuzz_$target.options") "corpus/$target") >"$out/fuzz_$target.log" 2>&1 &
  pids="$pids $!"
done
set -- $pids
for target in $targets; do
  status=0
  wait "$1" || status=$?
  shift
  log=$out/fuzz_$target.log
  runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")
  echo "fuzz_$target: ${seconds} s, ${runs:-0} runs"
  grep -aE '^(==|SUMMARY)|ERROR' "$log" || true
  # A target that dies before it has an input (or cannot start at all) leaves
  # only its exit status.
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed (exit status $status; log $log)"
    tail -n 20 "$log"
    tally_add 0 1 "fuzz_$target"
    failures=$((failures + 1))
  else
    tally_add 1 0
  fi
done
found=$(comm -13 <(echo "$left") <(findings))
if [ -n "$found" ]; then
  echo "findings:" $found
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
