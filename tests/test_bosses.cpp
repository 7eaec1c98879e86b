// The bosses on the headless back end with the built content pack: the phase each
// boss takes by its hit points, the spinning boss's cadence and fountain, the
// sweeper's cannons, the lasers' damage, the final boss's entry, bounces and ghost,
// the falling boss's spin, the ring shot, and how they all look.
#include "effects/effects.h"
#include "enemies/aliens.h"
#include "enemies/bosses.h"
#include "enemies/world.h"
#include "game.h"
#include "game_fixture.h"
#include "levels/kamikaze.h"
#include "levels/sprites.h"
#include "player/hits.h"
#include "player/ship.h"
#include "services/soundbank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared ground for the boss tests. Each starts with the ship at the same place with 50 power and
// a cleared log, drives a hand-made AlienRecord frame by frame, and then reads back the record,
// the live projectiles and the traced phases.
class BossesTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ship->x = 400;
        ship->y = 500;
        ship->power = 50;
        // A fixed seed makes anything drawn from rand() repeat from run to run. The tests still
        // check random results by range, not by exact value.
        std::srand(5);
        // A phase is traced when it changes, not on every frame. Without forgetting the last one,
        // a boss that starts in the same phase as the boss before it would leave no line to check.
        ForgetBossPhases();
        HeadlessClearLog();
    }

    // A boss of the content pack's size, in its special step where it stands.
    static AlienRecord Boss(int type, float x, float y, float hitPoints) {
        AlienRecord a = {};
        a.type = type;
        a.active = 1;
        a.free = 1;
        a.state = Special;
        // Position, anchor and target all agree, so the boss has no journey pending and any move
        // seen in a test comes from its own step.
        a.x = a.anchorX = a.targetX = x;
        a.y = a.anchorY = a.targetY = y;
        a.pathPos = 99999;
        a.angle = a.drawAngle = 180;
        a.charge = 1;
        a.cycle = 1;
        a.hitPoints = a.maxHitPoints = hitPoints;
        struct Size {
            int type;
            float w, h;
        } static const sizes[] = {{8, 120, 120}, {9, 108, 129}, {16, 58, 62}, {22, 200, 190}, {25, 160, 160}};
        // A type that is not in the table keeps the zero width and height from the initializer, so
        // add a row here before using Boss() for another type.
        for (const Size &s : sizes)
            if (s.type == type) {
                a.width = s.w;
                a.height = s.h;
            }
        return a;
    }
    // The phases traced for one boss type, in order.
    static std::vector<int> Phases(int type) {
        std::vector<int> phases;
        // Each traced line has to begin with this prefix, because the loop cuts off exactly that
        // many characters and parses the rest: "boss type=8 phase=1" gives 1.
        std::string prefix = "boss type=" + std::to_string(type) + " phase=";
        for (const std::string &line : Traced(prefix)) phases.push_back(std::stoi(line.substr(prefix.size())));
        return phases;
    }
    // Spent projectiles stay in the array with no life left, so the kind alone would count old
    // shots too. Each comparison adds 0 or 1.
    static int Live(int kind) {
        int n = 0;
        for (const ProjectileRecord &p : game.effects->projectiles) n += p.life > 0 && p.kind == kind;
        return n;
    }
    // Replaces one dive path with identical points. The old table is freed before its pointer is
    // overwritten, and the new array then belongs to the table. The path count only grows here, so
    // using a low index does not hide paths already present.
    static void UsePath(int index, int points) {
        PathTable &table = game.kamikazePaths[index].path;
        FreePathTable(&table);
        table.points = new PathPoint[points];
        for (int j = 0; j < points; j++) table.points[j] = {0, 0, 180};
        table.count = points;
        if (game.kamikazePathCount < index + 1) game.kamikazePathCount = index + 1;
    }
};

