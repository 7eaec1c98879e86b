// Everything the aliens shoot, drop or lay: the projectile pool of the effects object
// moved, tested against the ship and its twin, and drawn, below the aliens. Eggs
// hatch into aliens, spores burst. Run by UpdateHalosSparksProjectiles every frame.
#include "effects/effects.h"
#include "enemies/bosses.h"

#include "enemies/world.h"
#include "game.h"
#include "graphic.h"
#include "mathutil.h"
#include "player/capture.h"
#include "player/hits.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"

#include <cmath>
#include <cstdint>

namespace {

enum class Look {
    Plain,     // BlitAlpha, no flip
    Turned,    // BlitAlphaFx at the projectile's angle, with the row's zoom and alpha
    Mirrored,  // BlitAlphaFx flipped top to bottom
    Egg,       // wobbles and pulses
    Spore,     // pulses
    Trail,     // upside down, fading with life
    Glow,      // the cannon blast: no cell of its own
};

// Soft glows drawn under the enemy shots, one cell per colour family on the weapons sheet.
enum class Halo { None, Red, Orange, Pink, Yellow };

struct HaloCell {
    float x1, y1, x2, y2;
};

const HaloCell kHaloCells[] = {
    {0, 0, 0, 0},          // None
    {422, 106, 454, 138},  // Red
    {458, 106, 490, 138},  // Orange
    {422, 142, 454, 174},  // Pink
    {458, 142, 490, 174},  // Yellow
};

struct KindLook {
    int32_t kind;
    int32_t dx, dy, w, h;  // box from (trunc(x + 1) + dx, trunc(y + 1) + dy), w x h
    bool hurts;            // the sweep trail never does
    float x1, y1, x2, y2;  // cell on the weapons sheet
    Look look;
    float zoom, alpha;  // for Turned
    bool normalBlend;   // drawn in normal alpha mode, not the sheet's additive one
    bool drawnFirst;    // drawn before the hit test, so it shows in the frame it hits
    Halo halo;          // the glow under it, about three times the shot's visible size
    float haloSize;     // the glow's width on screen
};

const KindLook kKindLooks[] = {
    {Pellet, 0, 0, 6, 7, true, 72, 376, 78, 383, Look::Plain, 1, 1, false, false, Halo::Orange, 26},
    {Orb, 0, 0, 15, 14, true, 162, 283, 177, 297, Look::Plain, 1, 1, false, false, Halo::Yellow, 44},
    {Star, 0, 0, 14, 16, true, 134, 418, 148, 434, Look::Turned, 1, 1, false, false, Halo::Pink, 44},
    {Rocket, 0, 0, 9, 20, true, 158, 382, 167, 410, Look::Mirrored, 1, 1, false, false, Halo::Red, 40},
    {Dart, 0, 0, 6, 7, true, 163, 362, 169, 369, Look::Plain, 1, 1, false, false, Halo::Red, 26},
    {Egg, 0, 0, 15, 24, true, 119, 211, 134, 235, Look::Egg, 1, 1, true, false, Halo::Yellow, 44},
    {Spore, 0, 0, 13, 13, true, 59, 313, 72, 326, Look::Spore, 1, 1, false, false, Halo::Yellow, 40},
    {Mortar, 0, 0, 15, 15, true, 42, 97, 57, 112, Look::Turned, 1, 1, false, false, Halo::Orange, 44},
    {Blast, 4, 4, 35, 37, true, 0, 0, 0, 0, Look::Glow, 1, 1, false, false, Halo::Red, 64},
    {SweepTrail, 0, 0, 0, 0, false, 229, 192, 337, 321, Look::Trail, 1, 1, false, false, Halo::None, 0},
    {Shard, 2, 2, 15, 18, true, 63, 259, 80, 276, Look::Plain, 1, 1, true, false, Halo::Red, 46},
    {Sting, 7, 8, 11, 10, true, 394, 440, 421, 467, Look::Turned, 0.5f, 0.8f, true, true, Halo::Pink, 40},
    {Flame, 1, 1, 10, 10, true, 450, 450, 461, 461, Look::Plain, 1, 1, true, true, Halo::Orange, 34},
};

constexpr int kHitDebris = 6;
constexpr float kEggHatchAge = 50;     // 500 frames at 0.1 a frame
constexpr float kSporeBurstAge = 150;  // 1500 frames
constexpr float kSporeDriftMax = 0.4f;
constexpr float kMortarFallMax = 4;

// Unused kind numbers (1, 3, 11 and the rest) have no row: they only fly off the screen.
const KindLook *KindOf(int32_t kind) {
    for (const KindLook &k : kKindLooks)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The hit tests work on whole pixels.
Box WholePixels(const Box &b) {
    return {static_cast<float>(TruncToInt(b.left)), static_cast<float>(TruncToInt(b.top)),
            static_cast<float>(TruncToInt(b.right)), static_cast<float>(TruncToInt(b.bottom))};
}

void Burst(EffectsManager &effects, const ProjectileRecord &p, int32_t first, int32_t second) {
    for (int i = 0; i < kHitDebris; i++) {
        effects.SpawnDebris(p.x + 3, p.y + 3, first);
        if (second >= 0) effects.SpawnDebris(p.x + 3, p.y + 3, second);
    }
}

void Crumble(EffectsManager &effects, const ProjectileRecord &p) {
    PlaySound(SoundOeuf);
    for (int i = 0; i < kHitDebris; i++) effects.SpawnDebris(p.x + 8, p.y + 10, 15);
}

// True when the projectile hit the ship or the twin and is gone. The ship goes
// first: a projectile touching both never costs the twin.
bool HitShip(EffectsManager &effects, ProjectileRecord &p, const KindLook &k) {
    PlayerShip *ship = game.player;
    if (!ship) return false;
    float left = static_cast<float>(TruncToInt(p.x + 1) + k.dx);
    float top = static_cast<float>(TruncToInt(p.y + 1) + k.dy);
    Box box{left, top, left + static_cast<float>(k.w), top + static_cast<float>(k.h)};

    if (BoxesOverlap(box, WholePixels(ShipBody(*ship)))) {
        p.life = 0;
        if (ship->shield == 0) {
            ship->power -= p.damage;
            if (ship->power < 0) ship->power = 0;
            PlaySound(SoundMante1);
            Burst(effects, p, 3, 0);
        } else {
            PlaySound(SoundSimpleAlienHit);
            Burst(effects, p, 5, -1);
        }
        TraceGame("hit kind=%d power=%g", p.kind, ship->power);
        return true;
    }
    if (ship->twinDocked == 1 && BoxesOverlap(box, WholePixels(TwinBody(*ship)))) {
        p.life = 0;
        LoseTwin();
        Burst(effects, p, 3, 0);
        return true;
    }
    return false;
}

void MoveEgg(EffectsManager &effects, ProjectileRecord &p) {
    p.angle += 0.1f;
    if (p.angle >= 6.28f) p.angle = 0;
    p.age += 0.1f;
    if (p.age <= kEggHatchAge) return;
    if (SpawnHatchling(p.x, p.y)) {
        p.life = 0;
        Crumble(effects, p);
    } else {
        p.age = 0;  // no room for the hatchling: wait another 500 frames
    }
}

void MoveSpore(EffectsManager &effects, ProjectileRecord &p) {
    p.angle += 0.12f;
    if (p.angle >= 6.28f) p.angle = 0;
    if (game.player) {
        // It drifts towards the ship's column.
        if (game.player->x > p.x) {
            p.vx += 0.01f;
            if (p.vx > kSporeDriftMax) p.vx = kSporeDriftMax;
        } else if (game.player->x < p.x) {
            p.vx -= 0.01f;
            if (p.vx < -kSporeDriftMax) p.vx = -kSporeDriftMax;
        }
    }
    p.age += 0.1f;
    if (p.age > kSporeBurstAge) {
        Crumble(effects, p);
        p.life = 0;
    }
    p.vy = std::cos(p.angle) / 10 + 0.1f;
}

void Move(EffectsManager &effects, ProjectileRecord &p) {
    switch (p.kind) {
    case Star:
        // A second step each frame: twice the speed, though only the first is bounds-checked.
        p.x += p.vx;
        p.y += p.vy;
        p.angle -= 8;
        if (p.angle <= 0) p.angle = 360;
        break;
    case Rocket:
        effects.SpawnSpark(p.x + 6, p.y + 4);
        break;
    case Egg:
        MoveEgg(effects, p);
        break;
    case Spore:
        MoveSpore(effects, p);
        break;
    case Mortar:
        p.vy += 0.1f;
        if (p.vy > kMortarFallMax) p.vy = kMortarFallMax;
        p.angle += 5;
        if (p.angle > 360) p.angle = 0;
        break;
    case SweepTrail:
        p.life -= 0.1f;
        break;
    case Sting:
        p.angle += 8;
        if (p.angle > 360) p.angle -= 360;
        break;
    default:
        break;
    }
}

// Centred on the shot's picture, blended (not added), so it also shows on bright ground.
void DrawHalo(Picture *sheet, const ProjectileRecord &p, const KindLook &k) {
    if (k.halo == Halo::None) return;
    const HaloCell &c = kHaloCells[static_cast<int>(k.halo)];
    float centreX = p.x + (k.x2 - k.x1) / 2, centreY = p.y + (k.y2 - k.y1) / 2;
    if (k.look == Look::Glow) centreX = p.x + 19.5f, centreY = p.y + 20.5f;  // the cannon flare's cell
    if (k.look == Look::Egg) centreY += std::sin(p.angle) * 2;
    float w = c.x2 - c.x1, h = c.y2 - c.y1;
    sheet->SetAlphaMode(true);
    sheet->BlitAlphaFx(c.x1, c.y1, c.x2, c.y2, ScreenPixel(centreX - w / 2), ScreenPixel(centreY - h / 2), 0,
                       k.haloSize / w, 1, false, false);
    sheet->SetAlphaMode(false);
}

void Draw(Picture *sheet, const ProjectileRecord &p, const KindLook &k) {
    if (!sheet) return;
    DrawHalo(sheet, p, k);
    if (k.normalBlend) sheet->SetAlphaMode(true);
    int16_t x = ScreenPixel(p.x), y = ScreenPixel(p.y);
    switch (k.look) {
    case Look::Plain:
        sheet->BlitAlpha(k.x1, k.y1, k.x2, k.y2, x, y, false, false);
        break;
    case Look::Turned:
        sheet->BlitAlphaFx(k.x1, k.y1, k.x2, k.y2, x, y, p.angle, k.zoom, k.alpha, false, false);
        break;
    case Look::Mirrored:
        sheet->BlitAlphaFx(k.x1, k.y1, k.x2, k.y2, x, y, 0, 1, 1, false, true);
        break;
    case Look::Egg:
        sheet->BlitAlphaFx(k.x1, k.y1, k.x2, k.y2, x, ScreenPixel(p.y + std::sin(p.angle) * 2), 0,
                           (std::cos(p.angle) + 1) / 8 + 1, 1, false, false);
        break;
    case Look::Spore:
        sheet->BlitAlphaFx(k.x1, k.y1, k.x2, k.y2, x, y, 0, std::cos(p.angle) * 0.2f + 1.2f, 1, false, false);
        break;
    case Look::Trail:
        sheet->BlitAlphaFx(k.x1, k.y1, k.x2, k.y2, x, y, 180, 1, p.life / 3, false, false);
        break;
    case Look::Glow:
        CannonGlow(p.x, p.y, 1.5f);
        break;
    }
    if (k.normalBlend) sheet->SetAlphaMode(false);
}

}  // namespace

void EffectsManager::UpdateProjectiles() {
    for (ProjectileRecord &p : projectiles) {
        if (p.life <= 0) continue;
        p.x += p.vx;
        p.y += p.vy;
        if (p.x < -10 || p.x > 800 || p.y < 0 || p.y > 600) {
            p.life = 0;
            continue;
        }
        const KindLook *k = KindOf(p.kind);
        if (!k) continue;
        if (k->drawnFirst) {
            Move(*this, p);
            Draw(spriteSheet, p, *k);
            HitShip(*this, p, *k);
            continue;
        }
        // What hits the ship is gone at once: it neither moves on, nor shows, nor hatches.
        if (k->hurts && HitShip(*this, p, *k)) continue;
        Move(*this, p);
        Draw(spriteSheet, p, *k);
        if (p.kind == Egg || p.kind == Spore) ShootProjectile(p);
    }
}
