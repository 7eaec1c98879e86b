// The world update: once a frame the level loop calls UpdateWorld, which steps the
// effects, the spare layer and every layer of the running level, moves the aliens
// along their paths, draws them and their shadows and finds when the level is over.
// The spawns and look-ups below serve the eggs, the final boss, the weapons and pickups.
#include "enemies/world.h"

#include "effects/effects.h"
#include "enemies/aliens.h"
#include "game.h"
#include "graphic.h"
#include "input.h"
#include "levels/levelstore.h"
#include "levels/sprites.h"
#include "mathutil.h"
#include "player/capture.h"
#include "player/hits.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int32_t kEndFrames = 700;  // a level with 1-4 aliens left ends after this many frames
constexpr int32_t kWandererOdds = 7000;

// The loader keeps both counts within 0..32; a failed load may leave them apart.
int32_t WorldLayers() {
    int32_t n = game.WorldLayerCount;
    int32_t stored = LayerCount();
    if (n < 0) return 0;
    return n < stored ? n : stored;
}

// A layer comes alive once the falling scroll has reached its trigger.
bool Started(const LevelLayer &layer) { return !(static_cast<float>(layer.trigger) < game.ScrollPos); }

void CountUp(int32_t &counter) {
    if (counter < INT32_MAX) counter++;
}

void BlitFrame(const AlienRecord &a, float x, float y, float angle, float alpha) {
    Picture *picture = AlienPicture(a.frame);
    if (!picture) return;
    picture->BlitAlphaFx(0, 0, picture->GetImageWidth(), picture->GetImageHeight(), ScreenPixel(x), ScreenPixel(y),
                         angle, 1, alpha, false, false);
}

void DrawShadow(const AlienRecord &a) {
    if (a.type == Captor && a.carriesShip == 1) DrawCapturedShadow(a.x, a.y, a.drawAngle);
    if (a.type == Ghost) return;  // the ghost has none
    // Alpha 1 keeps the shadow colour; the blit ends in white.
    glColor4f(0, 0, 0, 0.2f);
    BlitFrame(a, a.x - 25, a.y + 12, a.drawAngle, 1);
    glColor4f(1, 1, 1, 1);
}

void PlaceAt(AlienRecord &a, const PathPoint &p) {
    a.x = static_cast<float>(p.x) - a.width / 2;
    a.y = static_cast<float>(p.y) - a.height / 2;
}

bool OffScreen(float x, float y) { return x < 0 || x > 800 || y < 0 || y > 600; }

// Four path points a frame; the end of the path sets the alien free.
void StepAlongPath(AlienRecord &a, const PathTable &path) {
    const PathPoint *p = path.points;
    const int32_t n = path.count;
    int32_t k = TruncToInt(a.pathPos);
    a.pathPos += 4.0f;
    if (k <= 1) {
        if (k < 0) return;  // still queueing behind the one before
        // Placed, but neither shown nor firing until its next step.
        PlaceAt(a, p[k]);
        a.angle = static_cast<float>(p[n - 1].angle);
        return;
    }
    if (a.pathPos >= static_cast<float>(n - 4)) {
        // Left off screen or bound for a hover point nobody can reach: gone, unrewarded.
        if (OffScreen(a.x, a.y) || OffScreen(a.targetX, a.targetY)) a.active = 0;
        a.free = 1;
        a.phase = 0;
        a.state = Arriving;
        a.angle = static_cast<float>(p[n - 1].angle);
        k = n - 1;
    } else {
        a.angle = static_cast<float>(p[k].angle);
    }
    a.drawAngle = a.angle;
    FireAlien(a);
    PlaceAt(a, p[k]);
    a.anchorX = a.x;
    a.anchorY = a.y;

    switch (a.type) {
    case Aimer:
    case Needler:
    case Watcher: {
        float aim = AimAngle(a);
        DrawAlienSprite(a, aim);
        a.drawAngle = aim;
        break;
    }
    case EggLayer:
    case Mortarer:
        // One counter for every egg layer, so a wave lays an egg every eleventh frame.
        // Outside the laying strip the count waits, rather than spinning, for the next frame.
        CountUp(game.eggCounter);
        if (game.eggCounter > 10) {
            PlayUnlessPlaying(SoundOeuf);
            if (a.x > 10 && a.x < 760) {
                if (game.effects) game.effects->SpawnProjectile(a.x + 20, a.y + 40, 0, 0, Egg);
                game.eggCounter = 0;
            }
        }
        DrawAlienSprite(a, a.angle);
        break;
    default:
        PathEffects(a, a.angle);
        DrawAlienSprite(a, a.angle);
        break;
    }
}

