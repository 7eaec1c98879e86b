// What the ship and its shots do to aliens and to the projectiles that can be shot
// down, and the reward of every kill. The world update calls CollideAlien for each
// live alien, the projectiles call ShootProjectile, and every kill ends in AwardKill.
#include "player/hits.h"

#include "effects/effects.h"
#include "game.h"
#include "levels/records.h"
#include "mathutil.h"
#include "player/capture.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"

#include <cstdlib>

namespace {

constexpr float kWaveCellX = 88;      // the wave's cell in the weapons sheet: the one shot that pierces
constexpr float kContactCost = 0.6f;  // power a frame of body contact costs
constexpr float kShieldedCost = 0.04f;

// Where each debris of a step appears.
enum DebrisPlace : uint8_t {
    AtAlien,    // (x + dx, y + dy)
    NearAlien,  // a point of its own, (x + 30 + rand() % 50, y + 30 + rand() % 50)
    Anywhere,   // a point of its own on the screen
};

// count times the kinds in turn, at the step's place.
struct DebrisStep {
    int16_t count;  // 0: an unused step
    int8_t kindCount;
    int8_t kinds[4];
    DebrisPlace place;
    int16_t dx, dy;
};

template <typename... Kinds>
constexpr DebrisStep At(int16_t dx, int16_t dy, int16_t count, Kinds... kinds) {
    return {count, sizeof...(kinds), {static_cast<int8_t>(kinds)...}, AtAlien, dx, dy};
}
template <typename... Kinds>
constexpr DebrisStep Plus(int16_t d, int16_t count, Kinds... kinds) {
    return At(d, d, count, kinds...);
}
template <typename... Kinds>
constexpr DebrisStep Near(int16_t count, Kinds... kinds) {
    return {count, sizeof...(kinds), {static_cast<int8_t>(kinds)...}, NearAlien, 0, 0};
}
template <typename... Kinds>
constexpr DebrisStep Screen(int16_t count, Kinds... kinds) {
    return {count, sizeof...(kinds), {static_cast<int8_t>(kinds)...}, Anywhere, 0, 0};
}

struct KillSounds {
    int8_t count;
    SoundId ids[3];
};
template <typename... Ids>
constexpr KillSounds Sounds(Ids... ids) {
    return {sizeof...(ids), {ids...}};
}

constexpr int kMaxSteps = 7;  // the big boss's pattern is the longest

struct RewardRow {
    int32_t types[3];  // 0: no more
    int32_t score;
    float power;
    KillSounds sounds;
    DebrisStep debris[kMaxSteps];
};

// The game's economy. The last row is every type not named above it. What some
// types do besides (a pickup, a parting salvo, the tint) is in AwardKill.
const RewardRow kRewards[] = {
    {{2}, 50, 0.1f, Sounds(SoundWeirdXplo), {Plus(15, 5, 8, 0)}},
    {{3, 11, 13}, 15, 0.1f, Sounds(SoundMante2), {Plus(8, 6, 5), Plus(8, 6, 13)}},
    {{4, 14, 15}, 10, 0.1f, Sounds(SoundInsectExplo), {Plus(0, 1, 1), Plus(8, 11, 3)}},
    {{5}, 5, 0.1f, Sounds(SoundInsectExplo), {Plus(8, 13, 3, 5)}},
    {{6}, 100, 0.4f, Sounds(SoundWeirdXplo), {Plus(0, 1, 12), At(8, 12, 10, 13)}},
    {{7}, 70, 0.4f, Sounds(SoundWeirdXplo), {Plus(15, 11, 0, 15), Plus(15, 1, 16)}},
    {{8},
     500,
     0.7f,
     Sounds(SoundExploWolf, SoundExploWe),
     {Plus(55, 31, 10, 21), Plus(55, 11, 10, 9, 10, 21), Near(11, 9, 4), Plus(55, 2, 9), Plus(55, 1, 14)}},
    {{9, 25},
     1000,
     0.7f,
     Sounds(SoundExploWolf, SoundSnakeDead),
     {Plus(55, 11, 10, 21, 10, 21), Near(11, 21, 4), Plus(55, 1, 9), Plus(55, 2, 9), Plus(55, 1, 14)}},
    {{10}, 150, 0.4f, Sounds(SoundSnakeDead), {Plus(15, 11, 4, 0)}},
    {{12, 21}, 150, 0.4f, Sounds(SoundExploWolf), {Plus(15, 11, 9, 0)}},
    {{16}, 150, 0.4f, Sounds(SoundExploWe), {Plus(15, 11, 9, 0)}},
    {{17}, 10, 0.2f, Sounds(SoundInsectExplo), {Plus(8, 13, 3)}},
    {{19}, 100, 0.4f, Sounds(SoundTeleportBack), {Plus(-15, 1, 18), At(5, 10, 11, 8, 0)}},
    {{20}, 100, 0.4f, Sounds(SoundWeirdXplo), {Plus(15, 11, 0, 15), Plus(15, 1, 17)}},
    {{22},
     10000,
     1.4f,
     Sounds(SoundElephantEvil, SoundExploWolf, SoundSnakeDead),
     {Screen(51, 22, 23), Plus(55, 1, 14), Plus(5, 1, 14), At(155, 5, 1, 14), At(5, 155, 1, 14), Plus(155, 1, 14)}},
    {{}, 0, 0, Sounds(), {Plus(8, 4, 3), Plus(8, 3, 5)}},
};

const RewardRow &RewardFor(int32_t type) {
    constexpr int kLast = sizeof kRewards / sizeof kRewards[0] - 1;
    for (int i = 0; i < kLast; i++)
        for (int32_t t : kRewards[i].types)
            if (t != 0 && t == type) return kRewards[i];
    return kRewards[kLast];
}

void SpawnPattern(EffectsManager &fx, const AlienRecord &a, const DebrisStep (&pattern)[kMaxSteps]) {
    for (const DebrisStep &step : pattern)
        for (int n = 0; n < step.count; n++)
            for (int k = 0; k < step.kindCount; k++) {
                float px = a.x + step.dx, py = a.y + step.dy;
                // Every random point draws its y before its x.
                if (step.place == NearAlien) {
                    py = a.y + 30 + static_cast<float>(std::rand() % 50);
                    px = a.x + 30 + static_cast<float>(std::rand() % 50);
                } else if (step.place == Anywhere) {
                    py = static_cast<float>(std::rand() % 600);
                    px = static_cast<float>(std::rand() % 800);
                }
                fx.SpawnDebris(px, py, step.kinds[k]);
            }
}

void Debris(float x, float y, int32_t kind, int count) {
    if (!game.effects) return;
    for (int i = 0; i < count; i++) game.effects->SpawnDebris(x, y, kind);
}

Box AlienBox(const AlienRecord &a) {
    return {a.x + a.insetLeft, a.y + a.insetTop, a.x + a.width - a.insetRight, a.y + a.height - a.insetBottom};
}
Box ShotBox(const ShotRecord &s) { return {s.x, s.y, s.x + s.width - 2, s.y + s.height - 2}; }
Box MissileBox(const ShotRecord &s) { return {s.x + 2, s.y + 2, s.x + s.width - 2, s.y + s.height - 2}; }

// At 0 energy or less the alien dies. True when it stays dead: the ship's loss or a
// beaming tractor alien brings it straight back, and then the remaining shots still count.
bool Dies(AlienRecord &a) {
    if (a.hitPoints > 0) return false;
    a.active = 0;
    AwardKill(a);
    return !a.active;
}

// The captor holding the ship falls to any one shot, which frees the ship.
void FreeCaptive(AlienRecord &a, ShotRecord &s, PlayerShip &ship) {
    if (a.type != Captor || !a.carriesShip) return;
    StartRescue(ship);
    a.hitPoints = 0;
    s.active = 0;
}

// Needles and beams burn for every frame they rest on the alien; a beam is spent on
// the tractor alien. False when the alien is dead.
template <int N>
bool Burn(AlienRecord &a, const Box &body, ShotRecord (&pool)[N], bool beams, PlayerShip &ship) {
    for (ShotRecord &s : pool) {
        if (!s.active || !BoxesOverlap(ShotBox(s), body)) continue;
        if (beams && a.type == Captor) s.active = 0;
        a.hitPoints -= s.damage;
        Debris(a.x + a.width / 2, a.y + a.height / 2, 5, 2);
        FreeCaptive(a, s, ship);
        if (Dies(a)) return false;
    }
    return true;
}

template <int N>
void ShootDown(ProjectileRecord &p, const Box &box, ShotRecord (&pool)[N]) {
    for (ShotRecord &s : pool) {
        if (!s.active || !BoxesOverlap(ShotBox(s), box)) continue;
        s.active = 0;
        Debris(p.x + 8, p.y + 10, 15, 6);
        p.life = 0;
        PlaySound(SoundOeuf);
    }
}

}  // namespace

