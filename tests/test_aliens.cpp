// The alien behaviours on the headless back end with the built content pack: the
// glide, hover and dives over kamikaze paths the cases lay out themselves, the diver
// limit, the capture freeze, the firing odds of each type, the teleport, the aiming
// sight's serpent, the captor's parking, the boss smoke and how they look.
#include "effects/effects.h"
#include "enemies/aliens.h"
#include "game.h"
#include "game_fixture.h"
#include "levels/kamikaze.h"
#include "levels/sprites.h"
#include "player/ship.h"
#include "services/soundbank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class AliensTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ship->x = 400;
        ship->y = 500;
        game.FireDelay = 600;
        game.MaxDivers = 2;
        std::srand(7);
    }

    // Kamikaze path number `index` made of the given points; the paths before it stay as they are.
    static void UsePath(int index, const std::vector<PathPoint> &points) {
        PathTable &table = game.kamikazePaths[index].path;
        FreePathTable(&table);
        if (!points.empty()) {
            table.points = new PathPoint[points.size()];
            for (size_t i = 0; i < points.size(); i++) table.points[i] = points[i];
        }
        table.count = static_cast<int32_t>(points.size());
        if (game.kamikazePathCount < index + 1) game.kamikazePathCount = index + 1;
    }
    // n points, point j at (j dx, j dy), all with one heading.
    static std::vector<PathPoint> Line(int n, int dx, int dy, int heading) {
        std::vector<PathPoint> points;
        for (int j = 0; j < n; j++) points.push_back({j * dx, j * dy, heading});
        return points;
    }

    static AlienRecord Hoverer(int type, float x, float y) {
        AlienRecord a = {};
        a.type = type;
        a.active = 1;
        a.free = 1;
        a.state = Hovering;
        a.x = a.anchorX = x;
        a.y = a.anchorY = y;
        a.targetX = x;
        a.targetY = y;
        a.width = a.height = 32;
        a.pathPos = 99999;
        a.diveTimer = 60;
        a.angle = a.drawAngle = 180;
        a.charge = 1;
        a.hitPoints = 100;
        return a;
    }

    // One frame of one alien, with the diver count the world update would have.
    static void Step(AlienRecord &a) {
        game.DiverCount = a.state == Diving;
        UpdateFreeAlien(a);
    }
    // Trace lines that start with `prefix`.
    static int Dives(const char *prefix = "dive type=") {
        int n = 0;
        for (const std::string &line : HeadlessLog()) n += line.rfind(prefix, 0) == 0;
        return n;
    }
    // Whether `id` was started by one call: silenced first, so every start is seen.
    template <typename F>
    static bool Plays(SoundId id, F &&call) {
        StopSound(id);
        call();
        return IsSoundPlaying(id);
    }
};

TEST_F(AliensTest, AtMostMaxDiversDiveAndTheOthersTimersStandStill) {
    // Ten records, with the divers counted before any of them is stepped: counted
    // slot by slot, just before each update, a slot early in the order cannot see
    // the divers after it, and up to five of the ten dive at once.
    UsePath(0, Line(120, 0, 1, 179));
    AlienRecord aliens[10];
    for (int i = 0; i < 10; i++) {
        aliens[i] = Hoverer(4, 40.0f + 70 * i, 100);
        aliens[i].diveTimer = 5 + i * 7;
    }
    int most = 0;
    for (int frame = 0; frame < 3000; frame++) {
        int timers[10];
        bool hovered[10];
        int divingBefore = 0;
        for (int i = 0; i < 10; i++) {
            timers[i] = aliens[i].diveTimer;
            hovered[i] = aliens[i].state == Hovering;
            divingBefore += aliens[i].state == Diving;
        }
        game.DiverCount = divingBefore;
        for (AlienRecord &a : aliens) UpdateFreeAlien(a);
        int diving = 0;
        for (const AlienRecord &a : aliens) diving += a.state == Diving;
        if (diving > most) most = diving;
        ASSERT_LE(diving, 2) << "frame " << frame;
        if (divingBefore < 2) continue;
        for (int i = 0; i < 10; i++) {
            if (!hovered[i] || aliens[i].state != Hovering) continue;
            ASSERT_EQ(aliens[i].diveTimer, timers[i]) << "alien " << i;
        }
    }
    EXPECT_EQ(most, 2);
    EXPECT_GT(Dives(), 20);
}

