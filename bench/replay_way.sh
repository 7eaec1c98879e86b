#!/usr/bin/env bash
# A whole way's replay: the autopilot plays it recorded, then the simulator plays the
# replay back. Prints the file's size, what the game asked from outside (questions /
# changes by kind, from --replay-stats) and whether the playback gave the same trace
# and score. Usage: bench/replay_way.sh [BUILD_DIR] [SCENE] [WAY] [DIFFICULTY]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
scene=${2:-1} way=${3:-1} difficulty=${4:-2}
source "$root/tests/e2e/lib/folders.bash"
choose_work

sim="$build/talvane-sim"
lines() { grep -E '^trace: (level |kill|hit|pickup|dive|boss|capture|rescue|twin|serpent|ship lost|continue|best score)' "$1" | sed 's/ frame=[0-9]*$//' || true; }
replay="$work/way.replay"
"$sim" --program-folder "$(make_folder record)" --autopilot --scene "$scene" --way "$way" --difficulty "$difficulty" \
    --frames 90000 --render-threads 1 --trace --replay-out "$replay" --replay-stats >"$work/record.out"
"$sim" --program-folder "$(make_folder watch)" --replay "$replay" --render-threads 1 --trace >"$work/watch.out"

grep '^autopilot: summary' "$work/record.out"
grep '^replay:' "$work/record.out"
bytes=$(stat -c %s "$replay")
frames=$(sed -nE 's/^replay: frames=([0-9]+).*/\1/p' "$work/record.out")
echo "file: $bytes bytes for $frames frames ($(awk -v b="$bytes" -v f="$frames" 'BEGIN { printf "%.2f", b / f }') a frame)"
if diff <(lines "$work/record.out") <(lines "$work/watch.out") >/dev/null &&
    [ "$(sed -nE 's/^sim: .* score=([0-9-]+) .*/\1/p' "$work/record.out")" = \
      "$(sed -nE 's/^sim: .* score=([0-9-]+) .*/\1/p' "$work/watch.out")" ]; then
    echo "playback: the same $(lines "$work/record.out" | wc -l) trace lines and score; $(grep '^trace: replay end' "$work/watch.out")"
else
    echo "playback: DIFFERS: $(grep '^trace: replay end' "$work/watch.out")"
    exit 1
fi
