#!/usr/bin/env bash
# Replays through the simulator: the autopilot's game recorded and played back gives
# the same trace and score; so does the second game of a session (what the first
# left in the game record included); the save folder keeps the last 20 by name;
# playback writes nothing there; a spoiled file is refused or played to its damage,
# with a message saying which; a key pressed while watching ends it.
# Usage: replay.sh BUILD_DIR
source "$(dirname "$0")/lib/common.bash"

# The lines of a game, without the frame (a playback starts at the level, not the title).
game_lines() { grep -E '^trace: (level |kill|hit|pickup|dive|boss|capture|rescue|twin|serpent|ship lost|continue|best score)' "$1" | sed 's/ frame=[0-9]*$//' || true; }
summary_score() { sed -nE 's/^sim: .* score=([0-9-]+) .*/\1/p' "$1"; }
snapshot() { (cd "$1" && find . \( -type f -o -type d \) -printf '%p %s %T@\n' | sort); }

# --- the autopilot's game, recorded into a named file and played back ---
play rec 1700 --autopilot --way 3 --replay-out "$work/way3.replay"
[ -s "$work/way3.replay" ] || fail "no replay written by --replay-out"
game_lines "$work/rec.out" >"$work/rec.lines"
[ "$(grep -c kill "$work/rec.lines")" -ge 5 ] || fail "the recorded game has too few kills to compare"
folder=$(make_folder watch)
before=$(snapshot "$folder")
"$sim" --program-folder "$folder" --replay "$work/way3.replay" --trace --render-threads 1 >"$work/watch.out" ||
    fail "playback exited $?"
game_lines "$work/watch.out" >"$work/watch.lines"
diff "$work/rec.lines" "$work/watch.lines" >"$work/diff.txt" || fail "the playback's trace differs: $(head -5 "$work/diff.txt")"
[ "$(summary_score "$work/watch.out")" = "$(summary_score "$work/rec.out")" ] || fail "the playback's score differs"
grep -q '^trace: replay end finished' "$work/watch.out" || fail "the playback did not finish: $(grep 'replay end' "$work/watch.out")"
grep -q '^trace: screen title' "$work/watch.out" || fail "no title after the playback"
[ "$(snapshot "$folder")" = "$before" ] || fail "playback wrote into the save folder: $(diff <(echo "$before") <(snapshot "$folder"))"

