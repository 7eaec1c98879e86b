#!/usr/bin/env bash
# The campaign as a player meets it, through the simulator. First level 1 played
# with fire held and the ship sweeping: aliens dive and die, the level completes
# and level 2 starts. Then a whole way: levels skipped with N+L where no boss
# lives, the level-4 boss and the final boss of level 6 shot down at full power
# (the power keys allowed), and the end-of-scene screen. $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"
short_ways  # the six short levels a way the timings below are cut for

# Input of a player: Play, way WAY picked with the mouse, then fire from frame FIRE
# on while the ship sweeps along the bottom; Shift+keypad + held HOLD frames every
# EVERY frames, and once for BOOST frames at frame AT (0: never); N+L pressed at
# each SKIP frame. Usage: player_script WAY FIRE EVERY HOLD AT BOOST [SKIP...]
player_script() {
    awk -v way="$1" -v fire="$2" -v every="$3" -v hold="$4" -v at="$5" -v boost="$6" -v skips="${*:7}" 'BEGIN {
        print "80 key down RETURN"; print "84 key up RETURN"
        printf "150 mouse %d 300\n", way == 1 ? 100 : way == 2 ? 400 : 700
        print "200 key down RETURN"; print "204 key up RETURN"
        print fire " key down SPACE"
        for (f = 300; f < 30000; f += 6) printf "%d mouse %d 480\n", f, int(400 + 300 * sin(f / 90.0))
        for (f = 300; f < 30000; f += every)
            if (!(at && at - every < f && f < at + boost)) power(f, hold)
        if (at) power(at, boost)
        n = split(skips, s, " ")
        for (i = 1; i <= n; i++) {
            f = s[i]
            print f " key down L"; print f + 1 " key down N"; print f + 4 " key up N"; print f + 5 " key up L"
        }
    }
    function power(f, n) {
        print f " key down LSHIFT"; print f + 1 " key down KP_ADD"
        print f + n " key up KP_ADD"; print f + n + 1 " key up LSHIFT"
    }' | sort -n -s -k1,1
}

count() { grep -c -E "^trace: $2" "$1" || true; }
first_frame() { sed -nE "s/^trace: $2.* frame=([0-9]+)$/\1/p" "$1" | head -n 1; }

# Level 1, played.
folder=$(make_folder play)
player_script 1 300 400 20 0 0 >"$work/play.txt"
out="$work/play.out"
"$sim" --program-folder "$folder" --script "$work/play.txt" --frames 3200 --trace \
    --shot "1000:$work/level1.png" >"$out" || fail "the game exited $?: $(tail -n 5 "$out")"
kills=$(count "$out" "kill type=[0-9]+ score=[0-9]+ power=[0-9.e+-]+ frame=")
[ "$kills" -ge 20 ] || fail "only $kills kills in level 1"
[ "$(count "$out" "dive type=[0-9]+ frame=")" -ge 5 ] || fail "hardly anybody dived"
done1=$(first_frame "$out" "level complete n=1 frames=[0-9]+")
[ -n "$done1" ] || fail "level 1 never completed: $(grep -v 'dive\|kill\|hit' "$out" | tail -n 5)"
start2=$(first_frame "$out" "level start n=2 ")
[ "$start2" = "$done1" ] || fail "level 2 started at frame $start2, level 1 ended at $done1"
last=$(tail -n 1 "$out")
[[ "$last" == *" kills=$kills "* ]] || fail "the summary's kills differ from the $kills kill lines: $last"

# Each way of the first scene, side by side, levels 1-3 skipped with N+L: the
# eagle's to its end (the spinner of level 4, level 5, the final boss of level 6
# and the end-of-scene screen), the tiger's and the dragon's through their own
# level-4 boss (the sweeper, the faller). From level 4 on the player tops power up
# and keeps the shield on (Shift) for 60 frames of every 100; it never dodges.
# Usage: boss_run WAY BOSS LAST (LAST: the last level that must complete, 4 or 6)
boss_run() {
    local way=$1 boss=$2 lastLevel=$3 folder out last n frames
    folder=$(make_folder "way$way")
    player_script "$way" 810 100 60 610 190 400 500 600 >"$work/way$way.txt"
    out="$work/way$way.out"
    frames=$((lastLevel == 6 ? 40000 : 22000))
    "$sim" --program-folder "$folder" --script "$work/way$way.txt" --frames "$frames" --trace >"$out" \
        || fail "way $way: the game exited $?: $(tail -n 5 "$out")"
    grep -q "^trace: level start n=1 scene=1 way=$way " "$out" || fail "way $way was not the one played"
    for n in $(seq 1 "$lastLevel"); do
        [ "$(count "$out" "level complete n=$n frames=")" = 1 ] \
            || fail "way $way: level $n completed $(count "$out" "level complete n=$n ") times: $(grep -v 'dive\|kill\|hit\|boss' "$out" | tail -n 4)"
    done
    [ "$(count "$out" "kill type=$boss ")" -ge 1 ] || fail "way $way: the level-4 boss (type $boss) was not shot down"
    [ "$(first_frame "$out" "kill type=$boss ")" -lt "$(first_frame "$out" "level complete n=4 ")" ] \
        || fail "way $way: level 4 ended before its boss"
    [ "$(count "$out" "boss type=$boss phase=")" -ge 1 ] || fail "way $way: the boss never changed phase"
    [ "$lastLevel" = 6 ] || return 0
    [ "$(count "$out" "level complete n=7 ")" = 0 ] || fail "way $way: a seventh level completed"
    [ "$(count "$out" "kill type=22 ")" = 1 ] || fail "way $way: the final boss was not shot down"
    # The final boss's sequence as far as the ghost, which the arcs may finish off
    # before it reaches its later phases.
    for n in 1000 900 800 700; do
        grep -q "^trace: boss type=22 phase=$n " "$out" || fail "way $way: the final boss skipped phase $n"
    done
    [ -n "$(first_frame "$out" "screen endofscene")" ] || fail "way $way: no end-of-scene screen: $(grep -v 'dive\|kill\|hit\|boss' "$out" | tail -n 5)"
    last=$(tail -n 1 "$out")
    # The counter has gone one past the last level, which has no catalogue entry.
    [[ "$last" == *" level=7 "* ]] || fail "way $way did not end after level 6: $last"
}
boss_run 1 8 6 & eagle=$!
boss_run 2 9 4 & tiger=$!
boss_run 3 25 4 & dragon=$!
for job in $eagle $tiger $dragon; do wait "$job" || exit 1; done
echo "campaign: ok"