// Slot number first, then layer, so new aliens spread over the waves; a layer that
// has not started yet may take one, which then waits with it.
AlienRecord *FreeSpawnSlot() {
    int32_t layers = WorldLayers();
    for (int32_t s = 0; s < kSlotCount; s++)
        for (int32_t l = 0; l < layers; l++) {
            AlienRecord &a = game.levelStore.layers[l].aliens[s];
            if (a.active == 0) return &a;
        }
    return nullptr;
}

void SetFrames(AlienRecord &a, int32_t first, int32_t last) {
    a.frame = a.firstFrame = first;
    a.lastFrame = last;
    a.frameTick = 0;
    const Picture *picture = AlienPicture(first);
    a.width = picture ? picture->GetImageWidth() : 0;
    a.height = picture ? picture->GetImageHeight() : 0;
}

// What every run-time alien starts with: free, gliding in from (x, y) to a random
// hover point. The slot held a dead alien: its capture state must not come along.
void StartFree(AlienRecord &a, int32_t type, float x, float y) {
    a.type = type;
    a.free = 1;
    a.pathPos = kFreePathPos;
    a.active = 1;
    a.reserved82 = 0;
    a.x = a.anchorX = x;
    a.y = a.anchorY = y;
    a.hitPoints = static_cast<float>(AlienLife(type));
    a.targetX = static_cast<float>(std::rand() % 720 + 45);
    a.targetY = static_cast<float>(std::rand() % 180 + 20);
    a.state = Arriving;
    a.angle = static_cast<float>(std::rand() % 360);
    a.diveTimer = DiveTimerRefill();
    a.phase = 0;
    a.beamLock = 0;
    a.carriesShip = 0;
    a.capturePending = 0;
}

// The hatchling's choices; later levels may hatch the aimers too.
struct HatchPick {
    int32_t type;
    int32_t firstFrame, lastFrame;
    int32_t frameDelay;  // -1: whatever the slot held
};
const HatchPick kHatchPicks[] = {
    {Sparker, 12, 12, -1}, {Ringer, 18, 18, -1},  {Trident, 19, 19, -1}, {Beetle, 1, 2, 3},
    {Wasp, 20, 21, 3},     {Needler, 27, 27, 50}, {Aimer, 11, 11, 3},
};
constexpr int kAimerPick = 6;  // what pick 5 hatches over backdrop 2

AlienRecord *HatchSlot() {
    int32_t layers = WorldLayers();
    for (int32_t l = 0; l < layers; l++) {
        LevelLayer &layer = game.levelStore.layers[l];
        if (!Started(layer)) continue;
        for (AlienRecord &a : layer.aliens)
            if (a.active == 0 && a.type != Spinner && a.type != Sweeper && a.type != Colossus) return &a;
    }
    return nullptr;
}

bool Homeable(const AlienRecord &a) {
    return a.active && a.type >= kFirstAlienType && a.pathPos > 0 && !Untouchable(a);
}

void BombAlien(AlienRecord &a) {
    if (Untouchable(a)) return;  // the ghost: no weapon reaches it, the bomb neither
    a.hitPoints -= 20;
    if (a.hitPoints > 0) return;
    // A captor blown up with the ship in tow frees it, as a shot would.
    if (a.type == Captor && a.carriesShip == 1 && game.player) StartRescue(*game.player);
    a.active = 0;
    AwardKill(a);
}

// The divers of every layer the update will visit, counted before anyone moves: an
// alien early in the order must see the dives of those after it, or more than
// MaxDivers would be under way at once.
int32_t CountLayerDivers(int32_t layers) {
    int32_t divers = 0;
    for (int32_t l = 0; l < layers; l++) {
        const LevelLayer *layer = Layer(l);
        if (!layer || ActiveAlienCount(l) == 0 || !IsUsablePath(LayerPath(l)) || !Started(*layer)) continue;
        for (const AlienRecord &a : layer->aliens)
            if (a.type >= kFirstAlienType && a.active != 0 && a.state == Diving) divers++;
    }
    return divers;
}

}  // namespace

