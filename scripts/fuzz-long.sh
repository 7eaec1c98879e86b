#!/usr/bin/env bash
# Long fuzzing: every target for SECONDS (default 600) on JOBS processes each
# (default half the cores), with the corpora kept in build-fuzz/corpus between runs.
# Usage: scripts/fuzz-long.sh [SECONDS] [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
jobs=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
bash "$root/scripts/fuzz-build.sh" "$root"
out=$root/build-fuzz
failed=""
for target in level kamikaze ini; do
  echo "== fuzz_$target: ${seconds} s on $jobs jobs"
  status=0
  (cd "$out" && "./fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
     $(cat "$out/fuzz_$target.options") "corpus/$target" >/dev/null 2>&1) || status=$?
  grep -hE '^Done|SUMMARY' "$out"/fuzz-*.log 2>/dev/null | sort | uniq -c || true
  rm -f "$out"/fuzz-*.log
  # A target that dies before it has an input leaves no file, only its status.
  [ "$status" -eq 0 ] || failed="$failed fuzz_$target(exit $status)"
done
found=$(find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
if [ -n "$found" ] || [ -n "$failed" ]; then
  echo "failures found:" $failed $found
  exit 1
fi
echo "clean"
