#!/usr/bin/env bash
# The player pilot plays: the same seed gives the same run (trace and lines), another
# seed another run; on the same levels it takes more hits than the autopilot, since it
# reacts late, looks less far and steers with the keys; and a ship lost
# (Escape, from a script beside it) is followed by the continue and the level again.
# $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"
short_ways  # the six short levels a way the timings below are cut for

# Options it refuses, before any window opens.
while read -r args; do
    # shellcheck disable=SC2086
    if "$sim" $args >"$work/bad.out" 2>&1; then fail "talvane-sim $args was accepted"; fi
done <<'EOF'
--autopilot=player --seed
--autopilot=player --seed -1
--autopilot=player --seed 4294967296
--autopilot=player --seed 12x
--autopilot --seed 3
--seed 3
--autopilot=people
EOF

# Levels 1 and 2 of scene 1's eagle way on hard, where the autopilot's dodging keeps
# the ship nearly untouched.
level=(--scene 1 --way 1 --difficulty 3)
jobs=()
for seed in 1 2 3; do
    play "seed$seed" 4000 --autopilot=player --seed "$seed" "${level[@]}" &
    jobs+=($!)
done
play again 4000 --autopilot=player --seed 1 "${level[@]}" &
jobs+=($!)
play auto 4000 --autopilot "${level[@]}" &
jobs+=($!)
printf '700 key down ESCAPE\n702 key up ESCAPE\n' >"$work/lose.txt"
play lost 1300 --autopilot=player --way 2 --script "$work/lose.txt" &
jobs+=($!)
for job in "${jobs[@]}"; do wait "$job" || exit 1; done

out="$work/seed1.out"
summary=$(grep '^autopilot: summary ' "$out") || fail "no summary: $(tail -n 3 "$out")"
for want in mode=player scene=1 way=1 difficulty=3 "kills=$(grep -c '^trace: kill ' "$out")" \
    "hits=$(grep -c '^trace: hit ' "$out")"; do
    [[ " $summary " == *" $want "* ]] || fail "the summary lacks $want: $summary"
done
for n in 1 2; do
    grep -q "^autopilot: scene=1 way=1 difficulty=3 level=$n frames=[0-9]* kills=[1-9]" "$out" \
        || fail "no line for level $n with kills: $(grep '^autopilot' "$out")"
done

# Same seed, same run; another seed, another. The audio peak is left out: the music's
# refill thread keeps its own time, so the loudest sample may fall a little apart.
strip_peak() { sed -E 's/ audio_peak=[0-9]+$//' "$1"; }
strip_peak "$out" >"$work/first.cmp"
strip_peak "$work/again.out" >"$work/again.cmp"
strip_peak "$work/seed2.out" >"$work/seed2.cmp"
cmp -s "$work/first.cmp" "$work/again.cmp" ||
    fail "seed 1 twice went apart: $(diff "$work/first.cmp" "$work/again.cmp" | head -n 4)"
cmp -s "$work/first.cmp" "$work/seed2.cmp" && fail "seeds 1 and 2 played the same run"

# Hits taken (shielded or not) until level 2 is complete: over three seeds the player
# pilot averages more than the autopilot.
hits() { awk '/^trace: level complete n=2 /{done=1; exit} /^trace: hit /{h++} END{print done ? h+0 : "unfinished"}' "$work/$1.out"; }
auto=$(hits auto)
[ "$auto" != unfinished ] || fail "the autopilot did not finish level 2"
sum=0
for seed in 1 2 3; do
    h=$(hits "seed$seed")
    [ "$h" != unfinished ] || fail "the player pilot (seed $seed) did not finish level 2: $(grep '^autopilot' "$work/seed$seed.out")"
    sum=$((sum + h))
done
[ "$sum" -gt $((3 * auto)) ] || fail "the player pilot took $sum hits in three runs of levels 1 and 2, the autopilot $auto in one"

out="$work/lost.out"
grep -q "^trace: screen gameover " "$out" || fail "Escape did not end the game: $(grep -v '^trace: \(dive\|kill\)' "$out" | tail -n 4)"
grep -q "^trace: continue n=" "$out" || fail "the player pilot did not take the continue"
[ "$(grep -c '^trace: level start n=1 ' "$out")" = 2 ] || fail "level 1 did not start again after the continue"
summary=$(grep '^autopilot: summary ' "$out") || fail "no summary after the continue"
for want in mode=player levels=1 continues=1; do
    [[ " $summary " == *" $want "* ]] || fail "the summary lacks $want: $summary"
done
# It plays on after the continue: fire and the arrow keys move and shoot again.
awk '/^trace: continue n=/{c=1} c && /^trace: kill /{k++} END{exit !(k > 0)}' "$out" \
    || fail "no kill after the continue: $(grep -v '^trace: dive' "$out" | tail -n 4)"
echo "playerpilot: ok"
