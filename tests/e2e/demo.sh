#!/usr/bin/env bash
# The attract demo in the simulator: the title left alone for 30 s of the clock
# flies the autopilot's demo, a key brings the title back, and the preferences
# file (settings and best scores) is the same byte for byte afterwards, also when
# the window is closed in the middle of the demo. The demo is no game: no best
# score, and the summary shows none of its level or score.
# Usage: demo.sh BUILD_DIR
source "$(dirname "$0")/lib/common.bash"

# Hard, music 90, sound 70, dragon, scene 2, every best score 5 (any demo beats it).
prefs_bytes() {
    printf '\003\000\132\000\106\000\003\000'
    for _ in $(seq 18); do printf '\005\000\000\000'; done
    printf '\002\000\000\000'
}

# The frame of the first trace line starting with $2 in the output $1.
frame_of() { sed -nE "s/^trace: $2.* frame=([0-9]+)$/\1/p" "$1" | head -n 1; }

for run in key close; do
    folder=$(make_folder "$run")
    prefs_bytes >"$folder/preferences.raw"
    cp "$folder/preferences.raw" "$work/$run.before"
    if [ "$run" = key ]; then
        printf '2500 key down Z\n2502 key up Z\n' >"$work/$run.txt"
        frames=2800
    else
        : >"$work/$run.txt"
        frames=2400
    fi
    out="$work/$run.out"
    "$sim" --program-folder "$folder" --script "$work/$run.txt" --frames "$frames" --trace --render-threads 1 \
        --no-audio >"$out" 2>"$work/$run.err" || fail "$run: the game exited $?: $(tail -n 3 "$out")"

    title=$(frame_of "$out" "screen title")
    start=$(frame_of "$out" "demo start way=[123]")
    [ -n "$start" ] || fail "$run: no demo started: $(tail -n 5 "$out")"
    # 30 s at 14 ms a frame, after the title's fade-in, before its fade-out is over.
    idle=$((start - title))
    [ "$idle" -ge 2143 ] && [ "$idle" -le 2250 ] || fail "$run: the demo started $idle frames after the title"
    way=$(sed -nE 's/^trace: demo start way=([123]) .*/\1/p' "$out")
    grep -q "^trace: level start n=1 scene=1 way=$way score=0 power=20 frame=$start$" "$out" ||
        fail "$run: the demo did not start level 1 of scene 1, way $way"
    grep -q "^trace: best score" "$out" && fail "$run: the demo recorded a best score"
    grep -q "^sim: .* level=" "$out" && fail "$run: the demo counted as a game: $(tail -n 1 "$out")"
    end=$(frame_of "$out" "demo end")
    [ -n "$end" ] || fail "$run: the demo never ended"
    if [ "$run" = key ]; then
        [ "$end" -ge 2500 ] && [ "$end" -le 2502 ] || fail "the key at 2500 ended the demo at $end"
        back=$(sed -nE 's/^trace: screen title frame=([0-9]+)$/\1/p' "$out" | tail -n 1)
        [ "$back" -ge "$end" ] || fail "no title after the demo"
        [ "$(grep -c '^trace: screen title' "$out")" = 2 ] || fail "the title did not come back once"
    fi
    cmp "$work/$run.before" "$folder/preferences.raw" || fail "$run: the preferences file changed"
    echo "demo ($run): way $way from frame $start to $end; preferences unchanged"
done
