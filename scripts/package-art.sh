#!/usr/bin/env bash
# Remakes the pictures the package ships beside the game, from the game itself:
# the hicolor icons (resources/icons/SIZE/talvane.png) scaled down from the art
# tool's 64 x 64 and 256 x 256 icons, and the AppStream screenshots (resources/screenshots/*.png)
# taken by the simulator. The runs are deterministic: the same code and data give
# the same pictures. Look at them before committing them.
# Usage: package-art.sh [BUILD_DIR]   (default: build; it must be built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
fail() { echo "package-art: $*" >&2; exit 1; }
[ -x "$build/talvane-sim" ] || fail "no $build/talvane-sim: build first"
[ -f "$build/resources/icon256.bmp" ] || fail "no $build/resources/icon256.bmp: build first"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Area-averaging down-scaler: every source pixel counts by the share of it that
# falls in the target pixel, so 48 and 24 stay as sharp as 32 and 16.
cat >"$work/scale.c" <<'C'
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char **argv)
{
    if (argc != 4) return 2;
    SDL_Surface *loaded = IMG_Load(argv[1]);
    if (!loaded) { fprintf(stderr, "%s\n", IMG_GetError()); return 1; }
    SDL_Surface *in = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    int size = atoi(argv[2]);
    if (!in || size <= 0 || size > in->w || in->w != in->h) return 1;
    SDL_Surface *out = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    double step = (double)in->w / size;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (int sy = (int)(y * step); sy < in->h && sy < (y + 1) * step; sy++)
                for (int sx = (int)(x * step); sx < in->w && sx < (x + 1) * step; sx++) {
                    double wy = SDL_min(sy + 1, (y + 1) * step) - SDL_max(sy, y * step);
                    double wx = SDL_min(sx + 1, (x + 1) * step) - SDL_max(sx, x * step);
                    const Uint8 *p = (const Uint8 *)in->pixels + sy * in->pitch + sx * 4;
                    for (int c = 0; c < 4; c++) sum[c] += p[c] * wx * wy;
                    area += wx * wy;
                }
            Uint8 *q = (Uint8 *)out->pixels + y * out->pitch + x * 4;
            for (int c = 0; c < 4; c++) q[c] = (Uint8)(sum[c] / area + 0.5);
        }
    return IMG_SavePNG(out, argv[3]) == 0 ? 0 : 1;
}
C
# shellcheck disable=SC2046
cc -O2 -o "$work/scale" "$work/scale.c" $(pkg-config --cflags --libs sdl2 SDL2_image) \
    || fail "cannot build the scaler (libsdl2-dev, libsdl2-image-dev)"
# The small sizes from the 64-pixel icon the window shows, the large from the 256-pixel one.
for size in 16 24 32 48 64 128 256; do
    master="$build/resources/icon.bmp"
    [ "$size" -le 64 ] || master="$build/resources/icon256.bmp"
    mkdir -p "$root/resources/icons/$size"
    "$work/scale" "$master" "$size" "$root/resources/icons/$size/talvane.png" \
        || fail "cannot scale the icon to $size"
done

# A program folder of its own, so the runs leave the build's settings alone.
game="$work/game"
mkdir -p "$game/data"
for entry in "$build"/data/*; do
    case "$entry" in *.stt) ;; *) ln -s "$entry" "$game/data/" ;; esac
done
ln -s "$build/resources" "$game/resources"

# Play, way WAY by the mouse, fire held while the ship sweeps the bottom, power
# topped up every 100 frames, levels 1 to 3 skipped with N+L.
player() {
    awk -v way="$1" 'BEGIN {
        print "80 key down RETURN"; print "84 key up RETURN"
        printf "150 mouse %d 300\n", way == 1 ? 100 : way == 2 ? 400 : 700
        print "200 key down RETURN"; print "204 key up RETURN"
        print "310 key down SPACE"
        for (f = 300; f < 4000; f += 6)
            printf "%d mouse %d %d\n", f, int(400 + 300 * sin(f / 90.0)), int(440 + 40 * sin(f / 53.0))
        for (f = 320; f < 4000; f += 100) {
            print f " key down LSHIFT"; print f + 1 " key down KP_ADD"
            print f + 60 " key up KP_ADD"; print f + 61 " key up LSHIFT"
        }
        for (f = 400; f <= 600; f += 100) {
            print f " key down L"; print f + 1 " key down N"; print f + 4 " key up N"; print f + 5 " key up L"
        }
    }' | sort -n -s -k1,1
}

shots="$root/resources/screenshots"
mkdir -p "$shots"
# The tiger's level 4 over the lava; the dragon's level-4 boss over the jungle.
player 2 >"$work/tiger.txt"
player 3 >"$work/dragon.txt"
"$build/talvane-sim" --program-folder "$game" --no-audio --script "$work/tiger.txt" --frames 1000 \
    --shot "60:$shots/title.png" --shot "170:$shots/ways.png" --shot "900:$shots/lava.png" >/dev/null \
    || fail "the tiger run failed"
"$build/talvane-sim" --program-folder "$game" --no-audio --script "$work/dragon.txt" --frames 2500 \
    --shot "2400:$shots/boss.png" >/dev/null || fail "the dragon run failed"
ls -l "$root"/resources/icons/*/talvane.png "$shots"/*.png