TEST_F(AliensTest, EveryDiveFromTheThirdPicksANewHoverX) {
    UsePath(0, Line(10, 0, 1, 179));
    struct Case {
        float width;
        int lowest, highest;  // of the new targetX
    } cases[] = {
        {32, 10, 757},
        {100, 10, 689},
        {779.5f, 10, 10},  // trunc(0.5) is 0: no room left, and no division by it
        {780, 10, 10},
    };
    for (const Case &c : cases) {
        for (int seed = 1; seed <= 40; seed++) {
            std::srand(seed);
            AlienRecord a = Hoverer(4, 300, 100);
            a.width = c.width;
            a.targetX = -123;
            for (int dive = 1; dive <= 4; dive++) {
                a.state = Hovering;
                a.diveTimer = 1;
                Step(a);
                ASSERT_EQ(a.state, Diving);
                if (dive < 3) {
                    ASSERT_EQ(a.targetX, -123) << "dive " << dive;
                    continue;
                }
                ASSERT_GE(a.targetX, c.lowest) << "width " << c.width << " dive " << dive;
                ASSERT_LE(a.targetX, c.highest) << "width " << c.width << " dive " << dive;
            }
        }
    }
}

TEST_F(AliensTest, TheGlideReachesItsHoverPointIn100FramesAndArrivesTurnedDown) {
    struct Case {
        int type;
        float angle, charge;
        int state;  // once arrived
        int bossStep;
    } cases[] = {
        {4, 0, 1, Hovering, 7},      {9, 300, 1, Special, 0},                          // turns four degrees a frame
        {8, 0, 1, Special, 0},       {25, 0, 1, Special, 0},  {22, 0, 1, Special, 7},  // the final boss keeps its phase
        {22, 0, 0.05f, Hovering, 7},                                                   // still a ghost: it hovers
    };
    for (const Case &c : cases) {
        AlienRecord a = Hoverer(c.type, 100, -40);
        a.state = Arriving;
        a.phase = 0;
        a.angle = c.angle;
        a.charge = c.charge;
        a.bossStep = 7;
        a.targetX = 494;  // the glide ends 6 to the right of targetX
        a.targetY = 200;
        a.hitPoints = 1000;
        for (int frame = 0; frame < 100; frame++) Step(a);
        EXPECT_EQ(a.state, Arriving) << c.type;
        EXPECT_NEAR(a.x, 500, 0.01) << c.type;
        EXPECT_NEAR(a.y, 200, 0.01) << c.type;
        EXPECT_EQ(a.angle, 180) << c.type;
        game.LiveCount = 0;
        Step(a);
        EXPECT_EQ(a.state, c.state) << c.type;
        EXPECT_EQ(a.bossStep, c.bossStep) << c.type;
        if (c.state == Hovering) {
            EXPECT_EQ(a.diveTimer, 60) << c.type;
        }
        EXPECT_NEAR(a.anchorX, 500, 0.01) << c.type;
        // 50 on arrival for every boss, and 50 more as 8, 9 and 22 are drawn.
        int live = c.type == 4 ? 0 : c.type == 25 ? 50 : 100;
        EXPECT_EQ(game.LiveCount, live) << c.type;
    }
}

TEST_F(AliensTest, ADiveEndingOffTheScreenComesBackFromAboveTheTop) {
    struct Case {
        float x, y;
        int dx, dy;
        bool above;
    } cases[] = {
        {300, 400, 0, 2, true},   // ends at y 696
        {300, 100, 0, 2, false},  // ends at y 396
        {300, 100, 4, 0, true},   // ends right of 840
        {300, 100, -2, 0, true},  // ends left of its own width
        {300, 294, 0, 2, true},   // exactly 590
    };
    for (const Case &c : cases) {
        UsePath(0, Line(150, c.dx, c.dy, 179));
        AlienRecord a = Hoverer(4, c.x, c.y);
        a.diveTimer = 1;
        int frames = 0;
        for (Step(a); a.state == Diving && frames < 200; frames++) Step(a);
        ASSERT_EQ(a.state, Arriving);
        EXPECT_EQ(frames, 74);  // two points a frame, from point 2 to point 148
        float endX = c.x + 148.0f * c.dx, endY = c.y + 148.0f * c.dy;
        EXPECT_EQ(a.x, endX);
        EXPECT_EQ(a.y, c.above ? -32 : endY);
        EXPECT_EQ(a.anchorY, a.y);
        EXPECT_EQ(a.angle, 0);
        EXPECT_EQ(a.phase, 0);
    }
}

