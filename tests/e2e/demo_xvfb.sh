#!/usr/bin/env bash
# The attract demo in the real window, under Xvfb through the SDL back end: the
# title left alone for 30 seconds flies the demo (the autopilot's fed input alone,
# which must not count as a person's), a key brings the title back, and closing
# the window then leaves the preferences file as it was, byte for byte.
# Usage: demo_xvfb.sh BUILD_DIR   (TALVANE_DEMO_SHOT=FILE.png also keeps a picture of the demo)
set -euo pipefail

build=$(cd "${1:?usage: demo_xvfb.sh BUILD_DIR}" && pwd)
fail() { echo "demo_xvfb: $*" >&2; exit 1; }
[ -x "$build/talvane" ] || fail "no $build/talvane"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game"
mkdir -p "$game/data"
cp "$build/talvane" "$game/"
[ -d "$build/resources" ] && cp -r "$build/resources" "$game/"
[ -d "$build/data" ] && cp -rs "$build/data/." "$game/data/"
rm -f "$game/data/fullscreen.stt" "$game/data/gamepad.stt"
printf '\001' >"$game/data/fullscreen.stt"   # windowed

# Hard, music 90, sound 70, dragon, scene 2, every best score 5 (any demo beats it).
saves="$work/home/data/talvane"
mkdir -p -m 700 "$work/home/data" "$saves"
{
  printf '\003\000\132\000\106\000\003\000'
  for _ in $(seq 18); do printf '\005\000\000\000'; done
  printf '\002\000\000\000'
} >"$saves/preferences.raw"
chmod 600 "$saves/preferences.raw"
cp "$saves/preferences.raw" "$work/before.raw"

cp "$(dirname "$0")/lib/xwindows.bash" "$work/"
cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
work=$1 x11=$2 shot=$3
fail() { echo "demo_xvfb: $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
source "$work/xwindows.bash"
# Waits up to $2 seconds for the game to trace $1 at least $3 times (default once).
wait_trace() {
  for _ in $(seq $(($2 * 10))); do
    n=$(grep -c "^trace: $1" "$work/trace.txt" 2>/dev/null || true)
    [ "${n:-0}" -ge "${3:-1}" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no \"$1\" in the game's trace: $(tail -n 3 "$work/trace.txt" 2>/dev/null)"
}

cd "$work/game"
HOME="$work/home" XDG_DATA_HOME="$work/home/data" TALVANE_TRACE="$work/trace.txt" ./talvane </dev/null >"$work/game.log" 2>&1 &
pid=$!
launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher: $(cat "$work/game.log")"
sleep 0.5
xdotool windowfocus --sync "$launcher" || fail "cannot focus the launcher"
xdotool key Return
window=$(find_window '^Talvane$') || fail "no game window after Play: $(cat "$work/game.log")"
wait_trace "screen title" 30
began=$(date +%s)
wait_trace "demo start way=" 90
idle=$(($(date +%s) - began))
[ "$idle" -ge 29 ] || fail "the demo started after $idle s, not 30"
wait_trace "level start n=1 scene=1 way=" 10
sleep 3   # the demo flies on its own input, which is nobody's hand
grep -q "^trace: demo end" "$work/trace.txt" && fail "the demo ended by itself: $(tail -n 3 "$work/trace.txt")"
[ -n "$shot" ] && { "$x11" grab "$window" "$shot" >/dev/null || fail "cannot read the window's pixels"; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" z
wait_trace "demo end" 20
wait_trace "screen title" 20 2
kill -0 "$pid" 2>/dev/null || fail "the game ended: $(tail -n 5 "$work/game.log")"

xdotool windowclose "$window" 2>/dev/null
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after the window went"
wait "$pid" || fail "exit status $? after the window went: $(tail -n 5 "$work/game.log")"
echo "demo_xvfb: the demo after $idle s of the title, ended by a key"
exit 0
INSIDE

# The desktop's libraries keep allocations to the end of the process.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$work/inside.sh" "$work" "$build/tests/e2e/smoke_x11" \
  "${TALVANE_DEMO_SHOT:-}" || exit 1

grep -q "^trace: best score" "$work/trace.txt" && fail "the demo recorded a best score"
order=$(sed -nE 's/^trace: (screen title|demo start|level start n=1 scene=1|demo end).*/\1/p' "$work/trace.txt" | tr '\n' ',')
[ "$order" = "screen title,demo start,level start n=1 scene=1,demo end,screen title," ] || fail "the screens: $order"
cmp "$work/before.raw" "$saves/preferences.raw" || fail "the preferences file changed"
echo "demo_xvfb: title, demo, title; preferences unchanged"
