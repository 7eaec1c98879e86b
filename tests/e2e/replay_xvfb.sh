#!/usr/bin/env bash
# Replays of the real game under Xvfb: a game played by keys through the SDL back
# end (its sound on the device's own clock) is recorded in the player's folder and
# named with its score; the simulator plays it back to the same trace lines and the
# same score. A second game, killed with SIGKILL in flight, leaves its replay under
# its provisional name, and that plays to its last frame and says it was cut. The
# window plays a replay too, and a key ends it and brings the title back.
# Usage: replay_xvfb.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: replay_xvfb.sh BUILD_DIR}" && pwd)
fail() { echo "replay_xvfb: $*" >&2; exit 1; }
[ -x "$build/talvane" ] || fail "no $build/talvane"
for tool in xvfb-run xdotool; do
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

cp "$(dirname "$0")/lib/xwindows.bash" "$work/"
cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
work=$1
fail() { echo "replay_xvfb: $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
source "$work/xwindows.bash"
wait_trace() {  # PATTERN TRACEFILE
  for _ in $(seq 300); do
    grep -q "^trace: $1" "$2" 2>/dev/null && { sleep 0.5; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no \"$1\" in the game's trace: $(tail -n 3 "$2" 2>/dev/null)"
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"

# From the launcher into level 1, by keys alone; then fly it: fire, move, fire.
start_game() {  # TRACEFILE
  cd "$work/game"
  TALVANE_TRACE="$1" ./talvane </dev/null >>"$work/game.log" 2>&1 &
  pid=$!
  launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher: $(cat "$work/game.log")"
  sleep 0.5
  xdotool windowfocus --sync "$launcher" || fail "cannot focus the launcher"
  xdotool key Return
  window=$(find_window '^Talvane$') || fail "no game window: $(cat "$work/game.log")"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  wait_trace "screen title" "$1"
  sleep 1.5
  xdotool key Return
  wait_trace "screen waychoice" "$1"
  xdotool key Return
  wait_trace "level start" "$1"
  sleep 2
  xdotool keydown space; hold Left 0.8; hold Right 1.6; sleep 1.5; xdotool keyup space
  for _ in 1 2 3 4 5 6; do xdotool key space; sleep 0.25; done
  xdotool keydown space; hold Right 0.5; sleep 2; xdotool keyup space
  # On a slow machine the first waves come late: fly on until kills are certain.
  for _ in $(seq 40); do
    [ "$(grep -c '^trace: kill' "$1")" -ge 4 ] && break
    xdotool keydown space; hold Left 0.4; hold Right 0.4; xdotool keyup space
  done
  kill -0 "$pid" 2>/dev/null || fail "the game ended in flight: $(tail -n 5 "$work/game.log")"
}

start_game "$work/trace1.txt"
xdotool windowclose "$window" 2>/dev/null
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || fail "exit status $? after the window went: $(tail -n 5 "$work/game.log")"

start_game "$work/trace2.txt"
kill -9 "$pid"
wait "$pid" 2>/dev/null

# The first game's replay in the window: a key press while it plays ends it and the
# title comes back; then the window closes as ever.
replay=$(ls "$XDG_DATA_HOME"/talvane/replays/*_score-*.replay | head -n 1)
prefs_before=$(md5sum <"$XDG_DATA_HOME/talvane/preferences.raw")
cd "$work/game"
TALVANE_TRACE="$work/trace3.txt" ./talvane --replay "$replay" </dev/null >>"$work/game.log" 2>&1 &
pid=$!
window=$(find_window '^Talvane$') || fail "no window for the replay: $(tail -n 5 "$work/game.log")"
wait_trace "level start" "$work/trace3.txt"
sleep 2
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key x
wait_trace "screen title" "$work/trace3.txt"
xdotool windowclose "$window" 2>/dev/null
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || fail "the replay's window exited $?: $(tail -n 5 "$work/game.log")"
[ "$(md5sum <"$XDG_DATA_HOME/talvane/preferences.raw")" = "$prefs_before" ] || fail "watching a replay changed the preferences"
exit 0
INSIDE

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$work/inside.sh" "$work" || exit 1

replays="$work/home/data/talvane/replays"
finished=$(ls "$replays"/*_scene1_eagle_score-*.replay 2>/dev/null | head -n 1)
killed=$(ls "$replays"/*_scene1_eagle_unfinished.replay 2>/dev/null | head -n 1)
[ -n "$finished" ] || fail "no replay named with its score: $(ls "$replays")"
[ -n "$killed" ] || fail "the killed game left no replay under its provisional name: $(ls "$replays")"
[ "$(ls "$replays" | wc -l)" = 2 ] || fail "watching a replay recorded one: $(ls "$replays")"

# Each replay in the simulator, in a program folder of its own.
source "$(dirname "$0")/lib/folders.bash"
game_lines() { grep -E '^trace: (level |kill|hit|pickup|dive|boss|capture|rescue|twin|serpent|ship lost|continue|best score)' "$1" | sed 's/ frame=[0-9]*$//' || true; }
"$build/talvane-sim" --program-folder "$(make_folder sim1)" --replay "$finished" --trace --render-threads 1 >"$work/sim1.out" ||
    fail "the simulator exited $? on the game's replay"
game_lines "$work/trace1.txt" >"$work/game1.lines"
game_lines "$work/sim1.out" >"$work/sim1.lines"
[ "$(grep -c '^trace: kill' "$work/game1.lines")" -ge 3 ] || fail "the scripted game killed too little to compare: $(cat "$work/game1.lines")"
diff "$work/game1.lines" "$work/sim1.lines" >"$work/diff1.txt" || fail "the simulator played another game: $(head "$work/diff1.txt")"
score=$(basename "$finished" | sed -nE 's/.*_score-([0-9-]+)\.replay$/\1/p')
grep -q "^sim: .* score=$score " "$work/sim1.out" || fail "the simulator's score is not the game's $score: $(tail -n 1 "$work/sim1.out")"
grep -q '^trace: replay end finished' "$work/sim1.out" || fail "the game's replay did not finish: $(grep 'replay end' "$work/sim1.out")"

"$build/talvane-sim" --program-folder "$(make_folder sim2)" --replay "$killed" --trace --render-threads 1 >"$work/sim2.out" 2>&1 ||
    fail "the simulator exited $? on the killed game's replay"
grep -q '^trace: replay end cut' "$work/sim2.out" || fail "the killed game's replay did not say it was cut: $(grep 'replay' "$work/sim2.out")"
game_lines "$work/trace2.txt" >"$work/game2.lines"
game_lines "$work/sim2.out" >"$work/sim2.lines"
# To its last frame: all the killed game traced, but for what its very last frame held.
played=$(wc -l <"$work/sim2.lines")
traced=$(wc -l <"$work/game2.lines")
head -n "$played" "$work/game2.lines" | diff - "$work/sim2.lines" >/dev/null || fail "the killed game's replay played another game"
[ "$played" -ge $((traced - 2)) ] && [ "$played" -gt 3 ] || fail "the killed game's replay played $played of its $traced lines"

grep -q '^trace: replay end interrupted' "$work/trace3.txt" || fail "a key did not end the replay in the window: $(grep replay "$work/trace3.txt")"
echo "replay_xvfb: $(wc -l <"$work/game1.lines") lines and score $score back from the window's game; the killed one to $played of $traced lines"