TEST_F(AliensTest, WithoutKamikazePathsNobodyDives) {
    ASSERT_EQ(KamikazePathCount(), 0);
    AlienRecord a = Hoverer(4, 300, 100);
    a.diveTimer = 1;
    for (int frame = 0; frame < 500; frame++) {
        Step(a);
        ASSERT_EQ(a.state, Hovering);
        ASSERT_NEAR(a.x, 300, 6.01);
        ASSERT_NEAR(a.y, 100, 6.01);
    }
    EXPECT_EQ(a.diveTimer, 0);
    EXPECT_EQ(Dives(), 0);
    EXPECT_EQ(game.DiverCount, 0);
}

TEST_F(AliensTest, APathTooShortToReadStartsAndEndsItsDiveInPlace) {
    for (int points : {0, 1, 2}) {
        UsePath(0, Line(points, 5, 5, 90));
        AlienRecord a = Hoverer(10, 300, 100);
        a.diveTimer = 1;
        a.drawAngle = 123;
        Step(a);
        ASSERT_EQ(a.state, Diving) << points;
        // Nothing to read at point 2: position, heading and picture as they were.
        EXPECT_EQ(a.x, 300) << points;
        EXPECT_EQ(a.y, 100) << points;
        EXPECT_EQ(a.angle, 180) << points;
        EXPECT_EQ(a.drawAngle, 123) << points;
        Step(a);
        EXPECT_EQ(a.state, Arriving) << points;
        EXPECT_EQ(a.y, 100) << points;
    }
    EXPECT_EQ(Dives("dive type=10 frame="), 3);
}

TEST_F(AliensTest, BossesInADive) {
    UsePath(0, Line(4000, 0, 0, 180));
    // The laser diver stops only in the upper 360 pixels, about once in 95 frames there.
    for (float y : {100.0f, 359.0f, 360.0f, 500.0f}) {
        AlienRecord a = Hoverer(16, 300, y);
        a.state = Diving;
        a.pathPos = 2;
        int stops = 0;
        const int frames = 19000;
        for (int i = 0; i < frames; i++) {
            a.state = Diving;
            a.pathPos = 2;
            Step(a);
            stops += a.state == Special;
        }
        if (y < 360)
            EXPECT_NEAR(stops, frames / 95, 5 * std::sqrt(frames / 95.0)) << y;
        else
            EXPECT_EQ(stops, 0) << y;
    }
    // The final boss's ghost regains its charge while it dives with no escort left,
    // and its next phase is the descent.
    AlienRecord ghost = Hoverer(22, 300, 100);
    ghost.state = Diving;
    ghost.pathPos = 2;
    ghost.charge = 0.05f;
    ghost.bossStep = 700;
    for (int i = 0; i < 18; i++) Step(ghost);
    EXPECT_LT(ghost.charge, 1);
    EXPECT_EQ(ghost.bossStep, 700);
    Step(ghost);
    EXPECT_EQ(ghost.charge, 1);
    EXPECT_EQ(ghost.bossStep, 600);
}

TEST_F(AliensTest, TypesAndFramesNoTableHoldsAreHarmless) {
    // Numbers a level file may hold: every step takes them without reading past a table.
    UsePath(0, Line(60, 1, 1, 135));
    // Every sprite number has a small picture of its own, so any frame in range draws.
    std::string square = (folder / "square.tga").string();
    WriteTga(square, 4, 4, std::vector<Rgba>(16, Rgba{255, 255, 255, 255}), true, false);
    for (Picture *&picture : game.alienPictures) {
        picture = new Picture();
        ASSERT_TRUE(picture->LoadPicture(square.c_str(), true, true));
    }
    for (int type : {-7, 0, 1, 26, 149, 150, 200}) {
        for (int frame : {-5, 100000}) {
            AlienRecord a = Hoverer(type, 300, 100);
            a.frame = a.firstFrame = a.lastFrame = frame;
            a.diveTimer = 1;
            for (int i = 0; i < 200; i++) {
                Step(a);
                PathEffects(a, a.drawAngle);
            }
            EXPECT_EQ(a.type, type);
            EXPECT_EQ(a.frame, frame);
        }
    }
    FreeSpriteCatalogue();
}