TEST_F(BossesTest, TheSpinningBossSpiralsOrThrowsAFountainByItsHitPoints) {
    struct Case {
        float hitPoints;
        int16_t difficulty;
        float width;
        int spinFrames;
        int shots;
        int kind;
    } cases[] = {
        {800, 2, 120, 91, 30, 5},                              // every third frame
        {800, 3, 120, 91, 30, 5},  {800, 1, 120, 91, 22, 5},   // every fourth on the easy setting
        {301, 2, 120, 91, 30, 5},  {300, 2, 120, 181, 60, 5},  // badly hurt: two and a half turns
        {600, 2, 120, 91, 30, 5},  {599, 2, 120, 91, 30, 10},  // the fountain, between 401 and 599
        {401, 2, 120, 91, 30, 10}, {400, 2, 120, 91, 30, 5},
        {800, 2, 800, 91, 30, 5},  // no room left for a new place: x 0, and no crash
    };
    for (const Case &c : cases) {
        game.effects->ResetEffects();
        game.bossShotTimer = 0;
        game.preferences.difficulty = c.difficulty;
        ForgetBossPhases();
        HeadlessClearLog();
        AlienRecord a = Boss(8, 300, 100, c.hitPoints);
        a.width = c.width;
        int frames = 0;
        while (frames < 1000) {
            UpdateSpecial(a);
            if (a.state != Special) break;
            frames++;
        }
        EXPECT_EQ(frames, c.spinFrames) << c.hitPoints;
        EXPECT_EQ(Live(c.kind), c.shots) << c.hitPoints << " difficulty " << c.difficulty;
        EXPECT_EQ(LiveProjectiles(), c.shots) << c.hitPoints;
        for (const ProjectileRecord &p : game.effects->projectiles) {
            if (p.life <= 0) continue;
            // Every shot starts on the circle of 55 around the centre.
            EXPECT_NEAR(std::hypot(p.x - 360, p.y - 160), 55, 0.01) << c.hitPoints;
            if (c.kind == 5) {
                EXPECT_NEAR(p.vx, (p.x - 360) / 19, 1e-4);
                EXPECT_NEAR(p.vy, (p.y - 160) / 19, 1e-4);
            } else {
                EXPECT_NEAR(p.vx, (p.x - 360) / 30, 1e-4);
                EXPECT_TRUE(p.vy <= -2 && p.vy >= -6) << p.vy;  // thrown up, to fall back
            }
        }
        EXPECT_EQ(a.state, Arriving);
        EXPECT_EQ(a.angle, 180);
        EXPECT_EQ(a.anchorX, 300);
        EXPECT_GE(a.targetX, 0);
        EXPECT_LT(a.targetX, c.width < 800 ? 800 - c.width : 1);
        EXPECT_GE(a.targetY, 0);
        EXPECT_LT(a.targetY, 250);
        EXPECT_GE(a.diveTimer, 30);
        EXPECT_LT(a.diveTimer, 50);
        EXPECT_EQ(Phases(8), std::vector<int>{1});
    }
}

TEST_F(BossesTest, TheSweeperActsByItsHitPoints) {
    struct Case {
        float hitPoints;
        int sweepDir;
        float x, charge, angle;
        int phase;  // 1 sweep, 2 barrage, 3 cannons, 4 glide and eggs
    } cases[] = {
        {1200, -1, 300, 1, 180, 1}, {1200, 1, 300, 1, 180, 1},
        {800, -1, 300, 1, 180, 1},  {1200, -1, 50, 1, 180, 4},  // nowhere left to sweep to
        {1200, 1, 622, 1, 180, 4},  {1200, 0, 300, 1, 180, 4},
        {799, -1, 300, 1, 180, 4},  {601, 0, 300, 0, 180, 4},
        {599, 0, 300, 0, 180, 3},   {599, 0, 300, 0, 540, 3},  // turning back after its volley
        {401, 0, 300, 0, 180, 3},   {400, 0, 300, 0.5f, 180, 3},
        {400, 0, 300, 0, 180, 2},
    };
    for (const Case &c : cases) {
        ForgetBossPhases();
        HeadlessClearLog();
        AlienRecord a = Boss(9, c.x, 100, c.hitPoints);
        a.sweepDir = c.sweepDir;
        a.charge = c.charge;
        a.angle = c.angle;
        UpdateSpecial(a);
        EXPECT_EQ(Phases(9), std::vector<int>{c.phase}) << c.hitPoints << " at x " << c.x;
    }
}

TEST_F(BossesTest, TheSweeperBroughtBelow600InOneBlowGoesStraightToItsCannons) {
    AlienRecord a = Boss(9, 400, 100, 1200);
    a.sweepDir = -1;
    // Five steps of 7 to the left take x from 400 to 365, each leaving one piece of trail.
    for (int frame = 0; frame < 5; frame++) UpdateFreeAlien(a);
    EXPECT_EQ(a.x, 365);
    EXPECT_EQ(Live(13), 5);  // the trail
    EXPECT_EQ(Live(2), 1);   // one shot every fourth step
    int before = LiveProjectiles();

    // This drops from the sweep past the whole glide band, 600 to 799, in one blow. The next
    // update must act on the new value at once, without a last sweep step.
    a.hitPoints = 550;
    UpdateFreeAlien(a);
    EXPECT_EQ(LiveProjectiles(), before);  // no trail, no eggs
    EXPECT_EQ(a.x, 365);
    EXPECT_EQ(a.angle, 180);
    // The sweep ran with a charge of 1, so 0.015 shows that the cannons start again from nothing.
    // Counting on from 1 they would fire after about 27 frames instead of 94.
    EXPECT_FLOAT_EQ(a.charge, 0.015f);
    EXPECT_EQ(Phases(9), (std::vector<int>{1, 3}));

    // It charges, then both cannons fire one volley and it turns away.
    int frames = 1;
    // The second cannon sets the charge back to 0, which ends the loop. The count starts at 1
    // because the first charging frame has already run above.
    while (a.charge > 0 && frames < 200) {
        UpdateFreeAlien(a);
        frames++;
    }
    EXPECT_EQ(frames, 94);  // 1.4 / 0.015, and one more
    EXPECT_EQ(Live(12), 6);
    EXPECT_EQ(Live(8), 2);
    int fast = 0, slow = 0;
    for (const ProjectileRecord &p : game.effects->projectiles) {
        if (p.life <= 0 || p.kind != 12) continue;
        // The speed tells the cannons apart: the first fires its three blasts at 3.5 and the
        // second at 1.5, so three of each proves that both fired.
        fast += p.vy == 3.5f;
        slow += p.vy == 1.5f;
    }
    EXPECT_EQ(fast, 3);
    EXPECT_EQ(slow, 3);
    // 540 points the same way as 180 but leaves half a turn to run down to 360, where the angle
    // becomes 0.
    EXPECT_EQ(a.angle, 540);
    EXPECT_EQ(a.sweepDir, 1);
    EXPECT_EQ(a.state, Special);
    // Turned back to 360 it glides off, upside down, to its next place.
    for (int frame = 0; frame < 45 && a.state == Special; frame++) UpdateFreeAlien(a);
    EXPECT_EQ(a.state, Arriving);
    EXPECT_EQ(a.angle, 0);
}

