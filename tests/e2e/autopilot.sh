#!/usr/bin/env bash
# The autopilot plays: from the title through the options (scene and difficulty
# clicked) and the way choice into level 1, which it finishes, and on into level 2.
# Its per-level lines and summary must agree with the game's own trace, a shorter
# run with the same options must be the same run as far as it goes, tourist mode
# must top power up, and a ship lost (Escape, from a script beside it) must be
# followed by the continue and the same level again. $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"
short_ways  # the six short levels a way the timings below are cut for

level_line='^autopilot: scene=([0-9]+) way=([0-9]+) difficulty=([0-9]+) level=([0-9]+) frames=([0-9]+) kills=([0-9]+) score=([0-9]+) power=([0-9.e+-]+) hits=([0-9]+) continues=([0-9]+)$'

# Options it refuses, before any window opens.
while read -r args; do
    # shellcheck disable=SC2086
    if "$sim" $args >"$work/bad.out" 2>&1; then fail "talvane-sim $args was accepted"; fi
done <<'EOF'
--autopilot --way 4
--autopilot --scene 3
--autopilot --difficulty 0
--way 2
--autopilot --script /nonexistent
EOF

play long 2000 --autopilot --scene 2 --way 3 --difficulty 1 --shot "1000:$build/tests/autopilot_level1.png" &
long=$!
play short 1200 --autopilot --scene 2 --way 3 --difficulty 1 &
short=$!
play tourist 2000 --autopilot=tourist --way 2 --difficulty 3 &
tourist=$!
printf '700 key down ESCAPE\n702 key up ESCAPE\n' >"$work/lose.txt"
play lost 1300 --autopilot --way 2 --script "$work/lose.txt" &
lost=$!
for job in $long $short $tourist $lost; do wait "$job" || exit 1; done

out="$work/long.out"
# The options screen took the clicks: scene 2 and difficulty 1's starting power of 30.
grep -q "^trace: level start n=1 scene=2 way=3 score=0 power=30 " "$out" \
    || fail "level 1 did not start with scene 2, way 3, difficulty 1: $(grep 'level start' "$out" | head -n 1)"
grep -q "^trace: level complete n=1 " "$out" || fail "level 1 was not finished: $(grep -v '^trace' "$out")"
[ "$(grep -c '^autopilot: scene' "$out")" = 2 ] || fail "not one line for level 1 and one for level 2: $(grep '^autopilot' "$out")"
kills=0
n=0
while read -r line; do
    [[ "$line" =~ $level_line ]] || fail "a level line out of form: $line"
    n=$((n + 1))
    [ "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}" = "2 3 1 $n" ] \
        || fail "level line $n names the wrong run or level: $line"
    frames=${BASH_REMATCH[5]} power=${BASH_REMATCH[8]}
    [ "$frames" -gt 100 ] && [ "$frames" -lt 2000 ] || fail "level $n took $frames frames: $line"
    awk -v p="$power" 'BEGIN { exit !(p > 0 && p <= 100) }' || fail "level $n ended with power $power"
    kills=$((kills + BASH_REMATCH[6]))
done < <(grep '^autopilot: scene' "$out")
[[ "$(grep '^autopilot: scene' "$out" | head -n 1)" =~ $level_line ]]
[ "${BASH_REMATCH[6]}" -ge 10 ] && [ "${BASH_REMATCH[7]}" -gt 0 ] || fail "level 1 with hardly a kill: ${BASH_REMATCH[0]}"
[ "$kills" = "$(grep -c '^trace: kill ' "$out")" ] || fail "the level lines' $kills kills differ from the trace"
summary=$(grep '^autopilot: summary ' "$out") || fail "no summary"
for want in mode=normal levels=2 completed=1 "kills=$kills" "hits=$(grep -c '^trace: hit ' "$out")" endofscene=no; do
    [[ " $summary " == *" $want "* ]] || fail "the summary lacks $want: $summary"
done
[[ "$(tail -n 1 "$out")" == "sim: frames="*" kills=$kills "* ]] || fail "the game counted other kills: $(tail -n 1 "$out")"

# Same options, same run: the shorter one's trace is where the longer one's begins.
grep '^trace: ' "$work/short.out" | grep -v "close requested\|window closed" >"$work/short.trace"
grep "^trace: " "$out" >"$work/long.trace"
head -n "$(wc -l <"$work/short.trace")" "$work/long.trace" | cmp -s - "$work/short.trace" \
    || fail "two runs with the same options went apart: $(diff <(grep '^trace: ' "$out") "$work/short.trace" | head -n 4)"

out="$work/tourist.out"
grep -q "^autopilot: summary mode=tourist " "$out" || fail "no tourist summary: $(grep '^autopilot' "$out")"
[[ "$(grep '^autopilot: scene' "$out" | head -n 1)" =~ $level_line ]] || fail "tourist mode finished no level"
awk -v p="${BASH_REMATCH[8]}" 'BEGIN { exit !(p >= 90) }' || fail "tourist mode left power at ${BASH_REMATCH[8]}"
out="$work/lost.out"
grep -q "^trace: screen gameover " "$out" || fail "Escape did not end the game: $(grep -v '^trace: \(dive\|kill\)' "$out" | tail -n 4)"
grep -q "^trace: continue n=" "$out" || fail "the autopilot did not take the continue"
[ "$(grep -c '^trace: level start n=1 ' "$out")" = 2 ] || fail "level 1 did not start again after the continue"
summary=$(grep '^autopilot: summary ' "$out") || fail "no summary after the continue"
for want in levels=1 completed=0 continues=1; do
    [[ " $summary " == *" $want "* ]] || fail "the summary lacks $want: $summary"
done
[[ "$(grep '^autopilot: scene' "$out")" =~ $level_line ]] && [ "${BASH_REMATCH[10]}" = 1 ] \
    || fail "the unfinished level's line does not count the continue: $(grep '^autopilot: scene' "$out")"
echo "autopilot: ok"
