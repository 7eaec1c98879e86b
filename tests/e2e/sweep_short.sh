#!/usr/bin/env bash
# A few cases of the bad-data sweep (scripts/sweep-bad-data.sh), each a short game:
# the pack as built shows no box; a deleted level file shows the level-load boxes
# naming it and the level still starts; a lost catalogue ends the way at once; music
# cut in half or scrambled plays on. Every case runs to its last frame and the pack
# comes out unchanged. $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"
root=$(cd "$(dirname "$0")/../.." && pwd)

status=0
SWEEP_OUT="$work/sweep" SWEEP_FRAMES=700 SWEEP_JOBS=2 SWEEP_TIMEOUT=240 \
    SWEEP_ONLY='^(- none|levels/scene1/eagle/l01\.lev delete|levels/scene1/eagle/levels\.ini delete|audio/m_jungle\.ogg (half|random)) 1 1$' \
    bash "$root/scripts/sweep-bad-data.sh" "$build" >"$work/sweep.txt" 2>&1 || status=$?
table="$work/sweep/results.md"
[ -s "$table" ] || fail "no table: $(tail -n 5 "$work/sweep.txt")"
[ "$status" = 0 ] || fail "the sweep found faults: $(cat "$work/sweep.txt")"
grep -q "CHANGED" "$work/sweep.txt" && fail "the pack changed"
grep -q '^5 of 5 cases clean' "$table" || fail "not 5 of 5 clean: $(grep 'cases clean' "$table")"

# The read column needs strace; without it the sweep says "?".
opened=yes
command -v strace >/dev/null || opened="?"
row() { grep -F "| $1 | $2 |" "$table" || fail "no row for $1 $2"; }
[[ "$(row - none)" == *"| clean | - | 700 (level 1) | scene 1, way 1 |" ]] || fail "the pack as built: $(row - none)"
level=$(row levels/scene1/eagle/l01.lev delete)
[[ "$level" == *"data/levels/scene1/eagle/l01.lev: error opening level; error: level size is not matching |"* ]] ||
    fail "the level-load boxes: $level"
[[ "$level" == *"(level 1) | $opened |" ]] || fail "level 1 did not start or was not read: $level"
[[ "$(row levels/scene1/eagle/levels.ini delete)" == *"| clean | - | "*" (endofscene, where the autopilot closes) | $opened |" ]] ||
    fail "a lost catalogue: $(row levels/scene1/eagle/levels.ini delete)"
for kind in half random; do
    [[ "$(row audio/m_jungle.ogg $kind)" == *"| clean | - | 700 (level 1) | $opened |" ]] ||
        fail "music $kind: $(row audio/m_jungle.ogg $kind)"
done
echo "sweep_short: ok"
