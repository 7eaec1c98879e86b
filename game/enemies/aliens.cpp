// Alien behaviours: the free alien's glide, hover and dives, each type's firing, its
// trails and exhausts, and how it is drawn. The world update calls UpdateFreeAlien for
// every free alien, FireAlien and PathEffects also for those still on their path.
#include "enemies/aliens.h"

#include "effects/beam.h"
#include "effects/effects.h"
#include "enemies/bosses.h"
#include "enemies/world.h"
#include "game.h"
#include "graphic.h"
#include "levels/kamikaze.h"
#include "levels/levelstore.h"
#include "levels/rules.h"
#include "mathutil.h"
#include "player/capture.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// How the common shots leave an alien: every type whose firing is a single shot on
// fixed odds. The odds are rand() % (FireDelay / perDelay) == hit, or rand() % fixedOdds
// for a type whose rate ignores the delay.
enum SoundRule : uint8_t {
    SoundAlways,         // the sound plays with every shot
    SoundUnlessPlaying,  // the shot always; the sound only when it is silent
    ShotWhenSilent,      // neither while the sound still plays (one egg at a time)
};
struct FireRule {
    int32_t type;
    int32_t perDelay;  // divides FireDelay; 0: fixedOdds instead
    int32_t fixedOdds;
    int32_t hit;
    float topY;  // fires only at y <= topY
    bool aimed;  // needs the ship more than 80 below; flies at it
    int32_t kind;
    float startX, startY;
    float spreadX;  // times the shot's random spread
    float vx, vy;
    SoundId sound;
    SoundRule rule;
};
constexpr float kAnyY = 1e9f;
const FireRule kFireRules[] = {
    // type, per FD, fixed, hit, top y, aimed, kind, start x/y, spread, vx, vy, sound, rule
    {Aimer, 4, 0, 1, 450, true, Dart, 6, 6, 0, 0, 2, SoundFlyShot, SoundAlways},
    {Needler, 4, 0, 1, 450, true, Dart, 6, 6, 0, 0, 2, SoundFlyShot, SoundAlways},
    {Sparker, 1, 0, 10, kAnyY, false, Pellet, 6, 6, 1, 0, 2, SoundLaserGunTiny2, SoundAlways},
    {Ringer, 1, 0, 10, kAnyY, false, Pellet, 6, 6, 1, 0, 2, SoundLaserGunTiny2, SoundAlways},
    {Trident, 1, 0, 10, kAnyY, false, Pellet, 6, 6, 1, 0, 2, SoundLaserGunTiny2, SoundAlways},
    {Eye, 6, 0, 1, kAnyY, false, Spore, 10, 30, 0, 0, 0, SoundEyeGloup, SoundUnlessPlaying},
    {EggLayer, 0, 20, 1, kAnyY, false, Egg, 20, 40, 0.5f, 0, 0.5f, SoundOeuf, ShotWhenSilent},
    {Beetle, 1, 0, 10, kAnyY, false, Pellet, 6, 6, 1, 0, 2.5f, SoundLaserGunTiny2, SoundAlways},
    {Wasp, 1, 0, 10, kAnyY, false, Pellet, 6, 6, 1, 0, 2.5f, SoundLaserGunTiny2, SoundAlways},
    {Jelly, 2, 0, 1, 400, true, Sting, 6, 6, 0, 0, 2, SoundBirth, SoundAlways},
    {Watcher, 5, 0, 1, 400, true, Dart, 6, 6, 0, 0, 2, SoundFlyShot, SoundAlways},
};

const FireRule *FireRuleOf(int32_t type) {
    for (const FireRule &r : kFireRules)
        if (r.type == type) return &r;
    return nullptr;
}

// Damage smoke of the bosses: the more hurt, the more often the shared counter lets
// the puffs out.
struct SmokeRule {
    float divisor;
    float threshold;  // no smoke at or above these hit points
    int32_t offsetX, rangeX, offsetY, rangeY;
    int32_t puffs;
    int32_t kinds[4];
};
const SmokeRule kSmoke8 = {80, 300, 40, 40, 30, 40, 2, {20, 19}};
const SmokeRule kSmoke9 = {90, 300, 40, 40, 40, 40, 2, {20, 19}};
const SmokeRule kSmoke22 = {100, 500, 60, 70, 40, 80, 4, {20, 20, 19, 19}};

