#!/usr/bin/env bash
# One command to play: installs what building and playing need and is missing
# (scripts/packages-play.txt: no test tools), builds the game's two programs
# and the content pack (not the tests or benchmarks: scripts/test.sh builds
# those), and starts the game. One line a step; the build's own output goes to
# build/play-build.log and is shown only when a step fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
log=$build/play-build.log

bash "$root/scripts/deps.sh" play

steps=(
  "configure:Preparing the build folder"
  "art_pictures:Drawing the pictures"
  "audio:Rendering the sounds and the music"
  "level_content:Building the levels"
  "talvane talvane-sim:Building the game"
)
mkdir -p "$build"
: >"$log"
n=0
for step in "${steps[@]}"; do
  n=$((n + 1))
  targets=${step%%:*}
  echo "[$n/${#steps[@]}] ${step#*:}"
  status=0
  if [ "$targets" = configure ]; then
    cmake -S "$root" -B "$build" -G Ninja -Wno-dev >>"$log" 2>&1 || status=$?
  else
    # shellcheck disable=SC2086 # the targets are words
    cmake --build "$build" --target $targets >>"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    echo "That step failed; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit "$status"
  fi
done

exec "$build/talvane" "$@"
