#!/usr/bin/env bash
# A game as a player plays it, through the simulator: the title's Play, the way
# choice, level 1 with its banner, the pause entered once while P is held, Escape
# losing the ship, the game-over countdown and fire continuing the same level
# with the score back at 0; then the ship lost again and Escape in the countdown
# going back to the title. $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"

# Frame of the first trace line that starts with $2, in file $1.
frame_of() { sed -nE "s/^trace: $2.* frame=([0-9]+)$/\1/p" "$1" | head -n 1; }

folder=$(make_folder game)
cat >"$work/script.txt" <<'SCRIPT'
80 key down RETURN
84 key up RETURN
200 key down RETURN
204 key up RETURN
400 key down P
440 key up P
500 key down P
505 key up P
600 key down ESCAPE
605 key up ESCAPE
820 key down SPACE
825 key up SPACE
900 key down ESCAPE
905 key up ESCAPE
1100 key down ESCAPE
1105 key up ESCAPE
SCRIPT
out="$work/out.txt"
"$sim" --program-folder "$folder" --script "$work/script.txt" --frames 1300 --trace \
    --shot "300:$work/level.png" >"$out" || fail "the game exited $?: $(tail -n 5 "$out")"
grep '^trace: \(screen\|level\|ship\|continue\|best\)' "$out" >"$work/game.txt" || true

expect_order() {
    local at=0 line
    for want in "$@"; do
        line=$(grep -n -m1 -E "^trace: $want frame=[0-9]+$" <(tail -n +$((at + 1)) "$work/game.txt") | cut -d: -f1) || true
        [ -n "$line" ] || fail "no \"$want\" after line $at of: $(cat "$work/game.txt")"
        at=$((at + line))
    done
}
expect_order "screen title" "screen waychoice" \
    "level start n=1 scene=1 way=1 score=0 power=20" \
    "screen pause" "ship lost score=[0-9]+" "screen gameover" "continue n=9" \
    "level start n=1 scene=1 way=1 score=0 power=20" \
    "ship lost score=0" "screen gameover" "screen title"

# One pause for one press, however long P was held.
[ "$(grep -c '^trace: screen pause ' "$work/game.txt")" = 1 ] || fail "pause entered $(grep -c 'screen pause' "$work/game.txt") times"
# The pause began while P went down and ended after its second press.
pause=$(frame_of "$work/game.txt" "screen pause")
[ "$pause" -ge 400 ] && [ "$pause" -le 402 ] || fail "pause at frame $pause"
# Escape destroys the ship; the game-over screen follows 100 frames later.
lost=$(frame_of "$work/game.txt" "ship lost")
over=$(frame_of "$work/game.txt" "screen gameover")
[ "$lost" -ge 600 ] && [ "$lost" -le 602 ] || fail "ship lost at frame $lost"
[ $((over - lost)) -ge 99 ] && [ $((over - lost)) -le 101 ] || fail "game over $((over - lost)) frames after the loss"

last=$(tail -n 1 "$out")
[[ "$last" == "sim: frames="*" exit=0"* ]] || fail "summary: $last"
[[ "$last" == *" level=1 score=0 power=0 kills="* ]] || fail "summary does not show the last game: $last"
[ -s "$work/level.png" ] || fail "no picture of the level"
echo "levelloop: ok"