// The limit is strict, so exactly 1.4 does nothing. The first cannon leaves the charge alone and
// the second clears it, so they have to be called in that order, or the first would find nothing
// to fire with.
TEST_F(BossesTest, ACannonFiresOnlyOnceItsChargeIsAbove1Point4) {
    struct Case {
        float charge;
        int which;
        int blasts, eggs;
        float vy;
        bool spent;  // the second cannon ends the charge
    } cases[] = {
        {1.4f, 0, 0, 0, 0, false},
        {1.4f, 1, 0, 0, 0, false},
        {1.41f, 0, 3, 1, 3.5f, false},
        {1.41f, 1, 3, 1, 1.5f, true},
    };
    for (const Case &c : cases) {
        game.effects->ResetEffects();
        AlienRecord a = Boss(9, 300, 100, 500);
        a.charge = c.charge;
        FireCannon(a, 335, 195, c.which);
        EXPECT_EQ(Live(12), c.blasts) << c.charge << " cannon " << c.which;
        EXPECT_EQ(Live(8), c.eggs);
        float vx[3] = {};
        int n = 0;
        for (const ProjectileRecord &p : game.effects->projectiles) {
            if (p.life <= 0 || p.kind != 12) continue;
            // The blast starts 8 left of and 15 above the point passed in: 335 - 8 is 327 and 195
            // - 15 is 180.
            EXPECT_EQ(p.x, 327);
            EXPECT_EQ(p.y, 180);
            EXPECT_EQ(p.vy, c.vy);
            vx[n++] = p.vx;
        }
        if (c.blasts) {
            // The two side blasts must mirror each other for the sum to be zero, whichever order
            // they lie in the array.
            EXPECT_EQ(vx[0] + vx[1] + vx[2], 0);  // straight, left and right
        }
        EXPECT_EQ(a.charge == 0, c.spent);
        EXPECT_EQ(a.angle, c.spent ? 540 : 180);
    }
}

TEST_F(BossesTest, LasersBurnTheShipPerFrameAndTakeTheTwin) {
    // The ship at (400, 500): its box is 410..436 across, the twin's 453..478.
    struct Case {
        const char *what;
        bool twinLasers;
        float x;  // the column's left edge, or the final boss's x
        float shield;
        uint8_t twin;
        float power;  // before, 50 unless stated
        float after;
        bool twinLost;
    } cases[] = {
        {"column, bare", false, 400, 0, 0, 50, 49, false},
        {"column, shielded", false, 400, 5, 0, 50, 49.9f, false},
        {"column, nearly empty", false, 400, 0, 0, 0.5f, 0, false},
        {"column, edge to edge", false, 436, 0, 0, 50, 49, false},
        {"column beside", false, 300, 0, 1, 50, 50, false},
        {"column over the twin", false, 460, 0, 1, 50, 50, true},
        {"column over both", false, 430, 0, 1, 50, 49, true},
        {"lasers, bare", true, 370, 0, 0, 50, 49.9f, false},
        {"lasers, shielded", true, 370, 5, 0, 50, 49.9f, false},
        {"lasers over the twin", true, 306, 0, 1, 50, 50, true},
        {"lasers between", true, 290, 0, 1, 50, 50, false},
    };
    for (const Case &c : cases) {
        game.effects->ResetEffects();
        ship->shield = c.shield;
        ship->power = c.power;
        ship->twinDocked = c.twin;
        ship->shipCount = c.twin ? 2 : 1;
        if (c.twinLasers)
            TwinLasers(Boss(22, c.x, 200, 2500));
        else
            LaserColumn(c.x, 250);
        EXPECT_FLOAT_EQ(ship->power, c.after) << c.what;
        EXPECT_EQ(ship->twinDocked == 0, c.twin == 0 || c.twinLost) << c.what;
        if (!c.twinLost) {
            int hurt = c.after < c.power ? 6 : 0;
            EXPECT_EQ(LiveDebris(3), hurt) << c.what;
            EXPECT_EQ(LiveDebris(0), hurt) << c.what;
        }
    }
    // Beams that end above the ship miss it.
    ship->twinDocked = 0;
    ship->power = 50;
    TwinLasers(Boss(22, 370, 380, 2500));
    EXPECT_EQ(ship->power, 50);
}

