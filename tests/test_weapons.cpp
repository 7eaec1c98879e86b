// What the ship fires, on the headless back end with the built content pack: the
// fire patterns with the twin's copies, the shot allowance, missiles, beams at the
// nose, the lightning arcs of max-power mode and their hums, and how it all looks.
#include "effects/effects.h"
#include "game.h"
#include "game_fixture.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "sound.h"
#include "util.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The ship of the game fixture, placed mid-screen with room above it for the shots.
class WeaponsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ship->x = 300;
        ship->y = 400;
    }
    static void Save(const char *name) { HeadlessSaveFramePng(LookPath(name).c_str()); }
    static int Live(const ShotRecord *pool, int size) {
        int n = 0;
        for (int i = 0; i < size; i++) n += pool[i].active;
        return n;
    }
    // An alien of the one loaded layer for the arcs to find.
    static AlienRecord &Alien(int slot, float x, float y, float hitPoints) {
        game.levelStore.layerCount = 1;
        AlienRecord &a = game.levelStore.layers[0].aliens[slot];
        a = AlienRecord{};
        a.type = 3;
        a.active = 1;
        a.pathPos = 1;
        a.x = x;
        a.y = y;
        a.width = 40;
        a.height = 40;
        a.hitPoints = hitPoints;
        return a;
    }
};

struct Expected {
    float dx, dy, vx, vy;  // from the ship
};

