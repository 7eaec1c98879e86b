// The effects object: its pools, their spawns, and the per-frame update and drawing
// of the halos, sparks, egg shadows, debris and praise texts, in the order the world
// update calls them. Projectiles move in enemies/projectiles.cpp, pickups in pickups.cpp.
#include "effects/effects.h"

#include "font.h"
#include "game.h"
#include "graphic.h"
#include "mathutil.h"
#include "player/ship.h"
#include "util.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

const char *const kPraiseTexts[kPraiseTextCount] = {
    "Cool!",    "Yeah!",      "Awesome!",   "WOW!",       "WoooO!", "Great!",    "Good Job!",
    "Perfect!", "Brilliant!", "Well done!", "Fantastic!", "Super!", "Terrific!", "Holala!",
};

namespace {

// How one debris kind lives, moves, turns and shows. Every kind but 1 loses a fixed
// step plus a multiple of its own random fade each frame; kind 1 swells on its grow
// value instead. Zoom is scale * byScale + life * byLife + base, so kind 2's zero
// row draws nothing.
struct DebrisLife {
    float step;   // life lost per frame
    float fades;  // and this many times the particle's fade
    bool swells;  // life += grow, and grow turns to -0.1 once life passes 0.5
};
struct DebrisMotion {
    float shareX, shareY;  // of vx and vy applied per frame
    bool rises;            // y goes up by |vy| whichever way vy points
    float gravity;         // added to vy after the move
};
struct DebrisTurn {
    float step;    // degrees added to the stored angle per frame
    bool shown;    // drawn at the stored angle; otherwise at 0
    float byLife;  // plus life times this many degrees
};
struct DebrisZoom {
    float growth;  // added to scale per frame
    float byScale, byLife, base;
};
struct DebrisKind {
    float x1, y1, x2, y2;  // the cell on the weapons sheet
    DebrisLife life;
    DebrisMotion motion;
    DebrisTurn turn;
    DebrisZoom zoom;
    float alphaDivisor;  // alpha = life / this
};

const DebrisKind kDebrisKinds[kDebrisKindCount] = {
    {60, 374, 69, 383, {0.02f, 0, false}, {1, 1, false, -0.01f}, {0, false, 0}, {0, 1, 1, 0}, 1},         // 0
    {16, 359, 50, 392, {0, 0, true}, {0, 0, false, 0}, {4, true, 0}, {0.2f, 1, 0, 0}, 2},                 // 1
    {0, 0, 0, 0, {0, 0, false}, {0, 0, false, 0}, {0, false, 0}, {0, 0, 0, 0}, 1},                        // 2
    {72, 376, 78, 383, {0, 1, false}, {1, 1, false, 0}, {0, false, 0}, {0, 0, 0, 1}, 1},                  // 3
    {18, 267, 44, 291, {0, 1, false}, {1, 1, false, 0}, {8, true, 0}, {0, 0, 1, 1}, 1},                   // 4
    {97, 254, 105, 262, {0, 2, false}, {1, 1, false, 0}, {0, false, 0}, {0, 0, 0, 1}, 1},                 // 5
    {18, 267, 44, 291, {0.018f, 0, false}, {1, 1, false, 0}, {8, true, 0}, {0, 0, 12, 1}, 8},             // 6
    {25, 405, 28, 408, {0.02f, 0, false}, {1, 1, false, 0.1f}, {8, false, 0}, {0, 0, 0, 1}, 1},           // 7
    {92, 213, 99, 220, {0.021f, 0, false}, {1, 1, false, 0}, {12, true, 0}, {0, 0, 28, 2}, 1},            // 8
    {17, 128, 36, 148, {0.026f, 0, false}, {0.5f, 0.5f, false, 0}, {6, true, 0}, {0, 0, 1, 1}, 1},        // 9
    {21, 5, 32, 21, {0.046f, 0, false}, {1.5f, 0.5f, false, 0}, {6, true, 0}, {0, 0, 1, 1}, 1},           // 10
    {99, 256, 102, 259, {0.06f, 0, false}, {1, 1, false, 0.1f}, {0, false, 0}, {0, 0, 0, 1}, 1},          // 11
    {110, 134, 143, 196, {0.05f, 0, false}, {0, 0, false, 0}, {0, false, 0}, {0.05f, 1, 0, 0}, 1.2f},     // 12
    {108, 376, 125, 394, {0, 1, false}, {1, 1, false, 0}, {0, false, 360}, {0, 1, 1, 0}, 1},              // 13
    {116, 448, 155, 487, {0.046f, 0, false}, {0, 0, false, 0}, {7, true, 0}, {0, 0, -3, 6}, 1},           // 14
    {152, 224, 155, 227, {0, 2, false}, {1 / 3.0f, 1 / 3.0f, false, 0}, {0, false, 0}, {0, 0, 0, 1}, 1},  // 15
    {174, 204, 213, 245, {0.05f, 0, false}, {0, 0, false, 0}, {-5, true, 0}, {0.2f, 1, 0, 0}, 2},         // 16
    {117, 78, 156, 118, {0.05f, 0, false}, {0, 0, false, 0}, {5, true, 0}, {0.253f, 1, 0, 0}, 2},         // 17
    {211, 340, 354, 480, {0.05f, 0, false}, {0, 0, false, 0}, {0, false, 0}, {0.5f, 1, 0, 0}, 1.5f},      // 18
    {18, 267, 44, 291, {0.036f, 0, false}, {1 / 1.5f, 1, true, 0}, {6, true, 0}, {0, 0, 1, 1}, 2},        // 19
    {21, 5, 32, 21, {0.046f, 0, false}, {1 / 1.5f, 1, true, 0}, {6, true, 0}, {0, 0, 1, 1}, 1},           // 20
    {17, 128, 36, 148, {0.01f, 0, false}, {0.5f, 0.5f, false, 0}, {6, true, 0}, {0, 0, 1, 1}, 1},         // 21
    {18, 267, 44, 291, {0.008f, 0, false}, {1, 1, false, 0}, {8, true, 0}, {0, 0, 4, 1}, 1},              // 22
    {17, 128, 36, 148, {0.01f, 0, false}, {0.5f, 0.5f, false, 0}, {6, true, 0}, {0, 0, 4, 1}, 1},         // 23
};

// Where a halo of a kind sits: on a circle round a point near the spawn point.
// A kind not listed sits on the spawn point itself.
struct HaloCircle {
    int32_t kind;
    float radius, centreX, centreY;  // centre offset from the spawn point
};
const HaloCircle kHaloCircles[] = {
    {10, 27, 20, 19},
    {12, 27, 15, 24},
    {16, 20, 12, 25},
    {25, 65, 65, 65},
};

// How a halo of a kind shows and fades; other kinds are neither drawn nor aged.
struct HaloLook {
    int32_t kind;
    float x1, y1, x2, y2;
    bool turned;         // drawn at its stored angle, else at 0
    float zoomPlus;      // zoom = life + this
    float alphaDivisor;  // alpha = life / this
    float loss;          // life lost per frame
};
const HaloLook kHaloLooks[] = {
    {10, 59, 425, 76, 453, true, 0.2f, 1.2f, 0.027f},    {12, 22, 430, 41, 452, true, 0, 1, 0.025f},
    {16, 169, 423, 202, 435, true, 0.2f, 1.2f, 0.029f},  {25, 121, 452, 149, 482, true, 0.2f, 1.2f, 0.015f},
    {26, 129, 337, 143, 351, false, 0.2f, 1.2f, 0.015f},
};

const HaloLook *LookOfHalo(int32_t kind) {
    for (const HaloLook &h : kHaloLooks)
        if (h.kind == kind) return &h;
    return nullptr;
}

// Power an unshielded ship loses to a projectile of a kind; 2.5 for any kind not listed.
struct ProjectileDamage {
    int32_t kind;
    float damage;
};
const ProjectileDamage kProjectileDamage[] = {
    {Star, 5.0f},   {Sting, 5.0f},  {Rocket, 6.0f}, {Spore, 7.5f},
    {Mortar, 7.5f}, {Blast, 15.0f}, {Flame, 15.0f}, {Shard, 10.0f},
};
constexpr float kDefaultProjectileDamage = 2.5f;

constexpr float kSparkSpinStep = 11;  // degrees per slot visited, live or not

}  // namespace

