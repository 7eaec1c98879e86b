#!/usr/bin/env bash
# The tractor beam as a player meets it, through the simulator, on a level of our
# own: one captor comes down right above the ship and beams it up; the player goes
# on with a fresh ship, shoots the captor, the captive ship flies home and docks as
# the twin, and the two fire together. $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"

folder=$(make_folder capture)
rm "$folder/data/levels"
mkdir -p "$folder/data/levels/scene1/eagle"
cat >"$work/beam.txt" <<'LEVEL'
level
name Tractor Test
length 2000

layer
trigger 2080
praise -1
segment 423 -60  423 60  423 200  423 330
alien 0 2  417 400  60 50

# A wave still to come keeps the level open while the captor works.
layer
trigger 0
praise -1
segment 700 -60  700 40  700 80  700 120
alien 0 5  700 100  32 32
LEVEL
"$build/talvane-level" compile "$work/beam.txt" "$folder/data/levels/scene1/eagle/beam.lev" >/dev/null
printf '[DATA]\r\nL1=data\\levels\\scene1\\eagle\\beam.lev\r\nD1=900\r\nK1=0\r\nB1=0\r\nS1=1\r\n' \
    >"$folder/data/levels/scene1/eagle/levels.ini"

# Play, the first way; the ship waits at its start under the captor's path.
cat >"$work/script.txt" <<'SCRIPT'
80 key down RETURN
84 key up RETURN
200 key down RETURN
204 key up RETURN
220 mouse 400 486
SCRIPT
# Fire once the fresh ship is back, then keep firing with the twin.
for f in $(seq 1200 25 1500); do echo "$f key down SPACE"; echo "$((f + 3)) key up SPACE"; done >>"$work/script.txt"
out="$work/out.txt"
"$sim" --program-folder "$folder" --script "$work/script.txt" --frames 1600 --trace \
    --shot "750:$work/pulled.png" --shot "1100:$work/carried.png" --shot "1400:$work/twin.png" >"$out" || fail "the game exited $?: $(tail -n 5 "$out")"
grep -E '^trace: (capture|rescue|twin|kill|level complete|screen)' "$out" >"$work/story.txt" || true

frame_of() { sed -nE "s/^trace: $1 frame=([0-9]+)$/\1/p" "$work/story.txt" | head -n 1; }
captured=$(frame_of "capture")
rescued=$(frame_of "rescue")
docked=$(frame_of "twin docked")
[ -n "$captured" ] || fail "the ship was never captured: $(cat "$work/story.txt")"
[ -n "$rescued" ] && [ "$rescued" -gt "$captured" ] || fail "no rescue after the capture: $(cat "$work/story.txt")"
[ -n "$docked" ] && [ "$docked" -gt "$rescued" ] || fail "the twin never docked: $(cat "$work/story.txt")"
grep -q '^trace: kill type=2 ' "$work/story.txt" || fail "the captor was not shot down"
! grep -q '^trace: twin lost' "$work/story.txt" || fail "the twin was lost"
[ -s "$work/pulled.png" ] && [ -s "$work/twin.png" ] || fail "no pictures"
if [ -n "${TALVANE_LOOK:-}" ]; then cp "$work/pulled.png" "$work/carried.png" "$work/twin.png" "$work/story.txt" "$TALVANE_LOOK/"; fi
echo "capture: ok"
