#!/usr/bin/env bash
# Long fuzzing: each target until RUNS executions in all (default 10,000,000), spread
# over JOBS processes (default 8), one target after the other; the corpora stay in
# build-fuzz/corpus between runs. Prints a line per target: executions, seconds,
# corpus files, and "clean" or what it found. Findings land beside the programs.
# Usage: scripts/fuzz-long.sh [RUNS] [JOBS] [TARGET...]   (TARGET: level, wav, ...)
#   FUZZ_NO_BUILD=1 skips the build (another run of this script has just made it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10000000}
jobs=${2:-8}
shift $(( $# < 2 ? $# : 2 ))
out=$root/build-fuzz
[ "${FUZZ_NO_BUILD:-0}" = 1 ] || bash "$root/scripts/fuzz-build.sh" "$root"
targets=${*:-$(cat "$out/targets")}
per=$(( (runs + jobs - 1) / jobs ))
# FUZZ_MAX_SECONDS caps each target's time; the line then shows how far it came.
limit=${FUZZ_MAX_SECONDS:+-max_total_time=$FUZZ_MAX_SECONDS}
# The one leak the decoder library has of its own (see tests/fuzz/lsan.supp).
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
findings() { find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort; }
failed=""
printf '%-17s %12s %8s %8s  %s\n' target executions seconds corpus result
for target in $targets; do
  # A folder per target for the job logs, so two runs of this script never mix them.
  work=$out/long/$target
  rm -rf "$work"
  mkdir -p "$work"
  before=$(findings)
  start=$(date +%s)
  status=0
  (cd "$work" && "$out/fuzz_$target" -runs="$per" $limit -jobs="$jobs" -workers="$jobs" -print_final_stats=1 -close_fd_mask=2 \
     -artifact_prefix="$out/" $(cat "$out/fuzz_$target.options") "$out/corpus/$target" >/dev/null 2>&1) || status=$?
  seconds=$(( $(date +%s) - start ))
  # A job that ends on a leak at exit prints its statistics twice: count each job's last.
  executions=$(for log in "$work"/fuzz-*.log; do
      [ -f "$log" ] && awk '/^stat::number_of_executed_units:/ { n = $2 } END { print n + 0 }' "$log"
    done | awk '{ n += $1 } END { print n + 0 }')
  reports=$(cat "$work"/fuzz-*.log 2>/dev/null | grep -cE '^==[0-9]+==ERROR|^SUMMARY|runtime error' || true)
  found=$(comm -13 <(echo "$before") <(findings) | xargs -r -n1 basename | tr '\n' ' ')
  result=clean
  # A job that dies before it has an input leaves no file, only its status.
  if [ "$status" -ne 0 ] || [ -n "$found" ] || [ "$reports" -ne 0 ]; then
    result="FAILED (exit $status; $reports reports; $found; logs in $work)"
    failed="$failed fuzz_$target"
  fi
  printf '%-17s %12d %8d %8d  %s\n' "fuzz_$target" "$executions" "$seconds" "$(ls "$out/corpus/$target" | wc -l)" "$result"
done
if [ -n "$failed" ]; then
  echo "failures found:$failed"
  exit 1
fi
echo "clean"
