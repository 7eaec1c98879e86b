#!/usr/bin/env bash
# The per-level table of content/levels/PLAYTEST.md, from the runs scripts/pilots-all.sh
# kept (WORK=DIR): for every level of every run, the frames it took, its kills, the
# score at its end, the hits, the lowest power after a hit and the continues, one
# section a way. Level names come from the sources under content/levels.
#   usage: scripts/playtest-table.sh WORK_DIR...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $(basename "$0") WORK_DIR..." >&2; exit 2; }
ways=(eagle tiger dragon)

# The name of level N of a way, from its catalogue and source.
level_name() {
    local dir="$root/content/levels/scene$1/${ways[$(($2 - 1))]}" file
    file=$(sed -nE "s/^L$3=.*\\\\([^\\\\]+)\\.lev\r?$/\\1/p" "$dir/levels.ini")
    [ -n "$file" ] && sed -nE 's/^name (.*)$/\1/p' "$dir/$file.txt" | head -n 1
}

# One line a level of every run: scene way difficulty pilot level frames kills score hits lowest continues.
rows() {
    local out name pilot
    for out in $(for d in "$@"; do ls "$d"/s*w*d*-*.out 2>/dev/null; done | sort -u); do
        name=$(basename "$out" .out)
        pilot=${name##*-}
        [ "$pilot" = auto ] || pilot="player $pilot"
        awk -v pilot="$pilot" '
            /^trace: hit kind=/ { split($4, p, "="); if (low == "" || p[2] + 0 < low + 0) low = p[2] }
            /^autopilot: scene=/ {
                for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                printf "%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s\n", v["scene"], v["way"], v["difficulty"], pilot,
                    v["level"], v["frames"], v["kills"], v["score"], v["hits"], low == "" ? "-" : low, v["continues"]
                low = ""
            }' "$out"
    done
}

# One line a run: the levels it finished, its frames and continues (those in a level
# it did not finish too), and how it ended (a run with no summary was stopped by its
# time limit or from outside).
echo "| scene | way | difficulty | pilot | levels | frames | continues | end |"
echo "|---|---|---|---|---|---|---|---|"
for out in $(for d in "$@"; do ls "$d"/s*w*d*-*.out 2>/dev/null; done | sort -u); do
    name=$(basename "$out" .out)
    pilot=${name##*-}
    [ "$pilot" = auto ] || pilot="player $pilot"
    awk -v name="$name" -v pilot="$pilot" '
        function field(key,   i, kv) {
            for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) return kv[2] + 0 }
            return 0
        }
        /^autopilot: scene=/ { levels++; f += field("frames") }
        /^trace: continue / { c++ }
        /^autopilot: summary/ { end = $0 ~ /endofscene=yes/ ? "end of scene" : "no end"; f = field("frames") }
        END {
            split(substr(name, 2), a, /[wd-]/)
            printf "| %s | %s | %s | %s | %d | %d | %d | %s |\n", a[1], a[2], a[3], pilot, levels, f, c, end == "" ? "stopped" : end
        }' "$out"
done
echo

rows "$@" | sort -t'|' -k1,1n -k2,2n -k5,5n -k3,3n -k4,4 | while IFS='|' read -r scene way difficulty pilot level frames kills score hits low continues; do
    if [ "$scene/$way" != "${current:-}" ]; then
        current="$scene/$way" lastLevel=
        echo
        echo "### Scene $scene, ${ways[$((way - 1))]}"
        echo
        echo "| level | name | difficulty | pilot | frames | kills | score | hits | lowest power | continues |"
        echo "|---|---|---|---|---|---|---|---|---|---|"
    fi
    if [ "$level" != "${lastLevel:-}" ]; then
        lastLevel=$level
        title=$(level_name "$scene" "$way" "$level" || true)
    fi
    [ "$low" = - ] || low=$(printf '%.1f' "$low")
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$level" "${title:--}" "$difficulty" "$pilot" \
        "$frames" "$kills" "$score" "$hits" "$low" "$continues"
done