TEST_F(AliensTest, ACaptureFreezesEveryoneButTheCaptor) {
    UsePath(0, Line(300, 0, 1, 179));
    // The same scene with the ship free and then captured: shots and dive timers
    // run only in the first.
    for (int captured : {0, 1}) {
        std::srand(3);
        game.FireDelay = 100;
        game.MaxDivers = 10;
        AlienRecord hovering = Hoverer(4, 100, 100), gunner = Hoverer(3, 600, 100);
        hovering.diveTimer = gunner.diveTimer = 1000;
        AlienRecord diving = Hoverer(3, 300, 100), captor = Hoverer(2, 500, 100), boss = Hoverer(8, 200, 100);
        diving.diveTimer = captor.diveTimer = 1;
        boss.state = Special;
        boss.hitPoints = 800;  // one spin and one glide take 191 frames: Special again at 200
        ship->captureFlag = 0;
        UpdateFreeAlien(diving);
        UpdateFreeAlien(captor);
        ASSERT_EQ(diving.state, Diving);
        ship->captureFlag = static_cast<uint8_t>(captured);
        int shots = 0;
        for (int frame = 0; frame < 200; frame++) {
            StopSound(SoundFlyShot);
            StopSound(SoundLaserGunTiny2);
            for (AlienRecord *a : {&hovering, &gunner, &diving, &captor, &boss}) UpdateFreeAlien(*a);
            shots += IsSoundPlaying(SoundFlyShot) + IsSoundPlaying(SoundLaserGunTiny2);
        }
        if (captured) {
            EXPECT_EQ(shots, 0);
            EXPECT_EQ(hovering.diveTimer, 1000);
            EXPECT_NE(diving.state, Diving);
            EXPECT_EQ(boss.state, Arriving);  // drops out of its special step too
            EXPECT_EQ(captor.state, Diving);
            EXPECT_EQ(captor.y, 370);  // on its way down and parked to beam
        } else {
            EXPECT_GT(shots, 10);
            EXPECT_EQ(hovering.diveTimer, 800);
            EXPECT_EQ(boss.state, Special);
        }
    }
}

TEST_F(AliensTest, FiringOddsByType) {
    // How often a shot's sound starts over many frames, against the odds of each type.
    struct Case {
        const char *what;
        int type, state;
        float y, shipY;
        int fireDelay;
        SoundId sound;
        double perFrame;
    } cases[] = {
        {"3 at 600", 3, Hovering, 100, 500, 600, SoundFlyShot, 1.0 / 150},
        {"3 at 100", 3, Hovering, 100, 500, 100, SoundFlyShot, 1.0 / 25},
        {"3 below 450", 3, Hovering, 451, 600, 100, SoundFlyShot, 0},
        {"3 ship too close", 3, Hovering, 100, 180, 100, SoundFlyShot, 0},
        {"17 as 3", 17, Hovering, 100, 500, 600, SoundFlyShot, 1.0 / 150},
        {"4", 4, Hovering, 100, 500, 600, SoundLaserGunTiny2, 1.0 / 600},
        {"6 mine", 6, Hovering, 100, 500, 600, SoundEyeGloup, 1.0 / 100},
        {"7 egg", 7, Hovering, 100, 500, 600, SoundOeuf, 1.0 / 20},
        {"10 hovering", 10, Hovering, 100, 500, 600, SoundLaserGunTiny2, 1.0 / 60},
        {"11", 11, Hovering, 100, 500, 600, SoundLaserGunTiny2, 1.0 / 600},
        {"12 missile", 12, Hovering, 100, 500, 600, SoundMissile, 1.0 / 150},
        {"12 fireball", 12, Arriving, 100, 500, 600, SoundFireWolf, 1.0 / 150},
        {"21 missile", 21, Hovering, 100, 500, 600, SoundMissile, 1.0 / 100},
        {"16 spread", 16, Hovering, 100, 500, 600, SoundLaserGunTiny2, 5.0 / 600},
        {"16 at its laser", 16, Special, 100, 500, 600, SoundLaserGunTiny2, 0},
        {"20 mortar", 20, Hovering, 100, 500, 900, SoundLaserGunTiny2, 1.0 / 100},
        {"20 egg", 20, Hovering, 100, 500, 900, SoundOeuf, 1.0 / 225},
        {"20 below 410", 20, Hovering, 411, 600, 900, SoundOeuf, 0},
        {"23", 23, Hovering, 100, 500, 600, SoundBirth, 1.0 / 300},
        {"24", 24, Hovering, 100, 500, 600, SoundFlyShot, 1.0 / 120},
        {"24 below 400", 24, Hovering, 401, 600, 100, SoundFlyShot, 0},
    };
    for (const Case &c : cases) {
        std::srand(11);
        game.FireDelay = c.fireDelay;
        ship->y = c.shipY;
        AlienRecord a = Hoverer(c.type, 300, c.y);
        a.state = c.state;
        const int frames = 60000;
        int fired = 0;
        for (int frame = 0; frame < frames; frame++) fired += Plays(c.sound, [&] { FireAlien(a); });
        double expected = c.perFrame * frames;
        EXPECT_NEAR(fired, expected, 5 * std::sqrt(expected)) << c.what;
    }
}