TEST_F(BossesTest, TheLaserDiverTurnsDownChargesThenFiresRisingAndSinking) {
    AlienRecord a = Boss(16, 380, 300, 15);
    a.angle = 170;
    int turning = 0, charging = 0, firing = 0;
    float highest = a.y;
    for (int frame = 0; frame < 1000 && a.state == Special; frame++) {
        // Used as a marker: charging and firing set the hum again and turning does not, so a value
        // still 0 after the update means the boss was turning.
        game.LaserHum = 0;
        // Power is refilled each frame so that some 400 frames of fire cannot empty it. The loss
        // seen below then belongs to this frame alone.
        float power = ship->power = 50;
        UpdateSpecial(a);
        if (a.state != Special) break;
        if (game.LaserHum == 0) {
            turning++;
            continue;
        }
        EXPECT_EQ(a.angle, 180);
        if (charging == 0 && firing == 0) {
            // Boss() starts the charge at 1, so 0.005 is the first step after a reset and not a
            // value carried over.
            EXPECT_EQ(a.charge, 0.005f);  // the turn's end started it from nothing
        }
        if (a.charge > 1) {
            firing++;
            EXPECT_LT(ship->power, power);
        } else {
            charging++;
            EXPECT_EQ(ship->power, power);
        }
        // y grows downwards, so the highest point is the smallest y.
        if (a.y < highest) highest = a.y;
    }
    EXPECT_EQ(turning, 10);
    // 200 steps of 0.005 reach 1 and one more passes it. The tolerance of a frame allows for
    // rounding in the repeated float additions.
    EXPECT_NEAR(charging, 201, 1);
    EXPECT_NEAR(firing, 400, 1);
    EXPECT_NEAR(highest, 200, 3);
    EXPECT_NEAR(a.y, 325, 3);
    EXPECT_EQ(a.state, Arriving);
    EXPECT_EQ(a.charge, 0);
    EXPECT_EQ(Phases(16), (std::vector<int>{1, 2, 3}));
}

// Until it reaches y 20 the boss gets its full 2500 hit points back in every update, and no phase
// is traced. Arrival stops the fall, starts the sweep at speed 4 and brings the tint back up.
TEST_F(BossesTest, TheFinalBossCannotBeWornDownWhileItEnters) {
    AlienRecord a = Boss(22, 300, -300, 2500);
    a.speedY = 0.5f;
    a.bossStep = 1000;
    ship->tint = 1;
    int frames = 0;
    while (a.y < 20 && frames < 1000) {
        // Far more damage than the boss could survive, 640 blows of 100, so the entry can only be
        // completed if each update restores it.
        a.hitPoints -= 100;
        UpdateSpecial(a);
        frames++;
        if (frames == 1) {
            EXPECT_EQ(ship->tintRate, -0.01f);  // the alarm
            EXPECT_TRUE(IsSoundPlaying(SoundElephant));
        }
        if (a.y < 20) {
            // Stops at the first failure, since one broken rule would otherwise be reported in
            // hundreds of frames.
            ASSERT_EQ(a.hitPoints, 2500) << frames;
            EXPECT_TRUE(Phases(22).empty());
        }
    }
    // From -300 to 20 is 320, at 0.5 a frame.
    EXPECT_EQ(frames, 640);
    EXPECT_EQ(a.y, 20);
    EXPECT_EQ(a.speedX, 4);
    EXPECT_EQ(a.speedY, 0);
    EXPECT_EQ(ship->tintRate, 0.02f);
    EXPECT_EQ(Phases(22), std::vector<int>{1000});
    // From now on the blows count.
    a.hitPoints -= 100;
    UpdateSpecial(a);
    EXPECT_EQ(a.hitPoints, 2400);
    EXPECT_EQ(a.x, 304);
    EXPECT_EQ(Phases(22), std::vector<int>{1000});
}

