// What the ship fires: the four shot pools, the fire pattern of each weapon with the
// twin's copies, moving, clipping and drawing the shots, and the lightning arcs of
// max-power mode. UpdateControls fires; the level loop moves and draws every frame.
#include "player/ship.h"

#include "effects/effects.h"
#include "enemies/world.h"
#include "game.h"
#include "graphic.h"
#include "levels/records.h"
#include "mathutil.h"
#include "player/capture.h"
#include "player/hits.h"
#include "services/soundbank.h"
#include "util.h"

#include <cmath>
#include <cstdlib>

namespace {

enum ShotKind { ShotPellet, ShotBolt, ShotWave, ShotMissile, ShotBeam, ShotNeedle };

struct ShotKindRow {
    float cellX1, cellY1, cellX2, cellY2;  // in the weapons sheet
    float width, height;
    float hitsLeft;  // main pool only
    float damage;    // per hit, or per frame of contact for beams and needles
    int32_t sound;   // played once the allowance lets the shot through; -1: none
};

// In ShotKind order.
const ShotKindRow kShotKinds[] = {
    {5, 33, 11, 43, 6, 10, 1, 1, SoundShot},         // pellet
    {23, 31, 31, 50, 8, 18, 2, 2, SoundShot},        // bolt
    {88, 7, 119, 77, 31, 70, 100, 0.5f, SoundTir2},  // wave: pierces everything it meets
    {60, 156, 76, 187, 16, 31, 0, 15, -1},           // missile
    {166, 4, 176, 175, 10, 171, 0, 0.32f, -1},       // beam
    {189, 17, 196, 76, 7, 59, 0, 0.25f, -1},         // needle
};

struct ShotPlace {
    float dx, dy;  // from the ship's top-left
    float vx, vy;
};

// Pellets and bolts: the pair every level fires, then what levels 1 and 2 add.
const ShotPlace kTwinGuns[] = {{13, 5, 0, -6}, {27, 5, 0, -6}};
const ShotPlace kLevel1Spread[] = {{2, 26, -1, -6}, {38, 26, 1, -6}};
const ShotPlace kLevel2Spread[] = {{2, 26, -1, -6}, {38, 26, 1, -6}, {2, 26, -2, -6}, {38, 26, 2, -6}};
const ShotPlace kMissileDrop[] = {{15, -5, 0, 1.5f}};
const ShotPlace kMissileSides[] = {{0, 20, 0, 2}, {30, 20, 0, 2}};
const ShotPlace kWaveGun[] = {{10, -5, 0, -8}};
const ShotPlace kBeamGuns[] = {{11, -5, 0, -6}, {24, -5, 0, -6}};
const ShotPlace kTwinNeedles[] = {{52, -5, 0, -6}, {65, -5, 0, -6}};  // already at the twin's nose
const ShotPlace kShipNeedles[] = {{11, -5, 0, -4}, {24, -5, 0, -4}};
const ShotPlace kSideNeedles[] = {{5, 0, 0, -5}, {33, 0, 0, -5}};

constexpr float kBeamSpacing = 13;  // attached beams sit side by side at the nose
constexpr float kNoseY = 10;
constexpr double kArcStep = 0.05;
constexpr int32_t kHumTop = 50;

bool OffScreen(const ShotRecord &s) { return s.x < 0 || s.x >= 800 || s.y < -s.height || s.y >= 600; }

void SetPumpVolume(float volume) {
    if (volume >= 0) SetSoundVolume(SoundPump, TruncToInt(volume));
}

void DrawShot(Picture *sheet, const ShotRecord &s, float cellY2) {
    sheet->BlitAlpha(s.cellX1, s.cellY1, s.cellX2, cellY2, ScreenPixel(s.x), ScreenPixel(s.y), false, false);
}

void Unmark(AlienRecord *a) {
    if (a) a->targeted = 0;
}

// Where an arc on this alien ends: its middle, less half the spark's cell.
Point2d ArcEnd(const AlienRecord &a) { return {a.x + (a.width - 20) / 2.0, a.y + (a.height - 20) / 2.0}; }

struct Pool {
    ShotRecord *slots;
    int size;
};

Pool PoolFor(PlayerShip &ship, ShotKind kind) {
    switch (kind) {
    case ShotMissile:
        return {ship.missiles, kMissileCount};
    case ShotBeam:
        return {ship.beams, kBeamCount};
    case ShotNeedle:
        return {ship.needles, kNeedleCount};
    default:
        return {ship.mainShots, kMainShotCount};
    }
}

// One shot of a kind at screen position (sx, sy); false when the allowance, the
// beams at the nose or a full pool refused it.
bool SpawnShot(PlayerShip &ship, ShotKind kind, float sx, float sy, float svx, float svy) {
    const ShotKindRow &row = kShotKinds[kind];
    bool counted = kind == ShotPellet || kind == ShotBolt || kind == ShotWave;
    if (kind != ShotBeam && int64_t{ship.maxShots} * ship.shipCount < ship.shotCount) return false;
    if (row.sound >= 0) PlaySound(static_cast<SoundId>(row.sound));  // heard even when the pool is full
    if (kind == ShotBeam) {
        int attached = 0;
        for (const ShotRecord &b : ship.beams) attached += b.active && b.attached;
        if (attached > 1) return false;
    }
    Pool pool = PoolFor(ship, kind);
    for (int i = 0; i < pool.size; i++) {
        ShotRecord &s = pool.slots[i];
        if (s.active) continue;
        s = ShotRecord{};
        s.active = 1;
        s.x = sx;
        s.y = sy;
        s.vx = svx;
        s.vy = svy;
        s.hitsLeft = row.hitsLeft;
        s.damage = row.damage;
        s.width = row.width;
        s.height = row.height;
        s.cellX1 = row.cellX1;
        s.cellY1 = row.cellY1;
        s.cellX2 = row.cellX2;
        s.cellY2 = row.cellY2;
        s.targetVy = svy == 2 ? -7.0f : -8.5f;  // the side missiles climb a little slower
        s.attached = kind == ShotBeam;
        if (counted) ship.shotCount++;
        return true;
    }
    return false;
}

// The ship's shots of a group, then the same from the twin when it is docked.
template <int N>
void FireGroup(PlayerShip &ship, ShotKind kind, const ShotPlace (&group)[N], bool twinCopies = true) {
    for (const ShotPlace &p : group) SpawnShot(ship, kind, ship.x + p.dx, ship.y + p.dy, p.vx, p.vy);
    if (!twinCopies || !ship.twinDocked) return;
    for (const ShotPlace &p : group) SpawnShot(ship, kind, ship.x + p.dx + kTwinOffset, ship.y + p.dy, p.vx, p.vy);
}

}  // namespace