TEST_F(AliensTest, Type18TurnsInto19OnlyOnceFree) {
    game.FireDelay = 100;  // the teleport's odds are 1 in 50 a frame
    AlienRecord a = Hoverer(18, 300, 100);
    a.free = 0;
    a.state = OnPath;
    for (int frame = 0; frame < 2000; frame++) FireAlien(a);
    ASSERT_EQ(a.type, 18);
    EXPECT_EQ(ship->tintRate, 0);

    a.free = 1;
    a.state = Hovering;
    int frames = 0;
    bool sound = false;
    while (a.type == 18 && frames++ < 2000) sound = Plays(SoundTeleport, [&] { FireAlien(a); });
    ASSERT_EQ(a.type, 19);
    EXPECT_TRUE(sound);
    EXPECT_EQ(ship->tintRate, -0.01f);  // the alarm: the backdrop reddens
    EXPECT_EQ(a.frame, 26);
    EXPECT_EQ(a.firstFrame, 26);
    EXPECT_EQ(a.lastFrame, 26);
    EXPECT_EQ(a.frameDelay, 500);
    EXPECT_EQ(a.charge, 0.15f);
    EXPECT_EQ(a.cycle, 0.002f);
    // A 19 never fires, and pulses between about 0.05 and 0.25.
    float low = 1, high = 0;
    for (int frame = 0; frame < 2000; frame++) {
        ASSERT_FALSE(Plays(SoundTeleport, [&] { UpdateFreeAlien(a); }));
        low = std::fmin(low, a.charge);
        high = std::fmax(high, a.charge);
    }
    EXPECT_NEAR(low, 0.05f, 0.003);
    EXPECT_NEAR(high, 0.25f, 0.003);
}

TEST_F(AliensTest, AType10DiverLetsOneSerpentLooseADiveWhenItsSightIsOnTheShip) {
    struct Case {
        int heading;
        float shipDx, shipDy;  // where the ship keeps, from the alien
        bool onTarget;
    } cases[] = {
        {2, -10, -300, true},  // flying up towards the ship just above it
        {90, 400, 0, false},   // flying left, the ship to its right
    };
    for (const Case &c : cases) {
        HeadlessClearLog();
        UsePath(0, Line(100, 0, 0, c.heading));
        // Arrives first, as every alien does after its path: that clears the charge.
        AlienRecord a = Hoverer(10, 300, 400);
        a.state = Arriving;
        a.phase = 100;
        int serpents = 0, perDive = 0;
        for (int frame = 0; frame < 1000 || a.state == Diving; frame++) {
            if (a.state != Diving) perDive = 0;
            ship->x = a.x + c.shipDx;
            ship->y = a.y + c.shipDy;
            bool started = Plays(SoundFireSnake, [&] { Step(a); });
            serpents += started;
            perDive += started;
            ASSERT_LE(perDive, 1) << "frame " << frame;
        }
        ASSERT_GE(Dives(), 4);
        EXPECT_EQ(serpents, c.onTarget ? Dives() : 0) << c.heading;
    }
}

TEST_F(AliensTest, TheCaptorParksAtTheBeamLineTurnsUpAndLeaves) {
    UsePath(0, Line(400, 0, 1, 179));
    struct Case {
        float x;
        uint8_t podShown;
        bool parks;
    } cases[] = {
        {300, 0, true},
        {10, 0, false},   // too near the edge to beam
        {300, 1, false},  // it already holds a ship
    };
    for (const Case &c : cases) {
        ship->podShown = c.podShown;
        AlienRecord a = Hoverer(2, c.x, 300);
        a.diveTimer = 1;
        float lowest = 0;
        int parked = 0;
        for (int frame = 0; frame < 1500 && a.state != Arriving; frame++) {
            Step(a);
            lowest = std::fmax(lowest, a.y);
            parked += a.beamLock;
        }
        ASSERT_EQ(a.state, Arriving) << c.x;
        if (!c.parks) {
            EXPECT_EQ(parked, 0) << c.x;
            EXPECT_GT(lowest, 600) << c.x;
            continue;
        }
        EXPECT_EQ(lowest, 370);
        EXPECT_EQ(a.x, 300);
        EXPECT_EQ(a.beamLock, 0);
        EXPECT_EQ(a.angle, 0);
        // 179 frames of the half turn, then the beam: 599 growing and held, 33 going back in.
        EXPECT_EQ(parked, 179 + 599 + 33);
        EXPECT_EQ(a.beamTime, 1001);
        EXPECT_EQ(a.carriesShip, 0);  // the ship was far aside
        EXPECT_EQ(game.beamLength, 3);
    }
    // A captor holding the ship lets the others go once it hovers again.
    ship->captureFlag = 1;
    AlienRecord holder = Hoverer(2, 300, 100);
    holder.carriesShip = 1;
    Step(holder);
    EXPECT_EQ(ship->captureFlag, 0);
}

