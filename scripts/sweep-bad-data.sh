#!/usr/bin/env bash
# The bad-data sweep: every file of the built content pack in turn is deleted, cut
# to half its size, or has its middle half overwritten with random bytes (seeded by
# the file's name, so a case runs the same again), each time in a private copy of
# the program folder, and a minute of play runs on it in the simulator. A case is
# clean when the game runs to the last frame and exits by itself, with no signal, no
# hang, no sanitizer report and only the boxes that damage is meant to show.
# A level file or catalogue is played on its own scene and way; everything else on
# the first way of the first scene. The undamaged pack runs first on each of those,
# its file opens traced, so the table can say which files the minute reads at all.
#
#   scripts/sweep-bad-data.sh [BUILD_DIR]     every case (default BUILD_DIR: build)
#   SWEEP_ONLY=REGEX        only the cases whose line "FILE DAMAGE SCENE WAY" matches
#   SWEEP_KEEP=1            keep the rows (and the simulator) of an earlier sweep, run the rest
#   SWEEP_OUT=DIR           where the results go (default BUILD_DIR/sweep)
#   SWEEP_JOBS=8 SWEEP_FRAMES=4300 SWEEP_TIMEOUT=600
#
# Writes SWEEP_OUT/results.md (the table) and SWEEP_OUT/logs/ (each run's output).
# Status 1 when a case is not clean. Run it under taskset -c 4-14.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

seed_of() { cksum <<<"$1" | cut -d' ' -f1; }

# The damaged copy of one file: FILE (relative to data/), DAMAGE, into folder DIR.
damage() {
    local file=$1 kind=$2 dir=$3 size
    local target="$dir/data/$file"
    size=$(stat -L -c %s "$target")
    rm -f "$target"   # a link into the pack: the copy replaces it, the pack stays whole
    case "$kind" in
        delete) ;;
        half) head -c $((size / 2)) "$data/$file" >"$target" ;;
        random)
            cp "$data/$file" "$target"
            mawk -v n=$((size / 2)) -v seed="$(seed_of "$file")" \
                'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }' |
                dd of="$target" bs=4096 seek=$((size / 4)) oflag=seek_bytes conv=notrunc status=none
            ;;
    esac
}

# "SCENE WAY" a file is played on: its own for a level's files, else the first way.
way_of() {
    local scene way
    if [[ "$1" =~ ^levels/scene([0-9])/([a-z]+)/ ]]; then
        scene=${BASH_REMATCH[1]}
        case "${BASH_REMATCH[2]}" in eagle) way=1 ;; tiger) way=2 ;; *) way=3 ;; esac
        echo "$scene $way"
    else
        echo "1 1"
    fi
}

# Music the game streams: the title's, the ends', and every level's (the catalogues' M keys).
is_music() {
    case "$1" in
        audio/intro.ogg | audio/congrats.ogg) return 0 ;;
    esac
    grep -qhi "^M[0-9]*=.*[\\\\/]$(basename "$1")" "$data"/levels/*/*/levels.ini 2>/dev/null
}

# The boxes a damaged FILE may show, one pattern a line (none: no box at all).
allowed_boxes() {
    local file=$1 kind=$2
    case "$file" in
        levels/*.lev)
            if [ "$kind" = random ]; then
                echo '^no layers in this level: $'
            else
                echo '^error: level size is not matching$'
                echo "^/.*/data/$file: error opening level\$"
            fi
            ;;
        *.ogg)
            # A missing file fails without a word; one that reads but will not decode says so.
            if [ "$kind" != delete ] && is_music "$file"; then echo '^error: error could not detect ogg file$'; fi
            ;;
    esac
}

# The input of a minute on SCENE WAY.
play_args() {
    if [ -s "$out/player.txt" ]; then
        echo "--script $out/player.txt"   # the scripted player picks its way with the mouse
    else
        echo "--autopilot --scene $1 --way $2"
    fi
}

