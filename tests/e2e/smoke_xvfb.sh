#!/usr/bin/env bash
# The real game, from a copy of the program folder. Without a display it must
# fail at once with a message. Then, under Xvfb: first the
# launcher's "Quit" is clicked: the program ends without a game window but writes
# both start-up settings files; closing the launcher from the window manager, or
# destroying it from outside (xdotool windowclose), does the same.
# Tab walks the launcher in the order on screen: the two boxes, Help, Quit, Play.
# "Help" hands the help page to xdg-open; with no xdg-open, or one that finds
# nothing to open it with, it says so, naming the page (in a box, closed here,
# where the X server has the fonts for one), and the launcher stays. Then the keyboard ticks "Use gamepad" and Return
# plays: the 800 x 600 game window is mapped, is closed the way a window
# manager's close button does (WM_DELETE_WINDOW), and the program exits 0 having
# written both files. A game window destroyed from outside ends the program the
# same way, with the preferences saved.
# Played again by keyboard: the title menu, the way choice and level 1 each show a
# picture of their own that is not blank; with no sound device the program says
# so once, and the sound library says nothing.
# Usage: smoke_xvfb.sh BUILD_DIR   (TALVANE_SMOKE_SHOTS=DIR also keeps screenshots)
set -euo pipefail

build=$(cd "${1:?usage: smoke_xvfb.sh BUILD_DIR}" && pwd)
fail() { echo "smoke: $*" >&2; exit 1; }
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
# The data as links, so the copy is cheap; the settings files must be the run's own.
[ -d "$build/data" ] && cp -rs "$build/data/." "$game/data/"
rm -f "$game/data/fullscreen.stt" "$game/data/gamepad.stt"

# The X helper: closes a window as a window manager's close button does, reads a
# window's pixels, finds dialog windows (tests/e2e/helpers/smoke_x11.c).
x11="$build/tests/e2e/smoke_x11"
[ -x "$x11" ] || fail "no $x11 (built with the tests)"

# An xdg-open that only writes down what it was given, one that finds nothing to
# open the page with (and says so at length, as the real one does on a desktop
# without a browser), and a PATH without any.
mkdir -p "$work/opener" "$work/badopener" "$work/noopener"
cat > "$work/opener/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$@" > "$work/opened.part" && mv "$work/opened.part" "$work/opened"
OPENER
cat > "$work/badopener/xdg-open" <<'OPENER'
#!/bin/sh
for b in www-browser links2 elinks links lynx w3m; do echo "/usr/bin/xdg-open: 882: $b: not found"; done
echo "xdg-open: no method available for opening '$1'" >&2
exit 3
OPENER
chmod +x "$work/opener/xdg-open" "$work/badopener/xdg-open"