bool ShipCaptured() { return game.player && game.player->captureFlag == 1; }

// One degree towards 180, never past it.
void TurnTo180Clamped(float &angle) {
    if (angle < 180) {
        angle += 1;
        if (angle > 180) angle = 180;
    } else if (angle > 180) {
        angle -= 1;
        if (angle < 180) angle = 180;
    }
}

// One degree towards 180 without the clamp: the glide's extra turn.
void TurnTo180(float &angle) {
    if (angle < 180)
        angle += 1;
    else if (angle > 180)
        angle -= 1;
}

// The ship has been captured: back to gliding, from where the alien is now.
void CallOffDive(AlienRecord &a) {
    a.phase = 0;
    a.state = Arriving;
    a.pathPos = 2.0f;
    a.beamTime = 0;
    a.diveTimer = DiveTimerRefill();
    a.anchorX = a.x;
    a.anchorY = a.y;
}

// The spline point trunc(pathPos) of the current dive, offset from where it began.
// A short or empty path gives nothing, and the alien stays where it is.
bool FollowSpline(AlienRecord &a, float &d) {
    int32_t sx, sy, sa;
    if (!KamikazePoint(a.spline, TruncToInt(a.pathPos), &sx, &sy, &sa)) return false;
    a.x = a.anchorX + static_cast<float>(sx);
    a.y = a.anchorY + static_cast<float>(sy);
    d = static_cast<float>(sa);
    if (a.type == Sighter) a.angle = d;
    return true;
}

void Arrive(AlienRecord &a, float &d) {
    TurnTo180Clamped(a.angle);
    if (a.type == Sweeper) {
        TurnTo180(a.angle);
        TurnTo180(a.angle);
    }
    d = a.angle;
    if (a.type == Sighter) a.charge = 0;
    if (a.phase < 100) {
        // A straight line from the anchor to the hover point in 100 steps.
        TurnTo180(a.angle);
        a.x -= (a.anchorX - (a.targetX + 6)) / 100;
        a.y -= (a.anchorY - a.targetY) / 100;
        a.phase += 1;
        return;
    }
    if (a.angle != 180) return;
    a.state = Hovering;
    a.diveTimer = 60;
    a.angle = d = 180;
    a.phase = 0;
    a.anchorX = a.x;
    a.anchorY = a.y;
    switch (a.type) {
    case Spinner:
    case Sweeper:
    case Faller:
        a.state = Special;
        a.bossStep = 0;
        game.LiveCount += 50;
        break;
    case Colossus:
        game.LiveCount += 50;
        if (a.charge == 1.0f) a.state = Special;  // the ghost hovers until its charge is back
        break;
    default:
        break;
    }
}

void StartDive(AlienRecord &a, float &d) {
    a.pathPos = 2.0f;
    a.diveTimer = DiveTimerRefill();
    a.spline = RandMod(KamikazePathCount());
    a.state = Diving;
    a.diveCount += 1;
    if (a.diveCount >= 3) a.targetX = static_cast<float>(RandMod(TruncToInt(780 - a.width)) + 10);
    a.beamTime = 0;
    game.DiverCount += 1;
    a.anchorX = a.x;
    a.anchorY = a.y;
    a.angle = 180;
    FollowSpline(a, d);
    TraceGame("dive type=%d", a.type);
}

void Hover(AlienRecord &a, float &d) {
    // A captor beaming from its hover point holds still: the wobble would lift it
    // off the beam line and cut the beam.
    if (a.beamLock == 1) {
        d = a.angle;
        a.anchorX = a.x;
        a.anchorY = a.y;
        return;
    }
    bool room = game.DiverCount < game.MaxDivers && !ShipCaptured();
    // Held at 0 rather than run down for ever while there is no path to dive along.
    if (room && a.diveTimer > 0) a.diveTimer -= 1;
    if (a.diveTimer < 1 && room && KamikazePathCount() > 0) {
        StartDive(a, d);
        return;
    }
    d = a.angle;
    a.phase += 0.06f;
    if (a.phase > 6.28f) a.phase = 0;
    a.x = a.anchorX + std::cos(a.phase) * 6;
    a.y = a.anchorY + std::sin(a.phase) * 6;
}