# One case: prints its table row "| file | damage | outcome | boxes | frames |".
run_case() {
    local file=$1 kind=$2 scene=$3 way=$4 id dir log err status outcome boxes frames
    id=$(tr '/' '_' <<<"$file").$kind.s$scene.w$way
    dir=$(mktemp -d "$work/case.XXXXXX")
    mkdir -p "$dir/data"
    cp -rs "$data/." "$dir/data/"
    [ -d "$build/resources" ] && ln -s "$build/resources" "$dir/resources"
    [ "$kind" = none ] || damage "$file" "$kind" "$dir"
    log="$logs/$id.out"
    err="$logs/$id.err"
    status=0
    # shellcheck disable=SC2046
    timeout --foreground -k 10 "$timeout_s" "$sim" --program-folder "$dir" \
        $(play_args "$scene" "$way") --frames "$frames_want" --trace --render-threads 1 \
        >"$log" 2>"$err" || status=$?
    if [ "$kind" = none ] && command -v strace >/dev/null; then
        # The same minute again, its file opens traced, in a folder of its own: a traced
        # program cannot have its leaks checked, so the judged run above is not this one.
        local traced="$dir.traced"
        mkdir -p "$traced/data"
        cp -rs "$data/." "$traced/data/"
        [ -d "$build/resources" ] && ln -s "$build/resources" "$traced/resources"
        # shellcheck disable=SC2046
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            timeout --foreground -k 10 "$timeout_s" strace -f -qq -e trace=openat -o "$traced.opened" \
            "$sim" --program-folder "$traced" $(play_args "$scene" "$way") --frames "$frames_want" \
            --render-threads 1 >/dev/null 2>&1 || true
        grep -oE "\"$traced/data/[^\"]*\"" "$traced.opened" | sed "s|^\"$traced/data/||; s|\"\$||" |
            LC_ALL=C sort -u >"$out/read.s$scene.w$way" || true
        rm -rf "$traced" "$traced.opened"
    fi
    rm -rf "$dir"

    # Frames as the window counts them (waits without a flip count too): the close asked at the last.
    frames=$(sed -nE "s/^trace: close requested at frame ([0-9]+)\$/\\1/p" "$log" | tail -n 1)
    # The autopilot's game ends at the end-of-scene screen: a catalogue that lost a level
    # gets there early, and that is the game going on.
    local ended=""
    if [ -z "$frames" ] && grep -q '^trace: screen endofscene' "$log" && grep -q '^autopilot: summary .*endofscene=yes' "$log"; then
        ended=yes
        frames=$(sed -nE 's/^autopilot: summary .* frames=([0-9]+) .*/\1/p' "$log" | tail -n 1)
    fi
    boxes=$(sed -n 's/^trace: message box: //p' "$log")
    local bad_box="" line allowed
    allowed=$(allowed_boxes "$file" "$kind")
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        if [ -z "$allowed" ] || ! grep -qE -f <(echo "$allowed") <<<"$line"; then bad_box=$line; fi
    done <<<"$boxes"

    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        outcome="HANG (killed after ${timeout_s} s)"
    elif [ "$status" -gt 128 ]; then
        outcome="CRASH (signal $((status - 128)))"
    elif grep -qE 'ERROR: (Address|Leak|Thread)Sanitizer|runtime error:' "$err"; then
        outcome="SANITIZER ($(grep -m1 -oE 'ERROR: [A-Za-z]+Sanitizer: [a-z-]+|runtime error: .{0,60}' "$err"))"
    elif [ "$status" -ne 0 ]; then
        outcome="EXIT $status"
    elif [ -n "$bad_box" ]; then
        outcome="WRONG BOX"
    elif [ "${frames:-0}" -lt "$frames_want" ] && [ -z "$ended" ]; then
        outcome="STOPPED at frame ${frames:-0}"
    else
        outcome=clean
    fi
    # The box column, short: each box once, with how often it came.
    local shown reached
    shown=$(sed -E "s|^/[^:]*/data/|data/|" <<<"$boxes" | sort | uniq -c |
        awk 'NF { n = $1; $1 = ""; sub(/^ /, ""); printf "%s%s%s", sep, $0, (n > 1 ? " (x" n ")" : ""); sep = "; " }')
    reached=$(grep -oE '^trace: (level start n=[0-9]+|screen [a-z]+)' "$log" | tail -n 1 |
        sed -E 's/^trace: (level start n=|screen )//; s/^([0-9])/level \1/' || true)
    [ -z "$ended" ] || reached="endofscene, where the autopilot closes"
    printf '| %s | %s | %s | %s | %s%s |\n' "$file" "$kind" "$outcome" "${shown:--}" "${frames:-0}" \
        "${reached:+ ($reached)}"
}

