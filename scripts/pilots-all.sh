#!/usr/bin/env bash
# Both pilots through both scenes, all three ways and all three difficulties: the
# autopilot once a combination, the player pilot once a seed, at most 8 runs at
# once, each with a frame and a time limit; then one table of what happened.
#   usage: scripts/pilots-all.sh [BUILD_DIR]
#   SEEDS="1 2 3" JOBS=8 FRAMES=60000 LIMIT=1800 (seconds a run) OUT=FILE (default stdout)
#   SCENES="1 2" WAYS="1 2 3" DIFFICULTIES="1 2 3": a part of the campaign only
#   WORK=DIR keeps the runs' output there, and a run whose row is already there is
#   not started again, so a stopped comparison can go on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
sim="$build/talvane-sim"
seeds=${SEEDS:-1 2 3}
scenes=${SCENES:-1 2} ways=${WAYS:-1 2 3} difficulties=${DIFFICULTIES:-1 2 3}
jobs=${JOBS:-8}
frames=${FRAMES:-60000}
limit=${LIMIT:-1800}
out=${OUT:-/dev/stdout}
[ "$jobs" -le 8 ] || jobs=8
[ -x "$sim" ] || { echo "pilots-all: no $sim" >&2; exit 2; }
source "$root/tests/e2e/lib/folders.bash"
choose_work

# One run: NAME.out keeps the pilot's lines, the game's hits and continues and the
# simulator's summary; NAME.row the wall seconds and the exit status.
# Usage: run_one SCENE WAY DIFFICULTY SEED (seed "-": the autopilot)
run_one() {
    local scene=$1 way=$2 difficulty=$3 seed=$4 name folder start rc=0
    local -a flags=(--autopilot)
    name="s${scene}w${way}d${difficulty}-$seed"
    [ "$seed" = - ] && name="s${scene}w${way}d${difficulty}-auto"
    [ "$seed" = - ] || flags=(--autopilot=player --seed "$seed")
    folder=$(make_folder "$name")
    start=$(date +%s)
    timeout -k 10 "$limit" taskset -c 4-14 "$sim" --program-folder "$folder" "${flags[@]}" --scene "$scene" \
        --way "$way" --difficulty "$difficulty" --frames "$frames" --render-threads 1 --trace 2>"$work/$name.err" \
        | grep -E '^(autopilot|sim): |^trace: (hit|continue) ' >"$work/$name.out" || rc=${PIPESTATUS[0]}
    echo "$(($(date +%s) - start)) $rc" >"$work/$name.row"
    rm -rf "$folder"
}

combos() {
    local scene way difficulty seed
    for scene in $scenes; do for way in $ways; do for difficulty in $difficulties; do
        for seed in - $seeds; do echo "$scene $way $difficulty $seed"; done
    done; done; done
}

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "no git")  # what the runs start from
running=0
count=$(combos | wc -l)
echo "pilots-all: $count runs, $jobs at once, $frames frames and ${limit}s each" >&2
while read -r line; do
    # shellcheck disable=SC2086
    set -- $line
    name="s$1w$2d$3-$4"
    [ "$4" = - ] && name="s$1w$2d$3-auto"
    [ -e "$work/$name.row" ] && continue
    # shellcheck disable=SC2086
    run_one $line &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done < <(combos)
wait

# The summary's value of KEY in NAME.out, or "-".
field() { sed -nE "s/^autopilot: summary .* $2=([^ ]+).*/\1/p" "$work/$1.out" | tail -n 1 | grep . || echo -; }
# The lowest power the game traced after a hit (a lost ship shows 0), or "-" with no hit.
lowest() { sed -nE 's/^trace: hit kind=[0-9]+ power=([^ ]+).*/\1/p' "$work/$1.out" | sort -g | head -n 1 | grep . || echo -; }

{
    echo "Both pilots, commit $commit, $(date -u +%Y-%m-%d): \`talvane-sim --autopilot\` (seed -) and"
    echo "\`--autopilot=player --seed N\`, \`--frames $frames --render-threads 1\`, ${limit} s each."
    echo "levels: reached; frames, kills, hits and continues over the run; score at its end; lowest: the"
    echo "lowest power after a hit; end: the end-of-scene screen was shown; wall: seconds."
    echo
    echo "| scene | way | difficulty | pilot | seed | levels | frames | kills | score | hits | lowest | continues | end | wall s |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
    while read -r scene way difficulty seed; do
        name="s${scene}w${way}d${difficulty}-$seed" pilot=player
        [ "$seed" = - ] && name="s${scene}w${way}d${difficulty}-auto" pilot=auto
        [ -e "$work/$name.row" ] || continue
        read -r wall rc <"$work/$name.row"
        end=$(field "$name" endofscene)
        [ "$rc" = 0 ] || end="no (exit $rc)"
        echo "| $scene | $way | $difficulty | $pilot | $seed | $(field "$name" levels) | $(field "$name" frames) |" \
            "$(field "$name" kills) | $(field "$name" score) | $(field "$name" hits) | $(lowest "$name") |" \
            "$(field "$name" continues) | $end | $wall |"
    done < <(combos)
} >"$out"
echo "pilots-all: done" >&2