bool BoxesOverlap(const Box &a, const Box &b) {
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}
Box ShipBody(const PlayerShip &ship) { return {ship.x + 10, ship.y + 10, ship.x + 36, ship.y + 60}; }
Box TwinBody(const PlayerShip &ship) { return {ship.x + 53, ship.y + 10, ship.x + 78, ship.y + 60}; }

// The final boss still materialising: nothing touches it yet.
bool Untouchable(const AlienRecord &a) { return a.type == Colossus && a.charge < 1; }

void CollideAlien(AlienRecord &a) {
    PlayerShip *ship = game.player;
    if (!ship || !a.active || Untouchable(a)) return;
    Box body = AlienBox(a);

    // The tractor alien is never rammed; an alien fading in is not solid yet.
    if (ship->power > 0 && a.charge >= 0.6f && a.type != Captor) {
        if (BoxesOverlap(ShipBody(*ship), body)) {
            a.hitPoints -= 1;
            Dies(a);
            ship->power -= ship->shield > 0 ? kShieldedCost : kContactCost;
            if (ship->power < 0) ship->power = 0;
            TraceGame("hit kind=0 power=%g", ship->power);
        } else if (ship->twinDocked && BoxesOverlap(TwinBody(*ship), body)) {
            a.hitPoints -= 1;
            Dies(a);
            LoseTwin();
        }
        if (!a.active) return;  // a dead alien stops no shots
    }

    if (!Burn(a, body, ship->needles, false, *ship)) return;
    if (!Burn(a, body, ship->beams, true, *ship)) return;
    for (ShotRecord &s : ship->missiles) {
        if (!s.active || !BoxesOverlap(MissileBox(s), body)) continue;
        FreeCaptive(a, s, *ship);
        s.active = 0;
        PlaySound(SoundFireballHit);
        Debris(s.x + 6, s.y - 2, 10, 11);
        a.hitPoints -= s.damage;
        if (Dies(a)) return;
    }
    for (ShotRecord &s : ship->mainShots) {
        if (!s.active || !BoxesOverlap(ShotBox(s), body)) continue;
        s.hitsLeft -= 1;  // a wave has 100 of these, one per frame of contact
        if (s.hitsLeft <= 0) s.active = 0;
        FreeCaptive(a, s, *ship);
        a.hitPoints -= s.damage;
        if (a.hitPoints > 0) {
            if (s.cellX1 == kWaveCellX)
                Debris(s.x + 8, s.y + 8, 5, 4);
            else
                Debris(s.x, s.y, 3, 3);
            PlaySound(SoundSimpleAlienHit);
        }
        if (Dies(a)) return;
    }
}