void Dive(AlienRecord &a, float &d) {
    if (a.type == Colossus && a.charge < 1 && !FindLayerAlien(Spinner)) {
        a.charge += 0.05f;
        if (a.charge >= 1) {
            a.charge = 1;
            if (a.bossStep > 600) a.bossStep = 600;
        }
    }
    if (a.type == Lancer && a.y < 360 && std::rand() % 95 == 45) {
        a.state = Special;  // stops here to fire its laser
        a.angle = a.drawAngle;
    }
    if (ShipCaptured() && a.type != Captor) CallOffDive(a);

    // Even a dive just called off takes this step once more.
    int32_t n = KamikazePointCount(a.spline);
    if (a.beamLock == 1) {
        a.anchorX = a.x;
        a.anchorY = a.y;
        return;
    }
    a.pathPos += 2.0f;
    if (a.pathPos < static_cast<float>(n)) {
        if (FollowSpline(a, d)) a.drawAngle = d;
        return;
    }
    a.phase = 0;
    a.state = Arriving;
    // Ended off the screen: come back in from just above the top edge.
    if (a.y >= 590 || a.x > 840 || a.x < a.width) a.y = -a.height;
    a.anchorX = a.x;
    a.anchorY = a.y;
    a.angle = 0;
    a.diveTimer = DiveTimerRefill();
}

// The beam is over: the captor glides back to its hover point.
void LetGo(AlienRecord &a) {
    a.beamLock = 0;
    a.state = Arriving;
    a.phase = 0;
    a.anchorX = a.x;
    a.anchorY = a.y;
    a.diveTimer = DiveTimerRefill();
}

// The type-2 captor: parks low on the screen and beams.
void Capture(AlienRecord &a, float &d) {
    PlayerShip *ship = game.player;
    if (!ship) return;
    if (a.carriesShip == 1) {
        if (a.state == Hovering) ship->captureFlag = 0;
        DrawCapturedShip(a.x, a.y, d);
    }
    // Another captor took the ship, or held the shared beam out past this one's
    // time: its own beam can no longer end, so it lets go rather than stay locked.
    if (a.beamLock == 1 && (a.beamTime >= 800 || ship->podShown != 0)) {
        LetGo(a);
        return;
    }
    if (a.y < kBeamHeight || a.beamTime >= 800 || ship->podShown != 0) return;
    if (a.beamLock == 1) {
        a.x = a.anchorX;
        a.y = kBeamHeight;
    }
    if (a.x > 20 && a.x < 780 && a.beamLock == 0 && a.beamTime <= 0) {
        a.beamLock = 1;
        a.beamTime = 0;
    }
    if (a.beamLock != 1) return;
    // Not below 0, so an angle off the whole degrees still comes to rest there.
    if (a.angle > 0) a.angle = a.angle > 1 ? a.angle - 1 : 0;
    d = a.angle;
    if (a.angle != 0) return;
    a.beamTime += 1;
    DrawTractorBeam(a);
    // The frame the beam lets go pulls no more: the fresh ship, or one the beam could
    // not take, would be caught again at once and never released.
    if (a.beamLock == 1 && PullIntoBeam(a) > 0) a.beamTime = 0;
    if (a.beamTime > 1000) LetGo(a);
}

void Smoke(const AlienRecord &a, const SmokeRule &rule) {
    if (!(a.hitPoints < rule.threshold)) return;
    game.smokeCounter += 1;
    if (static_cast<float>(game.smokeCounter) < a.hitPoints / rule.divisor + 1) return;
    game.smokeCounter = 0;
    if (!game.effects) return;
    for (int32_t i = 0; i < rule.puffs; i++)
        game.effects->SpawnDebris(a.x + static_cast<float>(rule.offsetX + std::rand() % rule.rangeX),
                                  a.y + static_cast<float>(rule.offsetY + std::rand() % rule.rangeY), rule.kinds[i]);
}