void PlayerShip::FireWeapon() {
    if (maxPowerMode) return;
    switch (weapon) {
    case 0:
    case 1: {
        ShotKind kind = weapon == 0 ? ShotPellet : ShotBolt;
        FireGroup(*this, kind, kTwinGuns);
        if (weaponLevel == 1) FireGroup(*this, kind, kLevel1Spread);
        if (weaponLevel == 2) FireGroup(*this, kind, kLevel2Spread);
        break;
    }
    case 2:
        if (maxShots >= shotCount) {
            missileVoice = (missileVoice + 1) % 3;  // three voices, so a salvo is not cut short
            SoundId voice = static_cast<SoundId>(SoundFireball1 + missileVoice);
            if (!IsSoundPlaying(voice)) PlaySound(voice);
        }
        FireGroup(*this, ShotMissile, kMissileDrop);
        if (weaponLevel == 2) FireGroup(*this, ShotMissile, kMissileSides);
        break;
    case 3:
        FireGroup(*this, ShotWave, kWaveGun);
        break;
    case 4: {
        if (!IsSoundPlaying(SoundLaser)) PlaySound(SoundLaser);
        if (twinDocked) {
            // With the twin there are no beams: the two noses take turns with needles.
            bool twinTurn = needleToggle == 0;
            needleToggle = twinTurn ? 1 : 0;
            FireGroup(*this, ShotNeedle, twinTurn ? kTwinNeedles : kShipNeedles, false);
        } else {
            int free = 0;
            for (const ShotRecord &b : beams) free += !b.active;
            if (free > 1) FireGroup(*this, ShotBeam, kBeamGuns);
        }
        if (weaponLevel == 2) FireGroup(*this, ShotNeedle, kSideNeedles);
        break;
    }
    default:
        break;  // weapon 5: the arcs do the work
    }
}

