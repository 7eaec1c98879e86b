#!/usr/bin/env bash
# The sanitizer soak: the autopilot in tourist mode through all six ways (both
# scenes, each way), the difficulties in turn, on the ASan+UBSan build with leak
# checking at exit, run after run until the runs have shown TARGET frames in all.
# Fails on any sanitizer report or leak, a crash, or a run that exits non-zero.
#   usage: scripts/soak-asan.sh [ASAN_BUILD_DIR]
#   TARGET=1000000 JOBS=6 (at most 8) FRAMES=40000 (a run's limit) LIMIT=3600 (seconds a run)
#   WORK=DIR keeps the runs' output there; the runs already there count, and so do
#   those still running, so a soak can go on where one stopped, or two share one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-asan}" && pwd)
sim="$build/talvane-sim"
target=${TARGET:-1000000}
jobs=${JOBS:-6}
frames=${FRAMES:-40000}
limit=${LIMIT:-3600}
[ "$jobs" -le 8 ] || jobs=8
[ -x "$sim" ] || { echo "soak-asan: no $sim" >&2; exit 2; }
source "$root/tests/e2e/lib/folders.bash"
choose_work
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1


# One run: NAME.out, NAME.err and NAME.rc. Usage: run_one N SCENE WAY DIFFICULTY
run_one() {
    local name="run$$-$1-s$2w$3d$4" folder rc=0
    folder=$(make_folder "$name")
    timeout -k 10 "$limit" taskset -c 4-14 "$sim" --program-folder "$folder" --autopilot=tourist --scene "$2" \
        --way "$3" --difficulty "$4" --frames "$frames" --render-threads 1 >"$work/$name.out" 2>"$work/$name.err" || rc=$?
    echo "$rc" >"$work/$name.rc"
    rm -rf "$folder"
}

frames_so_far() {
    cat "$work"/*.out 2>/dev/null | sed -nE 's/^sim: frames=([0-9]+) .*/\1/p' | awk '{ n += $1 } END { print n + 0 }'
}

# Runs in the folder that have not finished, whoever started them.
running() {
    local out count=0
    for out in "$work"/*.out; do
        [ -e "$out" ] && [ ! -e "${out%.out}.rc" ] && count=$((count + 1))
    done
    echo "$count"
}

[ -e "$work/started" ] || date +%s >"$work/started"   # the first soak's start, for the wall time
n=0
echo "soak-asan: tourist runs of the six ways on $sim until $target frames, $jobs at once" >&2
# Each round of 18 runs plays every way at every difficulty; a new run starts only
# while the finished ones fall short (those still running add what they show).
while [ "$(frames_so_far)" -lt "$target" ]; do
    if [ "$(running)" -ge "$jobs" ]; then
        sleep 5
        continue
    fi
    i=$((n % 18))
    : >"$work/run$$-$n-s$((i / 9 + 1))w$((i / 3 % 3 + 1))d$((i % 3 + 1)).out"   # counts as running at once
    run_one "$n" $((i / 9 + 1)) $((i / 3 % 3 + 1)) $((i % 3 + 1)) &
    n=$((n + 1))
done
wait
while [ "$(running)" -gt 0 ]; do sleep 5; done   # those another soak started
wall=$(($(date +%s) - $(cat "$work/started")))

reports=0
for err in "$work"/*.err; do
    name=$(basename "$err" .err)
    rc=$(cat "$work/$name.rc")
    if grep -q -E "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)" "$err" || [ "$rc" != 0 ]; then
        reports=$((reports + 1))
        echo "soak-asan: $name exited $rc:" >&2
        grep -m 20 -E "ERROR|runtime error|SUMMARY|#[0-9] " "$err" >&2 || tail -n 20 "$err" >&2
    fi
done
ends=$(cat "$work"/*.out | grep -c "^autopilot: summary .* endofscene=yes" || true)
runs=$(find "$work" -maxdepth 1 -name "*.rc" | wc -l)
echo "soak-asan: runs=$runs frames=$(frames_so_far) wall=${wall}s endofscene=$ends reports=$reports"
[ "$reports" = 0 ]