void DrawAlien(AlienRecord &a, float d) {
    switch (a.type) {
    case Aimer:
    case Needler:
    case Watcher: {
        float aim = AimAngle(a);
        a.drawAngle = aim;
        DrawAlienSprite(a, aim);
        break;
    }
    case Spinner:
        game.LiveCount += 50;
        DrawAlienSprite(a, d);
        Smoke(a, kSmoke8);
        break;
    case Sweeper:
        game.LiveCount += 50;
        DrawAlienSprite(a, d);
        if (a.charge > 0 && a.angle == 180 && a.cycle == 1.0f) {
            FireCannon(a, a.x + 35, a.y + 95, 0);
            FireCannon(a, a.x + 72, a.y + 95, 1);
        }
        Smoke(a, kSmoke9);
        break;
    case Lancer:
        PathEffects(a, d);
        DrawAlienSprite(a, d);
        if (a.charge > 0 && d == 180) ChargeGlow(a.x + 9, a.y + 40, a.charge);
        break;
    case Ghost:
        // A slow pulse between about 0.05 and 0.25.
        a.charge += a.cycle;
        if (a.charge > 0.25f || a.charge < 0.05f) a.cycle = -a.cycle;
        DrawAlienSprite(a, d, a.charge);
        break;
    case Colossus:
        game.LiveCount += 50;
        DrawAlienSprite(a, d, a.charge);
        if (IsSoundPlaying(SoundLaserElph) && a.state == Special) {
            ChargeGlow(a.x + 33, a.y + 137, 0.7f);
            ChargeGlow(a.x + 132, a.y + 139, 0.7f);
        }
        Smoke(a, kSmoke22);
        break;
    default:
        PathEffects(a, d);
        DrawAlienSprite(a, d);
        break;
    }
}

void Missile(const AlienRecord &a) {
    bool left = std::rand() % 2 == 0;
    Shoot(a.x + (left ? 40.0f : 5.0f), a.y + 36, 0, 2.9f, Rocket);
    if (game.effects) game.effects->SpawnHalo(left ? a.x + 15 : a.x - 20, a.y + 5, 0, 10);  // launch flash
}

// Types 12 and 21: a missile while hovering, otherwise a fireball at the ship.
void FireWolf(const AlienRecord &a, int32_t perDelay) {
    if (RandMod(game.FireDelay / perDelay) != 1) return;
    if (a.state == Hovering) {
        Missile(a);
        PlaySound(SoundMissile);
        return;
    }
    const PlayerShip &ship = *game.player;
    float vy = (a.y - ship.y) / 150;
    if (vy < 1.8f) vy = 1.8f;
    Shoot(a.x + 15, a.y + 30, (ship.x - a.x) / 150, vy, Star);
    PlaySound(SoundFireWolf);
}

// Type 10 diving: a sight sweeps ahead of it, and the first time it lines up with
// the ship in a dive a serpent is let loose.
void AimingSight(AlienRecord &a) {
    bool onTarget = std::fabs(AimAngle(a) - a.angle) <= 6;
    if (onTarget) {
        if (a.charge <= 0) {
            PlaySound(SoundFireSnake);
            if (game.effects) game.effects->SpawnSerpent();
        }
        a.charge += 0.1f;
    }
    float r = a.angle / 57.2958f + 3.141592f;
    float ox = a.x + 28, oy = a.y + 30;
    glLineWidth(16);
    Picture::DrawLine(ox + std::sin(r) * 20, oy + std::cos(r) * 20, ox + std::sin(r) * 800, oy + std::cos(r) * 800,
                      onTarget ? 0.2f : 0.7f, 1, onTarget ? 0.2f : 0.7f, 0.15f);
    glLineWidth(1);
}

// Type 18 raises the alarm and stays as a faint type 19.
void Teleport(AlienRecord &a) {
    game.player->tintRate = -0.01f;
    if (game.effects) game.effects->SpawnDebris(a.x - 15, a.y - 15, 18);
    a.type = Ghost;
    a.firstFrame = a.lastFrame = a.frame = 26;
    a.frameDelay = 500;
    a.charge = 0.15f;
    a.cycle = 0.002f;
}

void FireByRule(const AlienRecord &a, const FireRule &rule, float spread) {
    const PlayerShip &ship = *game.player;
    if (a.y > rule.topY) return;
    if (rule.rule == ShotWhenSilent && IsSoundPlaying(rule.sound)) return;
    int32_t odds = rule.perDelay > 0 ? game.FireDelay / rule.perDelay : rule.fixedOdds;
    if (RandMod(odds) != rule.hit) return;
    float dy = ship.y - a.y;
    if (rule.aimed && !(dy > 80)) return;
    // dy is above 80 for every aimed shot, so the division is safe.
    float vx = rule.aimed ? (ship.x - a.x) / dy * 2 : spread * rule.spreadX + rule.vx;
    Shoot(a.x + rule.startX, a.y + rule.startY, vx, rule.vy, rule.kind);
    if (rule.rule == SoundUnlessPlaying)
        PlayUnlessPlaying(rule.sound);
    else
        PlaySound(rule.sound);
}

}  // namespace

