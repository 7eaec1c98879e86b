// The bosses in their Special state, driven once a frame from the free-alien step
// (enemies/aliens.cpp), and the boss weapons drawn and hit-tested here rather than
// flown as projectiles: the glows, the sweeper's cannons, the laser column, the twin
// lasers and the ring shot.
//
// Phases as the trace names them ("boss type=T phase=P hp=H", each only on a change):
//   type 8:  1 spin
//   type 9:  1 sweep, 2 spiral barrage, 3 cannons, 4 glide and eggs
//   type 16: 1 turning down, 2 charging, 3 firing
//   type 22: its bossStep; 1000 once the entry is over and the sweep begins
//   type 25: 1 fall, 2 bounce, 3 spin, 4 gunship
#include "enemies/bosses.h"

#include "effects/effects.h"
#include "enemies/aliens.h"
#include "enemies/world.h"
#include "game.h"
#include "graphic.h"
#include "levels/levelstore.h"
#include "levels/records.h"
#include "levels/rules.h"
#include "mathutil.h"
#include "player/capture.h"
#include "player/hits.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"

#include <cmath>
#include <cstdlib>

namespace {

// The last phase traced for each boss seen lately. A new level, or the same level
// begun again, makes every row stale, as the same slots then hold other aliens.
struct TracedPhase {
    const AlienRecord *alien;
    int32_t phase;
    int32_t level;
    int32_t frames;
};
constexpr int kTracedCount = 8;
TracedPhase traced[kTracedCount];
int32_t nextTraced = 0;

void TracePhase(const AlienRecord &a, int32_t phase) {
    TracedPhase *row = nullptr;
    for (TracedPhase &t : traced) {
        if (t.alien != &a) continue;
        if (t.level != game.levelCounter || t.frames > game.levelFrames) t.phase = 0;
        row = &t;
        break;
    }
    if (!row) {
        // More bosses than rows: the oldest row goes.
        row = &traced[nextTraced];
        nextTraced = (nextTraced + 1) % kTracedCount;
        *row = {&a, 0, 0, 0};
    }
    row->level = game.levelCounter;
    row->frames = game.levelFrames;
    if (row->phase == phase) return;
    row->phase = phase;
    TraceGame("boss type=%d phase=%d hp=%d", a.type, phase, TruncToInt(a.hitPoints));
}

// The point at the boss's angle on the circle of the given radius, as an offset
// from the circle's centre.
struct Offset {
    float x, y;
};
Offset OnCircle(float angle, float radius) {
    float r = angle / 57.2958f + 3.141592f;
    return {std::sin(r) * radius, std::cos(r) * radius};
}

// Somewhere along the screen the sprite still fits; no room at all gives 0.
float RandomScreenX(const AlienRecord &a) { return static_cast<float>(RandMod(TruncToInt(800 - a.width))); }

// Out of Special: glide from here to the target the caller sets.
void LeaveSpecial(AlienRecord &a) {
    a.phase = 0;
    a.state = Arriving;
    a.anchorX = a.x;
    a.anchorY = a.y;
}

// Out of its special step towards a fresh hover point, up to rangeY below the top.
void GlideToNewPoint(AlienRecord &a, int32_t rangeY) {
    LeaveSpecial(a);
    a.diveTimer = DiveTimerRefill();
    a.targetX = RandomScreenX(a);
    a.targetY = static_cast<float>(std::rand() % rangeY);
}

// One-pixel or one-degree steps towards a goal, never past it.
void NudgeTowards(float &value, float goal, int32_t steps) {
    for (int32_t i = 0; i < steps; i++) {
        if (value < goal)
            value = value + 1 > goal ? goal : value + 1;
        else if (value > goal)
            value = value - 1 < goal ? goal : value - 1;
    }
}

// A laser that touches the ship: the shield softens it to a tenth, or not at all.
void BurnShip(PlayerShip &ship, float cost) {
    ship.power -= cost;
    if (ship.power < 0) ship.power = 0;
    if (!game.effects) return;
    for (int32_t i = 0; i < 6; i++) {
        game.effects->SpawnDebris(ship.x + 20, ship.y + 20, 3);
        game.effects->SpawnDebris(ship.x + 22, ship.y + 22, 0);
    }
}

// Type 8: the spinning boss.

void SpinningBoss(AlienRecord &a) {
    TracePhase(a, 1);
    float limit = a.hitPoints <= 300 ? 900 : 540;
    if (a.angle > limit) {
        a.angle = 180;
        GlideToNewPoint(a, 250);
        return;
    }
    a.angle += 4;
    game.bossShotTimer += 1;
    // Other bosses share the timer, so anything past the mark fires too.
    if (game.bossShotTimer < (game.preferences.difficulty == 1 ? 4 : 3)) return;
    game.bossShotTimer = 0;
    Offset o = OnCircle(a.angle, 55);
    float sx = a.x + 60 + o.x, sy = a.y + 60 + o.y;
    PlaySound(SoundLaserGunTiny2);
    if (a.hitPoints > 400 && a.hitPoints < 600)
        Shoot(sx, sy, o.x / 30, -static_cast<float>(std::rand() % 5 + 2), Mortar);  // the fountain
    else
        Shoot(sx, sy, o.x / 19, o.y / 19, Star);
}

// Type 9: the sweeping boss.

void NewGlideTarget(AlienRecord &a) {
    a.targetX = static_cast<float>(std::rand() % 660);
    a.targetY = static_cast<float>(std::rand() % 150);
}

// The sweeper turns one and a half times round where it is, towards a new place.
void SpinOff(AlienRecord &a) {
    a.cycle = 1;
    NewGlideTarget(a);
    a.phase = 0;
    a.angle = 540;
    a.anchorX = a.x;
    a.anchorY = a.y;
}

// One step of the sweep: the trail mark where it was, then a shot every fourth step.
void SweepStep(AlienRecord &a, float dx) {
    Shoot(a.x, a.y, 0, 0, SweepTrail);
    a.x += dx;
    a.bossStep += 1;
    if (a.bossStep <= 3) return;
    a.bossStep = 0;
    PlaySound(SoundLaserGunTiny2);
    Shoot(a.x + 55, a.y + 100, 0, 5, Pellet);
}

bool Sweep(AlienRecord &a) {
    if (!(a.hitPoints >= 800 && a.sweepDir != 0)) return false;
    a.charge = 0;
    if (a.sweepDir == -1 && a.x > 50) {
        TracePhase(a, 1);
        SweepStep(a, -7);
        if (a.x < kSweepRoomX) {
            a.sweepDir = 0;
            a.phase = 0;
        }
        return true;
    }
    if (a.sweepDir == 1 && a.x < 622) {
        TracePhase(a, 1);
        SweepStep(a, 7);
        if (a.x > 622) {
            a.sweepDir = 0;
            a.phase = 0;
        }
        return true;
    }
    return false;
}

bool SpiralBarrage(AlienRecord &a) {
    if (!(a.hitPoints <= 400 && a.charge == 0)) return false;
    TracePhase(a, 2);
    if (a.angle == 180) a.angle = 540;
    if (a.angle > 180) {
        a.angle -= 2;
        if (a.angle <= 180) {
            a.charge = 0;
            a.angle = 180;
            a.cycle = 1;
            NewGlideTarget(a);
            a.phase = 0;
            if (std::rand() % 2 == 1)
                a.state = Arriving;
            else
                a.charge = 0.015f;  // stays, and the cannons start charging
            a.anchorX = a.x;
            a.anchorY = a.y;
            a.sweepDir = 1;
            return true;
        }
    }
    game.bossShotTimer += 1;
    if (game.bossShotTimer <= 7) return true;
    game.bossShotTimer = 0;
    Offset o = OnCircle(a.angle, 55);
    Shoot(a.x + 60 + o.x, a.y + 60 + o.y, o.x / 19, o.y / 19, Star);
    PlaySound(SoundLaserGunTiny2);
    return true;
}

bool Cannons(AlienRecord &a) {
    if (!(a.hitPoints < 600)) return false;
    if (a.angle == 180) {
        // The drawing step fires the cannons once cycle is back at 1.
        TracePhase(a, 3);
        a.cycle -= 0.01f;
        if (a.cycle < 1) a.cycle = 1;
        a.charge += 0.015f;
        return true;
    }
    if (a.angle > 360) {
        TracePhase(a, 3);
        a.angle -= 4;
        if (a.angle <= 360) {
            a.charge = 0;
            a.angle = 0;
            LeaveSpecial(a);
            a.sweepDir = 0;
            NewGlideTarget(a);
        }
        return true;
    }
    return false;
}

void GlideAndEggs(AlienRecord &a) {
    if (a.hitPoints > 600) a.charge = 0;
    if (a.charge > 0) return;
    if (a.hitPoints > 600) {
        TracePhase(a, 4);
        if (a.phase == 0) {
            a.cycle += 0.01f;
            if (a.cycle > 1.5f) a.cycle = 1.5f;
        } else {
            a.cycle -= 0.01f;
            if (a.cycle < 1) {
                SpinOff(a);
                a.state = Arriving;
                a.sweepDir = a.targetX > 336 ? -1 : 1;  // sweeps back across from where it lands
            }
        }
    }
    if (a.phase == 0 && a.cycle == 1.5f) {
        TracePhase(a, 4);
        PlaySound(SoundOeuf);
        for (int32_t i = 0; i < 4; i++)
            Shoot(a.x + 30 + static_cast<float>(std::rand() % 30), a.y + 60 + static_cast<float>(std::rand() % 30), 0,
                  0, Egg);
        a.phase = 1;
    }
}

void SweepingBoss(AlienRecord &a) {
    if (Sweep(a) || SpiralBarrage(a) || Cannons(a)) return;
    GlideAndEggs(a);
}

// Type 16: the laser diver, stopped in its dive.

void LaserDiver(AlienRecord &a) {
    if (a.angle != 180) {
        TracePhase(a, 1);
        NudgeTowards(a.angle, 180, 1);
        if (a.angle == 180) a.charge = 0;
        return;
    }
    a.charge += 0.005f;
    game.LaserHum = 50;
    if (a.charge > 3) {
        a.charge = 0;
        LeaveSpecial(a);
        a.diveTimer = DiveTimerRefill();
        return;
    }
    if (!(a.charge > 1)) {
        TracePhase(a, 2);
        return;
    }
    TracePhase(a, 3);
    LaserColumn(a.x + 13, a.y + 40 + static_cast<float>(std::rand() % 20));
    // The recoil: it rises while the beam builds, then sinks.
    if (a.charge < 2)
        a.y -= 2 - a.charge;
    else
        a.y += a.charge / 4;
}

// Type 22: the final boss.

void Spray(const AlienRecord &a) {
    PlaySound(SoundLaserGunTiny2);
    Shoot(a.x + 98, a.y + 5, static_cast<float>(std::rand() % 60 - 30) / 10, -static_cast<float>(std::rand() % 5 + 2),
          Mortar);
}

void BurstFire(const AlienRecord &a) {
    game.bossShotTimer += 1;
    if (game.bossShotTimer <= 6) return;
    game.bossShotTimer = 0;
    game.burstCounter += 1;
    if (game.burstCounter < 4) {
        PlaySound(SoundLaserGunTiny2);
        Shoot(a.x + 93, a.y + 183, 0, 4, Shard);
        return;
    }
    game.burstCounter = 0;
    game.bossShotTimer = -10;  // the pause between bursts
}

// Out of sight above the screen, it cannot be worn down while it comes in.
void Entry(AlienRecord &a) {
    PlayerShip *ship = game.player;
    a.hitPoints = a.maxHitPoints;
    game.bounceCounter = 0;
    game.bossShotTimer = 0;
    if (ship && !IsSoundPlaying(SoundElephant) && ship->tint == 1.0f) {
        PlaySound(SoundElephant);
        ship->tintRate = -0.01f;  // the alarm reddens the backdrop
    }
    a.y += a.speedY;
    if (ship && ship->tint <= 0.5f) ship->tintRate = 0.02f;
    if (a.y >= 20) {
        a.y = 20;
        a.speedX = 4;
        a.speedY = 0;
        if (ship) ship->tintRate = 0.02f;
    }
}

void SweepAcross(AlienRecord &a) {
    if (a.speedX < 0 && a.x > 20) {
        if (a.hitPoints < 1700) {
            a.bossStep = 900;
            a.speedY = 0.1f;
        }
        BurstFire(a);
        a.x += a.speedX;
        if (std::rand() % 2 == 1) {
            if (a.x <= 20) {
                a.speedX = 0;  // charges down the left edge
                a.x = 20;
                a.speedY = 10;
            }
        } else if (a.x <= 20) {
            a.speedX = 4;
            a.x = 20;
        }
    }
    if (a.speedX > 0 && a.x < 580) {
        if (a.hitPoints < 1700 && a.bossStep > 500) a.bossStep = 900;
        BurstFire(a);
        a.x += a.speedX;
        if (a.x >= 580) {
            a.speedX = 0;
            a.x = 580;
            a.speedY = 10;
        }
    }
    a.y += a.speedY;
    if (a.speedY > 0) {
        a.firstFrame = 33;
        a.lastFrame = 34;
        a.frameDelay = 10;
    }
    if (a.y <= 20 && a.speedY < 0) {
        a.firstFrame = a.lastFrame = a.frame = 33;
        a.frameTick = 0;
        a.y = 20;
        a.speedX = a.x < 300 ? 4 : -4;
        a.speedY = 0;
    }
    if (a.y >= 400) {
        a.speedY = -10;
        PlaySound(SoundElephant);
        game.shakeFrames = 80;
    }
}

void Lasers(AlienRecord &a) {
    a.firstFrame = 33;
    a.lastFrame = 34;
    a.frameDelay = 12;
    if (a.speedY < 0) a.y += a.speedY;
    if (a.speedY > 0) {
        a.y += a.speedY;
        a.speedY += 0.2f;
        if (a.speedY > 8) a.speedY = 8;
        game.bossShotTimer = 450;
        if (a.y >= 600) {
            // Gone off the bottom: back in from above, to bounce once it is hurt enough.
            if (a.hitPoints < 1400 && a.bossStep > 300) {
                a.bossStep = 800;
                a.speedX = 4;
                a.speedY = 4;
            }
            a.angle = 300;
            a.phase = 0;
            a.state = Arriving;
            a.x = static_cast<float>(std::rand() % 380 + 210);
            a.anchorX = a.x;
            a.y = a.anchorY = -200;
            a.diveTimer = DiveTimerRefill();
            a.targetX = RandomScreenX(a);
            a.targetY = static_cast<float>(std::rand() % 100);
            a.speedY = 0;
        }
    }
    game.bossShotTimer += 1;
    if (game.bossShotTimer < 120) return;
    if (a.speedY == 0) a.speedY = -0.2f;
    if (game.bossShotTimer > 500) {
        a.speedY = 0.1f;
        game.bossShotTimer = 0;
    }
    TwinLasers(a);
}

// A wall, floor or ceiling hit of the bouncing boss.
void Thump() {
    PlaySound(SoundElephant);
    game.shakeFrames = 80;
}

void SpinAngle(AlienRecord &a) {
    a.angle += 4;
    if (a.angle > 360) a.angle = 0;
}

void Bounce(AlienRecord &a) {
    SpinAngle(a);
    RingShot(a, 6);
    a.x += a.speedX;
    a.y += a.speedY;
    if (a.x <= 0 || a.x >= 600) {
        RingShot(a, 6);
        Thump();
        a.speedX = -a.speedX;
        game.bounceCounter += 1;
    }
    if (a.y <= 0 || a.y >= 400) {
        RingShot(a, 6);
        Thump();
        a.speedY = -a.speedY;
        game.bounceCounter += 1;
    }
    if (game.bounceCounter < 5) return;
    // Worn out: it fades to a ghost and calls in an escort.
    a.firstFrame = 35;
    a.lastFrame = 36;
    a.frameDelay = 10;
    a.charge = 0.05f;
    a.bossStep = 700;
    if (game.player) game.player->tintRate = -0.01f;
    PlaySound(SoundElephantEvil);
    if (game.effects) game.effects->SpawnDebris(a.x + 40, a.y + 40, 18);
    GlideToNewPoint(a, 100);
    a.speedY = 0;
    SpawnEscort();
}

void Descent(AlienRecord &a) {
    NudgeTowards(a.x, 300, 2);
    NudgeTowards(a.y, 100, 2);
    NudgeTowards(a.angle, 0, 3);
    if (a.y == 100 || a.angle == 0) {
        a.speedY = -2;
        a.bossStep = 599;
    }
    if (a.angle == 0 && std::rand() % 10 == 1) Spray(a);
}

void RiseAndDrop(AlienRecord &a) {
    a.y += a.speedY;
    if (a.y >= 200) a.bossStep = 590;
    a.speedY += 0.21f;
    if (a.speedY > 5) a.speedY = 5;
    if (std::rand() % 6 == 1) Spray(a);
}

void SecondBounce(AlienRecord &a) {
    if (a.hitPoints < 500) {
        a.bossStep = 500;
        a.firstFrame = a.lastFrame = 36;
        a.frameDelay = 10;
    }
    SpinAngle(a);
    RingShot(a, 15);
    a.x += a.speedX;
    a.y += a.speedY;
    if (a.x <= 0 || a.x >= 600) {
        if (a.y < 200) RingShot(a, 1000);
        Thump();
        a.speedX = -a.speedX;
    }
    if (a.y <= 0 || a.y >= 400) {
        if (a.y < 200) RingShot(a, 1000);
        Thump();
        a.speedY = -a.speedY;
    }
}

void Return(AlienRecord &a) {
    if (game.player) game.player->tintRate = 0.01f;  // the alarm ends
    PlaySound(SoundTeleportBack);
    if (game.effects) game.effects->SpawnDebris(a.x + 40, a.y + 40, 18);
    GlideToNewPoint(a, 100);
    a.speedY = 0;
    a.bossStep = 300;
}

void FinalBoss(AlienRecord &a) {
    bool entering = a.bossStep == 1000 && a.y < 20;
    switch (a.bossStep) {
    case 1000:
        if (entering)
            Entry(a);
        else
            SweepAcross(a);
        break;
    case 900:
    case 300:
        Lasers(a);
        break;
    case 800:
        Bounce(a);
        break;
    case 600:
        Descent(a);
        break;
    case 599:
        RiseAndDrop(a);
        break;
    case 590:
        SecondBounce(a);
        break;
    case 500:
        Return(a);
        break;
    default:
        break;  // 700, the ghost, hovers and dives as any alien
    }
    if (!(a.bossStep == 1000 && a.y < 20)) TracePhase(a, a.bossStep);
}

// Type 25: the falling boss.

void FallingShot(const AlienRecord &a) {
    PlaySound(SoundLaserGunTiny2);
    Shoot(a.x + 70 + static_cast<float>(std::rand() % 50), a.y + 50 + static_cast<float>(std::rand() % 40),
          static_cast<float>(std::rand() % 7 - 3), static_cast<float>(std::rand() % 3 + 2), Star);
}

void Fall(AlienRecord &a) {
    TracePhase(a, 1);
    a.speedY += 0.05f;
    if (a.speedY > 7) a.speedY = 7;
    if (a.y > 600) {
        a.y = -300;
        a.angle = 300;
        a.phase = 0;
        a.state = Arriving;
        a.x = static_cast<float>(std::rand() % 380 + 210);
        a.anchorX = a.x;
        a.anchorY = -300;
        a.speedY = 0;
        a.speedX = static_cast<float>(std::rand() % 10 - 5);
        a.bossStep = 0;
    }
    a.y += a.speedY;
    a.x += a.speedX;
    a.bossStep += 1;
    if (a.bossStep <= 12) return;
    a.bossStep = 0;
    PlaySound(SoundLaserGunTiny2);
    // The flame goes out sideways, against the drift.
    if (a.speedX < 0)
        Shoot(a.x + 142, a.y + 70, 10, 0, Flame);
    else
        Shoot(a.x + 5, a.y + 70, -10, 0, Flame);
}

void EggWall(AlienRecord &a, float speedX) {
    PlaySound(SoundElephant);
    game.shakeFrames = 40;
    PlaySound(SoundOeuf);
    for (int32_t i = 0; i < 11; i++)
        Shoot(a.x + 70 + static_cast<float>(std::rand() % 50), a.y + 50 + static_cast<float>(std::rand() % 40), 0, 0,
              Egg);
    a.speedX = speedX;
}

void BounceWithEggs(AlienRecord &a) {
    TracePhase(a, 2);
    if (a.y > 100) {
        a.speedY -= 0.1f;
        if (a.speedY < -4) a.speedY = -4;
        if (game.effects) {
            game.effects->SpawnHalo(a.x + 21, a.y + 150, 0, 26);
            game.effects->SpawnHalo(a.x + 126, a.y + 150, 0, 26);
        }
    }
    if (a.y < 70) {
        a.speedY += 0.1f;
        if (a.speedY > 4) a.speedY = 4;
    }
    if (a.speedX == 0) a.speedX = 4;
    a.y += a.speedY;
    a.x += a.speedX;
    if (a.x <= 0) EggWall(a, 4);
    if (a.x >= 640) EggWall(a, -4);
}

void Spin(AlienRecord &a) {
    TracePhase(a, 3);
    float centre = (800 - a.width) / 2;
    if (!(a.targetX == centre || a.targetY == 50)) {
        a.angle = 0;
        LeaveSpecial(a);
        a.diveTimer = DiveTimerRefill();
        a.targetX = centre;
        a.targetY = 50;
        a.speedY = a.speedX = a.spin = 0;
        return;
    }
    // speedY counts the frames at full spin here.
    if (a.speedY < 20) {
        a.spin += 0.1f;
        if (a.spin > 16) {
            a.spin = 16;
            a.speedY += 1;
        }
        a.angle += a.spin;
        if (a.angle > 360) a.angle -= 360;
        if (game.effects) {
            static const float kHaloAt[5][2] = {{0, 0}, {40, -40}, {40, 40}, {-40, -40}, {-40, 40}};
            for (const float *at : kHaloAt) game.effects->SpawnHalo(a.x + at[0], a.y + at[1], a.angle, 25);
        }
    } else {
        if (a.angle > 360) a.angle -= 360;
        a.spin -= 0.05f;
        if (a.spin < 0) {
            a.spin = 0;
            NudgeTowards(a.angle, 180, 1);
            if (a.angle == 180) {
                // However hard it was hit while spinning, the gunship starts from here.
                a.hitPoints = 1650;
                a.speedX = 4;
            }
        } else {
            a.angle += a.spin;
        }
    }
    if (a.spin > 0 && std::rand() % 4 == 1) FallingShot(a);
}

void GunshipWall(float speedX, AlienRecord &a) {
    PlaySound(SoundElephant);
    game.shakeFrames = 40;
    a.speedX = speedX;
}

void Gunship(AlienRecord &a) {
    TracePhase(a, 4);
    if (a.angle != 180) {
        NudgeTowards(a.angle, 180, 5);
        a.speedX = 4;
    }
    a.x += a.speedX;
    if (a.x <= 0) GunshipWall(4, a);
    if (a.x >= 640) GunshipWall(-4, a);
    a.bossStep += 1;
    if (a.bossStep == 9) {
        PlaySound(SoundLaserGunTiny2);
        Shoot(a.x + 20, a.y + 150, 0, 10, Flame);
    }
    if (a.bossStep >= 18) {
        PlaySound(SoundLaserGunTiny2);
        Shoot(a.x + 124, a.y + 150, 0, 10, Flame);
        a.bossStep = 0;
    }
    if (!(a.hitPoints < 1000)) return;
    static const float kGunX[2] = {8, 145};
    for (float gunX : kGunX) {
        if (std::rand() % 20 != 1) continue;
        PlaySound(SoundLaserGunTiny2);
        Shoot(a.x + gunX, a.y + 66, static_cast<float>(std::rand() % 7 - 3), static_cast<float>(std::rand() % 3 + 2),
              Star);
    }
}

void FallingBoss(AlienRecord &a) {
    // Each by the hit points left at that moment: the spin's end moves on to the gunship at once.
    if (a.hitPoints >= 2500) Fall(a);
    if (a.hitPoints > 2000 && a.hitPoints < 2500) BounceWithEggs(a);
    if (a.hitPoints > 1700 && a.hitPoints <= 2000) Spin(a);
    if (a.hitPoints <= 1700) Gunship(a);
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

// The laser column's cells stop at the bottom edge; a beam starting far above the
// screen is still drawn from its start, but no further than this.
constexpr int32_t kColumnCellsMax = 100;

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

void ForgetBossPhases() {
    for (TracedPhase &t : traced) t = {};
    nextTraced = 0;
}

void UpdateSpecial(AlienRecord &a) {
    // A capture freezes every alien but the captor: no boss moves or fires, and the
    // free-alien step sends it back to gliding right after this.
    if (game.player && game.player->captureFlag == 1) return;
    switch (a.type) {
    case Spinner:
        SpinningBoss(a);
        break;
    case Sweeper:
        SweepingBoss(a);
        break;
    case Lancer:
        LaserDiver(a);
        break;
    case Colossus:
        FinalBoss(a);
        break;
    case Faller:
        FallingBoss(a);
        break;
    default:
        break;
    }
}

void FireCannon(AlienRecord &a, float x, float y, int32_t which) {
    CannonGlow(x - 8, y - 15, a.charge);
    if (!(a.charge > 1.4f)) return;
    PlayUnlessPlaying(SoundLaser);
    float v = 3.5f - 2 * static_cast<float>(which);
    Shoot(x - 8, y - 15, 0, v, Blast);
    Shoot(x - 8, y - 15, 1.5f, v, Blast);
    Shoot(x - 8, y - 15, -1.5f, v, Blast);
    PlayUnlessPlaying(SoundOeuf);
    Shoot(a.x + 30 + static_cast<float>(std::rand() % 30), a.y + 60 + static_cast<float>(std::rand() % 30), 0, 0, Egg);
    if (which != 1) return;
    // Both cannons have fired: the charge is spent, and the boss spins off to a new place.
    a.charge = 0;
    SpinOff(a);
    a.sweepDir = 1;
}

void LaserColumn(float x, float y) {
    Picture *sheet = game.effects ? game.effects->spriteSheet : nullptr;
    float p = y;
    for (int32_t i = 0; i < kColumnCellsMax && p < 600; i++, p += 51)
        if (sheet) sheet->BlitAlphaFx(222, 20, 252, 71, ScreenPixel(x), ScreenPixel(p), 0, 1, 0.7f, false, false);
    PlayerShip *ship = game.player;
    if (!ship) return;
    Box beam = {x, y, x + 30, p + 600};
    if (BoxesOverlap(beam, ShipBody(*ship))) BurnShip(*ship, ship->shield > 0 ? 0.1f : 1.0f);
    if (ship->twinDocked == 1 && BoxesOverlap(beam, TwinBody(*ship))) LoseTwin();
}

void TwinLasers(const AlienRecord &a) {
    PlayUnlessPlaying(SoundLaserElph);
    static const float kLineX[4] = {48, 147, 56, 155};
    // A faint core between each pair of edges, so the column that burns reads as a
    // beam over a busy backdrop and not as two hairlines.
    Picture::DrawRect(a.x + 49, a.y + 187, a.x + 56, 600, 1, 0.8f, 0.4f, 0.35f);
    Picture::DrawRect(a.x + 148, a.y + 187, a.x + 155, 600, 1, 0.8f, 0.4f, 0.35f);
    for (float lineX : kLineX) Picture::DrawLine(a.x + lineX, a.y + 187, a.x + lineX, 600, 1, 0.9f, 0.5f, 0.9f);
    PlayerShip *ship = game.player;
    if (!ship) return;
    static const float kBeamLeft[2] = {48, 147};
    for (float left : kBeamLeft) {
        Box beam = {a.x + left, a.y + 187, a.x + left + 8, 600};
        // No shield helps against these.
        if (BoxesOverlap(beam, ShipBody(*ship))) BurnShip(*ship, 0.1f);
        if (ship->twinDocked == 1 && BoxesOverlap(beam, TwinBody(*ship))) LoseTwin();
    }
}

void RingShot(const AlienRecord &a, int32_t threshold) {
    Offset o = OnCircle(a.angle, 90);
    float mx = a.x + 90 + o.x, my = a.y + 90 + o.y;
    game.ringCounter += 1;
    if (!(game.ringCounter > static_cast<float>(threshold))) return;
    game.ringCounter = 0;
    switch (std::rand() % 5) {
    case 0:
        PlaySound(SoundEyeGloup);
        Shoot(mx, my, o.x / 19, o.y / 19, Spore);
        break;
    case 1:
        if (!(my < 400)) break;  // no eggs laid low over the ship
        PlaySound(SoundOeuf);
        Shoot(mx, my, 0, 0.1f, Egg);
        Shoot(mx, my, 0.1f, 0.1f, Egg);
        Shoot(mx, my, 0.2f, 0.12f, Egg);
        Shoot(mx, my, -0.154f, 0.14f, Egg);
        break;
    default:
        PlaySound(SoundLaserGunTiny2);
        Shoot(mx, my, o.x / 19, o.y / 19, Shard);
        break;
    }
}
