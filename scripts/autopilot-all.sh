#!/usr/bin/env bash
# The playtest: the autopilot through both scenes, all three ways and all three
# difficulties (18 runs), at most 8 at once, each with a frame and a time limit,
# and the table of what happened written to content/levels/PLAYTEST.md.
# A run that ends short of the end-of-scene screen in normal mode is played once
# more in tourist mode; both rows stay in the table.
#   usage: scripts/autopilot-all.sh [BUILD_DIR]
#   JOBS=8 FRAMES=60000 LIMIT=1800 (seconds a run) MODE=normal|tourist OUT=FILE
#   WORK=DIR keeps the runs' output there, and a run whose output is already there
#   is not started again (its row is waited for), so a stopped playtest can go on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
sim="$build/talvane-sim"
jobs=${JOBS:-8}
frames=${FRAMES:-60000}
limit=${LIMIT:-1800}
mode=${MODE:-normal}
out=${OUT:-$root/content/levels/PLAYTEST.md}
[ "$jobs" -le 8 ] || jobs=8
[ -x "$sim" ] || { echo "autopilot-all: no $sim" >&2; exit 2; }
source "$root/tests/e2e/lib/folders.bash"
choose_work


# One run: writes NAME.out (the sim's output) and NAME.row (mode and wall seconds).
# Usage: run_one SCENE WAY DIFFICULTY MODE
run_one() {
    local scene=$1 way=$2 difficulty=$3 runMode=$4 name folder flag start rc=0
    name="s${scene}w${way}d${difficulty}-$runMode"
    folder=$(make_folder "$name")
    flag=--autopilot
    [ "$runMode" = tourist ] && flag=--autopilot=tourist
    start=$(date +%s)
    timeout -k 10 "$limit" taskset -c 4-14 "$sim" --program-folder "$folder" "$flag" --scene "$scene" \
        --way "$way" --difficulty "$difficulty" --frames "$frames" --render-threads 1 \
        >"$work/$name.out" 2>"$work/$name.err" || rc=$?
    echo "$runMode $(($(date +%s) - start)) $rc" >"$work/$name.row"
    rm -rf "$folder"
}

# Runs "SCENE WAY DIFFICULTY MODE" lines from stdin, at most $jobs at once, then
# waits for the rows of those an earlier playtest started.
run_all() {
    local running=0 line waited
    while read -r line; do
        set -- $line
        if [ -e "$work/s$1w$2d$3-$4.out" ]; then
            echo "$work/s$1w$2d$3-$4.row" >>"$work/earlier.txt"
            continue
        fi
        # shellcheck disable=SC2086
        run_one $line &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait -n || true
            running=$((running - 1))
        fi
    done
    wait
    [ -e "$work/earlier.txt" ] || return 0
    for line in $(cat "$work/earlier.txt"); do
        for ((waited = 0; waited < limit + 60 && ! -e $line; waited += 10)); do sleep 10; done
    done
    rm -f "$work/earlier.txt"
}

combos() {
    local scene way difficulty
    for scene in 1 2; do for way in 1 2 3; do for difficulty in 1 2 3; do
        echo "$scene $way $difficulty $1"
    done; done; done
}

reached_end() { grep -q "^autopilot: summary .* endofscene=yes" "$work/$1.out" 2>/dev/null; }

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "no git")   # what the runs start from
echo "autopilot-all: 18 runs in $mode mode, $jobs at once, $frames frames and ${limit}s each" >&2
combos "$mode" | run_all
if [ "$mode" = normal ]; then
    combos normal | while read -r s w d m; do
        reached_end "s${s}w${w}d${d}-normal" || echo "$s $w $d tourist"
    done >"$work/again.txt"
    if [ -s "$work/again.txt" ]; then
        echo "autopilot-all: $(wc -l <"$work/again.txt") runs again in tourist mode" >&2
        run_all <"$work/again.txt"
    fi
fi

# The summary's value of KEY, or "-" when the run printed none.
field() { sed -nE "s/^autopilot: summary .* $2=([^ ]+).*/\1/p" "$work/$1.out" | tail -n 1 | grep . || echo -; }

{
    echo "# Playtest: the autopilot through every scene, way and difficulty"
    echo
    echo "Made by \`scripts/autopilot-all.sh\` ($commit,"
    echo "$(date -u +%Y-%m-%d)): each run is \`talvane-sim --autopilot[=tourist] --scene S --way W --difficulty D"
    echo "--frames $frames --render-threads 1\` in a program folder of its own, at most $jobs at once, ${limit} s each."
    echo "A normal run that does not reach the end-of-scene screen is played again in tourist mode"
    echo "(Shift + keypad plus tops power up); both rows are kept."
    echo
    echo "Levels: levels reached (a level restarted by a continue counts once); frames: flips of"
    echo "the whole run, menus included; kills, hits (every projectile or alien that touched the"
    echo "ship, shielded or not) and continues over the run; score: at the end (a continue starts"
    echo "it again from 0); end: the end-of-scene screen was shown; wall: seconds on a shared machine."
    echo
    echo "| scene | way | difficulty | mode | levels | frames | kills | score | hits | continues | end | wall s |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
    for name in $(cd "$work" && ls -- *.row | sed 's/\.row$//' | sort -t- -k1,1 -k2,2); do
        read -r runMode wall rc <"$work/$name.row"
        scene=${name:1:1} way=${name:3:1} difficulty=${name:5:1}
        end=no
        reached_end "$name" && end=yes
        [ "$rc" = 0 ] || end="no (exit $rc)"
        echo "| $scene | $way | $difficulty | $runMode | $(field "$name" levels) | $(field "$name" frames) |" \
            "$(field "$name" kills) | $(field "$name" score) | $(field "$name" hits) | $(field "$name" continues) |" \
            "$end | $wall |"
    done
} >"$out"
echo "autopilot-all: wrote $out" >&2
failed=0
for name in $(cd "$work" && ls -- *.row | sed 's/\.row$//'); do
    reached_end "$name" && continue
    case "$name" in *-normal) [ -e "$work/${name%-normal}-tourist.row" ] && continue ;; esac
    echo "autopilot-all: $name did not reach the end of scene: $(grep -v '^trace' "$work/$name.out" | tail -n 2)" >&2
    tail -n 5 "$work/$name.err" >&2
    failed=1
done
exit "$failed"