bool UpdateWorld(int32_t bannerX) {
    CountUp(game.levelFrames);
    if (std::rand() % kWandererOdds == 1) SpawnWanderer();
    game.LiveCount = 0;
    // Under the red tint everything fires three times as often.
    int32_t delay = game.BaseFireDelay;
    if (game.player && game.player->tint < 1.0f) delay /= 3;
    game.FireDelay = delay < 100 ? 100 : delay;
    EffectsManager *effects = game.effects;
    if (effects) effects->UpdateHalosSparksProjectiles();
    game.LaserHum = 0;
    if (bannerX <= 100) {
        game.ScrollPos -= 1.0f;
        if (game.ScrollPos <= -1.0f) game.ScrollPos = -1.0f;
    }
    int32_t layers = WorldLayers();
    if (layers < 1) return false;

    game.DiverCount = CountLayerDivers(layers);
    glColor4f(1, 1, 1, 1);
    if (effects) {
        effects->DrawEggShadows();
        effects->DrawPickupShadows();
    }
    for (int32_t l = 0; l < layers; l++) DrawLayerShadows(l);
    for (const AlienRecord &a : game.spareLayer.aliens)
        if (a.active == 1) DrawSpareShadow(a);

    // Survivors of the last level are free whatever their byte says.
    for (AlienRecord &a : game.spareLayer.aliens) {
        if (a.active == 0) continue;
        AnimateAlien(a);
        UpdateFreeAlien(a);
        CollideAlien(a);
    }
    for (int32_t l = 0; l < layers; l++) UpdateLayer(l);

    SetSoundVolume(SoundRazorLaser, TruncToInt(game.LaserHum));
    if (effects) {
        effects->UpdateDebris();
        effects->UpdatePraise();
    }
    // Once the way is finished the loop only waits for the last debris: no level is left to end.
    if (game.sceneComplete != 1 && IsLevelComplete()) {
        TraceGame("level complete n=%d frames=%d", game.levelCounter, game.levelFrames);
        return true;
    }
    return false;
}

void UpdateLayer(int32_t layer) {
    LevelLayer *l = Layer(layer);
    if (!l || ActiveAlienCount(layer) == 0) return;
    PathTable path = LayerPath(layer);
    if (!IsUsablePath(path) || !Started(*l)) return;
    // Fifty frames after the scroll reached the trigger, while the scroll still moves.
    if (static_cast<double>(int64_t{l->trigger} - 50) == static_cast<double>(game.ScrollPos)) PlaySound(SoundWaveStart);

    for (AlienRecord &a : l->aliens) {
        if (a.type < kFirstAlienType || a.active == 0) continue;
        CountUp(game.LiveCount);
        CollideAlien(a);
        if (a.active == 0) {
            if (!a.free) PraiseLayerClear(layer, a);
            continue;
        }
        AnimateAlien(a);
        if (a.free) {
            UpdateFreeAlien(a);
            continue;
        }
        StepAlongPath(a, path);
    }
}

void AnimateAlien(AlienRecord &a) {
    // Compared before counting, so a frame number from a file cannot overflow.
    if (a.frameTick >= a.frameDelay) {
        a.frameTick = 0;
        if (a.frame >= a.lastFrame)
            a.frame = a.firstFrame;
        else
            a.frame++;
    } else {
        a.frameTick++;
    }
}

float AimAngle(const AlienRecord &a) {
    const PlayerShip *ship = game.player;
    if (!ship) return a.angle;
    float dx = a.x - ship->x;
    float dy = a.y - ship->y;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) d = 1;
    // 6.28 for a turn and 57.3248 = 360 / 6.28: every aimed sprite shares this slight skew.
    float turn = dx > 0 ? std::acos(dy / d) : 6.28f - std::acos(dy / d);
    return turn * 57.3248f;
}

void DrawAlienSprite(const AlienRecord &a, float angle, float alpha) { BlitFrame(a, a.x, a.y, angle, alpha); }

void DrawLayerShadows(int32_t layer) {
    LevelLayer *l = Layer(layer);
    if (!l || ActiveAlienCount(layer) == 0 || !Started(*l)) return;
    for (const AlienRecord &a : l->aliens)
        if (a.type >= kFirstAlienType && a.active != 0 && a.pathPos > 1.0f) DrawShadow(a);
}

void DrawSpareShadow(const AlienRecord &a) {
    if (a.type >= kFirstAlienType && a.active != 0) DrawShadow(a);
}