void PlayerShip::UpdateShots() {
    shotCount = 1;
    for (ShotRecord &s : mainShots) {
        if (!s.active) continue;
        s.x += s.vx;
        s.y += s.vy;
        if (OffScreen(s))
            s.active = 0;
        else
            shotCount++;
    }
    for (ShotRecord &s : missiles) {
        if (!s.active) continue;
        s.x += s.vx;
        if (s.vy != s.targetVy) {
            s.vy -= 0.2f;
            if (s.vy <= s.targetVy) s.vy = s.targetVy;
        }
        s.y += s.vy;
        if (OffScreen(s)) s.active = 0;
    }
    for (ShotRecord &s : needles) {
        if (!s.active) continue;
        s.y += s.vy;
        s.x += s.vx;
        if (OffScreen(s)) s.active = 0;
    }
    int attachedBefore = 0;
    for (ShotRecord &s : beams) {
        if (!s.active) continue;
        s.y += s.vy;
        s.x += s.vx;
        if (s.attached) s.x = x + 11 + kBeamSpacing * static_cast<float>(attachedBefore++);
        if (OffScreen(s)) s.active = 0;
    }

    Picture *sheet = weaponsPicture;
    for (const ShotRecord &s : mainShots)
        if (s.active) DrawShot(sheet, s, s.cellY2);
    for (const ShotRecord &s : missiles)
        if (s.active) DrawShot(sheet, s, s.cellY2);
    float nose = y + kNoseY;
    for (ShotRecord &s : beams) {
        if (!s.active) continue;
        float bottom = s.y + s.height;
        if (nose < bottom) {
            // Still coming out of the nose: it follows the ship sideways and is cut there.
            s.vx = vx;
            float cutY2 = s.cellY2 - (bottom - nose);
            if (cutY2 > s.cellY1) DrawShot(sheet, s, cutY2);  // wholly behind the nose: nothing shows
        } else {
            s.attached = 0;
            DrawShot(sheet, s, s.cellY2);
        }
    }
    for (const ShotRecord &s : needles)
        if (s.active) DrawShot(sheet, s, s.cellY2);
}

