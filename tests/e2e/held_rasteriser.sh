#!/usr/bin/env bash
# The software rasteriser's threads, held up where they signal a fence (a preloaded
# library makes them sleep there), used to leave this thread a fence to free that they
# were still unlocking: the heap broke within seconds, "free(): corrupted unsorted
# chunks", as it did now and then in whole-way runs on a loaded machine. The headless
# window draws on the calling thread whatever --render-threads asks, so the run ends
# well and says nothing on its error stream.
# $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"
short_ways

helper="$build/tests/e2e/slow_broadcast.so"
[ -f "$helper" ] || fail "no $helper"
frames=1500
folder=$(make_folder held)
status=0
# The sanitizer runtime would otherwise refuse a library preloaded ahead of it.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    LD_PRELOAD="$helper" SLOW_BROADCAST_US=2000 SLOW_BROADCAST_LOG="$work/loaded" \
    "$sim" --program-folder "$folder" --frames "$frames" --trace --render-threads 1 --autopilot --way 3 \
    >"$work/held.out" 2>"$work/held.err" || status=$?
grep -q '^loaded delay=2000$' "$work/loaded" 2>/dev/null || fail "the helper was not preloaded"
[ "$status" = 0 ] || fail "the run exited $status: $(tail -n 3 "$work/held.err")"
[ ! -s "$work/held.err" ] || fail "the run complained: $(head -n 3 "$work/held.err")"
grep -q "^sim: frames=$((frames - 1)) " "$work/held.out" || fail "the run stopped short: $(tail -n 1 "$work/held.out")"
echo "held rasteriser: $frames frames with the rasteriser held at every broadcast, heap intact"
