#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang into ROOT/build-fuzz and seeds
# their corpora from the content pack when a normal build has made it, and from the
# small hand-made files in tests/fuzz/seeds for what the pack lacks.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
out=$root/build-fuzz
cmake -S "$root/tests/fuzz" -B "$out" -G Ninja -Wno-dev \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# Quiet unless it fails: then the end of the build's output says why.
cmake --build "$out" --parallel "${FUZZ_BUILD_JOBS:-8}" >"$out/build.log" 2>&1 || { tail -n 30 "$out/build.log" >&2; exit 1; }
targets="level kamikaze ini wav ogg picture preferences stt"
echo "$targets" | tr ' ' '\n' > "$out/targets"
for t in $targets; do mkdir -p "$out/corpus/$t"; done
seeds=$root/tests/fuzz/seeds
data=${FUZZ_DATA:-$root/build/data}  # a built content pack to seed from
if [ -d "$data/levels" ]; then
  # Level seeds: mode byte 1 (zero-padded) before the first 16 KB of a campaign level.
  for f in $(find "$data/levels" -name "*.lev" | sort | head -n 4); do
    { printf "\\001"; head -c 16000 "$f"; } > "$out/corpus/level/seed-$(basename "$(dirname "$f")")-$(basename "$f")"
  done
  for f in $(find "$data/levels" -name levels.ini | sort | head -n 2); do
    cp "$f" "$out/corpus/ini/seed-$(basename "$(dirname "$f")").ini"
  done
fi
[ -d "$data/kamikaze" ] && find "$data/kamikaze" -name '*.spl' | sort | head -n 4 | xargs -r cp -t "$out/corpus/kamikaze"
[ -f "$data/sprites/sprites.ini" ] && cp "$data/sprites/sprites.ini" "$out/corpus/ini/"
# Sounds: the pack's smallest of each kind, and a tiny 8-bit WAV (the pack's are 16-bit).
if [ -d "$data/audio" ]; then
  for kind in wav ogg; do
    find "$data/audio" -name "*.$kind" -size -16k -printf '%s %p\n' | sort -n | head -n 4 | cut -d' ' -f2- |
      xargs -r cp -t "$out/corpus/$kind"
  done
fi
cp "$seeds/tiny8.wav" "$out/corpus/wav/"
# Pictures: the first byte picks the decoder (0 TGA, 1 JPEG, 2 BMP, 3 PNG, 4 PCX,
# 5 TIFF). The pack's small ones, and hand-made ones for the kinds it has none of.
picture_seed() {  # KIND-BYTE FILE
  { printf "\\$(printf '%03o' "$1")"; cat "$2"; } > "$out/corpus/picture/seed-$1-$(basename "$2")"
}
if [ -d "$data" ]; then
  kind=0
  for ext in tga jpg bmp png; do
    for f in $(find "$data" -name "*.$ext" -size -40k -printf '%s %p\n' | sort -n | head -n 2 | cut -d' ' -f2-); do
      picture_seed $kind "$f"
    done
    kind=$((kind + 1))
  done
fi
picture_seed 1 "$seeds/plain.jpg"
picture_seed 2 "$seeds/plain.bmp"
picture_seed 4 "$seeds/plain.pcx"
picture_seed 5 "$seeds/alpha.tif"
# Preferences: the start block (84 bytes, as the game writes it) and a short file.
le16() { printf "\\$(printf '%03o' $(($1 & 255)))\\$(printf '%03o' $(($1 >> 8 & 255)))"; }
{
  le16 2; le16 100; le16 80; le16 1
  for i in 1 2 3 4 5 6; do le16 1000; le16 0; le16 1100; le16 0; le16 1200; le16 0; done
  le16 1; le16 0
} > "$out/corpus/preferences/start.raw"
head -c 7 "$out/corpus/preferences/start.raw" > "$out/corpus/preferences/short.raw"
# Choice files: split byte, then full screen's byte and the gamepad's.
printf '\002\000\001' > "$out/corpus/stt/both"
printf '\001\001' > "$out/corpus/stt/gamepad-only"
# Every input a finding came from stays in its corpus.
for t in $targets; do
  [ -d "$seeds/found/$t" ] && cp "$seeds/found/$t"/* "$out/corpus/$t/"
done
# Inputs a little longer than the files they stand for; level inputs are small, the
# target spreads them over a whole level.
echo "-max_len=16384" > "$out/fuzz_level.options"
echo "-max_len=8000" > "$out/fuzz_kamikaze.options"
echo "-max_len=4096" > "$out/fuzz_ini.options"
echo "-max_len=16384" > "$out/fuzz_wav.options"
echo "-max_len=16384" > "$out/fuzz_ogg.options"
echo "-max_len=40000" > "$out/fuzz_picture.options"
echo "-max_len=128" > "$out/fuzz_preferences.options"
echo "-max_len=16" > "$out/fuzz_stt.options"