// One update per case, with hit points or position just on either side of what ends the step. The
// limits are strict: 1700 keeps sweeping and 1699 moves on, and the same holds at 1400 and 500.
// Other steps end by height, such as y 199 plus a speed of 1 reaching 200.
TEST_F(BossesTest, TheFinalBossMovesOnByItsHitPoints) {
    struct Case {
        const char *what;
        int step;
        float hitPoints, x, y, speedX, speedY;
        int next;
        int state;
    } cases[] = {
        {"sweeping left, hurt", 1000, 1699, 300, 20, -4, 0, 900, Special},
        {"sweeping left", 1000, 1700, 300, 20, -4, 0, 1000, Special},
        {"sweeping right, hurt", 1000, 1699, 300, 20, 4, 0, 900, Special},
        {"lasers off the bottom, hurt", 900, 1399, 300, 598, 0, 5, 800, Arriving},
        {"lasers off the bottom", 900, 1400, 300, 598, 0, 5, 900, Arriving},
        {"second lasers off the bottom", 300, 100, 300, 598, 0, 5, 300, Arriving},
        {"descent reaching y 100", 600, 1000, 250, 99, 0, 0, 599, Special},
        {"descent on its way", 600, 1000, 250, 50, 0, 0, 600, Special},
        {"rise and drop, low", 599, 1000, 300, 199, 0, 1, 590, Special},
        {"rise and drop", 599, 1000, 300, 150, 0, 1, 599, Special},
        {"second bounce, hurt", 590, 499, 300, 200, 4, 4, 500, Special},
        {"second bounce", 590, 500, 300, 200, 4, 4, 590, Special},
        {"return", 500, 400, 300, 200, 4, 4, 300, Arriving},
    };
    for (const Case &c : cases) {
        ForgetBossPhases();
        HeadlessClearLog();
        AlienRecord a = Boss(22, c.x, c.y, c.hitPoints);
        // Boss() made the maximum equal to the case's hit points; the full 2500 is put back so
        // that the boss is a worn-down one.
        a.maxHitPoints = 2500;
        a.bossStep = c.step;
        a.speedX = c.speedX;
        a.speedY = c.speedY;
        UpdateSpecial(a);
        EXPECT_EQ(a.bossStep, c.next) << c.what;
        EXPECT_EQ(a.state, c.state) << c.what;
        EXPECT_EQ(Phases(22), std::vector<int>{c.next}) << c.what;
        if (c.step == 900 || c.step == 300) {
            EXPECT_EQ(a.y, -200) << c.what;  // back in from above, its lasers still on for this frame
        }
        if (c.state == Arriving) {
            EXPECT_GE(a.targetX, 0) << c.what;
            // 800 less the boss's width of 200, so it stays wholly on the screen.
            EXPECT_LT(a.targetX, 600) << c.what;
            EXPECT_LT(a.targetY, 100) << c.what;
        }
    }
}

TEST_F(BossesTest, TheFinalBossBouncesFiveTimesThenGhostsUntilItsEscortIsGone) {
    // The escort is looked up among the layer's aliens, so the boss has to live in the level store
    // here and not in a local record as in the other tests.
    game.levelStore.layerCount = 1;
    game.WorldLayerCount = 1;
    AlienRecord &a = game.levelStore.layers[0].aliens[0];
    a = Boss(22, 300, 200, 1300);
    a.bossStep = 800;
    a.speedX = 4;
    a.speedY = 4;
    int flipsX = 0, flipsY = 0, frames = 0;
    while (a.bossStep == 800 && frames < 2000) {
        float sx = a.speedX, sy = a.speedY;
        EXPECT_LT(game.bounceCounter, 5);
        UpdateSpecial(a);
        // The fifth hit changes the step and may set new speeds, which is no bounce, so changes
        // are counted only while the step is still 800.
        flipsX += a.speedX != sx && a.bossStep == 800;
        flipsY += a.speedY != sy && a.bossStep == 800;
        frames++;
    }
    // Floor at 50 frames, wall at 75, ceiling at 150, wall at 225, floor at 250.
    EXPECT_EQ(frames, 250);
    // At 4 a frame the boss falls from y 200 to 400 in 50 frames and crosses from x 300 to 600 in
    // 75. After that a full height of 400 takes 100 frames and a full width of 600 takes 150.
    EXPECT_EQ(flipsX, 2);
    EXPECT_EQ(flipsY, 2);  // the fifth hit sends it off at once
    EXPECT_EQ(game.bounceCounter, 5);
    EXPECT_EQ(a.bossStep, 700);
    EXPECT_EQ(a.state, Arriving);
    EXPECT_FLOAT_EQ(a.charge, 0.05f);
    EXPECT_EQ(ship->tintRate, -0.01f);
    EXPECT_GT(Live(9) + Live(8) + Live(14), 0);  // ring shots on the way
    AlienRecord *escort = FindLayerAlien(8);
    // Asserted, not just expected, because the pointer is written through further down.
    ASSERT_NE(escort, nullptr);
    EXPECT_EQ(Phases(22), (std::vector<int>{800, 700}));

    // The ghost: no shot touches it, and while its escort lives it dives without recharging.
    a.x = a.anchorX = 300;
    a.y = a.anchorY = 100;
    ShotRecord &shot = ship->mainShots[0];
    shot = {};
    shot.active = 1;
    // The shot lies near the middle of the boss, which covers 300 to 500 across and 100 to 290
    // down, so only the ghost state can explain a miss.
    shot.x = 390;
    shot.y = 190;
    shot.width = shot.height = 10;
    shot.damage = 50;
    shot.hitsLeft = 1;
    CollideAlien(a);
    EXPECT_EQ(a.hitPoints, 1300);
    EXPECT_EQ(shot.active, 1);
    // Long enough that the 69 frames of diving below cannot run off the end of the path.
    UsePath(0, 4000);
    a.state = Diving;
    a.pathPos = 2;
    // Fifty frames are more than twice the 19 a recharge takes, so any growth of the charge while
    // the escort lives would show.
    for (int frame = 0; frame < 50; frame++) UpdateFreeAlien(a);
    EXPECT_FLOAT_EQ(a.charge, 0.05f);
    EXPECT_EQ(a.bossStep, 700);
    escort->active = 0;
    // 19 steps of 0.05 on top of the first 0.05 make exactly the full charge of 1, which ends the
    // ghost and moves it to step 600.
    for (int frame = 0; frame < 19; frame++) UpdateFreeAlien(a);
    EXPECT_EQ(a.charge, 1);
    EXPECT_EQ(a.bossStep, 600);
    // The same shot, still active since the ghost let it through, now lands: 1300 less 50.
    CollideAlien(a);
    EXPECT_EQ(a.hitPoints, 1250);
}

