// Pickups: what a dead wanderer leaves behind. They fall, show, and act on the ship
// when its body touches them, including the two blasts that clear the screen. The
// effects object runs them first thing in UpdateDebris; shadows come before the aliens.
#include "effects/effects.h"

#include "enemies/world.h"
#include "game.h"
#include "graphic.h"
#include "levels/records.h"
#include "mathutil.h"
#include "player/hits.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"
#include "util.h"

#include <GL/gl.h>

#include <cstdlib>
#include <initializer_list>

const char *const kPickupPictureFiles[kPickupKindCount] = {
    "data\\gfx\\bonus\\shield.tga",     // 0
    "data\\gfx\\bonus\\speedup.tga",    // 1
    "data\\gfx\\bonus\\powerup.tga",    // 2
    "data\\gfx\\bonus\\bonus1000.tga",  // 3
    "data\\gfx\\bonus\\maxpower.tga",   // 4
    "data\\gfx\\bonus\\smartbomb.tga",  // 5
    "data\\gfx\\bonus\\autofire.tga",   // 6
    "data\\gfx\\bonus\\electro.tga",    // 7
};

namespace {

constexpr float kFallStep = 2;
constexpr float kBottom = 600;
constexpr int kSmartBombPairs = 51;
constexpr int kElectroSparkles = 11;

// A kind the table has no picture for draws nothing and has an empty box.
Picture *PictureOf(EffectsManager &effects, int32_t kind) {
    if (kind < 0 || kind >= kPickupPictureCount) return nullptr;
    return effects.pickupPictures[kind];
}

void SmartBomb(EffectsManager &effects) {
    PlaySound(SoundElephantEvil);
    PlaySound(SoundExploWolf);
    PlaySound(SoundSnakeDead);
    for (int i = 0; i < kSmartBombPairs; i++) {
        for (int32_t kind : {22, 23}) {
            // y comes off the generator before x.
            int py = std::rand() % 600;
            int px = std::rand() % 800;
            effects.SpawnDebris(static_cast<float>(px), static_cast<float>(py), kind);
        }
    }
    DamageAllAliens();
    effects.ClearProjectiles();
}

void ElectroBlast(EffectsManager &effects, const PlayerShip &ship) {
    PlaySound(SoundWeirdXplo);
    PlaySound(SoundTeleport);
    effects.SpawnDebris(ship.x + 10, ship.y + 10, 18);
    for (int i = 0; i < kElectroSparkles; i++) effects.SpawnDebris(ship.x + 20, ship.y + 20, 8);
    effects.ClearProjectiles();
}

void Collect(EffectsManager &effects, PlayerShip &ship, int32_t kind) {
    TraceGame("pickup kind=%d", kind);
    PlaySound(SoundGotBonus);
    switch (kind) {
    case 0:
        ship.shield = 150;
        break;
    case 1:
        ship.maxVx += 0.5f;
        ship.maxVy += 0.5f;
        break;
    case 2:
        ship.power += 20;
        break;
    case 3:
        ship.score += 1000;
        break;
    case 4:
        ship.power += 100;
        break;  // the next gauge check clamps it and turns max-power mode on
    case 5:
        SmartBomb(effects);
        break;
    case 6:
        ship.autofire = 1;
        break;
    case 7:
        ElectroBlast(effects, ship);
        break;
    default:
        break;
    }
}

}  // namespace

void EffectsManager::DropBonus(const AlienRecord &alien) {
    if (!game.player) return;
    for (PickupRecord &p : pickups) {
        if (p.life > 0) continue;
        p.life = 1;
        p.x = alien.x;
        p.y = alien.y;
        p.kind = game.player->dropTable[std::rand() % kDropTableSize];
        return;
    }
}

void EffectsManager::UpdatePickups() {
    for (PickupRecord &p : pickups) {
        if (p.life <= 0) continue;
        float y0 = p.y;
        p.y = y0 + kFallStep;
        if (p.y > kBottom) {
            p.life = 0;
            continue;
        }
        Picture *picture = PictureOf(*this, p.kind);
        float w = picture ? picture->GetImageWidth() : 0;
        float h = picture ? picture->GetImageHeight() : 0;
        if (picture) picture->BlitAlpha(0, 0, w, h, ScreenPixel(p.x), ScreenPixel(p.y), false, false);

        // Whatever state the ship is in: a lost or captured ship still collects.
        if (!game.player) continue;
        if (!BoxesOverlap({p.x, y0, p.x + w, y0 + h}, ShipBody(*game.player))) continue;
        Collect(*this, *game.player, p.kind);
        p.life = 0;
    }
}

void EffectsManager::DrawPickupShadows() {
    for (const PickupRecord &p : pickups) {
        if (p.life <= 0) continue;
        Picture *picture = PictureOf(*this, p.kind);
        if (!picture) continue;
        glColor4f(0, 0, 0, 0.2f);
        picture->BlitAlpha(0, 0, picture->GetImageWidth(), picture->GetImageHeight(), ScreenPixel(p.x - 25),
                           ScreenPixel(p.y + 12), false, false);
    }
    glColor4f(1, 1, 1, 1);
}