# --- two games in one session: the second, played back alone, is the same game ---
cat >"$work/two.txt" <<'EOF'
100 key down RETURN
102 key up RETURN
200 key down RETURN
202 key up RETURN
400 key down SPACE
700 key up SPACE
800 key down ESCAPE
802 key up ESCAPE
1000 key down ESCAPE
1002 key up ESCAPE
1200 key down RETURN
1202 key up RETURN
1300 key down RETURN
1302 key up RETURN
1450 key down SPACE
1460 key down RIGHT
1490 key up RIGHT
1800 key up SPACE
EOF
play two 2000 --script "$work/two.txt"
replays="$work/two/replays"
ls "$replays"/*_scene1_eagle_score-*.replay >/dev/null 2>&1 || fail "no replays named by date, scene, way and score: $(ls "$replays")"
[ "$(ls "$replays" | wc -l)" = 2 ] || fail "two games, but replays: $(ls "$replays")"
[ "$(stat -c %a "$replays")" = 700 ] || fail "the replay folder is not the owner's alone"
second=$(ls "$replays"/*.replay | sort | tail -n 1)
[ "$(stat -c %a "$second")" = 600 ] || fail "a replay is readable by others"
"$sim" --program-folder "$(make_folder two-watch)" --replay "$second" --trace --render-threads 1 >"$work/two-watch.out" ||
    fail "the second game's playback exited $?"
sed -n '/screen title frame=1000/,$p' "$work/two.out" >"$work/two.second"
game_lines "$work/two.second" >"$work/two.lines"
game_lines "$work/two-watch.out" >"$work/two-watch.lines"
[ "$(grep -c 'level start' "$work/two.lines")" = 1 ] || fail "the second game did not start"
diff "$work/two.lines" "$work/two-watch.lines" >"$work/diff2.txt" || fail "the second game plays differently: $(head -5 "$work/diff2.txt")"
[ "$(summary_score "$work/two-watch.out")" = "$(summary_score "$work/two.out")" ] || fail "the second game's score differs"

# --- the folder keeps the last 20, by the date their names start with ---
folder=$(make_folder keep)
mkdir -p "$folder/replays"
for i in $(seq -w 1 25); do : >"$folder/replays/2020-01-01_00-00-${i}_scene1_eagle_score-1.replay"; done
: >"$folder/replays/notes.txt"
"$sim" --program-folder "$folder" --frames 300 --script "$work/two.txt" >/dev/null || fail "the run with 25 old replays exited $?"
kept=$(ls "$folder/replays" | grep -c '\.replay$')
[ "$kept" = 20 ] || fail "$kept replays kept, not 20"
# 25 old and the new one: the six oldest go.
[ -e "$folder/replays/2020-01-01_00-00-07_scene1_eagle_score-1.replay" ] || fail "too many old replays went"
[ -e "$folder/replays/2020-01-01_00-00-06_scene1_eagle_score-1.replay" ] && fail "the oldest replays stayed"
[ -e "$folder/replays/notes.txt" ] || fail "a file that is not a replay went"
ls "$folder/replays" | grep -v '^2020' | grep -q '_scene1_eagle_score-[0-9]*\.replay$' || fail "the new game's replay is not among them"

# --- spoiled files: refused, or played to the damage; each says which ---
python3 - "$work/way3.replay" "$work" <<'EOF'
import sys
src, work = sys.argv[1], sys.argv[2]
data = bytearray(open(src, 'rb').read())
header = data[10] | data[11] << 8
def write(name, b): open(f"{work}/{name}.replay", 'wb').write(bytes(b))
write("notreplay", b"PNG" + bytes(data[3:]))
v = bytearray(data); v[8] = 2; write("version", v)
d = bytearray(data); d[30] ^= 0x40; write("header", d)
write("cut", data[: header + (len(data) - header) // 2])
# A byte no recording writes, put in after the frame mark nearest the middle.
def varint(p):
    while data[p] & 0x80: p += 1
    return p + 1
p, marks = header, []
while p < len(data):
    tag = data[p]; p += 1
    kind, gap = tag & 7, tag >> 3
    if gap == 31: p = varint(p)
    if kind == 0: marks.append(p)
    elif kind == 1: p = varint(p)
    elif kind == 2:
        flags = data[p]; p += 1
        if flags & 2: p = varint(p)
        if flags & 4: p = varint(p)
    elif kind == 3: p = varint(varint(p))
    else: break
at = min(marks, key=lambda m: abs(m - (header + len(data)) // 2))
write("damaged", data[:at] + b"\x07" + data[at:])
EOF
check() {  # NAME SAYS END
    local name=$1 says=$2 end=$3 out="$work/spoiled-$1.out"
    "$sim" --program-folder "$(make_folder "spoiled-$name")" --replay "$work/$name.replay" --trace --render-threads 1 >"$out" 2>&1 ||
        fail "$name: exited $?"
    grep -q "^trace: message box: Talvane: The replay .*$says" "$out" || fail "$name: no message saying \"$says\": $(grep 'message box' "$out")"
    grep -q "^trace: replay $end" "$out" || fail "$name: not \"replay $end\": $(grep '^trace: replay' "$out")"
    grep -q '^trace: screen title' "$out" || fail "$name: no title after it"
}
check notreplay "cannot be played: not a replay" refused
check version "cannot be played: a replay of format version 2; this game plays version 1" refused
check header "cannot be played: its header is damaged" refused
check cut "stops after frame [0-9]* (the game was killed, or the file cut); it played to there" "end cut"
check damaged "is damaged at byte [0-9]* (after frame [0-9]*); it played to there" "end damaged"
# What a cut file played is the recording up to there.
game_lines "$work/spoiled-cut.out" >"$work/cut.lines"
[ -s "$work/cut.lines" ] || fail "the cut replay played nothing"
head -n "$(wc -l <"$work/cut.lines")" "$work/rec.lines" | diff - "$work/cut.lines" >/dev/null ||
    fail "the cut replay played something else than the recording"

# Another content pack: one kamikaze path changed.
folder=$(make_folder otherpack)
rm "$folder/data/kamikaze"
cp -r "$build/data/kamikaze" "$folder/data/kamikaze"
first=$(ls "$folder/data/kamikaze" | head -n 1)
printf 'x' >>"$folder/data/kamikaze/$first"
"$sim" --program-folder "$folder" --replay "$work/way3.replay" --trace --render-threads 1 >"$work/otherpack.out" 2>&1 ||
    fail "otherpack: exited $?"
grep -q "^trace: message box: Talvane: The replay .*cannot be played: recorded with another content pack" "$work/otherpack.out" ||
    fail "another content pack was not refused: $(grep 'message box' "$work/otherpack.out")"

# --- a key pressed while watching ends it, and the title comes back ---
echo "300 key down SPACE" >"$work/press.txt"
"$sim" --program-folder "$(make_folder press)" --replay "$work/way3.replay" --script "$work/press.txt" --trace \
    --render-threads 1 >"$work/press.out" || fail "press: exited $?"
grep -q '^trace: replay end interrupted frames=' "$work/press.out" || fail "a key did not end the playback"
grep -q '^trace: screen title' "$work/press.out" || fail "no title after the interrupted playback"
echo "replay: $(wc -l <"$work/rec.lines") lines and the score played back; the second game of a session; 20 kept; refusals and damage said"