EffectsManager::EffectsManager() {
    for (int kind = 0; kind < kPickupKindCount; kind++) {
        pickupPictures[kind] = new Picture();
        pickupPictures[kind]->LoadPicture(GetDataPath(kPickupPictureFiles[kind]), true, true);
    }
    praiseFont = new BitmapFont(GetDataPath(kFonte2Picture), kFonte2Glyphs);
    ResetEffects();
}

EffectsManager::~EffectsManager() {
    for (Picture *&picture : pickupPictures) {
        delete picture;
        picture = nullptr;
    }
    delete praiseFont;
}

void EffectsManager::SetSpriteSheet(Picture *sheet) {
    spriteSheet = sheet;
    ResetEffects();
}

void EffectsManager::ResetEffects() {
    for (PraiseRecord &p : praise) p.alpha = 0;
    for (PickupRecord &p : pickups) p.life = 0;
    for (SparkRecord &s : sparks) s.life = 0;
    for (HaloRecord &h : halos) h.life = 0;
    for (DebrisRecord &d : debris) d.life = 0;
    for (SerpentRecord &s : serpents) s.active = 0;
    ClearProjectiles();
}

void EffectsManager::ClearProjectiles() {
    for (ProjectileRecord &p : projectiles) p.life = 0;
}

bool EffectsManager::AllDebrisGone() const {
    for (const DebrisRecord &d : debris)
        if (d.life > 0) return false;
    return true;
}

