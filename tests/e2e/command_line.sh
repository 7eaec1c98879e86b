#!/usr/bin/env bash
# The game's options, without any display: --version prints the build's
# project version, --help (or -h) a usage naming the launcher's choices, the controls,
# where the player's files go and the help page; both exit 0 and open nothing.
# Any other argument changes nothing: without a display the program still fails.
# $1 = the build folder.
set -euo pipefail
build=$(cd "${1:?usage: command_line.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$build/talvane" ] || fail "no $build/talvane"

# A copy of the program folder, so the files it names are this run's own (the saves
# it names are under XDG_DATA_HOME all the same).
game="$work/game"
mkdir -p "$game/data"
cp "$build/talvane" "$game/"
[ -d "$build/data/help" ] && cp -r "$build/data/help" "$game/data/"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build's cache"

# No display of any kind, and nothing a window could come from.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$work/xdg" "$@"; }

run() {
  local name=$1
  shift
  local status=0
  (cd "$game" && nodisplay timeout 20 ./talvane "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err") || status=$?
  echo "$status" >"$work/$name.status"
}

for args in "--version" "--bogus --version"; do
  # shellcheck disable=SC2086 # two words
  run version $args
  [ "$(cat "$work/version.status")" = 0 ] || fail "talvane $args: status $(cat "$work/version.status")"
  [ "$(cat "$work/version.out")" = "Talvane $version" ] || fail "talvane $args printed '$(cat "$work/version.out")'"
  [ ! -s "$work/version.err" ] || fail "talvane $args wrote on stderr: $(cat "$work/version.err")"
done
echo "ok: --version prints 'Talvane $version'"

run help --help
[ "$(cat "$work/help.status")" = 0 ] || fail "--help: status $(cat "$work/help.status"): $(cat "$work/help.err")"
[ ! -s "$work/help.err" ] || fail "--help wrote on stderr: $(cat "$work/help.err")"
out="$work/help.out"
expected=(
  "Usage: talvane [-h | --help | --version]"
  "Play Full Screen"
  "Use gamepad"
  "Controls: "
  "Preferences and best scores: $work/xdg/talvane/preferences.raw"
  "Launcher choices: $work/xdg/talvane/data/fullscreen.stt"
  "Help page: $game/data/help/index.html"
)
for text in "${expected[@]}"; do
  grep -qF -- "$text" "$out" || fail "--help does not say '$text':
$(cat "$out")"
done
# The controls in one line: each of them on the line that starts with them.
controls=$(grep '^Controls: ' "$out")
for key in arrows mouse Space Shift P Escape; do
  grep -qw -- "$key" <<<"$controls" || fail "the controls line leaves out $key: $controls"
done
echo "ok: --help names the choices, the controls, the files and the help page"

# -h is --help, word for word, before or after an argument that is no option.
for args in "-h" "--bogus -h"; do
  # shellcheck disable=SC2086 # two words
  run short $args
  [ "$(cat "$work/short.status")" = 0 ] || fail "talvane $args: status $(cat "$work/short.status")"
  [ ! -s "$work/short.err" ] || fail "talvane $args wrote on stderr: $(cat "$work/short.err")"
  cmp -s "$work/short.out" "$out" || fail "talvane $args is not --help:
$(diff "$out" "$work/short.out")"
done
echo "ok: -h prints the same usage"

# Nothing was opened or written: no settings files, no preferences, no user folder.
[ -z "$(find "$game" -name '*.stt' -o -name 'preferences.raw')" ] || fail "an option wrote the player's files"
[ ! -e "$work/xdg/talvane" ] || fail "an option made the user folder"

# Anything else is no option: the program goes on as it would, and without a
# display that means the report and a failure.
run other --fullscreen
status=$(cat "$work/other.status")
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "talvane --fullscreen without a display: status $status"
grep -q '^Talvane: no display' "$work/other.err" || fail "talvane --fullscreen: $(cat "$work/other.err")"
echo "ok: another argument changes nothing (status $status, no display reported)"
