// The effects object's pools and spawns. Their per-frame update and drawing run
// from the world update.
#include "effects/effects.h"

#include <cstdlib>

EffectsManager::EffectsManager() { ResetEffects(); }

EffectsManager::~EffectsManager() = default;

void EffectsManager::SetSpriteSheet(Picture *sheet) {
    spriteSheet = sheet;
    ResetEffects();
}

void EffectsManager::ResetEffects() {
    for (PraiseRecord &p : praise) p.alpha = 0;
    for (DebrisRecord &d : debris) d.life = 0;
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

void EffectsManager::UpdateDebris() {}

void EffectsManager::UpdatePraise() {}