if [ "${1:-}" = --case ]; then
    # Called by the sweep itself, one case a process: --case BUILD OUT FILE DAMAGE SCENE WAY.
    build=$2 out=$3 data=$2/data sim=$3/talvane-sim logs=$3/logs work=$3/work
    timeout_s=${SWEEP_TIMEOUT:-600} frames_want=${SWEEP_FRAMES:-4300}
    row="$out/rows/$(tr '/' '_' <<<"$4").$5.s$6.w$7"
    run_case "$4" "$5" "$6" "$7" >"$row.part"
    mv "$row.part" "$row"
    exit 0
fi

build=$(cd "${1:-$root/build}" && pwd)
data="$build/data"
[ -x "$build/talvane-sim" ] || { echo "no simulator in $build: build it first" >&2; exit 2; }
[ -d "$data" ] || { echo "no content pack at $data" >&2; exit 2; }
out=${SWEEP_OUT:-$build/sweep}
mkdir -p "$out"
out=$(cd "$out" && pwd)
[ -n "${SWEEP_KEEP:-}" ] || rm -rf "$out/rows" "$out/logs"
rm -rf "$out/work" "$out"/rows/*.part
mkdir -p "$out/rows" "$out/logs" "$out/work"
# A copy of the simulator: a rebuild during the sweep must not change the game under it,
# and a kept sweep goes on with the game it began with.
[ -n "${SWEEP_KEEP:-}" ] && [ -x "$out/talvane-sim" ] || cp "$build/talvane-sim" "$out/talvane-sim"
frames_want=${SWEEP_FRAMES:-4300}

# The minute of play: the autopilot once the simulator has one, else a player who
# picks the way, holds fire from frame 300 and sweeps along the bottom (scene 1 only).
rm -f "$out/player.txt"
if "$out/talvane-sim" --help 2>&1 | grep -q -- '--autopilot'; then
    player="the autopilot (--autopilot --scene S --way W)"
else
    awk -v frames="$frames_want" 'BEGIN {
        print "80 key down RETURN"; print "84 key up RETURN"
        print "150 mouse 100 300"
        print "200 key down RETURN"; print "204 key up RETURN"
        print "300 key down SPACE"
        for (f = 306; f < frames; f += 6) printf "%d mouse %d 480\n", f, int(400 + 300 * sin(f / 90.0))
    }' >"$out/player.txt"
    player="a script (title, way 1, fire held from frame 300, the ship sweeping: $out/player.txt)"
fi

# The pack must come out of the sweep as it went in.
before=$(cd "$data" && find . -type f -print0 | sort -z | xargs -0 md5sum | md5sum)

cases=$(mktemp)
files=$(cd "$data" && find . -type f -printf "%P\n" | LC_ALL=C sort)
# The undamaged pack on every way a case plays, then levels and paths first: what the
# game reads most of is where a fault is likeliest.
while read -r file; do way_of "$file"; done <<<"$files" | sort -u | sed 's/^/- none /' >"$cases"
awk '{ print (/^(levels|kamikaze|sprites\/sprites)/ ? 0 : 1), $0 }' <<<"$files" | LC_ALL=C sort | cut -d' ' -f2- |
    while read -r file; do
        for kind in delete half random; do echo "$file $kind $(way_of "$file")"; done
    done >>"$cases"
if [ -n "${SWEEP_ONLY:-}" ]; then
    grep -E -- "$SWEEP_ONLY" "$cases" >"$cases.only" || true
    mv "$cases.only" "$cases"
fi
while read -r file kind scene way; do
    [ -s "$out/rows/$(tr '/' '_' <<<"$file").$kind.s$scene.w$way" ] || echo "$file $kind $scene $way"
done <"$cases" >"$cases.todo"
total=$(wc -l <"$cases")
echo "sweep: $total cases ($(wc -l <"$cases.todo") to run), ${SWEEP_JOBS:-8} at a time," \
    "$frames_want frames each, played by $player"
start=$(date +%s)
xargs -P "${SWEEP_JOBS:-8}" -L 1 bash "$script" --case "$build" "$out" <"$cases.todo"
rm -rf "$out/work" "$cases.todo"
after=$(cd "$data" && find . -type f -print0 | sort -z | xargs -0 md5sum | md5sum)
[ "$before" = "$after" ] || echo "sweep: THE CONTENT PACK CHANGED during the sweep" >&2

kind_of() {
    case "$1" in
        levels/*.lev) echo "level (.lev)" ;;
        levels/*.ini) echo "level catalogue (levels.ini)" ;;
        sprites/*.ini) echo "sprite catalogue (sprites.ini)" ;;
        kamikaze/*) echo "kamikaze path (.spl)" ;;
        audio/*.ogg) if is_music "$1"; then echo "music (.ogg, streamed)"; else echo "sound (.ogg)"; fi ;;
        audio/*.wav) echo "sound (.wav)" ;;
        sprites/*) echo "sprite sheet (.tga)" ;;
        gfx/*) echo "picture (gfx/)" ;;
        help/*) echo "help page" ;;
        -) echo "none (the pack as built)" ;;
        *) echo "other" ;;
    esac
}
# Rows of this sweep's cases, each with "read": did the undamaged minute open the file?
rows=$(while read -r file kind scene way; do
    row=$(cat "$out/rows/$(tr '/' '_' <<<"$file").$kind.s$scene.w$way" 2>/dev/null || true)
    [ -n "$row" ] || row="| $file | $kind | NOT RUN | - | 0 |"
    read_it="?"
    if [ "$file" = - ]; then
        read_it="scene $scene, way $way"
    elif [ -f "$out/read.s$scene.w$way" ]; then
        if grep -qxF "$file" "$out/read.s$scene.w$way"; then read_it=yes; else read_it=no; fi
    fi
    echo "$(kind_of "$file")|$row $read_it |"
done <"$cases")
rm -f "$cases"
clean=$(grep -c '| clean |' <<<"$rows" || true)
{
    echo "# Bad-data sweep: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo
    echo "Build: \`$build\`. Each case: $frames_want frames played by $player; level files and"
    echo "catalogues on their own scene and way, the rest on scene 1, way 1. Damage: delete; half"
    echo "(cut to half its size); random (the middle half overwritten: mawk's srand seeded with the"
    echo "cksum of the file's name). \"read\": the undamaged minute opened the file (strace)."
    echo "$clean of $total cases clean; this run took $(( $(date +%s) - start )) s."
    echo
    echo "| kind of file | cases | clean | read in the minute |"
    echo "|---|---|---|---|"
    awk -F'|' '{ k = $1; n[k]++; if ($0 ~ /\| clean \|/) c[k]++; if ($0 ~ /\| yes \|$/) r[k]++ }
        END { for (k in n) printf "| %s | %d | %d | %d |\n", k, n[k], c[k], r[k] }' <<<"$rows" | LC_ALL=C sort
    echo
    echo "| file | damage | outcome | boxes | frames (last screen) | read |"
    echo "|---|---|---|---|---|---|"
    cut -d'|' -f2- <<<"$rows"
} >"$out/results.md"
echo "sweep: $clean of $total clean; table in $out/results.md"
grep -v '| clean |' <<<"$rows" | cut -d'|' -f2- || true
[ "$clean" = "$total" ]
