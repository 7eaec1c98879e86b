#!/usr/bin/env bash
# Fuzzing stage: builds the fuzz targets with clang into build-fuzz and runs each
# one briefly (about 21 s in all); each target counts as one test. Longer runs:
# scripts/fuzz-long.sh.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$root/scripts/tally.sh"
seconds=${FUZZ_SECONDS:-7}
bash "$root/scripts/fuzz-build.sh" "$root"
out=$root/build-fuzz
# A crash leaves its input beside the programs, named by its hash alone.
findings() { find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort; }
failures=0
left=$(findings)
if [ -n "$left" ]; then
  echo "findings of an earlier run, still to look at:" $left
  failures=1
fi
for target in level kamikaze ini; do
  echo "fuzz_$target: ${seconds} s"
  log=$out/fuzz_$target.log
  before=$(findings)
  status=0
  (cd "$out" && "./fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 $(cat "$out/fuzz_$target.options") \
     "corpus/$target") >"$log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|==|SUMMARY)|ERROR' "$log" || true
  # A target that dies before it has an input (or cannot start at all) leaves
  # only its exit status.
  found=$(comm -13 <(echo "$before") <(findings))
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    echo "fuzz_$target failed (exit status $status; log $log)" $found
    tail -n 20 "$log"
    tally_add 0 1
    failures=$((failures + 1))
  else
    tally_add 1 0
  fi
done
[ "$failures" -eq 0 ]