cp "$(dirname "$0")/lib/xwindows.bash" "$work/"
cat > "$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -uo pipefail
work=$1
x11=$2
saves="$XDG_DATA_HOME/talvane"  # the player's files live there, wherever the program is
shots=${TALVANE_SMOKE_SHOTS:-}
fail() { echo "smoke: $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

source "$work/xwindows.bash"

# Waits up to 20 s for the program to end and checks it ended well.
wait_exit() {
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "still running 20 s after $1"
  fi
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
  echo "smoke: exited 0 after $1"
}

# Starts the game and presses Return in its launcher: sets pid and window.
# $1: the log; then VAR=value settings for the game's environment.
play_from_launcher() {
  local log=$1
  shift
  env "$@" ./talvane </dev/null >"$log" 2>&1 &
  pid=$!
  launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher window"
  sleep 0.5
  xdotool windowfocus --sync "$launcher" || fail "cannot focus the launcher"
  xdotool key Return
  window=$(find_window '^Talvane$') || fail "no game window after Play"
}

cd "$work/game"
./talvane </dev/null >"$work/quit.log" 2>&1 &
pid=$!
launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher window"
# A click can beat the window's first pointer crossing on a busy machine: try again.
for _ in 1 2 3 4 5; do
  sleep 0.3
  xdotool mousemove --sync --window "$launcher" 290 260 2>/dev/null   # over "Quit"
  sleep 0.3
  xdotool click 1
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null || break
done
wait_exit "Quit"
[ -z "$(xdotool search --onlyvisible --name '^Talvane$' 2>/dev/null)" ] || fail "Quit opened a game window"
[ -f "$saves/data/fullscreen.stt" ] && [ -f "$saves/data/gamepad.stt" ] || fail "Quit did not write the settings files"

# The window manager's close on the launcher counts as "Quit".
./talvane </dev/null >"$work/close.log" 2>&1 &
pid=$!
launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher window"
sleep 0.3
"$x11" close "$launcher" || fail "could not send the close request to the launcher"
wait_exit "the launcher's close"
[ -z "$(xdotool search --onlyvisible --name '^Talvane$' 2>/dev/null)" ] || fail "closing the launcher opened a game window"

# Destroyed from outside: no X error, no game window, and the files are written.
rm -f "$saves/data/fullscreen.stt" "$saves/data/gamepad.stt"
./talvane </dev/null >"$work/destroy.log" 2>&1 &
pid=$!
launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher window"
sleep 0.3
xdotool windowclose "$launcher" || fail "could not destroy the launcher"
wait_exit "the launcher's destruction"
[ -z "$(xdotool search --onlyvisible --name '^Talvane$' 2>/dev/null)" ] || fail "destroying the launcher opened a game window"
[ -f "$saves/data/fullscreen.stt" ] && [ -f "$saves/data/gamepad.stt" ] || fail "destroying the launcher did not write the settings files"
! grep -q 'X Error' "$work/destroy.log" || fail "destroying the launcher: $(cat "$work/destroy.log")"

# Starts the launcher with PATH as given, focused, and prints its window.
launch() {
  PATH=$1 ./talvane </dev/null >"$work/$2.log" 2>&1 &
  pid=$!
  launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher window"
  sleep 0.5
  xdotool windowfocus --sync "$launcher" || fail "cannot focus the launcher"
}

# Tab from "Play" (the default) walks the boxes, then Help, Quit, Play: the third
# Tab is on "Help", the fourth on "Quit".
rm -f "$work/opened"
launch "$work/opener:$PATH" tabs
xdotool key Tab Tab Tab space
for _ in $(seq 50); do [ -f "$work/opened" ] && break; sleep 0.1; done
[ "$(cat "$work/opened" 2>/dev/null)" = "$PWD/data/help/index.html" ] ||
  fail "three Tabs and Space did not open the help page: '$(cat "$work/opened" 2>/dev/null)'"
kill -0 "$pid" 2>/dev/null || fail "the launcher closed after Help"
xdotool key Tab space
wait_exit "Tab to Quit"
[ -z "$(xdotool search --onlyvisible --name '^Talvane$' 2>/dev/null)" ] || fail "Tab to Quit opened a game window"
# Backwards, the first step from "Play" is "Quit", its neighbour on screen.
launch "$PATH" backtab
xdotool key shift+Tab space
wait_exit "Shift+Tab to Quit"

# Help that cannot open the page: the program says why and names the page, on
# stderr and in a message box. The box is a dialog window (_NET_WM_WINDOW_TYPE_DIALOG)
# named "Talvane"; SDL draws it with the X server's core fonts, so a server without
# them (a bare Xvfb) gets none, and stderr says that too. Either way the launcher stays.
# TALVANE_SMOKE_HELP_BOX=shown or none says which of the two this machine must give.
# $1: the run's name, $2: its PATH, $3: the reason the message gives.
help_fails() {
  local name=$1 log="$work/$1.log" first box="" _
  launch "$2" "$name"
  xdotool key Tab Tab Tab space
  for _ in $(seq 50); do grep -qxF "$PWD/data/help/index.html" "$log" && break; sleep 0.1; done
  first="Talvane: The help page could not be opened ($3). Open it in your browser:"
  grep -qxF "$first" "$log" && grep -qxF "$PWD/data/help/index.html" "$log" ||
    fail "$name: no word of the help page: $(cat "$log")"
  ! grep -q 'not found\|no method available' "$log" || fail "$name: xdg-open's own output reached the terminal"
  # The box, or the word that none could be shown; a busy machine may take a while.
  for _ in $(seq 300); do
    box=$("$x11" dialog | awk '$2 == "Talvane" && NF == 2 { print $1; exit }')
    [ -n "$box" ] && break
    grep -q '^talvane: no message box could be shown: ' "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$box" ]; then
    [ "${TALVANE_SMOKE_HELP_BOX:-shown}" = shown ] || fail "$name: a help box was shown on a machine that has none"
    [ -n "$shots" ] && "$x11" grab "$box" "$shots/$name-box.png" >/dev/null
    "$x11" close "$box" || fail "$name: could not close the help box"
    for _ in $(seq 50); do "$x11" dialog | grep -q "^$box " || break; sleep 0.1; done
    ! "$x11" dialog | grep -q "^$box " || fail "$name: the help box stayed after its close"
    echo "smoke: $name: the help box was shown and closed"
  else
    [ "${TALVANE_SMOKE_HELP_BOX:-none}" = none ] || fail "$name: no help box was shown"
    grep -q '^talvane: no message box could be shown: ' "$log" ||
      fail "$name: neither a help box nor word of why none was shown: $(cat "$log")"
    echo "smoke: $name: no help box ($(sed -n 's/^talvane: no message box could be shown: //p' "$log" | head -1)), the page named on stderr"
  fi
  kill -0 "$pid" 2>/dev/null || fail "$name: the launcher closed when the help page could not be opened"
  xdotool windowfocus --sync "$launcher" || fail "$name: cannot focus the launcher again"
  xdotool key Escape
  wait_exit "Escape after the help page's failure ($name)"
}
help_fails nohelp "$work/noopener" "xdg-open is not installed"
help_fails badhelp "$work/badopener:$PATH" "no program to open it with was found"

