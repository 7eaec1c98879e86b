#!/usr/bin/env bash
# Trying one level: the simulator and the level tool's try start straight on it,
# play it and nothing else of the campaign, and write no best score and no
# preferences; a broken or missing file is refused with its message, before any
# window opens.
# $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"
tool="$build/talvane-level"

hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }
le16() { printf '%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '%s%s' "$(le16 $(($1 & 65535)))" "$(le16 $(($1 >> 16 & 65535)))"; }
# 84 bytes: difficulty 2, the volumes, way 1, scene 1, every best score 10.
prefs=""
for _ in $(seq 18); do prefs+="$(le32 10)"; done
prefs="$(le16 2)$(le16 100)$(le16 80)$(le16 1)${prefs}$(le16 1)0000"
write_hex() { printf '%b' "$(sed 's/../\\x&/g' <<<"$2")" >"$1"; }

cat >"$work/small.txt" <<'SRC'
level
name Trial Run
length 600
layer
trigger 680
praise 0
path swoop left
row 400 120 6 70 11
layer
trigger 300
praise 0
path swoop right
v 400 200 5 50 3
SRC
"$tool" compile "$work/small.txt" "$work/small.lev" || fail "the small level does not compile"

# 1. The simulator on the compiled level, way 3 on easy, with saves that hold a best
#    score of 10 to beat.
folder=$(make_folder sim)
write_hex "$folder/preferences.raw" "$prefs"
before=$(hex_of "$folder/preferences.raw")
"$sim" --program-folder "$folder" --no-audio --render-threads 1 --trace --autopilot \
    --try-level "$work/small.lev" --way 3 --difficulty 1 >"$work/sim.out" ||
    fail "the tried level exited $?: $(tail -n 3 "$work/sim.out")"
out="$work/sim.out"
[ "$(grep -c '^trace: level start ' "$out")" = 1 ] || fail "level starts: $(grep '^trace: level start' "$out")"
grep -q '^trace: level start n=1 scene=1 way=3 ' "$out" || fail "no start on way 3: $(grep '^trace: level' "$out")"
[ "$(grep -c '^trace: kill type=' "$out")" = 11 ] || fail "kills: $(grep -c '^trace: kill' "$out") of 11"
grep -q '^trace: level complete n=1 ' "$out" || fail "the level was not completed"
grep -q '^trace: screen endofscene' "$out" || fail "no end of scene after the one level"
if grep -q '^trace: screen \(title\|waychoice\|options\)\|^trace: best score' "$out"; then
    fail "menus or a best score in a tried level: $(grep '^trace: screen\|^trace: best' "$out")"
fi
grep -q '^autopilot: summary mode=normal scene=1 way=3 difficulty=1 levels=1 completed=1 ' "$out" ||
    fail "the summary: $(grep '^autopilot: summary' "$out")"
[ "$(hex_of "$folder/preferences.raw")" = "$before" ] || fail "the preferences were written"
[ -z "$(find "$folder" -maxdepth 2 -name '*.stt' -newer "$work/small.lev")" ] || fail "launcher choices were written"
echo "ok: the simulator plays the tried level alone and saves nothing"

# 2. The tool compiles a source and starts the game on it; its scratch level goes after.
mkdir -p "$work/tmp"
folder=$(make_folder tool)
TMPDIR="$work/tmp" "$tool" try "$work/small.txt" --way 2 --game "$sim" -- --program-folder "$folder" \
    --no-audio --render-threads 1 --trace --autopilot >"$work/tool.out" ||
    fail "talvane-level try exited $?: $(tail -n 3 "$work/tool.out")"
grep -q '^trace: level start n=1 scene=1 way=2 ' "$work/tool.out" || fail "try: $(grep '^trace: level' "$work/tool.out")"
grep -q '^trace: level complete n=1 ' "$work/tool.out" || fail "try: the level was not completed"
[ -z "$(ls -A "$work/tmp")" ] || fail "scratch files left: $(ls "$work/tmp")"
[ ! -e "$folder/preferences.raw" ] || fail "try wrote the preferences"
echo "ok: talvane-level try compiles the source and plays it"

# 3. Refusals: each with its message, a non-zero exit, and no window.
printf 'level\nname Broken\nlayer\nrow 400 120 six 70 11\n' >"$work/broken.txt"
head -c 1000 "$work/small.lev" >"$work/short.lev"
check_refused() {   # what pattern command...
    local what=$1 pattern=$2 code=0
    shift 2
    "$@" >"$work/refused.out" 2>&1 || code=$?
    [ "$code" -ne 0 ] || fail "$what was accepted"
    [ "$code" -lt 128 ] || fail "$what crashed ($code)"
    grep -q -- "$pattern" "$work/refused.out" || fail "$what: $(cat "$work/refused.out")"
    if grep -q '^trace: window' "$work/refused.out"; then fail "$what opened a window"; fi
}
check_refused "a broken source" "broken.txt: line 4" "$tool" try "$work/broken.txt" --game "$sim"
check_refused "a missing source" "nothing.txt" "$tool" try "$work/nothing.txt" --game "$sim"
check_refused "a kamikaze path" "not a level" "$tool" try "$(dirname "$0")/../../content/kamikaze/kami1.txt" --game "$sim"
check_refused "a source given to the game" "not a compiled level" "$sim" --trace --try-level "$work/small.txt"
check_refused "a short level" "1000 bytes" "$sim" --trace --try-level "$work/short.lev"
check_refused "a missing level" "no such level file" "$sim" --trace --try-level "$work/nothing.lev"
check_refused "a way out of range" "takes 1..3" "$sim" --trace --try-level "$work/small.lev" --way 4
check_refused "the game on a missing level" "no such level file" "$build/talvane" --try-level "$work/nothing.lev"
check_refused "the game on a bad way" "--way takes 1..3" "$build/talvane" --try-level "$work/small.lev" --way 0
echo "ok: broken and missing levels are refused with their message"