void ShootProjectile(ProjectileRecord &p) {
    PlayerShip *ship = game.player;
    if (!ship || p.life <= 0) return;
    // Every shot that meets it is spent, even after the first has destroyed it.
    Box box = {p.x + 2, p.y + 2, p.x + 12, p.y + 16};
    ShootDown(p, box, ship->needles);
    ShootDown(p, box, ship->beams);
    ShootDown(p, box, ship->missiles);
    ShootDown(p, box, ship->mainShots);
}

void AwardKill(AlienRecord &a) {
    PlayerShip *ship = game.player;
    if (!ship) return;
    if (ship->power <= 0) {
        // Nothing dies while the ship is lost: the alien is back, whole.
        a.active = 1;
        a.hitPoints = a.maxHitPoints;
        return;
    }
    const RewardRow &row = RewardFor(a.type);
    ship->power += row.power;
    if (a.type == Captor && a.beamLock) {
        // Beaming, the tractor alien shrugs off what would kill it, yet still pays.
        a.active = 1;
        a.hitPoints += 0.1f;
        return;
    }
    ship->score = SaturateToInt(int64_t{ship->score} + row.score);
    for (int i = 0; i < row.sounds.count; i++) PlaySound(row.sounds.ids[i]);
    if (a.type == Ghost) ship->tintRate = 0.01f;  // its red tint of the backdrop fades back

    if (EffectsManager *fx = game.effects) {
        switch (a.type) {
        case Carrier:
            fx->DropBonus(a);
            break;
        case Sweeper:
        case Faller:
            // A parting salvo straight down and to both sides.
            fx->SpawnProjectile(a.x + 30, a.y + 30, 0, 3.5f, Blast);
            fx->SpawnProjectile(a.x + 30, a.y + 30, 1.5f, 3.5f, Blast);
            fx->SpawnProjectile(a.x + 30, a.y + 30, -1.5f, 3.5f, Blast);
            break;
        default:
            break;
        }
        SpawnPattern(*fx, a, row.debris);
    }

    game.killCount += 1;
    TraceGame("kill type=%d score=%d power=%g", a.type, ship->score, ship->power);
}
