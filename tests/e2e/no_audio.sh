#!/usr/bin/env bash
# No sound card must not change the game: the autopilot's run of the dragon way with
# and without a sound device is the same run, frame for frame, as far as it goes.
# Its third level has the egg layers whose clutches wait for their sound to end; without
# a device that plays on a silent one, and only the loudness heard differs.
# $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"
short_ways  # the six short levels a way the timings below are cut for

frames=4500
for run in aloud silent; do
    extra=()
    [ "$run" = silent ] && extra=(--no-audio)
    folder=$(make_folder "$run")
    "$sim" --program-folder "$folder" --frames "$frames" --trace --render-threads 1 --autopilot --way 3 "${extra[@]}" \
        >"$work/$run.out" 2>"$work/$run.err" &
done
wait -n || fail "a run exited $?: $(tail -n 3 "$work"/*.err)"
wait -n || fail "a run exited $?: $(tail -n 3 "$work"/*.err)"

peak() { sed -nE 's/^sim: .* audio_peak=([0-9]+)$/\1/p' "$1"; }
[ "$(peak "$work/aloud.out")" -gt 300 ] || fail "nothing was heard with a device: $(tail -n 1 "$work/aloud.out")"
[ "$(peak "$work/silent.out")" = 0 ] || fail "something was heard without one: $(tail -n 1 "$work/silent.out")"
grep -q '^trace: level start n=3 ' "$work/aloud.out" || fail "the run never reached level 3: $(tail -n 2 "$work/aloud.out")"
grep -q '^trace: kill type=7 ' "$work/aloud.out" || fail "no egg layer was met: $(grep -c '^trace: kill' "$work/aloud.out") kills"

strip() { sed -E 's/ audio_peak=[0-9]+$//' "$1"; }
diff <(strip "$work/aloud.out") <(strip "$work/silent.out") >"$work/diff" \
    || fail "without a device the game went otherwise: $(head -n 6 "$work/diff")"
echo "no audio: $(grep -c '^trace: ' "$work/aloud.out") traced lines alike over $frames frames"
