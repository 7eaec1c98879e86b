#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang into ROOT/build-fuzz and seeds
# their corpora from the campaign when a normal build has made it.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
out=$root/build-fuzz
cmake -S "$root/tests/fuzz" -B "$out" -G Ninja -Wno-dev \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# Quiet unless it fails: then the end of the build's output says why.
cmake --build "$out" >"$out/build.log" 2>&1 || { tail -n 30 "$out/build.log" >&2; exit 1; }
mkdir -p "$out/corpus/level" "$out/corpus/kamikaze" "$out/corpus/ini"
data=${FUZZ_DATA:-$root/build/data}  # a built campaign to seed from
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
# Kamikaze and INI inputs a little longer than the files they stand for; level
# inputs are small, the target spreads them over a whole level.
echo "-max_len=16384" > "$out/fuzz_level.options"
echo "-max_len=8000" > "$out/fuzz_kamikaze.options"
echo "-max_len=4096" > "$out/fuzz_ini.options"