// Each limit is tried on both sides. 2500 still falls, while 2000 already spins and 1700 already
// belongs to the gunship.
TEST_F(BossesTest, TheFallingBossActsByItsHitPoints) {
    struct Case {
        float hitPoints;
        int phase;  // 1 fall, 2 bounce, 3 spin, 4 gunship
    } cases[] = {
        {3000, 1}, {2500, 1}, {2499, 2}, {2001, 2}, {2000, 3}, {1701, 3}, {1700, 4}, {999, 4},
    };
    for (const Case &c : cases) {
        ForgetBossPhases();
        HeadlessClearLog();
        AlienRecord a = Boss(25, 300, 100, c.hitPoints);
        UpdateSpecial(a);
        EXPECT_EQ(Phases(25), std::vector<int>{c.phase}) << c.hitPoints;
    }
}

// Whatever damage it takes during the spin, the spin runs to its end and then sets the hit points
// itself. 1701 is the lowest value that still belongs to the spin.
TEST_F(BossesTest, TheFallingBossAlwaysLeavesItsSpinWith1650HitPoints) {
    for (float hurt : {2000.0f, 1800.0f, 1701.0f}) {
        ForgetBossPhases();
        HeadlessClearLog();
        game.effects->ResetEffects();
        AlienRecord a = Boss(25, 100, 300, 2000);
        // Sent to the top centre first; there it spins.
        UpdateSpecial(a);
        EXPECT_EQ(a.state, Arriving);
        // Centred on the screen: (800 - 160) / 2.
        EXPECT_EQ(a.targetX, 320);
        EXPECT_EQ(a.targetY, 50);
        // The flight to the top is skipped by setting the state by hand; the next update starts
        // the spin.
        a.state = Special;
        a.angle = 180;
        int frames = 0;
        while (a.hitPoints > 1700 && frames < 3000) {
            // The blow lands while the boss is still gathering speed, which takes 160 frames, so a
            // spin cut short by damage would be noticed.
            if (frames == 100) a.hitPoints = hurt;
            UpdateSpecial(a);
            frames++;
        }
        EXPECT_EQ(a.hitPoints, 1650) << hurt;
        EXPECT_EQ(a.angle, 180) << hurt;
        EXPECT_GT(frames, 660) << hurt;  // 160 up to full spin, 20 at it, 320 down, and the turn
        EXPECT_GT(Live(5), 20) << hurt;
        // The update that sets 1650 also reports the gunship phase, so 4 is traced before the loop
        // ends.
        EXPECT_EQ(Phases(25), (std::vector<int>{3, 4})) << hurt;
    }
}

// The counter has to go past the threshold and then starts again, so a shot takes one call more
// than the threshold: 70 / 7 gives 10 shots at threshold 6, and 32 / 16 gives 2 at 15.
TEST_F(BossesTest, ARingShotFiresOnceItsCounterPassesTheThreshold) {
    struct Case {
        int threshold, calls, shots;
    } cases[] = {
        {6, 6, 0}, {6, 7, 1}, {6, 70, 10}, {15, 32, 2}, {1000, 1000, 0},
    };
    for (const Case &c : cases) {
        game.effects->ResetEffects();
        game.ringCounter = 0;
        AlienRecord a = Boss(22, 300, 0, 2000);
        for (int i = 0; i < c.calls; i++) RingShot(a, c.threshold);
        // A mine or a shot each time, or four eggs.
        EXPECT_EQ(Live(9) + Live(14) + Live(8) / 4, c.shots) << c.threshold << " x " << c.calls;
        // Eggs come four at a time. The division above would hide an incomplete set, so the
        // remainder is checked as well.
        EXPECT_EQ(Live(8) % 4, 0);
        for (const ProjectileRecord &p : game.effects->projectiles) {
            if (p.life <= 0) continue;
            // From the muzzle straight below the centre at angle 180.
            EXPECT_NEAR(p.x, 390, 1e-3);
            EXPECT_NEAR(p.y, 180, 1e-3);
        }
    }
    // Threshold 1000 only counts, even between shots at 15.
    game.effects->ResetEffects();
    // 7 is already past a threshold of 6 but not past 15. Counting on to 8 shows that the call
    // neither fires nor resets the counter.
    game.ringCounter = 7;
    AlienRecord a = Boss(22, 300, 0, 2000);
    RingShot(a, 1000);
    EXPECT_EQ(LiveProjectiles(), 0);
    EXPECT_EQ(game.ringCounter, 8);
}