void EffectsManager::SpawnDebris(float x, float y, int32_t kind) {
    for (DebrisRecord &d : debris) {
        if (d.life > 0) continue;
        d.x = x;
        d.y = y;
        d.grow = 0.1f;
        d.vx = static_cast<float>(std::rand() % 100 - 50) / 20;
        d.vy = static_cast<float>(std::rand() % 100 - 50) / 20;
        d.life = 1;
        d.scale = 1;
        d.fade = static_cast<float>(std::rand() % 200) / 10000 + 0.015f;
        d.angle = static_cast<float>(std::rand() % 360);
        d.kind = kind;
        return;
    }
}

void EffectsManager::SpawnSpark(float x, float y) {
    for (SparkRecord &s : sparks) {
        if (s.life > 0) continue;
        s.x = static_cast<float>(std::rand() % 6) + x - 3;
        s.y = static_cast<float>(std::rand() % 6) + y - 3;
        s.life = 0.6f;
        return;
    }
}

void EffectsManager::SpawnHalo(float x, float y, float angle, int32_t kind) {
    for (HaloRecord &h : halos) {
        if (h.life > 0) continue;
        h.kind = kind;
        h.angle = angle;
        h.life = 0.8f;
        h.x = x;
        h.y = y;
        for (const HaloCircle &c : kHaloCircles) {
            if (c.kind != kind) continue;
            float theta = angle / 57.2958f;
            h.x = std::sin(theta) * c.radius + (x + c.centreX);
            h.y = std::cos(theta) * c.radius + (y + c.centreY);
        }
        return;
    }
}

void EffectsManager::SpawnProjectile(float x, float y, float vx, float vy, int32_t kind) {
    for (ProjectileRecord &p : projectiles) {
        if (p.life > 0) continue;
        p.x = x;
        p.y = y;
        p.vx = vx;
        p.vy = vy;
        p.life = 1;
        p.angle = 0;
        p.kind = kind;
        p.age = 0;
        p.ttl = static_cast<float>(std::rand() % 200 + 100);
        p.damage = kDefaultProjectileDamage;
        for (const ProjectileDamage &d : kProjectileDamage)
            if (d.kind == kind) p.damage = d.damage;
        return;
    }
}

void EffectsManager::SpawnPraise(float x, float y) {
    for (PraiseRecord &p : praise) {
        if (p.alpha > 0) continue;
        p.x = x;
        p.y = y;
        p.alpha = 1;
        p.text = std::rand() % 14;
        return;
    }
}