./talvane </dev/null >"$work/talvane.log" 2>&1 &
pid=$!
launcher=$(find_window '^Welcome to Talvane !$') || fail "no launcher window"
sleep 0.5
xdotool windowfocus --sync "$launcher" || fail "cannot focus the launcher"
xdotool key Tab Tab space   # from "Play" on to "Use gamepad", ticked
sleep 0.3
[ -n "$shots" ] && "$x11" grab "$launcher" "$shots/launcher.png" >/dev/null
xdotool key Return

window=$(find_window '^Talvane$') || fail "no game window after Play"
geometry=""
for _ in $(seq 100); do
  geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "800x600" ] && break
  sleep 0.1
done
[ "$geometry" = "800x600" ] || fail "game window is '$geometry', not 800x600"
echo "smoke: game window $window mapped, $geometry"
sleep 1
[ -n "$shots" ] && "$x11" grab "$window" "$shots/game.png" >/dev/null

"$x11" close "$window" || fail "could not send the close request"
wait_exit "the close request"

# The game window destroyed from outside, as a client killer does: the program
# ends as after a close, exit 0, the preferences saved, no X error.
rm -f "$saves/preferences.raw"
play_from_launcher "$work/windowclose.log"
sleep 2
xdotool windowclose "$window" || fail "could not destroy the game window"
wait_exit "the game window's destruction"
[ -f "$saves/preferences.raw" ] || fail "the preferences were not saved after the game window was destroyed"
! grep -q 'X Error' "$work/windowclose.log" || fail "destroying the game window: $(cat "$work/windowclose.log")"