// Each boss is set up so that an ordinary update would move it or bring it close to firing; with
// the capture flag set, the update has to leave everything alone.
TEST_F(BossesTest, NoBossMovesOrFiresWhileTheShipIsCaptured) {
    ship->captureFlag = 1;
    game.bossShotTimer = 2;  // a spinner's next frame would fire
    game.ringCounter = 6;
    for (int type : {8, 9, 16, 22, 25}) {
        // At 300 hit points and no charge the sweeper is in its barrage, and the charge of 1.5
        // puts the laser diver in its firing step.
        AlienRecord a = Boss(type, 300, 100, type == 9 ? 300 : 1000);
        a.bossStep = type == 22 ? 800 : 0;
        a.speedX = 4;
        a.charge = type == 9 ? 0 : 1.5f;
        AlienRecord before = a;
        UpdateSpecial(a);
        // Compares the whole record at once, so even a timer or counter moved by the update would
        // fail the test.
        EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0) << type;
        EXPECT_EQ(LiveProjectiles(), 0) << type;
    }
    EXPECT_EQ(game.bossShotTimer, 2);
    EXPECT_EQ(ship->power, 50);
    EXPECT_TRUE(Phases(8).empty());
}

// Pictures to look at: each boss through its phases, on grey, with its shots.
class BossesLook : public BossesTest {
protected:
    void SetUp() override {
        BossesTest::SetUp();
        LoadSpriteCatalogue();
        ASSERT_TRUE(sheet.LoadPicture(GetDataPath("data\\gfx\\weapons.tga"), true, true));
        sheet.SetAlphaMode(false);
        // The effects keep a pointer to this fixture's own sheet, which is why TearDown clears it
        // before the fixture is destroyed.
        game.effects->SetSpriteSheet(&sheet);
    }
    void TearDown() override {
        game.effects->SetSpriteSheet(nullptr);
        FreeSpriteCatalogue();
        BossesTest::TearDown();
    }
    // With first and last frame the same, animation has nowhere to go and the chosen sprite stays
    // in the picture.
    static void SetSprite(AlienRecord &a, int sprite) { a.frame = a.firstFrame = a.lastFrame = sprite; }
    // Frames of play for the given bosses, the last one shown and saved.
    void Play(std::vector<AlienRecord *> bosses, int frames, const char *name) {
        for (int frame = 0; frame < frames; frame++) {
            ClearScreen(0.5f);
            // The updates also do the drawing, so their order is the stacking order: projectiles
            // at the back, then the bosses, then debris on top.
            game.effects->UpdateHalosSparksProjectiles();
            for (AlienRecord *a : bosses) {
                AnimateAlien(*a);
                UpdateFreeAlien(*a);
            }
            game.effects->UpdateDebris();
            FlipScreen(false, true);
        }
        EXPECT_TRUE(HeadlessSaveFramePng(LookPath(name).c_str()));
    }
    Picture sheet;
};

