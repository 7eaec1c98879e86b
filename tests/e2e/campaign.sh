#!/usr/bin/env bash
# The campaign as a player meets it, through the simulator. First level 1 played
# with fire held and the ship sweeping: aliens dive and die, the level completes
# and level 2 starts. Then a whole way: levels skipped with N+L where no boss
# lives, the level-4 boss and the final boss of level 6 shot down at full power
# (the power keys allowed), and the end-of-scene screen. $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"

# Input of a player: Play, the first way, then fire from frame FIRE on while the
# ship sweeps along the bottom; Shift+keypad + held HOLD frames every EVERY frames,
# and once for BOOST frames at frame AT (0: never); N+L pressed at each SKIP frame.
# Usage: player_script FIRE EVERY HOLD AT BOOST [SKIP...]
player_script() {
    python3 - "$@" <<'PY'
import math, sys
fire, every, hold, at, boost = (int(a) for a in sys.argv[1:6])
skips = [int(f) for f in sys.argv[6:]]
lines = ["80 key down RETURN", "84 key up RETURN", "200 key down RETURN", "204 key up RETURN",
         f"{fire} key down SPACE"]
for f in range(300, 30000, 6):
    lines.append(f"{f} mouse {int(400 + 300 * math.sin(f / 90.0))} 480")
power = [(f, hold) for f in range(300, 30000, every) if not (at and at - every < f < at + boost)]
if at:
    power.append((at, boost))
for f, n in power:
    lines += [f"{f} key down LSHIFT", f"{f + 1} key down KP_ADD", f"{f + n} key up KP_ADD", f"{f + n + 1} key up LSHIFT"]
for f in skips:
    lines += [f"{f} key down L", f"{f + 1} key down N", f"{f + 4} key up N", f"{f + 5} key up L"]
lines.sort(key=lambda l: int(l.split()[0]))
print("\n".join(lines))
PY
}

count() { grep -c -E "^trace: $2" "$1" || true; }
first_frame() { sed -nE "s/^trace: $2.* frame=([0-9]+)$/\1/p" "$1" | head -n 1; }

# Level 1, played.
folder=$(make_folder play)
player_script 300 400 20 0 0 >"$work/play.txt"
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

# A whole way.
folder=$(make_folder way)
# Full power for the arcs from level 4 on, levels 1-3 and 5 skipped.
player_script 810 300 30 610 190 400 500 600 3450 >"$work/way.txt"
out="$work/way.out"
"$sim" --program-folder "$folder" --script "$work/way.txt" --frames 16000 --trace >"$out" \
    || fail "the game exited $?: $(tail -n 5 "$out")"
for n in 1 2 3 4 5 6; do
    [ "$(count "$out" "level complete n=$n frames=")" = 1 ] || fail "level $n completed $(count "$out" "level complete n=$n ") times"
done
[ "$(count "$out" "level complete n=7 ")" = 0 ] || fail "a seventh level completed"
[ "$(count "$out" "kill type=8 ")" = 1 ] || fail "the level-4 boss was not shot down"
[ "$(count "$out" "kill type=22 ")" = 1 ] || fail "the final boss was not shot down"
[ "$(first_frame "$out" "kill type=8 ")" -lt "$(first_frame "$out" "level complete n=4 ")" ] || fail "level 4 ended before its boss"
[ -n "$(first_frame "$out" "screen endofscene")" ] || fail "no end-of-scene screen: $(grep -v 'dive\|kill\|hit' "$out" | tail -n 5)"
last=$(tail -n 1 "$out")
# The counter has gone one past the last level, which has no catalogue entry.
[[ "$last" == *" level=7 "* ]] || fail "the way did not end after level 6: $last"
echo "campaign: ok"
