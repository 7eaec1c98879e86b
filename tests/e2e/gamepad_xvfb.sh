#!/usr/bin/env bash
# The gamepad end to end, on the real game under Xvfb: a virtual pad that SDL
# plugs in when TALVANE_TEST_PAD names a file, driven by the lines appended to
# it. With "Use gamepad" kept from the last run, the pad alone goes from the title
# to the options (sound down a step, Back), to play, to the second way and into
# level 1, where it steers, fires and shields; closing the window then saves the
# preferences, which show every choice the pad made.
# Usage: gamepad_xvfb.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: gamepad_xvfb.sh BUILD_DIR}" && pwd)
fail() { echo "gamepad: $*" >&2; exit 1; }
[ -x "$build/talvane" ] || fail "no $build/talvane"
for tool in xvfb-run xdotool od; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game"
mkdir -p "$game/data" "$work/home"
cp "$build/talvane" "$game/"
[ -d "$build/resources" ] && cp -r "$build/resources" "$game/"
[ -d "$build/data" ] && cp -rs "$build/data/." "$game/data/"
rm -f "$game/data/fullscreen.stt" "$game/data/gamepad.stt"
printf '\001' >"$game/data/fullscreen.stt"   # windowed
printf '\001' >"$game/data/gamepad.stt"      # "Use gamepad" ticked

cp "$(dirname "$0")/lib/xwindows.bash" "$work/"
cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
work=$1
pad="$work/pad"
fail() { echo "gamepad: $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
source "$work/xwindows.bash"
# One change of the pad, then time for a few frames to see it, even on a busy machine.
send() { echo "$*" >>"$pad"; sleep 0.5; }
tap() { echo "button $1 1" >>"$pad"; echo "button $1 0" >>"$pad"; sleep 0.5; }   # within one frame
push() { send "axis $1 $2"; send "axis $1 0"; }
# Waits (up to 30 s) for the game to trace a screen or a level start, then a moment
# more for it to be drawn: a stick pushed before the screen reads it is never seen.
wait_trace() {
  for _ in $(seq 300); do
    grep -q "^trace: $1" "$work/trace.txt" 2>/dev/null && { sleep 0.5; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no \"$1\" in the game's trace: $(tail -n 3 "$work/trace.txt" 2>/dev/null)"
}

: >"$pad"
cd "$work/game"
HOME="$work/home" XDG_DATA_HOME="$work/home/data" TALVANE_TEST_PAD="$pad" TALVANE_TRACE="$work/trace.txt" ./talvane </dev/null >"$work/game.log" 2>&1 &
pid=$!
launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher: $(cat "$work/game.log")"
sleep 0.5
xdotool windowfocus --sync "$launcher" || fail "cannot focus the launcher"
xdotool key Return
window=$(find_window '^Talvane$') || fail "no game window after Play: $(cat "$work/game.log")"
wait_trace "screen title"
sleep 2                         # the title fades and the logo grows in

push 1 32767                    # down: Options
tap 0                           # into the options
wait_trace "screen options"
push 1 32767                    # to the sound row
push 0 -32768                   # sound 80 -> 75
push 1 -32768                   # up to music
push 1 -32768                   # up again: round to Back
tap 1                           # button 2 on Back leaves
sleep 1
push 1 -32768                   # up: Play
tap 0
wait_trace "screen waychoice"   # the title fades out, the way choice comes in
push 0 32767                    # the second way
tap 0
wait_trace "level start"        # into level 1
sleep 1
send "axis 0 -32768"; sleep 0.6; send "axis 0 0"      # steer
send "button 0 1"; sleep 1; send "button 0 0"         # fire held
tap 0                                                  # and tapped
send "button 3 1"; sleep 0.6; send "button 3 0"       # the shield
kill -0 "$pid" 2>/dev/null || fail "the game ended in flight: $(tail -n 5 "$work/game.log")"

xdotool windowclose "$window" 2>/dev/null
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after the window went"
wait "$pid" || fail "exit status $? after the window went: $(tail -n 5 "$work/game.log")"
grep -q "no test pad" "$work/game.log" && fail "the virtual pad was not plugged in"
exit 0
INSIDE

# The desktop's libraries (the GL driver, D-Bus) keep allocations to the end of
# the process; leaks of our own code are the unit tests' business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$work/inside.sh" "$work" || exit 1

prefs=$(find "$work" -name preferences.raw | head -n 1)
[ -n "$prefs" ] || fail "no preferences.raw written"
# difficulty, music, sound, way: the first four 16-bit fields.
read -r difficulty music sound way < <(od -An -t d2 -N 8 "$prefs")
[ "$sound" = 75 ] || fail "the options by pad left the sound at $sound, not 75"
[ "$music" = 100 ] && [ "$difficulty" = 2 ] || fail "the pad changed music ($music) or difficulty ($difficulty)"
[ "$way" = 2 ] || fail "the way choice by pad gave way $way, not 2"
# The screens in the order the pad took them, and the level it flew.
screens=$(sed -nE 's/^trace: (screen [a-z]+|level start n=1 scene=1 way=2).*/\1/p' "$work/trace.txt" | uniq | tr '\n' ',')
[ "$screens" = "screen title,screen options,screen waychoice,level start n=1 scene=1 way=2," ] ||
    fail "the pad's way through the screens: $screens"
echo "gamepad: title, options, way choice and flight by pad; preferences $difficulty $music $sound $way"
