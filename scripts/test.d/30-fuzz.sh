#!/usr/bin/env bash
# Fuzzing stage: builds the fuzz targets with clang into build-fuzz and runs each
# one briefly (about 21 s in all). Longer runs: scripts/fuzz-long.sh.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
seconds=${FUZZ_SECONDS:-7}
bash "$root/scripts/fuzz-build.sh" "$root"
out=$root/build-fuzz
for target in level kamikaze ini; do
  echo "fuzz_$target: ${seconds} s"
  (cd "$out" && "./fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 $(cat "$out/fuzz_$target.options") \
     "corpus/$target" 2>&1 | grep -E '^(Done|stat::number_of_executed_units|==|SUMMARY)|ERROR' || true)
  # A crash leaves its input beside the programs; fail the stage then.
  found=$(find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
  if [ -n "$found" ]; then
    echo "fuzz_$target found a failure:" $found
    exit 1
  fi
done