void EffectsManager::UpdateHalosSparksProjectiles() {
    for (HaloRecord &h : halos) {
        if (h.life <= 0) continue;
        const HaloLook *look = LookOfHalo(h.kind);
        if (!look) continue;
        if (spriteSheet)
            spriteSheet->BlitAlphaFx(look->x1, look->y1, look->x2, look->y2, ScreenPixel(h.x), ScreenPixel(h.y),
                                     look->turned ? h.angle : 0, h.life + look->zoomPlus, h.life / look->alphaDivisor,
                                     false, false);
        h.life -= look->loss;
    }

    for (SparkRecord &s : sparks) {
        sparkSpin += kSparkSpinStep;
        if (sparkSpin > 360) sparkSpin = 0;
        if (s.life <= 0) continue;
        s.life -= 0.02f;
        if (spriteSheet)
            spriteSheet->BlitAlphaFx(92, 213, 99, 220, ScreenPixel(s.x - 4), ScreenPixel(s.y - 4), sparkSpin, 1, s.life,
                                     false, false);
    }

    UpdateProjectiles();
}

void EffectsManager::DrawEggShadows() {
    if (!spriteSheet) return;
    spriteSheet->SetAlphaMode(true);
    for (const ProjectileRecord &p : projectiles) {
        if (p.life <= 0 || p.kind != Egg) continue;
        // The blit leaves the colour white, so each shadow sets its black again.
        glColor4f(0, 0, 0, 0.2f);
        spriteSheet->BlitAlphaFx(144, 211, 159, 235, ScreenPixel(p.x - 25),
                                 ScreenPixel(std::sin(p.angle) * 2 + p.y + 12), 0, 1 + (std::cos(p.angle) + 1) / 8, 1,
                                 false, false);
    }
    spriteSheet->SetAlphaMode(false);
    glColor4f(1, 1, 1, 1);
}

void EffectsManager::UpdateDebris() {
    UpdatePickups();
    busyCount = 0;
    for (DebrisRecord &d : debris) {
        if (d.life <= 0) continue;
        busyCount++;
        if (d.kind < 0 || d.kind >= kDebrisKindCount) continue;
        const DebrisKind &k = kDebrisKinds[d.kind];
        if (k.life.swells) {
            d.life += d.grow;
            if (d.life > 0.5f) d.grow = -0.1f;
        } else {
            d.life -= k.life.step + k.life.fades * d.fade;
        }
        d.x += d.vx * k.motion.shareX;
        d.y += (k.motion.rises ? -std::fabs(d.vy) : d.vy) * k.motion.shareY;
        d.vy += k.motion.gravity;
        d.angle += k.turn.step;
        d.scale += k.zoom.growth;
        if (!spriteSheet) continue;
        float angle = (k.turn.shown ? d.angle : 0) + d.life * k.turn.byLife;
        float zoom = d.scale * k.zoom.byScale + d.life * k.zoom.byLife + k.zoom.base;
        spriteSheet->BlitAlphaFx(k.x1, k.y1, k.x2, k.y2, ScreenPixel(d.x), ScreenPixel(d.y), angle, zoom,
                                 d.life / k.alphaDivisor, false, false);
    }
    // Under water the backdrop has drawn them already, beneath the waves.
    if (!game.player || !game.player->waterLayer)
        for (int i = 0; i < kSerpentCount; i++) UpdateSerpent(i);
}

void EffectsManager::UpdatePraise() {
    for (PraiseRecord &p : praise) {
        if (p.alpha <= 0) continue;
        busyCount++;
        // Above 0.9 the text fades slowly and stays hidden: it shows about half a second late.
        p.alpha -= p.alpha >= 0.9f ? 0.003f : 0.02f;
        if (game.player) {
            game.player->score += 5;
            game.player->power += 0.025f;
        }
        if (p.alpha <= 0.9f && p.alpha > 0) {
            glColor4f(1, 1, 1, p.alpha);
            praiseFont->DrawText(kPraiseTexts[p.text], TruncToInt(p.x), TruncToInt(p.y), 0);
        }
    }
    glColor4f(1, 1, 1, 1);
}