void PlayerShip::UpdateArcs(bool fireHeld) {
    int n = 5 * shipCount;
    if (n < 0) n = 0;
    if (n > kArcCount) n = kArcCount;

    // An arc on a target that turned untouchable (the final boss fading to a ghost)
    // lets go where it is and draws back from there, as from a target off screen.
    for (int i = 0; i < n; i++) {
        ArcRecord &arc = arcs[i];
        if (!arc.target || !Untouchable(*arc.target)) continue;
        Point2d end = ArcEnd(*arc.target);
        arc.endX = end.x;
        arc.endY = end.y;
        Unmark(arc.target);
        arc.target = nullptr;
    }

    // With (almost) nothing hooked the pump winds down; it may go far below 0.
    int idle = 0;
    for (int i = 0; i < n; i++) idle += !arcs[i].target || arcs[i].progress == 0;
    if (idle >= n - 1) {
        for (int step = 0; step < 2; step++) {
            pumpVolume -= 1;
            SetPumpVolume(pumpVolume);
        }
    }

    if (!fireHeld) {
        arcHumVolume -= 1;
        if (arcHumVolume >= 0)
            SetSoundVolume(SoundOctopus, TruncToInt(arcHumVolume));
        else
            arcHumVolume = -1;
        for (int i = 0; i < n; i++) {
            ArcRecord &arc = arcs[i];
            arc.progress -= kArcStep;
            Unmark(arc.target);
            if (arc.progress <= 0) {
                // Fully back in: aim afresh from the ship.
                arc.progress = 0;
                arc.wanderX = std::rand() % 625 + 5;
                arc.wanderY = std::rand() % 455 + 5;
                arc.endX = x + 10;
                arc.endY = y + 10;
                arc.target = FindHomingTarget();
            }
        }
    } else {
        arcHumVolume += 1;
        if (arcHumVolume > kHumTop) arcHumVolume = kHumTop;
        SetSoundVolume(SoundOctopus, TruncToInt(arcHumVolume));
        for (int i = 0; i < n; i++) {
            ArcRecord &arc = arcs[i];
            AlienRecord *target = arc.target;
            if (target) {
                arc.progress += kArcStep;
                if (arc.progress < 1) continue;
                arc.progress = 1;
                if (pumpVolume < kHumTop) {
                    pumpVolume += 1;
                    SetPumpVolume(pumpVolume);
                }
                if (game.effects)
                    game.effects->SpawnDebris(target->x + target->width / 2, target->y + target->height / 2, 11);
                target->hitPoints -= 0.1f;
                // Only a live target dies: the other arcs on it this frame, or a shot
                // that killed it already, must not pay for it again.
                if (target->hitPoints <= 0 && target->active) {
                    if (target->type == Captor && target->carriesShip) StartRescue(*this);
                    target->active = 0;
                    AwardKill(*target);
                }
            } else {
                arc.progress -= kArcStep;
                if (arc.progress > 0) continue;
                arc.progress = 0;
                arc.wanderX = std::rand() % 620 + 5;
                arc.wanderY = std::rand() % 450 + 5;
                arc.target = FindHomingTarget();
            }
        }
    }

    for (int i = 0; i < n; i++) {
        ArcRecord &arc = arcs[i];
        if (!arc.active || arc.progress <= 0) continue;
        arc.angle += arc.angleStep;
        if (arc.angle > 6.28) arc.angle = 0;
        Point2d start = {x + 14.0 + (i >= 5 ? kTwinOffset : 0), y + 16.0};
        Point2d control = {std::sin(arc.angle) * 32 + arc.wanderX, std::cos(arc.angle) * 32 + arc.wanderY};
        Point2d end = {arc.endX, arc.endY};
        bool dropTarget = false;
        if (AlienRecord *target = arc.target) {
            if (CornerOnScreen(*target)) {
                end = ArcEnd(*target);
                dropTarget = !target->active;
            } else {
                // Gone off screen: the arc keeps that point and retracts towards it.
                end = {target->x, target->y};
                arc.endX = end.x;
                arc.endY = end.y;
                Unmark(target);
                dropTarget = true;
            }
        }
        for (double t = 0; t <= arc.progress; t += 0.015) {
            Point2d p;
            CubicBezierPoint(&p, start, end, start, control, t);
            weaponsPicture->BlitAlphaFx(21, 235, 41, 257, ScreenPixel(p.x), ScreenPixel(p.y), 0, 1, 0.3f, false, false);
        }
        if (dropTarget) arc.target = nullptr;
    }
}

void PlayerShip::ClearShots() {
    for (ShotRecord &s : mainShots) s.active = 0;
    for (ShotRecord &s : missiles) s.active = 0;
    for (ShotRecord &s : beams) s.active = 0;
    for (ShotRecord &s : needles) s.active = 0;
    for (ArcRecord &arc : arcs) {
        arc.active = 1;
        arc.target = nullptr;
        arc.angle = 0;
        arc.progress = 0;
        arc.angleStep = (std::rand() % 150 + 2) / 1000.0;  // 0.002 .. 0.151 radians a frame
        arc.wanderX = std::rand() % 620 + 5;
        arc.wanderY = std::rand() % 450 + 5;
    }
}
