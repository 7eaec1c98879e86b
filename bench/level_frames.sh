#!/usr/bin/env bash
# The level frames of bench_level_frame with 1, 2 and all rasteriser threads, as
# one table: real / CPU ms a frame, medians of three. 1 and 2 threads run pinned
# to two cores (taskset -c 0,1), all threads on the whole machine, one a core
# (the headless back end would otherwise draw on the calling thread). Measures only; the test command never runs it.
# Usage: bench/level_frames.sh [BUILD_DIR] [FILTER]  (FILTER: a benchmark regex)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
filter=${2:-BM_LevelFrame/|BM_CampaignFrame}
bench=$build/bench/bench_level_frame
[ -x "$bench" ] || { echo "level_frames: no $bench" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for threads in 1 2 all; do
  if [ "$threads" = all ]; then pin=(); env=(LP_NUM_THREADS=$(nproc)); else pin=(taskset -c 0,1); env=(LP_NUM_THREADS=$threads); fi
  env "${env[@]}" "${pin[@]}" "$bench" --benchmark_filter="$filter" --benchmark_min_time=1 \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -v t="$threads" '$1 ~ /^BM_/ && $1 !~ /_(mean|stddev|cv)$/ {
      name = $1; sub(/\/process_time\/real_time(_median)?$/, "", name)
      label = ""; for (i = 8; i <= NF; i++) if ($i !~ /=/) label = label " " $i
      print t "\t" name "\t" $2 "\t" $4 "\t" label }' > "$out/$threads"
done
echo "| frame | 1 thread | 2 threads | all threads |"
echo "|---|---|---|---|"
awk -F'\t' '
  { key = $2; if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    cell[$1, key] = $3 " / " $4; if ($5 != "") label[key] = $5 }
  END { for (i = 1; i <= n; i++) { k = order[i]
          printf "| %s%s | %s | %s | %s |\n", k, (k in label ? " (" substr(label[k], 2) ")" : ""),
                 cell["1", k], cell["2", k], cell["all", k] } }' "$out/1" "$out/2" "$out/all"