TEST_F(AliensTest, HurtBossesSmokeTheMoreTheWorseTheyAre) {
    struct Case {
        int type;
        float hitPoints;
        int puffs;  // over 120 frames
    } cases[] = {
        {8, 10, 120},                               // a puff pair every second frame
        {8, 290, 48},                               // every fifth
        {8, 300, 0},  {9, 299, 48}, {22, 400, 96},  // four at a time, every fifth frame
        {22, 500, 0},
    };
    for (const Case &c : cases) {
        game.effects->ResetEffects();
        game.smokeCounter = 0;
        AlienRecord a = Hoverer(c.type, 300, 100);
        a.state = Special;
        a.hitPoints = c.hitPoints;
        for (int frame = 0; frame < 120; frame++) UpdateFreeAlien(a);
        int puffs = 0;
        for (const DebrisRecord &d : game.effects->debris) {
            if (d.life <= 0) continue;
            puffs++;
            EXPECT_TRUE(d.kind == 19 || d.kind == 20);
        }
        EXPECT_EQ(puffs, c.puffs) << c.type << " at " << c.hitPoints;
    }
}

TEST_F(AliensTest, LookAtAFewAliens) {
    // An aimed 3, a pulsing 19, a badly hurt 8 smoking, a plain 11 and a diving 10
    // whose sight is on the ship, on grey.
    LoadSpriteCatalogue();
    Picture sheet;
    ASSERT_TRUE(sheet.LoadPicture(GetDataPath("data\\gfx\\weapons.tga"), true, true));
    sheet.SetAlphaMode(false);
    game.effects->SetSpriteSheet(&sheet);
    ship->x = 380;
    ship->y = 480;
    UsePath(0, Line(200, 0, 0, 129));  // heading 129: from (600, 300) straight at the ship
    AlienRecord aimed = Hoverer(3, 120, 150), pulse = Hoverer(19, 300, 120), hurt = Hoverer(8, 480, 80),
                plain = Hoverer(11, 200, 320), sight = Hoverer(10, 600, 300);
    pulse.charge = 0.15f;
    pulse.cycle = 0.002f;
    hurt.state = Special;
    hurt.hitPoints = 20;
    sight.state = Diving;
    sight.pathPos = 20;
    sight.charge = 0;
    struct Look {
        AlienRecord *alien;
        int sprite;
    } looks[] = {{&aimed, 11}, {&pulse, 26}, {&hurt, 15}, {&plain, 1}, {&sight, 14}};
    for (const Look &l : looks) {
        l.alien->frame = l.alien->firstFrame = l.alien->lastFrame = l.sprite;
        Picture *p = AlienPicture(l.sprite);
        l.alien->width = p ? p->GetImageWidth() : 0;
        l.alien->height = p ? p->GetImageHeight() : 0;
    }
    for (int frame = 0; frame < 40; frame++) {
        ClearScreen(0.5f);
        for (const Look &l : looks) UpdateFreeAlien(*l.alien);
        game.effects->UpdateDebris();
        FlipScreen(false, true);
    }
    EXPECT_TRUE(HeadlessSaveFramePng(LookPath("aliens.png").c_str()));
    // The sight's faint green line, 200 pixels out from the alien's nose.
    ShownFrame shown;
    ASSERT_TRUE(shown.Read());
    int c = shown.At(473, 456);
    EXPECT_GT(((c >> 8) & 255) - (c >> 16), 20) << std::hex << c;
    EXPECT_GT(sight.charge, 0);
    game.effects->SetSpriteSheet(nullptr);
    FreeSpriteCatalogue();
}

}  // namespace
