#!/usr/bin/env bash
# Loudness of the music and of the effects as heard in play, level by level: the
# autopilot flies one way three times through talvane-sim --audio-out (the whole
# mix, the music alone, the effects alone: the stems come from preferences.raw
# with one master at 0, which changes nothing else in the game), then
# bench_loudness takes the files apart at their level cues. Measures only; the
# test command never runs it.
# Usage: bench/loudness.sh [BUILD_DIR] [SCENE] [WAY] [AUDIO_DIR]
#   AUDIO_DIR: play these sound files instead of the build's data/audio.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
scene=${2:-1}
way=${3:-1}
audio=${4:-$build/data/audio}
for tool in talvane-sim bench/bench_loudness; do
  [ -x "$build/$tool" ] || { echo "loudness: no $build/$tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
# difficulty 2, the volumes, way 1, then the default best scores and scene 1.
preferences() {   # music sound
  { le16 2; le16 "$1"; le16 "$2"; le16 1
    for i in 1 2 3 4 5 6; do for s in 1000 1100 1200; do le16 $s; le16 0; done; done
    le16 1; le16 0; } > "$3"
}

run() {   # name music sound
  local dir="$work/$1"
  mkdir -p "$dir/data"
  for entry in "$build"/data/*; do
    case "$entry" in *.stt|*/audio) ;; *) ln -s "$entry" "$dir/data/" ;; esac
  done
  ln -s "$(cd "$audio" && pwd)" "$dir/data/audio"
  preferences "$2" "$3" "$dir/preferences.raw"
  "$build/talvane-sim" --program-folder "$dir" --autopilot --scene "$scene" --way "$way" \
    --audio-out "$work/$1.wav" > "$work/$1.txt"
  tail -n 1 "$work/$1.txt" | sed "s/^/$1: /" >&2
}

run mix 100 80 & run music 100 0 & run effects 0 80 &
wait
"$build/bench/bench_loudness" "$work/music.wav" "$work/effects.wav" "$work/mix.wav"
