#!/usr/bin/env bash
# Our game and the nearest peer (chromium-bsu, SDL2 + immediate-mode GL) side by
# side on Mesa's software rasteriser under Xvfb: each plays 20 s (fire held, the
# ship sweeping left and right) and sits 10 s in its title menu, on all cores and
# pinned to two (taskset -c 0,1). Prints one table. Measures, never judges: there
# is no pass or fail, and the test command never runs it.
# Our frames come from the game's own presents (TALVANE_FLIP_LOG), the peer's from
# X damage events on its window. Input latency: a key press sent through XTEST
# (what xdotool sends) to the first X damage of the ship's area, median of 8.
# Usage: bench/side_by_side.sh [BUILD_DIR]   (default: build beside this script)
# SIDE_BY_SIDE_SHOTS=DIR keeps a picture of each window in its menu and in play.
# TALVANE_EXTRA_ENV="VAR=value ..." goes to our game only, in every run: with
# LP_NUM_THREADS=15 the all-cores rows show the game without its thread default.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
fail() { echo "side_by_side: $*" >&2; exit 1; }
[ -x "$build/talvane" ] || fail "no $build/talvane"

need=()
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
command -v xdotool >/dev/null || need+=(xdotool)
[ -x /usr/games/chromium-bsu ] || need+=(chromium-bsu)
[ -f /usr/include/X11/extensions/Xdamage.h ] || need+=(libxdamage-dev)
[ -f /usr/include/X11/extensions/XTest.h ] || need+=(libxtst-dev)
[ -f /usr/include/png.h ] || need+=(libpng-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "side_by_side: installing ${need[*]}" >&2
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" >/dev/null ||
    fail "could not install ${need[*]}"
fi

work=$(mktemp -d)
# SIDE_BY_SIDE_KEEP=1 keeps the logs of the run and says where.
if [ -n "${SIDE_BY_SIDE_KEEP:-}" ]; then echo "side_by_side: logs in $work" >&2; else trap 'rm -rf "$work"' EXIT; fi

# The X helper (bench/xwatch.c, built with the benchmarks when the X damage and
# XTEST headers are there): damage logs, keys sent through XTEST, window shots.
xwatch="$build/bench/xwatch"
if [ ! -x "$xwatch" ]; then
  cmake "$build" >/dev/null && cmake --build "$build" --target xwatch >/dev/null || fail "cannot build $xwatch"
fi


# Our program folder, with its own settings files and the data as links.
game="$work/game"
mkdir -p "$game/data"
cp "$build/talvane" "$game/"
[ -x "$build/bench/present_frames" ] && cp "$build/bench/present_frames" "$game/"
[ -d "$build/resources" ] && cp -r "$build/resources" "$game/"
cp -rs "$build/data/." "$game/data/"
rm -f "$game/data/fullscreen.stt" "$game/data/gamepad.stt" "$game/preferences.raw"

cat > "$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -uo pipefail
work=$1
shots=${SIDE_BY_SIDE_SHOTS:-}
now_us() { echo $(( $(date +%s%N) / 1000 )); }   # wall clock: only for launch times
mono_us() { python3 -c 'import time; print(int(time.monotonic()*1e6))'; }
find_window() {   # xdotool search arguments: --name PATTERN or --class CLASS
  local id
  for _ in $(seq 1200); do   # a minute: the shared machine can be slow to start a program
    id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}
# utime+stime in clock ticks, of the process and of its main thread.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
main_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat"; }
key() { "$xwatch" key "$1" "$2"; }
hold() { key down "$1" >/dev/null; sleep "${2:-0.1}"; key up "$1" >/dev/null; }
# A span of $2 seconds: prints "start_us end_us proc_ticks main_ticks".
span() {
  local pid=$1 secs=$2 t0 p0 m0
  t0=$(mono_us); p0=$(ticks "$pid"); m0=$(main_ticks "$pid")
  if [ "${3:-}" = play ]; then
    key down "$4" >/dev/null
    local end=$(( $(date +%s) + secs ))
    while [ "$(date +%s)" -lt "$end" ]; do
      hold Left 0.7; hold Right 0.7
    done
    key up "$4" >/dev/null
  else
    sleep "$secs"
  fi
  echo "$t0 $(mono_us) $(( $(ticks "$pid") - p0 )) $(( $(main_ticks "$pid") - m0 ))"
}
# Eight short presses, Left and Right in turn so the ship never meets an edge,
# each after the ship has come to rest: their send times, one a line.
presses() {
  for k in Left Right Left Right Left Right Left Right; do
    sleep 0.5; key down $k; sleep 0.12; key up $k >/dev/null
  done
}

run_one() {   # $1 = ours|peer, $2 = label, $3 = cpu list or ""
  local who=$1 label=$2 cpus=$3 pin=() out="$work/$2"
  mkdir -p "$out"
  [ -n "$cpus" ] && pin=(taskset -c "$cpus")
  local t_launch pid win t_play
  if [ "$who" = ours ]; then
    cd "$work/game"
    t_launch=$(mono_us)
    # shellcheck disable=SC2086
    env ${TALVANE_EXTRA_ENV:-} TALVANE_FLIP_LOG="$out/flips" SDL_AUDIODRIVER=alsa AUDIODEV=talvane-no-such-device \
      "${pin[@]}" ./talvane </dev/null >"$out/log" 2>&1 &
    pid=$!
    local launcher
    launcher=$(find_window --name '^Welcome to Talvane !$') || { echo "$label: no launcher" >&2; return 1; }
    sleep 0.5
    xdotool windowfocus --sync "$launcher"
    t_launch=$(key down Return); key up Return >/dev/null
    win=$(find_window --name '^Talvane$') || { echo "$label: no game window" >&2; return 1; }
  else
    export HOME="$work/peerhome"; mkdir -p "$HOME"
    "$xwatch" 0 "$out/screen" 0 0 4096 4096 &
    local screen=$!
    sleep 0.5
    t_launch=$(mono_us)
    "${pin[@]}" /usr/games/chromium-bsu -w -na -v 2 </dev/null >"$out/log" 2>&1 &
    pid=$!
    win=$(find_window --class '^chromium-bsu$') || { echo "$label: no peer window" >&2; return 1; }
    sleep 2
    kill "$screen"; wait "$screen" 2>/dev/null
  fi
  # Both swap the whole window, so every damage rectangle covers the ship's area.
  "$xwatch" "$win" "$out/damage" 0 0 800 600 &
  local watch=$!
  sleep 3
  xdotool windowfocus --sync "$win" 2>/dev/null
  ( sleep 5; [ -n "$shots" ] && "$xwatch" shot "$win" "$shots/$label-menu.png" ) &
  span "$pid" 10 > "$out/menu"
  if [ "$who" = ours ]; then
    hold Return 0.3; sleep 1.5; hold Return 0.3; sleep 3   # title, way choice, level 1
  else
    hold Return 0.3; sleep 3                                # "New Game"
  fi
  ( sleep 10; [ -n "$shots" ] && "$xwatch" shot "$win" "$shots/$label-play.png" ) &
  span "$pid" 20 play space > "$out/play"
  # The ship's band: where its bright pixels are and nothing else is (ours: the
  # ship anywhere above the power bar; the peer: its ship along the bottom,
  # between the side panels).
  if [ "$who" = ours ]; then band=(0 800 150 540 200); else band=(60 740 470 600 230); fi
  "$xwatch" track "$win" "$out/track" "${band[@]}" &
  local track=$!
  sleep 0.3
  presses > "$out/presses"
  sleep 0.3
  kill "$track" 2>/dev/null; wait "$track" 2>/dev/null
  grep VmHWM "/proc/$pid/status" | awk '{print $2}' > "$out/rss"
  echo "$t_launch" > "$out/launch"
  kill "$watch" 2>/dev/null; wait "$watch" 2>/dev/null
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  echo "$who" > "$out/who"
}

run_one ours ours_all ""
run_one peer peer_all ""
run_one ours ours_2 0,1
run_one peer peer_2 0,1
# The present alone: a black frame drawn and presented, and a still one kept.
if [ -x "$work/game/present_frames" ]; then
  for cpus in "" 0,1; do
    for mode in black still; do
      pin=(); [ -n "$cpus" ] && pin=(taskset -c "$cpus")
      echo "${cpus:-all} $("${pin[@]}" "$work/game/present_frames" $mode 5 | grep '^present_frames:')" >> "$work/present"
    done
  done
fi
INSIDE
chmod +x "$work/inside.sh"

export XDG_DATA_HOME="$work/xdg"
if [ -n "${SIDE_BY_SIDE_SHOTS:-}" ]; then
  mkdir -p "$SIDE_BY_SIDE_SHOTS"
  SIDE_BY_SIDE_SHOTS=$(cd "$SIDE_BY_SIDE_SHOTS" && pwd)
  export SIDE_BY_SIDE_SHOTS
fi
xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x1024x24 -noreset" "$work/inside.sh" "$work" ||
  fail "the run failed: $(tail -5 "$work"/*/log 2>/dev/null)"

python3 - "$work" "$(getconf CLK_TCK)" <<'PY'
import os, statistics, sys
work, hz = sys.argv[1], int(sys.argv[2])

def nums(path):
    try:
        # Our log marks a frame that kept its picture with " r": no swap, not counted.
        return [[int(x) for x in l.split()] for l in open(path) if l.strip() and not l.rstrip().endswith(" r")]
    except OSError:
        return []

def frames(d, who):
    # Our presents, or the peer's damage events: rectangles of one swap come
    # within a millisecond of each other and count once.
    if who == "ours":
        return [r[0] for r in nums(d + "/flips")]
    out = []
    for r in nums(d + "/damage"):
        if not out or r[0] - out[-1] > 1000:
            out.append(r[0])
    return out

def pct(xs, p):
    xs = sorted(xs)
    return xs[min(len(xs) - 1, int(round(p / 100 * (len(xs) - 1))))]

rows = []
for label, name in (("ours_all", "Talvane, all cores"), ("peer_all", "peer, all cores"),
                    ("ours_2", "Talvane, 2 cores"), ("peer_2", "peer, 2 cores")):
    d = os.path.join(work, label)
    if not os.path.exists(d + "/who"):
        rows.append([name] + ["n/a"] * 9)
        continue
    who = open(d + "/who").read().strip()
    fr = frames(d, who)
    cells = [name]
    for phase in ("play", "menu"):
        t0, t1, pt, mt = nums(d + "/" + phase)[0]
        secs = (t1 - t0) / 1e6
        f = [t for t in fr if t0 <= t <= t1]
        gaps = [(b - a) / 1000 for a, b in zip(f, f[1:])]
        fps = len(f) / secs
        if phase == "play":
            cells += ["%.1f" % fps,
                      "%.1f / %.1f" % (statistics.median(gaps), pct(gaps, 99)) if gaps else "n/a"]
        cells += ["%.2f / %.2f" % (pt / hz / secs, mt / hz / secs)]
        if phase == "play":
            cells += ["%.1f" % (pt / hz * 1000 / max(1, len(f)))]
    cells.append("%d" % (int(open(d + "/rss").read()) // 1024))
    launch = int(open(d + "/launch").read())
    shown = fr if who == "ours" else [r[0] for r in nums(d + "/screen")]
    first = [t for t in shown if t >= launch]
    cells.append("%d" % ((first[0] - launch) / 1000) if first else "n/a")
    dam = frames(d, "peer")   # damage of the ship's area, whole window on both
    lat = []
    for p in nums(d + "/presses"):
        after = [t for t in dam if t > p[0]]
        if after:
            lat.append((after[0] - p[0]) / 1000)
    cells.append("%.1f (%.1f–%.1f)" % (statistics.median(lat), min(lat), max(lat)) if lat else "n/a")
    # The first present after the press whose ship differs from the ship at rest:
    # a pixel or more away, or turned into its banked frame (a tenth more or less
    # bright pixels). Timed to the end of that frame's grab, so an upper bound.
    track = nums(d + "/track")
    moved = []
    def same(a, b):
        return abs(a[3] - b[3]) < 10 and abs(a[2] - b[2]) * 10 < max(a[2], b[2])
    for p in nums(d + "/presses"):
        before = [r for r in track if r[1] < p[0]][-3:]
        if len(before) < 3 or before[-1][2] == 0 or not all(same(r, before[-1]) for r in before):
            continue   # not at rest, or no ship seen
        after = [r for r in track if r[0] > p[0] and not same(r, before[-1])]
        if after:
            moved.append((after[0][1] - p[0]) / 1000)
    cells.append("%.1f (%.1f–%.1f), %d of %d" % (statistics.median(moved), min(moved), max(moved), len(moved),
                 len(nums(d + "/presses"))) if moved else "n/a")
    rows.append(cells)

head = ["what", "fps in play", "flip interval median / p99 ms", "CPU cores, process / main thread, play",
        "CPU ms a frame, play", "CPU cores, process / main thread, menu", "peak RSS MiB",
        "launch to first frame ms (ours: from Play in the launcher)", "key to first damage ms, median (min–max)",
        "key to the ship moved on screen ms, median (min–max), presses measured"]
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for r in rows:
    print("| " + " | ".join(r) + " |")

# "CPUS present_frames: MODE frames=F fps=X cpu_ms_a_frame=C cores=K", one a run.
path = os.path.join(work, "present")
present = [l.split() for l in open(path)] if os.path.exists(path) else []
if present:
    print()
    print("| our present alone | frames a second | CPU ms a frame | CPU cores |")
    print("|---|---|---|---|")
    for p in present:
        if len(p) < 7:
            continue   # the run printed nothing
        kv = dict(x.split("=") for x in p[3:])
        what = ("a black frame drawn and presented" if p[2] == "black" else "a still frame kept") + \
               (", all cores" if p[0] == "all" else ", 2 cores")
        print("| %s | %s | %s | %s |" % (what, kv["fps"], kv["cpu_ms_a_frame"], kv["cores"]))
PY