void Shoot(float x, float y, float vx, float vy, int32_t kind) {
    if (game.effects) game.effects->SpawnProjectile(x, y, vx, vy, kind);
}

void UpdateFreeAlien(AlienRecord &a) {
    float d = a.drawAngle;  // a frame that reads no spline point keeps its last picture
    switch (a.state) {
    case Arriving:
        Arrive(a, d);
        break;
    case Hovering:
        Hover(a, d);
        break;
    case Diving:
        Dive(a, d);
        break;
    case Special:
        UpdateSpecial(a);
        d = a.angle;
        if (ShipCaptured() && a.type != Captor) CallOffDive(a);
        break;
    default:
        break;
    }
    FireAlien(a);
    if (a.type == Captor) Capture(a, d);
    a.drawAngle = d;
    DrawAlien(a, d);
}

void FireAlien(AlienRecord &a) {
    if (!game.player || ShipCaptured()) return;
    float spread = static_cast<float>(std::rand() % 100 - 50) / 22;
    int32_t fd = game.FireDelay;
    if (const FireRule *rule = FireRuleOf(a.type)) {
        FireByRule(a, *rule, spread);
        return;
    }
    switch (a.type) {
    case Sighter:
        if (a.state == Diving && a.pathPos > 10) {
            AimingSight(a);
        } else if (RandMod(fd / 10) == 1) {
            Shoot(a.x + a.width / 2 - 5, a.y + a.height / 2 - 5, 0, 3, Orb);
            PlaySound(SoundLaserGunTiny2);
        }
        break;
    case Launcher:
        FireWolf(a, 4);
        break;
    case Bombard:
        FireWolf(a, 6);
        break;
    case Lancer:
        if (a.state != Special && RandMod(fd) / 5 == 1) {
            Shoot(a.x + 30, a.y + 30, 0, 2.2f, Dart);
            Shoot(a.x + 30, a.y + 30, -1, 1.8f, Dart);
            Shoot(a.x + 30, a.y + 30, 1, 1.8f, Dart);
            PlaySound(SoundLaserGunTiny2);
        }
        break;
    case Warper:
        if (a.free && RandMod(fd) / 2 == 10) {
            Teleport(a);
            PlaySound(SoundTeleport);
        }
        break;
    case Mortarer:
        // A mortar and eggs, but only from the upper part of the screen.
        if (a.y > 410) break;
        if (RandMod(fd / 9) == 1) {
            Shoot(a.x + 20, a.y + 40, spread / 2, -4, Mortar);
            PlayUnlessPlaying(SoundLaserGunTiny2);
        }
        if (RandMod(fd / 4) == 5 && !IsSoundPlaying(SoundOeuf)) {
            Shoot(a.x + 20, a.y + 40, spread / 2, 0.5f, Egg);
            PlaySound(SoundOeuf);
        }
        break;
    default:
        break;  // 2, 5, 8, 9, 19, 22 and 25 fire elsewhere or not at all
    }
}

void PathEffects(AlienRecord &a, float angle) {
    EffectsManager *fx = game.effects;
    if (!fx) return;
    switch (a.type) {
    case Sparker:
    case Ringer:
    case Trident:
        if (a.state != OnPath) break;
        game.sparkCounter += 1;
        if (game.sparkCounter >= 3) {
            game.sparkCounter = 0;
            fx->SpawnSpark(a.x + a.width / 2, a.y + a.height / 2);
        }
        break;
    case Sighter:
        if (a.state != Hovering) fx->SpawnHalo(a.x, a.y, angle, 10);
        break;
    case Launcher:
    case Bombard:
        if (a.state != Hovering) fx->SpawnHalo(a.x, a.y, angle, 12);
        break;
    case Lancer:
        if (a.state != Hovering) fx->SpawnHalo(a.x, a.y, angle, 16);
        break;
    case Faller:
        // On its way in along the path as well as whenever it falls.
        if (a.speedY > 0 || !a.free) fx->SpawnHalo(a.x, a.y, angle, 25);
        break;
    default:
        break;
    }
}