TEST_F(WeaponsTest, FirePatternsWithTheTwinsCopiesInOrder) {
    struct Case {
        const char *name;
        uint8_t weapon, level, twin;
        float width, hitsLeft;
        std::vector<Expected> shots;
    };
    const Case cases[] = {
        {"pellets", 0, 0, 0, 6, 1, {{13, 5, 0, -6}, {27, 5, 0, -6}}},
        {"pellets level 2",
         0,
         2,
         0,
         6,
         1,
         {{13, 5, 0, -6}, {27, 5, 0, -6}, {2, 26, -1, -6}, {38, 26, 1, -6}, {2, 26, -2, -6}, {38, 26, 2, -6}}},
        {"bolts level 1 with the twin",
         1,
         1,
         1,
         8,
         2,
         {{13, 5, 0, -6},
          {27, 5, 0, -6},
          {54, 5, 0, -6},
          {68, 5, 0, -6},
          {2, 26, -1, -6},
          {38, 26, 1, -6},
          {43, 26, -1, -6},
          {79, 26, 1, -6}}},
        {"waves with the twin", 3, 2, 1, 31, 100, {{10, -5, 0, -8}, {51, -5, 0, -8}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ship->ClearShots();
        ship->weapon = c.weapon;
        ship->weaponLevel = c.level;
        ship->twinDocked = c.twin;
        ship->shipCount = c.twin ? 2 : 1;
        ship->maxShots = 20;
        ship->shotCount = 1;
        ship->FireWeapon();
        ASSERT_EQ(Live(ship->mainShots, kMainShotCount), static_cast<int>(c.shots.size()));
        EXPECT_EQ(ship->shotCount, 1 + static_cast<int>(c.shots.size()));
        for (size_t i = 0; i < c.shots.size(); i++) {
            const ShotRecord &s = ship->mainShots[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(s.x, 300 + c.shots[i].dx);
            EXPECT_EQ(s.y, 400 + c.shots[i].dy);
            EXPECT_EQ(s.vx, c.shots[i].vx);
            EXPECT_EQ(s.vy, c.shots[i].vy);
            EXPECT_EQ(s.width, c.width);
            EXPECT_EQ(s.hitsLeft, c.hitsLeft);
        }
    }
    ship->maxPowerMode = 1;  // no normal fire in max-power mode
    ship->ClearShots();
    ship->FireWeapon();
    EXPECT_EQ(Live(ship->mainShots, kMainShotCount), 0);
}

TEST_F(WeaponsTest, AllowanceCutsShotsButTheSoundPlaysWhenOnlyThePoolIsFull) {
    struct Case {
        const char *name;
        int maxShots, live;
        uint8_t twin;
        int made;
        bool sound;
    };
    const Case cases[] = {
        {"empty", 4, 0, 0, 2, true},
        {"three live: one more", 4, 3, 0, 1, true},
        {"four live: refused", 4, 4, 0, 0, false},
        {"twin doubles it", 4, 6, 1, 2, true},
        {"pool full", 100, kMainShotCount, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ship->ClearShots();
        ship->weapon = 0;
        ship->weaponLevel = 0;
        ship->maxShots = c.maxShots;
        ship->twinDocked = c.twin;
        ship->shipCount = c.twin ? 2 : 1;
        for (int i = 0; i < c.live; i++) {
            ShotRecord &s = ship->mainShots[i];
            s = ShotRecord{};
            s.active = 1;
            s.x = 10.0f * static_cast<float>(i % 70);
            s.y = 300;
            s.height = 10;
        }
        ship->UpdateShots();  // counts the live ones
        ASSERT_EQ(ship->shotCount, 1 + c.live);
        StopSound(SoundShot);
        ship->FireWeapon();
        EXPECT_EQ(Live(ship->mainShots, kMainShotCount) - c.live, c.made);
        EXPECT_EQ(IsSoundPlaying(SoundShot), c.sound);
    }
}

TEST_F(WeaponsTest, MissilesDropThenClimbToTheirTargetSpeed) {
    ship->weapon = 2;
    ship->weaponLevel = 2;
    ship->maxShots = 6;
    ship->shotCount = 1;
    ship->FireWeapon();
    EXPECT_EQ(ship->shotCount, 1);  // missiles are not counted
    EXPECT_EQ(ship->missileVoice, 1);
    EXPECT_TRUE(IsSoundPlaying(SoundFireball2));
    ASSERT_EQ(Live(ship->missiles, kMissileCount), 3);
    struct Case {
        int slot;
        float x, y, vy, targetVy;
    };
    const Case cases[] = {{0, 315, 395, 1.5f, -8.5f}, {1, 300, 420, 2, -7}, {2, 330, 420, 2, -7}};
    for (const Case &c : cases) {
        EXPECT_EQ(ship->missiles[c.slot].x, c.x);
        EXPECT_EQ(ship->missiles[c.slot].y, c.y);
        EXPECT_EQ(ship->missiles[c.slot].vy, c.vy);
        EXPECT_EQ(ship->missiles[c.slot].targetVy, c.targetVy);
    }
    float lowest = ship->missiles[0].y;
    for (int frame = 1; frame <= 60; frame++) {
        float vyBefore = ship->missiles[0].vy;
        ship->UpdateShots();
        const ShotRecord &m = ship->missiles[0];
        ASSERT_TRUE(m.active) << frame;
        // 0.2 a frame until the last step lands on the target speed.
        float expected = vyBefore - 0.2f <= -8.5f ? -8.5f : vyBefore - 0.2f;
        if (vyBefore != -8.5f) {
            EXPECT_EQ(m.vy, expected) << frame;
        }
        lowest = std::max(lowest, m.y);
    }
    EXPECT_GT(lowest, 395 + 4.0f);  // it sank first
    EXPECT_EQ(ship->missiles[0].vy, -8.5f);
    EXPECT_EQ(ship->missiles[1].vy, -7.0f);
}

TEST_F(WeaponsTest, BeamsAreCutAtTheNoseUntilTheirWholeLengthHasPassed) {
    ship->weapon = 4;
    ship->weaponLevel = 0;
    ship->FireWeapon();
    ASSERT_EQ(Live(ship->beams, kBeamCount), 2);
    EXPECT_TRUE(IsSoundPlaying(SoundLaser));
    int detachedAt = -1;
    for (int frame = 1; frame <= 30 && detachedAt < 0; frame++) {
        // The ship slides right: attached beams stay on its nose.
        ship->vx = 2;
        ship->x += 2;
        if (frame == 5) {
            ship->FireWeapon();  // two beams still at the nose: no more
            EXPECT_EQ(Live(ship->beams, kBeamCount), 2);
        }
        ClearScreen();
        ship->UpdateShots();
        ShownFrame f = Show();
        if (frame == 10) Save("beam_at_nose.png");
        const ShotRecord &b = ship->beams[0];
        EXPECT_EQ(b.y, 395 - 6.0f * frame);
        EXPECT_EQ(ship->beams[1].x - b.x, 13);
        if (b.attached) {
            EXPECT_EQ(b.x, ship->x + 11);
        }
        // Light down the beam's middle ends at the nose, 10 below the ship's top.
        int centre = static_cast<int>(b.x) + 5, lastLit = -1;
        for (int y = 0; y < 600; y++)
            if ((f.At(centre, y) & 0xff) > 60) lastLit = y;
        EXPECT_EQ(lastLit, 409) << frame;
        if (!b.attached) detachedAt = frame;
    }
    EXPECT_EQ(detachedAt, 26);  // 166 - 6k no longer reaches below the nose at 410

    // Detached, it keeps the sideways speed it last took from the ship.
    float beamX = ship->beams[0].x;
    ship->vx = 0;
    for (int i = 0; i < 3; i++) ship->UpdateShots();
    EXPECT_EQ(ship->beams[0].x, beamX + 6);
    ship->FireWeapon();
    EXPECT_EQ(Live(ship->beams, kBeamCount), 4);
    ship->FireWeapon();  // no slot free
    EXPECT_EQ(Live(ship->beams, kBeamCount), 4);
}

TEST_F(WeaponsTest, BeamsWithTheTwinGiveWayToAlternatingNeedles) {
    ship->weapon = 4;
    ship->twinDocked = 1;
    ship->shipCount = 2;
    ship->maxShots = 10;
    ship->shotCount = 1;
    struct Case {
        uint8_t level;
        std::vector<Expected> needles;  // in slot order after the trigger
    };
    const Case cases[] = {
        {0, {{52, -5, 0, -6}, {65, -5, 0, -6}}},  // the twin's turn first
        {0, {{11, -5, 0, -4}, {24, -5, 0, -4}}},
        {2, {{52, -5, 0, -6}, {65, -5, 0, -6}, {5, 0, 0, -5}, {33, 0, 0, -5}, {46, 0, 0, -5}, {74, 0, 0, -5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.needles.size());
        ship->ClearShots();
        ship->weaponLevel = c.level;
        ship->FireWeapon();
        EXPECT_EQ(Live(ship->beams, kBeamCount), 0);
        ASSERT_EQ(Live(ship->needles, kNeedleCount), static_cast<int>(c.needles.size()));
        for (size_t i = 0; i < c.needles.size(); i++) {
            const ShotRecord &n = ship->needles[i];
            EXPECT_EQ(n.x, 300 + c.needles[i].dx) << i;
            EXPECT_EQ(n.y, 400 + c.needles[i].dy) << i;
            EXPECT_EQ(n.vy, c.needles[i].vy) << i;
            EXPECT_EQ(n.width, 7);
            EXPECT_EQ(n.damage, 0.25f);
        }
    }
}

TEST_F(WeaponsTest, ArcsReachTheirTargetHitItAndRetractWithoutFire) {
    // Every arc steps at its own fractional speed.
    int distinct = 0;
    for (int i = 0; i < kArcCount; i++) {
        EXPECT_GE(ship->arcs[i].angleStep, 0.002);
        EXPECT_LE(ship->arcs[i].angleStep, 0.151);
        distinct += ship->arcs[i].angleStep != ship->arcs[0].angleStep;
        EXPECT_EQ(ship->arcs[i].active, 1);
    }
    EXPECT_GT(distinct, 0);

    AlienRecord &target = Alien(0, 300, 100, 1000);
    ship->maxPowerMode = 1;
    ship->UpdateArcs(true);  // no target yet: each arc picks one
    for (int i = 0; i < 5; i++) EXPECT_EQ(ship->arcs[i].target, &target);
    EXPECT_EQ(ship->arcs[5].target, nullptr);  // the twin's arcs wait for the twin
    EXPECT_EQ(target.targeted, 1);
    for (int frame = 1; frame <= 19; frame++) {
        ship->UpdateArcs(true);
        EXPECT_NEAR(ship->arcs[0].progress, 0.05 * frame, 1e-9);
    }
    EXPECT_EQ(game.sounds[SoundOctopus]->Volume(), 20);
    ship->UpdateArcs(true);  // full length: the first hits
    EXPECT_EQ(ship->arcs[0].progress, 1);
    EXPECT_NEAR(target.hitPoints, 1000 - 5 * 0.1f, 1e-3);
    int sparks = 0;
    for (const DebrisRecord &d : game.effects->debris)
        if (d.life > 0 && d.kind == 11 && d.x == 320 && d.y == 120) sparks++;
    EXPECT_EQ(sparks, 5);

    // Released: back at 0.05 a frame, unmarked, then aimed afresh from the ship.
    ship->x = 200;
    ship->y = 420;
    for (int frame = 1; frame <= 19; frame++) {
        ship->UpdateArcs(false);
        EXPECT_NEAR(ship->arcs[0].progress, 1 - 0.05 * frame, 1e-9);
        EXPECT_EQ(target.targeted, 0);
    }
    ship->UpdateArcs(false);
    for (int i = 0; i < 5; i++) {
        const ArcRecord &arc = ship->arcs[i];
        EXPECT_EQ(arc.progress, 0);
        EXPECT_EQ(arc.endX, 210);
        EXPECT_EQ(arc.endY, 430);
        EXPECT_GE(arc.wanderX, 5);
        EXPECT_LT(arc.wanderX, 630);
        EXPECT_GE(arc.wanderY, 5);
        EXPECT_LT(arc.wanderY, 460);
        EXPECT_EQ(arc.target, &target);
    }
    EXPECT_EQ(target.targeted, 1);

    // A target that leaves the screen: the arc keeps its last end and lets go.
    for (int frame = 0; frame < 10; frame++) ship->UpdateArcs(true);
    target.x = 900;
    ship->UpdateArcs(true);
    EXPECT_EQ(ship->arcs[0].endX, 900);
    EXPECT_EQ(ship->arcs[0].endY, 100);
    EXPECT_EQ(ship->arcs[0].target, nullptr);
    EXPECT_EQ(target.targeted, 0);
    double progress = ship->arcs[0].progress;
    ship->UpdateArcs(true);
    EXPECT_NEAR(ship->arcs[0].progress, progress - 0.05, 1e-9);
}

TEST_F(WeaponsTest, ArcsKillAndThePumpStaysSilentFarBelowZero) {
    ship->maxPowerMode = 1;
    ship->pumpVolume = 0;
    for (int frame = 0; frame < 100; frame++) ship->UpdateArcs(true);  // nothing to hook
    EXPECT_EQ(ship->pumpVolume, -200);
    EXPECT_EQ(game.sounds[SoundPump]->Volume(), 0);
    EXPECT_EQ(game.sounds[SoundOctopus]->Volume(), 50);

    AlienRecord &target = Alien(0, 500, 200, 0.35f);
    int frames = 0;
    while (target.active && frames < 100) {
        ship->UpdateArcs(true);
        frames++;
    }
    EXPECT_FALSE(target.active);
    EXPECT_EQ(frames, 21);  // one to aim, 20 to reach it; four of the five hits of that frame finish it
    for (int i = 0; i < 5; i++) EXPECT_EQ(ship->arcs[i].target, nullptr);  // let go after drawing
    EXPECT_LT(ship->pumpVolume, 0);
    EXPECT_EQ(game.sounds[SoundPump]->Volume(), 0);

    for (int frame = 0; frame < 60; frame++) ship->UpdateArcs(false);
    EXPECT_EQ(ship->arcHumVolume, -1);
    EXPECT_EQ(game.sounds[SoundOctopus]->Volume(), 0);
}

// The final boss fading to a ghost calls in its escort. At full power the arcs let
// the ghost go and never pick it: the escort dies, the ghost only once its charge is back.
TEST_F(WeaponsTest, ArcsLetTheGhostGoAndKillItsEscortFirst) {
    ship->maxPowerMode = 1;
    AlienRecord &boss = Alien(0, 300, 50, 1300);
    boss.type = 22;
    boss.width = 200;
    boss.height = 190;
    boss.charge = 1;
    for (int frame = 0; frame < 25; frame++) ship->UpdateArcs(true);
    EXPECT_LT(boss.hitPoints, 1300);  // still solid: the arcs wear it down
    for (int i = 0; i < 5; i++) ASSERT_EQ(ship->arcs[i].target, &boss);

    boss.charge = 0.05f;  // the ghost
    float ghostHp = boss.hitPoints;
    AlienRecord &escort = Alien(1, 100, 300, 3);
    escort.type = 8;
    escort.width = escort.height = 120;
    ship->UpdateArcs(true);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(ship->arcs[i].target, nullptr);
        EXPECT_EQ(ship->arcs[i].endX, 390);  // they draw back from where they held it
        EXPECT_EQ(ship->arcs[i].endY, 135);
    }
    EXPECT_EQ(boss.targeted, 0);
    int frames = 0;
    while (escort.active && frames < 200) {
        ship->UpdateArcs(true);
        for (int i = 0; i < 5; i++) ASSERT_NE(ship->arcs[i].target, &boss) << "frame " << frames;
        frames++;
    }
    EXPECT_FALSE(escort.active);
    for (int frame = 0; frame < 100; frame++) ship->UpdateArcs(true);  // nothing else to hook
    EXPECT_EQ(boss.hitPoints, ghostHp);

    boss.charge = 1;  // back, once the escort is gone
    for (int frame = 0; frame < 50; frame++) ship->UpdateArcs(true);
    EXPECT_LT(boss.hitPoints, ghostHp);
}

// Pictures to look at: the ship on black firing each weapon with its shield up,
// and in max-power mode with arcs on three stand-in aliens.
TEST_F(WeaponsTest, LookFiringEachWeaponWithTheShield) {
    struct Case {
        const char *png;
        float power;
        int weapon;
    };
    const Case cases[] = {
        {"look_weapon0.png", 25, 0}, {"look_weapon1.png", 36, 1}, {"look_weapon2.png", 80, 2},
        {"look_weapon3.png", 47, 3}, {"look_weapon4.png", 60, 4}, {"look_maxpower.png", 100, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.png);
        ship->ResetShip(1);
        ship->lastMouseX = ship->lastMouseY = -1;
        ship->power = c.power;
        ship->autofire = 1;
        game.levelStore.layerCount = 0;
        if (c.weapon == 5) {
            Alien(0, 150, 120, 1000);
            Alien(1, 380, 60, 1000);
            Alien(2, 600, 150, 1000);
        }
        HeadlessSetMouse(380, 430);
        Key("SPACE", true);
        Key("X", true);
        ship->CheckShip();  // the weapon of that power from the first trigger on
        ShownFrame f;
        for (int frame = 0; frame < 40; frame++) {
            ClearScreen();
            ship->UpdateControls();
            ship->DrawShip();
            for (int a = 0; a < (c.weapon == 5 ? 3 : 0); a++) {
                const AlienRecord &alien = game.levelStore.layers[0].aliens[a];
                Picture::DrawRect(alien.x, alien.y, alien.x + alien.width, alien.y + alien.height, 0.4f, 0.1f, 0.1f, 1);
            }
            ship->UpdateShots();
            ship->UpdateArcs(ship->maxPowerMode ? FireHeld() : false);
            ship->CheckShip();
            f = Show();
        }
        Save(c.png);
        Key("SPACE", false);
        Key("X", false);
        EXPECT_EQ(ship->weapon, c.weapon);
        EXPECT_EQ(ship->shield, 1);
        // Shots (or arcs) light the space above the ship; the shield lights its sides.
        int above = 0, sides = 0;
        for (int y = 0; y < 420; y++)
            for (int x = 0; x < 800; x++) above += (f.At(x, y) & 0xffffff) != 0;
        for (int y = 440; y < 490; y++) sides += (f.At(372, y) != 0) + (f.At(433, y) != 0);
        EXPECT_GT(above, 400);
        EXPECT_GT(sides, 10);
    }
}

}  // namespace