bool IsLevelComplete() {
    static const int32_t kBosses[] = {Sweeper, Colossus, Spinner, Faller};
    for (int32_t boss : kBosses)
        if (FindLayerAlien(boss)) return false;
    if (game.LiveCount >= 5) game.EndCounter = 0;
    // Debug keys: N with L held skips the level.
    if (IsKeyDown(KeyLetter('N')) && IsKeyDown(KeyLetter('L'))) {
        WaitKeyReleased(KeyLetter('N'));
        return true;
    }
    int32_t layers = WorldLayers();
    for (int32_t l = 0; l < layers; l++) {
        if (!Started(game.levelStore.layers[l])) {
            game.EndCounter = 0;
            return false;
        }
    }
    if (game.LiveCount >= 5) return false;
    if (game.LiveCount <= 0) return true;
    // A few stragglers that never come down would hold the level for ever.
    CountUp(game.EndCounter);
    if (game.EndCounter <= kEndFrames) return false;
    game.EndCounter = 0;  // or the next level would inherit the count and end at once
    return true;
}

void SpawnWanderer() {
    AlienRecord *a = FreeSpawnSlot();
    if (!a) return;
    SetFrames(*a, 13, 13);
    StartFree(*a, 5, 400, -50);
    SetInsets(*a, 2, 2, 2, 2);
    a->charge = 1.0f;
}

void SpawnEscort() {
    AlienRecord *a = FreeSpawnSlot();
    if (!a) return;
    SetFrames(*a, 15, 15);
    StartFree(*a, 8, 300, -200);
    SetInsets(*a, 16, 16, 2, 16);  // as a level-placed type 8; its charge stays as it was
}

bool SpawnHatchling(float x, float y) {
    AlienRecord *a = HatchSlot();
    if (!a) return false;
    int32_t choices = game.levelCounter <= 11 ? 5 : game.levelCounter < 23 ? 6 : 7;
    int32_t pick = std::rand() % choices;
    if (pick == 5 && game.levelBackdrop == 2) pick = kAimerPick;
    const HatchPick &row = kHatchPicks[pick];
    if (row.frameDelay >= 0) a->frameDelay = row.frameDelay;
    SetFrames(*a, row.firstFrame, row.lastFrame);
    StartFree(*a, row.type, x, y);
    SetInsets(*a, 2, 2, 2, 2);
    a->charge = 1.0f;
    PlayUnlessPlaying(SoundBirth);
    return true;
}

AlienRecord *FindLayerAlien(int32_t type) {
    int32_t layers = WorldLayers();
    for (int32_t s = 0; s < kSlotCount; s++)
        for (int32_t l = 0; l < layers; l++) {
            AlienRecord &a = game.levelStore.layers[l].aliens[s];
            if (a.active != 0 && a.type == type) return &a;
        }
    return nullptr;
}

bool CornerOnScreen(const AlienRecord &a) { return a.x >= 0 && a.x <= 800 && a.y >= 0 && a.y <= 600; }

AlienRecord *FindHomingTarget() {
    // A fresh alien first, so the arcs spread; then any, even one already aimed at.
    int32_t layers = LayerCount();
    for (int32_t l = 0; l < layers; l++)
        for (int32_t s = 0; s < kSlotCount; s++) {
            AlienRecord *a = LayerAlien(l, s);
            if (a && Homeable(*a) && !a->targeted && CornerOnScreen(*a)) {
                a->targeted = 1;
                return a;
            }
        }
    for (int32_t l = 0; l < layers; l++)
        for (int32_t s = 0; s < kSlotCount; s++) {
            AlienRecord *a = LayerAlien(l, s);
            if (a && Homeable(*a) && a->x >= 0 && a->x < 800 && a->y >= 0 && a->y < 600) {
                a->targeted = 1;
                return a;
            }
        }
    return nullptr;
}

void DamageAllAliens() {
    // Aliens still queueing or just placed are out of reach; the spare layer's are not.
    int32_t layers = WorldLayers();
    for (int32_t l = 0; l < layers; l++)
        for (AlienRecord &a : game.levelStore.layers[l].aliens)
            if (a.type >= kFirstAlienType && a.active != 0 && a.pathPos > 1.0f) BombAlien(a);
    for (AlienRecord &a : game.spareLayer.aliens)
        if (a.type >= kFirstAlienType && a.active != 0) BombAlien(a);
}

void PraiseLayerClear(int32_t layer, const AlienRecord &a) {
    LevelLayer *l = Layer(layer);
    if (!l || l->praiseFlag < 0) return;
    for (const AlienRecord &s : l->aliens)
        if (s.active == 1) return;
    if (game.effects) game.effects->SpawnPraise(a.x, a.y);
    l->praiseFlag = -1;  // once per wave
}
