// A stand-in for the bosses' Special behaviour, until the bosses themselves land:
// a boss in Special only hovers where it arrived, wobbling as any hovering alien
// does, and can be shot down; a laser diver gives up its stop at once. Called by
// the free-alien step in enemies/aliens.cpp. The weapons' glows are real.
#include "enemies/bosses.h"

#include "effects/effects.h"
#include "game.h"
#include "graphic.h"
#include "levels/records.h"
#include "mathutil.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kEntryEnd = 14;  // the wobble never takes it back above this

// The hover wobble, around the anchor set on arrival.
void Wobble(AlienRecord &a) {
    a.phase += 0.06f;
    if (a.phase > 6.28f) a.phase = 0;
    a.x = a.anchorX + std::cos(a.phase) * 6;
    a.y = a.anchorY + std::sin(a.phase) * 6;
}

// One flicker of a glow cell: its size grows with the charge, its turn is random.
struct GlowLook {
    float angle, zoom;
};
GlowLook Flicker(float charge, float spin) {
    if (charge > 1.5f) charge = 1.5f;
    int32_t n = TruncToInt(charge * 80);
    if (n < 1) n = 1;
    return {spin * 400, static_cast<float>(std::rand() % n) / 100 + 0.2f};
}

}  // namespace

void ChargeGlow(float x, float y, float charge) {
    Picture *sheet = game.effects ? game.effects->spriteSheet : nullptr;
    if (!sheet) return;
    float f = static_cast<float>(std::rand() % 40) / 100 + 0.6f;
    GlowLook look = Flicker(charge, f);
    sheet->BlitAlphaFx(204, 132, 241, 170, ScreenPixel(x + 2), ScreenPixel(y), look.angle, look.zoom, f, false, false);
}

void CannonGlow(float x, float y, float charge) {
    Picture *sheet = game.effects ? game.effects->spriteSheet : nullptr;
    if (!sheet) return;
    if (charge > 1.5f) charge = 1.5f;
    GlowLook look = Flicker(charge, static_cast<float>(std::rand() % 40) / 100 + 0.6f);
    sheet->BlitAlphaFx(118, 76, 157, 117, ScreenPixel(x), ScreenPixel(y), look.angle, look.zoom, charge / 2, false,
                       false);
}

void UpdateSpecial(AlienRecord &a) {
    switch (a.type) {
    case 16:
        a.state = Arriving;
        a.phase = 0;
        a.anchorX = a.x;
        a.anchorY = a.y;
        break;
    case 22:
        // Placed above the screen by the level, it has never arrived: it comes down
        // at its entry speed first, then wobbles from the top of its hover circle on.
        if (a.y < kEntryEnd) {
            a.y += 0.5f;
            if (a.y > kEntryEnd) a.y = kEntryEnd;
            a.anchorX = a.x;
            a.anchorY = kEntryEnd + 6;
            a.phase = 4.71f;
            break;
        }
        Wobble(a);
        break;
    case 8: case 9: case 25:
        Wobble(a);
        break;
    default: break;
    }
}

// Skeleton: filled in by the bosses.
void FireCannon(AlienRecord &, float, float, int32_t) {}
void LaserColumn(float, float) {}
void TwinLasers(const AlienRecord &) {}
void RingShot(const AlienRecord &, int32_t) {}