TEST_F(BossesLook, TheSpinnerTheSweeperAndTheLaserDiver) {
    ship->x = 700;  // out of the beam's way
    // The spinners and the barrage share one shot timer, so each gets a picture of its own.
    AlienRecord spiral = Boss(8, 20, 20, 800), fountain = Boss(8, 300, 300, 500), barrage = Boss(9, 300, 200, 300);
    AlienRecord sweep = Boss(9, 700, 10, 1200), cannons = Boss(9, 230, 420, 550);
    AlienRecord charging = Boss(16, 250, 200, 15), firing = Boss(16, 420, 220, 15), turning = Boss(16, 600, 100, 15);
    AlienRecord eggs = Boss(9, 560, 60, 700);
    sweep.sweepDir = -1;
    turning.angle = 100;
    eggs.cycle = 1.45f;
    // After 30 frames this is 0.8 + 30 x 0.015 = 1.25, still short of the 1.4 needed to fire, so
    // the picture shows the cannons charging.
    cannons.charge = 0.8f;
    // Without this the charge of 1 from Boss() would keep the sweeper at its cannons instead of
    // the barrage.
    barrage.charge = 0;
    firing.charge = 1.5f;
    // 30 steps of 0.005 bring it to 0.55, below the 1 at which the beam starts, while the diver
    // above begins past that mark.
    charging.charge = 0.4f;
    for (AlienRecord *a : {&spiral, &fountain}) SetSprite(*a, 15);
    for (AlienRecord *a : {&sweep, &cannons, &barrage, &eggs}) SetSprite(*a, 16);
    for (AlienRecord *a : {&charging, &firing, &turning}) SetSprite(*a, 22);
    Play({&spiral, &sweep, &cannons, &charging, &firing}, 30, "bosses-spinner-sweeper-diver.png");
    EXPECT_EQ(spiral.state, Special);
    EXPECT_EQ(firing.state, Special);
    EXPECT_GT(cannons.charge, 0.8f);  // still charging
    EXPECT_GT(Live(13), 0);           // the sweep's trail
    // Clears the last picture's projectiles, so the counts below belong to the new bosses only.
    game.effects->ResetEffects();
    Play({&fountain, &turning}, 40, "bosses-spinner-fountain.png");
    EXPECT_GT(Live(10), 10);
    // One degree a frame: 100 plus 40 frames.
    EXPECT_EQ(turning.angle, 140);
    game.effects->ResetEffects();
    Play({&barrage, &eggs}, 60, "bosses-sweeper-barrage.png");
    EXPECT_GT(Live(5), 5);
    EXPECT_EQ(Live(8), 4);
}

TEST_F(BossesLook, TheFinalBossThroughItsPhases) {
    ship->x = 700;
    ship->y = 480;
    // Each scene starts the boss in one step; it must hold that step, or move on only
    // to the one that follows it, and trace just those.
    struct Scene {
        const char *name;
        int step;
        float hitPoints, x, y, speedX, speedY, charge;
        int sprite;
        int frames;
        int endStep;
        const char *traced;  // the phases traced, in order
    } scenes[] = {
        {"bosses-final-entry.png", 1000, 2500, 300, -120, 0, 0.5f, 1, 33, 40, 1000, ""},  // the entry is not traced
        {"bosses-final-sweep.png", 1000, 1800, 300, 20, -4, 0, 1, 33, 40, 1000, "1000,"},
        {"bosses-final-lasers.png", 900, 1500, 250, 120, 0, 0, 1, 33, 140, 900, "900,"},
        {"bosses-final-bounce.png", 800, 1300, 200, 150, 4, 4, 1, 33, 60, 800, "800,"},
        {"bosses-final-ghost.png", 700, 1300, 300, 100, 0, 0, 0.05f, 35, 10, 700, ""},  // an ordinary hovering alien
        {"bosses-final-descent.png", 600, 900, 280, 80, 0, 0, 1, 33, 12, 599, "600,599,"},
        {"bosses-final-second-bounce.png", 590, 700, 200, 200, 4, 3, 1, 36, 60, 590, "590,"},
    };
    for (const Scene &s : scenes) {
        SCOPED_TRACE(s.name);
        game.effects->ResetEffects();
        AlienRecord a = Boss(22, s.x, s.y, s.hitPoints);
        a.bossStep = s.step;
        a.speedX = s.speedX;
        a.speedY = s.speedY;
        a.charge = s.charge;
        a.frameDelay = 10;
        SetSprite(a, s.sprite);
        if (s.step == 700) a.state = Hovering;
        if (s.step == 900) game.bossShotTimer = 100;
        ForgetBossPhases();
        HeadlessClearLog();
        Play({&a}, s.frames, s.name);
        EXPECT_EQ(a.bossStep, s.endStep);
        std::string traced;
        for (int phase : Phases(22)) traced += std::to_string(phase) + ",";
        EXPECT_EQ(traced, s.traced);
    }
}

TEST_F(BossesLook, TheFallingBossThroughItsPhases) {
    ship->x = 700;
    // Each scene's hit points fall inside one band of the falling boss: 3000 falls, 2300 bounces,
    // 1900 spins and 900 is the gunship.
    struct Scene {
        const char *name;
        float hitPoints, x, y, speedX;
        int frames;
    } scenes[] = {
        {"bosses-falling-fall.png", 3000, 300, 50, 2, 60},
        {"bosses-falling-bounce.png", 2300, 40, 150, -4, 40},
        {"bosses-falling-spin.png", 1900, 320, 50, 0, 120},
        {"bosses-falling-gunship.png", 900, 300, 150, 4, 60},
    };
    for (const Scene &s : scenes) {
        game.effects->ResetEffects();
        AlienRecord a = Boss(25, s.x, s.y, s.hitPoints);
        a.speedX = s.speedX;
        // The target is already the top centre, so the spin scene starts spinning at once instead
        // of first being sent there, which would leave it Arriving and fail the check below.
        a.targetX = 320;
        a.targetY = 50;
        SetSprite(a, 39);
        Play({&a}, s.frames, s.name);
        EXPECT_EQ(a.state, Special) << s.name;
    }
}

}  // namespace
