#!/usr/bin/env bash
# The long music soak under ThreadSanitizer: 10,000 cycles of open, play, master
# volume changes, stop and delete, each stream's refill thread running while a device
# thread mixes. Passes with no sanitizer report and no hang (a run past the time limit
# is killed and fails). Usage: scripts/soak-tsan.sh [CYCLES] (default 10000);
# SOAK_TIMEOUT seconds (default 3600). Run it under taskset -c 4-14.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cycles=${1:-10000}
limit=${SOAK_TIMEOUT:-3600}
build="$root/build-tsan"
cmake -S "$root" -B "$build" -G Ninja -DTALVANE_SANITIZE=thread >/dev/null
cmake --build "$build" --target test_music_cycles
log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$(date +%s)
status=0
(cd "$build/tests/test_music_cycles" &&
    SDL_AUDIODRIVER=dummy TALVANE_MUSIC_CYCLES=$cycles TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    timeout --foreground -k 10 "$limit" ./test_music_cycles) >"$log" 2>&1 || status=$?
seconds=$(( $(date +%s) - start ))
reports=$(grep -c 'WARNING: ThreadSanitizer' "$log" || true)
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    tail -n 20 "$log"
    echo "soak-tsan: HANG: $cycles cycles not done after $limit s"
    exit 1
fi
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
    grep -A 30 'WARNING: ThreadSanitizer' "$log" | head -n 60 || tail -n 30 "$log"
    echo "soak-tsan: FAILED: status $status, $reports sanitizer reports, $cycles cycles, $seconds s"
    exit 1
fi
echo "soak-tsan: $cycles music cycles under ThreadSanitizer, no report, no hang, $seconds s"