# Title, way choice, level 1, by keyboard alone. A key is held for a moment, as a
# finger does: the game reads the keyboard once a frame.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool keydown "$1"; sleep 0.3; xdotool keyup "$1"
}
colours() { sed -E 's/colours=([0-9]+).*/\1/' <<<"$1"; }
# The window's picture once it holds still and shows more than a fade's plain
# colour: colours=N sum=S, and a PNG in $shots.
settled() {
  local before="" now
  for _ in $(seq 60); do
    now=$("$x11" grab "$window" ${shots:+"$shots/$1.png"}) || fail "cannot read the window's pixels"
    [ "$now" = "$before" ] && [ "$(colours "$now")" -ge 64 ] && { echo "$now"; return 0; }
    before=$now
    sleep 0.5
  done
  fail "the $1 never settled: $now"
}
# A picture that keeps moving for a second, as a level's scrolling backdrop does:
# the menus hold still, and their fades are over in a fraction of that.
moving() {
  local before="" now changes=0
  for _ in $(seq 60); do
    now=$("$x11" grab "$window" ${shots:+"$shots/$1.png"}) || fail "cannot read the window's pixels"
    if [ -n "$before" ] && [ "$now" != "$before" ] && [ "$(colours "$now")" -ge 64 ]; then
      changes=$((changes + 1))
      [ "$changes" -ge 2 ] && { echo "$now"; return 0; }
    else
      changes=0
    fi
    before=$now
    sleep 0.5
  done
  fail "the $1 never moved: $now"
}
# No sound device, whatever this machine has: ALSA is asked for one that does not exist.
play_from_launcher "$work/play.log" SDL_AUDIODRIVER=alsa AUDIODEV=talvane-no-such-device
title=$(settled title) || exit 1
press Return
sleep 1
ways=$(settled waychoice) || exit 1
[ "$ways" != "$title" ] || fail "Return on the title did not lead to the way choice"
press Return
level=$(moving level1) || exit 1
echo "smoke: title $title, way choice $ways, level 1 $level"
# P freezes the level on the frame it last showed, grabbed after its flip: the
# same picture grab after grab (with "Paused" blinking over it), and the level's
# colours, not a black or undefined buffer.
press p
sleep 0.5
declare -A seen=()
for _ in $(seq 8); do
  now=$("$x11" grab "$window" ${shots:+"$shots/paused.png"}) || fail "cannot read the window's pixels"
  [ "$(colours "$now")" -ge 64 ] || fail "the paused level shows no picture: $now"
  seen[$now]=1
  sleep 0.4
done
[ "${#seen[@]}" -le 2 ] || fail "the paused level kept moving: ${!seen[*]}"
echo "smoke: paused ${!seen[*]}"
"$x11" close "$window" || fail "could not send the close request"
wait_exit "closing level 1"
INSIDE
chmod +x "$work/inside.sh"

export XDG_DATA_HOME="$work/xdg"

# No display at all: the program says so and fails instead of running blind,
# whether X11 was asked for or SDL is left to fall back to a driver that shows nothing.
for driver in x11 ""; do
  set +e
  (cd "$game" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ${driver:+SDL_VIDEODRIVER=$driver} \
     timeout 20 ./talvane </dev/null >"$work/nodisplay.log" 2>&1)
  status=$?
  set -e
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "without a display (driver '$driver') the program gave status $status"
  grep -q '^Talvane: no display' "$work/nodisplay.log" || fail "without a display (driver '$driver') nothing was reported"
  echo "smoke: no display (driver '${driver:-default}'): status $status, reported"
done
# Under the sanitizers, the desktop's own libraries (D-Bus, the GL driver that is
# unloaded at exit) keep allocations for the life of the process; our code's leaks
# are the unit tests' business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Two runs at once (a second checkout, another build's tests) must not both take the
# first free display number and end up sharing one server: start the search apart.
# An X server resets when its last client leaves, and a game started during the reset
# finds no display (or loses it): each run here ends before the next one starts.
xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x1024x24 -noreset" "$work/inside.sh" "$work" "$x11" || {
  for log in "$work"/*.log; do
    echo "--- $(basename "$log") ---" >&2
    tail -20 "$log" >&2
  done
  fail "run failed"
}

# Without a sound device every clip asks for it again; the player hears of it
# once, from us, and the sound library's own complaints stay out of the terminal.
said=$(grep -c '^talvane: no sound device: playing without sound$' "$work/play.log" || true)
[ "$said" -eq 1 ] || fail "'no sound device' was said $said times: $(head -20 "$work/play.log")"
! grep -q '^ALSA lib' "$work/play.log" || fail "the sound library complained: $(grep '^ALSA lib' "$work/play.log" | head -3)"
echo "smoke: no sound device, said once"

# Played windowed with the gamepad: one byte each.
[ "$(od -An -tx1 "$XDG_DATA_HOME/talvane/data/fullscreen.stt" 2>/dev/null | tr -d ' \n')" = "01" ] || fail "fullscreen.stt is not the byte 01"
[ "$(od -An -tx1 "$XDG_DATA_HOME/talvane/data/gamepad.stt" 2>/dev/null | tr -d ' \n')" = "01" ] || fail "gamepad.stt is not the byte 01"
[ -z "$(find "$game" -name '*.stt' -o -name preferences.raw -o -name '*.tmp')" ] || fail "saves beside the program"
echo "smoke: both settings files written, under XDG_DATA_HOME"
