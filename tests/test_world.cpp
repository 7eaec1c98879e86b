// The world update on small levels written straight into the level store: the queue
// along a path, when aliens show, the wave-start sound, the end of a path, the level
// complete rules, the run-time spawns and the look-ups of the weapons and pickups.
#include "effects/effects.h"
#include "enemies/world.h"
#include "game.h"
#include "game_fixture.h"
#include "graphic.h"
#include "input.h"
#include "levels/alientypes.h"
#include "levels/kamikaze.h"
#include "levels/levelstore.h"
#include "levels/sprites.h"
#include "path_fixture.h"
#include "platform/headless.h"
#include "player/ship.h"
#include "services/soundbank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kStartScroll = 1080;  // levelLength 1000 + 80

AlienRecord FileAlien(int32_t type, float height = 32) {
    AlienRecord a = {};
    a.type = type;
    a.active = 1;
    a.width = 32;
    a.height = height;
    a.targetX = 400;  // the file's hover centre
    a.targetY = 200;
    return a;
}

class WorldTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::srand(7);
        HeadlessClearLog();
        game.levelCounter = 1;
        for (int t = 0; t < kSpriteTableSize; t++) game.alienLife[t] = t >= 2 ? 100 + t : 0;
        // Well away from every path below, so nothing here ever touches the ship.
        ship->x = 700;
        ship->y = 520;
    }
    void TearDown() override {
        FreeSpriteCatalogue();
        GameFixture::TearDown();
    }

    // A level as the file holds it: every layer starts at once, on a path straight
    // down from (200, 100) to (200, 500). The case fills the slots, then calls Ready.
    static void NewLevel(int16_t layers) {
        UnloadLevel(true);
        ClearSpareLayer();
        game.levelStore = LevelStore{};
        game.levelStore.levelLength = 1000;
        game.levelStore.layerCount = layers;
        for (int l = 0; l < layers; l++) {
            LevelLayer &layer = game.levelStore.layers[l];
            layer.trigger = static_cast<int32_t>(kStartScroll);
            layer.segmentCount = 1;
            layer.segments[0] = Line(200, 100, 200, 500);
        }
    }
    // What LoadLevel does after reading the file.
    static void Ready() {
        PrepareLevel();
        game.WorldLayerCount = LayerCount();
        game.ScrollPos = kStartScroll;
        game.EndCounter = 0;
        game.LiveCount = 0;
        game.levelFrames = 0;
    }
    static AlienRecord &Slot(int layer, int slot) { return game.levelStore.layers[layer].aliens[slot]; }
    static const PathPoint &Point(int layer, int k) { return LayerPath(layer).points[k]; }

    // An opaque white w x h picture for a sprite number, so pixels tell where it went.
    void UseSquare(int sprite, int w = 32, int h = 32) {
        std::string path = (folder / ("square" + std::to_string(sprite) + ".tga")).string();
        WriteTga(path, w, h, std::vector<Rgba>(static_cast<size_t>(w * h), Rgba{255, 255, 255, 255}), true, false);
        delete game.alienPictures[sprite];
        game.alienPictures[sprite] = new Picture();
        ASSERT_TRUE(game.alienPictures[sprite]->LoadPicture(path.c_str(), true, true));
    }
    static bool LevelCompleteTraced(std::string *line) {
        for (const std::string &l : HeadlessLog())
            if (l.rfind("level complete ", 0) == 0) {
                *line = l;
                return true;
            }
        return false;
    }
};

TEST_F(WorldTest, QueueEntersOneAfterAnotherWithAGapSlot) {
    NewLevel(1);
    Slot(0, 0) = FileAlien(5);
    Slot(0, 1) = FileAlien(5);
    Slot(0, 2) = FileAlien(1);  // a gap keeps one spacing empty
    Slot(0, 3) = FileAlien(5);
    Ready();
    EXPECT_EQ(Slot(0, 0).pathPos, 0);
    EXPECT_EQ(Slot(0, 1).pathPos, -40);
    EXPECT_EQ(Slot(0, 3).pathPos, -120);

    struct Case {
        int slot;
        int entersAt;  // the frame it is first placed on the path
    };
    const Case cases[] = {{0, 1}, {1, 11}, {3, 31}};
    int entered[4] = {};
    for (int frame = 1; frame <= 40; frame++) {
        UpdateLayer(0);
        for (const Case &c : cases)
            if (!entered[c.slot] && Slot(0, c.slot).x != 850) entered[c.slot] = frame;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(entered[c.slot], c.entersAt);
        // Four points a frame from its entry on: 40 points apart, and 80 behind the gap.
        const PathPoint &p = Point(0, 4 * (40 - c.entersAt));
        EXPECT_EQ(Slot(0, c.slot).x, p.x - 16.0f);
        EXPECT_EQ(Slot(0, c.slot).y, p.y - 16.0f);
        EXPECT_EQ(Slot(0, c.slot).state, OnPath);
    }
    EXPECT_EQ(Slot(0, 2).active, 0);
}

TEST_F(WorldTest, ShownAndShadowedFromTheSecondPathPoint) {
    UseSquare(13);
    UseSquare(25);
    struct Case {
        int type;
        float pathPos;
        bool drawn, shadow;
    };
    const Case cases[] = {
        {5, 0, false, false}, {5, 1, false, false}, {5, 2, true, true}, {19, 2, true, false},  // the ghost casts none
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.pathPos);
        NewLevel(1);
        Slot(0, 0) = FileAlien(c.type);
        Ready();
        AlienRecord &a = Slot(0, 0);
        a.type = c.type;  // the preparation turns 19 into 18
        a.pathPos = c.pathPos;
        // Where it was last frame, which is where its shadow goes, clear of the path.
        a.x = 400, a.y = 300;

        ClearScreen(0.5f);
        UpdateWorld(800);
        ShownFrame f = Show();
        const int grey = f.At(799, 0);
        const PathPoint &p = Point(0, static_cast<int>(c.pathPos));
        EXPECT_EQ(a.x, p.x - 16.0f);  // placed in every case
        EXPECT_EQ(a.y, p.y - 16.0f);
        EXPECT_EQ(f.At(p.x, p.y), c.drawn ? 0xFFFFFF : grey);
        int shadow = f.At(400 - 25 + 16, 300 + 12 + 16);
        if (c.shadow)
            EXPECT_LT(shadow >> 16, (grey >> 16) * 9 / 10);
        else
            EXPECT_EQ(shadow, grey);
        int stray = 0;  // nothing anywhere else
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) {
                bool sprite = x >= p.x - 16 && x < p.x + 16 && y >= p.y - 16 && y < p.y + 16;
                bool shade = x >= 375 && x < 407 && y >= 312 && y < 344;
                stray += !sprite && !shade && f.At(x, y) != grey;
            }
        EXPECT_EQ(stray, 0);
    }
}

TEST_F(WorldTest, WaveStartSoundsOnceFiftyFramesIntoTheScroll) {
    NewLevel(1);  // the trigger is the starting scroll: the wave runs from frame one
    Slot(0, 0) = FileAlien(5);
    Ready();
    for (int frame = 0; frame < 30; frame++) UpdateWorld(800);  // the banner holds the scroll
    EXPECT_FALSE(IsSoundPlaying(SoundWaveStart));
    EXPECT_EQ(game.ScrollPos, kStartScroll);
    EXPECT_NE(Slot(0, 0).x, 850);

    int soundedAt = 0;
    for (int frame = 1; frame <= 120; frame++) {
        UpdateWorld(100);
        if (IsSoundPlaying(SoundWaveStart)) {
            EXPECT_EQ(soundedAt, 0) << "again at frame " << frame;
            soundedAt = frame;
            StopSound(SoundWaveStart);
        }
    }
    EXPECT_EQ(soundedAt, 50);
}

TEST_F(WorldTest, PathEndSetsTheAlienFreeOrRemovesItUnrewarded) {
    struct Case {
        const char *name;
        PathSegment path;
        float targetX, targetY;  // hover centres as the file holds them
        bool stays;
    };
    const Case cases[] = {
        {"on screen", Line(200, 100, 200, 500), 400, 200, true},
        {"hover point right of the screen", Line(200, 100, 200, 500), 900, 200, false},
        {"hover point above the screen", Line(200, 100, 200, 500), 400, -40, false},
        {"path leaves the screen", Line(200, 100, 200, 700), 400, 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewLevel(1);
        game.levelStore.layers[0].segments[0] = c.path;
        Slot(0, 0) = FileAlien(5);
        Slot(0, 0).targetX = c.targetX;
        Slot(0, 0).targetY = c.targetY;
        Ready();
        AlienRecord &a = Slot(0, 0);
        int frames = 0;
        while (!a.free && frames < 400) {
            UpdateLayer(0);
            frames++;
        }
        PathTable path = LayerPath(0);
        const PathPoint &last = path.points[path.count - 1];
        EXPECT_EQ(frames, (path.count - 4 + 3) / 4);  // four points a frame
        EXPECT_EQ(a.active, c.stays ? 1 : 0);
        EXPECT_EQ(a.free, 1);
        EXPECT_EQ(a.state, Arriving);
        EXPECT_EQ(a.angle, static_cast<float>(last.angle));
        EXPECT_EQ(a.x, last.x - 16.0f);
        EXPECT_EQ(a.anchorY, last.y - 16.0f);
        EXPECT_EQ(ship->score, 0);
        EXPECT_EQ(game.killCount, 0);
    }
}

TEST_F(WorldTest, EggLayersShareOneCounterAndWaitOutsideTheStrip) {
    struct Case {
        double pathX;
        int expectedCounter;  // after five frames from a count of 10
    };
    const Case cases[] = {
        {5, 15},   // x = -11: no egg, the count keeps rising (and the update returns)
        {200, 4},  // laid on the first drawn frame, then counted again
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pathX);
        NewLevel(1);
        game.levelStore.layers[0].segments[0] = Line(c.pathX, 100, c.pathX, 500);
        Slot(0, 0) = FileAlien(7);
        Ready();
        Slot(0, 0).pathPos = 8;  // on the path already
        game.eggCounter = 10;
        for (int frame = 0; frame < 5; frame++) UpdateLayer(0);
        EXPECT_EQ(game.eggCounter, c.expectedCounter);
    }
}

TEST_F(WorldTest, LevelEndsThroughTheWorldUpdate) {
    struct Case {
        const char *name;
        int aliens;
        bool hovering;  // free and hovering; otherwise waiting on the path
        bool alive;
        PathSegment path;
        int endsAt;
    };
    const Case cases[] = {
        {"three hovering", 3, true, true, Line(200, 100, 200, 500), 701},
        {"none left", 3, false, false, Line(200, 100, 200, 500), 1},
        // A path of one point is no path: its aliens never enter and never count.
        {"one-point path", 3, false, true, Line(300, 300, 300, 300), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessClearLog();
        game.levelCounter = 1;
        game.sceneComplete = 0;
        NewLevel(1);
        game.levelStore.layers[0].segments[0] = c.path;
        for (int s = 0; s < c.aliens; s++) {
            Slot(0, s) = FileAlien(5);
            Slot(0, s).active = c.alive;
        }
        Ready();
        for (int s = 0; s < c.aliens && c.hovering; s++) {
            AlienRecord &a = Slot(0, s);
            a.free = 1;
            a.state = Hovering;
            a.pathPos = 99999;
            a.x = a.anchorX = 100.0f + 60 * s;
            a.y = a.anchorY = 150;
        }
        std::string line;
        int frame = 0;
        bool complete = false;
        while (!LevelCompleteTraced(&line) && frame < 800) {
            complete = UpdateWorld(0);
            frame++;
        }
        EXPECT_EQ(frame, c.endsAt);
        EXPECT_EQ(line.rfind("level complete n=1 frames=" + std::to_string(c.endsAt), 0), 0u) << line;
        EXPECT_TRUE(complete);  // reported on the frame it is traced; the loop starts the next level
    }
}

// After the last level the loop waits for the debris; no further level may end meanwhile.
TEST_F(WorldTest, NothingEndsOnceTheWayIsFinished) {
    NewLevel(1);
    Slot(0, 0) = FileAlien(5);
    Slot(0, 0).active = 0;
    Ready();
    game.levelCounter = 6;
    game.sceneComplete = 1;
    for (int frame = 0; frame < 100; frame++) EXPECT_FALSE(UpdateWorld(0));
    std::string line;
    EXPECT_FALSE(LevelCompleteTraced(&line)) << line;
    EXPECT_EQ(game.levelCounter, 6);
}

TEST_F(WorldTest, LevelCompleteRules) {
    enum Where { None, InLayer, InSpare };
    struct Case {
        const char *name;
        int bossType;
        Where where;
        bool bossAlive;
        bool layerToCome;
        int liveCount;  // as this frame's layer update and boss drawing left it
        int endCounter;
        bool complete;
        int endCounterAfter;
    };
    const Case cases[] = {
        {"nobody left", 0, None, false, false, 0, 0, true, 0},
        {"a layer to come", 0, None, false, true, 0, 100, false, 0},
        {"five live", 0, None, false, false, 5, 100, false, 0},
        {"stragglers count", 0, None, false, false, 3, 100, false, 101},
        {"stragglers' 701st frame", 0, None, false, false, 4, 700, true, 0},
        {"type 8 in a layer", 8, InLayer, true, false, 0, 100, false, 100},
        {"type 9 in a layer", 9, InLayer, true, false, 0, 100, false, 100},
        {"type 22 in a layer", 22, InLayer, true, false, 0, 100, false, 100},
        {"type 25 in a layer", 25, InLayer, true, false, 0, 100, false, 100},
        {"dead type 8 in a layer", 8, InLayer, false, false, 0, 100, true, 100},
        // Spare bosses keep the level only through the 50 their drawing adds.
        {"type 8 in the spare layer", 8, InSpare, true, false, 50, 100, false, 0},
        {"type 9 in the spare layer", 9, InSpare, true, false, 50, 100, false, 0},
        {"type 22 in the spare layer", 22, InSpare, true, false, 50, 100, false, 0},
        {"type 25 in the spare layer", 25, InSpare, true, false, 0, 100, true, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewLevel(2);
        Slot(0, 0) = FileAlien(5);
        if (c.layerToCome) game.levelStore.layers[1].trigger = 500;
        Ready();
        if (c.where == InLayer) {
            Slot(1, 7).type = c.bossType;
            Slot(1, 7).active = c.bossAlive;
        } else if (c.where == InSpare) {
            game.spareLayer.aliens[3].type = c.bossType;
            game.spareLayer.aliens[3].active = c.bossAlive;
        }
        game.LiveCount = c.liveCount;
        game.EndCounter = c.endCounter;
        EXPECT_EQ(IsLevelComplete(), c.complete);
        EXPECT_EQ(game.EndCounter, c.endCounterAfter);
    }
}

TEST_F(WorldTest, NAndLSkipTheLevelOnceNIsLetGo) {
    NewLevel(2);
    Slot(0, 0) = FileAlien(5);
    game.levelStore.layers[1].trigger = 500;  // a layer still to come
    Ready();
    game.LiveCount = 10;
    Key("N", true);
    EXPECT_FALSE(IsLevelComplete());
    Key("L", true);
    Script(std::to_string(HeadlessCurrentFrame() + 3) + " key up N\n");
    EXPECT_TRUE(IsLevelComplete());
    EXPECT_FALSE(IsKeyDown(KeyLetter('N')));
}

TEST_F(WorldTest, FrameValuesOfTheWorldUpdate) {
    struct Case {
        int32_t baseFireDelay;
        float tint;
        int32_t bannerX;
        float scrollBefore;
        int32_t fireDelay;
        float scrollAfter;
    };
    const Case cases[] = {
        {600, 1, 101, 50, 600, 50},     // the banner still rests: no scroll
        {600, 0.5f, 100, 50, 200, 49},  // red tint: three times the fire
        {240, 0.5f, 0, 0, 100, -1},     // never below 100; the scroll stops at -1
        {50, 1, -800, -1, 100, -1},
    };
    NewLevel(0);
    Ready();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baseFireDelay);
        game.BaseFireDelay = c.baseFireDelay;
        ship->tint = c.tint;
        game.ScrollPos = c.scrollBefore;
        game.LaserHum = 50;
        int frames = game.levelFrames;
        UpdateWorld(c.bannerX);
        EXPECT_EQ(game.FireDelay, c.fireDelay);
        EXPECT_EQ(game.ScrollPos, c.scrollAfter);
        EXPECT_EQ(game.LaserHum, 0);
        EXPECT_EQ(game.levelFrames, frames + 1);
    }
    // Without layers the level is never reported complete.
    EXPECT_TRUE(HeadlessLog().empty());
}

// Every alien sees the dives of the whole layer, also of those stepped after it.
TEST_F(WorldTest, NoMoreThanMaxDiversDiveAtOnce) {
    LoadKamikazePaths();
    ASSERT_GT(KamikazePathCount(), 0);
    NewLevel(1);
    for (int s = 0; s < 10; s++) Slot(0, s) = FileAlien(5);
    Ready();
    game.MaxDivers = 2;
    for (int s = 0; s < 10; s++) {
        AlienRecord &a = Slot(0, s);
        a.free = 1;
        a.pathPos = 99999;
        a.state = Hovering;
        a.x = a.anchorX = 40.0f + 70 * s;
        a.y = a.anchorY = 100;
        a.diveTimer = 1 + s % 3;  // most want to go at once
    }
    int most = 0, dives = 0;
    for (int frame = 0; frame < 600; frame++) {
        UpdateWorld(0);
        int diving = 0;
        for (int s = 0; s < 10; s++) diving += Slot(0, s).active && Slot(0, s).state == Diving;
        most = std::max(most, diving);
    }
    for (const std::string &l : HeadlessLog()) dives += l.rfind("dive type=5", 0) == 0;
    EXPECT_EQ(most, 2);
    EXPECT_GT(dives, 2);  // they take turns
}

TEST_F(WorldTest, WandererAndEscortTakeTheFirstFreeSlotSlotNumberFirst) {
    UseSquare(13, 30, 20);  // sprite 15 stays without a picture: 0 x 0
    struct Case {
        const char *name;
        void (*spawn)();
        int type, sprite;
        float x, y, width, height;
        float insets[4];
        float charge;  // the escort keeps the slot's
    };
    const Case cases[] = {
        {"wanderer", SpawnWanderer, 5, 13, 400, -50, 30, 20, {2, 2, 2, 2}, 1},
        {"escort", SpawnEscort, 8, 15, 300, -200, 0, 0, {16, 16, 2, 16}, 0.25f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewLevel(2);
        game.levelStore.layers[1].trigger = 500;  // not started yet
        Slot(0, 0) = FileAlien(5);
        Slot(0, 1) = FileAlien(5);
        Slot(1, 0) = FileAlien(5);
        Ready();
        // A dead captor left its beam on: the newcomer must not inherit it.
        AlienRecord &a = Slot(1, 1);
        a.type = 2;
        a.beamLock = a.carriesShip = a.capturePending = 1;
        a.charge = 0.25f;

        c.spawn();
        EXPECT_EQ(a.type, c.type);
        EXPECT_EQ(a.active, 1);
        EXPECT_EQ(a.frame, c.sprite);
        EXPECT_EQ(a.firstFrame, c.sprite);
        EXPECT_EQ(a.lastFrame, c.sprite);
        EXPECT_EQ(a.frameTick, 0);
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
        EXPECT_EQ(a.free, 1);
        EXPECT_EQ(a.pathPos, 99999);
        EXPECT_EQ(a.x, c.x);
        EXPECT_EQ(a.anchorX, c.x);
        EXPECT_EQ(a.y, c.y);
        EXPECT_EQ(a.anchorY, c.y);
        EXPECT_GE(a.targetX, 45);
        EXPECT_LT(a.targetX, 765);
        EXPECT_GE(a.targetY, 20);
        EXPECT_LT(a.targetY, 200);
        EXPECT_GE(a.angle, 0);
        EXPECT_LT(a.angle, 360);
        EXPECT_GE(a.diveTimer, 30);
        EXPECT_LT(a.diveTimer, 50);
        EXPECT_EQ(a.state, Arriving);
        EXPECT_EQ(a.phase, 0);
        EXPECT_EQ(a.hitPoints, 100.0f + c.type);
        EXPECT_EQ(a.charge, c.charge);
        EXPECT_EQ(a.insetLeft, c.insets[0]);
        EXPECT_EQ(a.insetRight, c.insets[1]);
        EXPECT_EQ(a.insetTop, c.insets[2]);
        EXPECT_EQ(a.insetBottom, c.insets[3]);
        EXPECT_EQ(a.beamLock + a.carriesShip + a.capturePending, 0);

        // It waits with its layer; the wanderer then counts as one of its live aliens.
        UpdateLayer(1);
        EXPECT_EQ(a.x, c.x);
        EXPECT_EQ(game.LiveCount, 0);
        if (c.type == 5) {
            game.ScrollPos = 500;
            UpdateLayer(1);
            EXPECT_EQ(game.LiveCount, 2);
        }
    }

    // A full store and a store without layers take nobody.
    for (int16_t layers : {1, 0}) {
        NewLevel(layers);
        for (int s = 0; s < kSlotCount; s++) Slot(0, s) = FileAlien(5);
        Ready();
        std::vector<uint8_t> before(sizeof game.levelStore);
        std::memcpy(before.data(), &game.levelStore, before.size());
        SpawnWanderer();
        SpawnEscort();
        EXPECT_EQ(std::memcmp(before.data(), &game.levelStore, before.size()), 0) << layers << " layers";
    }
}

TEST_F(WorldTest, HatchlingPicksByLevelAndBackdrop) {
    struct Pick {
        int type, first, last, delay;  // delay -1: the slot's own
    };
    const Pick picks[] = {
        {4, 12, 12, -1}, {14, 18, 18, -1}, {15, 19, 19, -1}, {11, 1, 2, 3},
        {13, 20, 21, 3}, {17, 27, 27, 50}, {3, 11, 11, 3},
    };
    struct Case {
        int level, backdrop;
        std::set<int> types;
    };
    const Case cases[] = {
        {11, 0, {4, 14, 15, 11, 13}},     {12, 0, {4, 14, 15, 11, 13, 17}},    {12, 2, {4, 14, 15, 11, 13, 3}},
        {22, 0, {4, 14, 15, 11, 13, 17}}, {23, 0, {4, 14, 15, 11, 13, 17, 3}}, {23, 2, {4, 14, 15, 11, 13, 3}},
    };
    UseSquare(12, 24, 28);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " backdrop " << c.backdrop);
        game.levelCounter = c.level;
        game.levelBackdrop = c.backdrop;
        NewLevel(1);
        Ready();
        AlienRecord &a = Slot(0, 0);
        std::set<int> seen;
        for (int n = 0; n < 300; n++) {
            a.active = 0;
            a.frameDelay = 77;
            ASSERT_TRUE(SpawnHatchling(123, 456));
            seen.insert(a.type);
            for (const Pick &p : picks) {
                if (p.type != a.type) continue;
                EXPECT_EQ(a.firstFrame, p.first);
                EXPECT_EQ(a.lastFrame, p.last);
                EXPECT_EQ(a.frame, p.first);
                EXPECT_EQ(a.frameDelay, p.delay < 0 ? 77 : p.delay);
                EXPECT_EQ(a.width, p.type == 4 ? 24 : 0);
                EXPECT_EQ(a.height, p.type == 4 ? 28 : 0);
            }
            EXPECT_EQ(a.hitPoints, 100.0f + a.type);
            EXPECT_EQ(a.x, 123);
            EXPECT_EQ(a.anchorY, 456);
            EXPECT_EQ(a.free, 1);
            EXPECT_EQ(a.pathPos, 99999);
            EXPECT_EQ(a.state, Arriving);
        }
        EXPECT_EQ(seen, c.types);
    }
}

TEST_F(WorldTest, HatchlingTakesAFreeSlotOfAStartedLayerButNoBossSlot) {
    NewLevel(2);
    game.levelStore.layers[0].trigger = 500;  // not started: its free slots stay free
    Slot(1, 3) = FileAlien(5);
    Ready();
    const int bosses[] = {8, 9, 22};
    for (int s = 0; s < 3; s++) Slot(1, s).type = bosses[s];  // dead ones
    EXPECT_TRUE(SpawnHatchling(50, 60));
    EXPECT_EQ(Slot(1, 4).active, 1);
    EXPECT_EQ(Slot(1, 4).x, 50);
    EXPECT_TRUE(IsSoundPlaying(SoundBirth));
    for (int s = 0; s < 3; s++) EXPECT_EQ(Slot(1, s).active, 0);
    EXPECT_EQ(Slot(0, 0).active, 0);
    EXPECT_EQ(Slot(1, 3).type, 5);

    for (int s = 5; s < kSlotCount; s++) Slot(1, s).active = 1;
    EXPECT_FALSE(SpawnHatchling(50, 60));
    for (int s = 0; s < 3; s++) EXPECT_EQ(Slot(1, s).active, 0);
}

TEST_F(WorldTest, SmartBombHitsEveryAlienInReach) {
    enum Where { Layer0, Spare };
    struct Case {
        Where where;
        int type;
        bool active;
        float pathPos, hitPoints;
        float hitPointsAfter;
        bool activeAfter;
    };
    const Case cases[] = {
        {Layer0, 5, true, 2, 30, 10, true},
        {Layer0, 5, true, 1, 30, 30, true},  // just placed: out of reach
        {Layer0, 5, true, 99999, 20, 0, false},
        {Layer0, 1, true, 2, 30, 30, true},
        {Layer0, 5, false, 2, 30, 30, false},
        {Spare, 5, true, 0, 30, 10, true},  // spare aliens whatever their path position
        {Spare, 8, true, 2, 15, -5, false},
        {Spare, 1, true, 2, 30, 30, true},
        {Layer0, 22, true, 2, 30, 30, true},  // the final boss as a ghost (charge 0)
    };
    NewLevel(1);
    Ready();
    int n = 0;
    for (const Case &c : cases) {
        AlienRecord &a = c.where == Spare ? game.spareLayer.aliens[n] : Slot(0, n);
        a = AlienRecord{};
        a.type = c.type;
        a.active = c.active;
        a.pathPos = c.pathPos;
        a.hitPoints = c.hitPoints;
        n++;
    }
    DamageAllAliens();
    n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        const AlienRecord &a = c.where == Spare ? game.spareLayer.aliens[n] : Slot(0, n);
        EXPECT_EQ(a.hitPoints, c.hitPointsAfter);
        EXPECT_EQ(a.active, c.activeAfter);
        n++;
    }
}

TEST_F(WorldTest, LookUps) {
    NewLevel(2);
    Ready();
    // Slot number first, then layer; dead ones are skipped.
    Slot(0, 4) = FileAlien(9);
    Slot(1, 2) = FileAlien(9);
    Slot(0, 1) = FileAlien(9);
    Slot(0, 1).active = 0;
    EXPECT_EQ(FindLayerAlien(9), &Slot(1, 2));
    EXPECT_EQ(FindLayerAlien(7), nullptr);
    game.spareLayer.aliens[0] = FileAlien(2);
    game.spareLayer.aliens[0].active = 0;
    game.spareLayer.aliens[5] = FileAlien(2);
    EXPECT_EQ(FindSpareAlien(2), &game.spareLayer.aliens[5]);
    EXPECT_EQ(FindSpareAlien(9), nullptr);

    // The homing arcs prefer an alien nobody aims at, then take any on screen.
    NewLevel(1);
    Ready();
    AlienRecord &first = Slot(0, 0), &second = Slot(0, 1), &waiting = Slot(0, 2);
    first = second = waiting = FileAlien(3);
    first.x = 800, first.y = 100, first.pathPos = 10, first.targeted = 1;
    second.x = 300, second.y = 200, second.pathPos = 10;
    waiting.x = 300, waiting.y = 200, waiting.pathPos = 0;
    EXPECT_EQ(FindHomingTarget(), &second);
    EXPECT_EQ(second.targeted, 1);
    EXPECT_EQ(FindHomingTarget(), &second);  // x 800 is off screen for the fallback
    first.x = 799;
    EXPECT_EQ(FindHomingTarget(), &first);
    first.active = second.active = 0;
    EXPECT_EQ(FindHomingTarget(), nullptr);
}

TEST_F(WorldTest, PraiseWhenALayerIsWipedOutOnItsPath) {
    NewLevel(1);
    Slot(0, 0) = FileAlien(5);
    Slot(0, 1) = FileAlien(5);
    Ready();
    AlienRecord &a = Slot(0, 0);
    a.x = 210, a.y = 220;
    a.active = 0;
    PraiseLayerClear(0, a);  // one still lives
    EXPECT_EQ(game.levelStore.layers[0].praiseFlag, 0);
    Slot(0, 1).active = 0;
    PraiseLayerClear(0, a);
    PraiseLayerClear(0, a);  // once per layer
    EXPECT_EQ(game.levelStore.layers[0].praiseFlag, -1);
    int live = 0;
    for (const PraiseRecord &p : game.effects->praise)
        if (p.alpha > 0) {
            live++;
            EXPECT_EQ(p.x, 210);
            EXPECT_EQ(p.y, 220);
        }
    EXPECT_EQ(live, 1);
}

TEST_F(WorldTest, AimAngleAndAnimation) {
    struct Aim {
        float dx, dy;  // alien minus ship
        float degrees;
    };
    // 6.28 and 57.3248, not pi and 180 / pi: a hair off 180, 360, 90 and 270.
    const Aim aims[] = {
        {0, -100, 179.9086f},                        // straight above the ship: points down
        {0, 100, 359.9998f},    {100, 0, 90.0456f},  // to its right: points left
        {-100, 0, 269.9542f},   {0, 0, 269.9542f},   // on top of it
        {100, -100, 135.0684f},
    };
    for (const Aim &c : aims) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        AlienRecord a = {};
        a.x = ship->x + c.dx;
        a.y = ship->y + c.dy;
        EXPECT_NEAR(AimAngle(a), c.degrees, 0.001);
    }

    struct Step {
        int32_t frame, tick, delay, first, last;
        int32_t frameAfter, tickAfter;
    };
    const Step steps[] = {
        {3, 0, 2, 3, 6, 3, 1},
        {3, 2, 2, 3, 6, 4, 0},  // after delay + 1 updates
        {6, 2, 2, 3, 6, 3, 0},  // wraps to the first frame
        {INT32_MAX, 5, 2, 3, 6, 3, 0},
        {-5, 9, 2, 3, 6, -4, 0},  // a file's frame numbers: counted, never used as an index here
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.frame);
        AlienRecord a = {};
        a.frame = s.frame, a.frameTick = s.tick, a.frameDelay = s.delay, a.firstFrame = s.first, a.lastFrame = s.last;
        AnimateAlien(a);
        EXPECT_EQ(a.frame, s.frameAfter);
        EXPECT_EQ(a.frameTick, s.tickAfter);
    }
}

// Numbers no level editor would write: too many layers, extreme triggers and
// length, sizes that are NaN or huge, types and frames beyond every table. The
// sanitizer build turns any undefined step into a failure.
TEST_F(WorldTest, HostileNumbersRunWithoutHarm) {
    UseSquare(13);
    NewLevel(1);
    game.levelStore.layerCount = 1000;
    game.levelStore.levelLength = INT32_MAX;
    for (int l = 0; l < kLayerCount; l++) {
        LevelLayer &layer = game.levelStore.layers[l];
        layer.trigger = l % 2 ? INT32_MIN : INT32_MAX;
        layer.segmentCount = 1;
        layer.segments[0] = Line(200, 100, 200 + l * 10, 500);
        layer.aliens[0] = FileAlien(200);
        layer.aliens[0].frame = -5;
        layer.aliens[1] = FileAlien(5, std::nanf(""));
        layer.aliens[1].width = 1e30f;
        layer.aliens[2] = FileAlien(7);
        layer.aliens[3] = FileAlien(3, 1e30f);
    }
    PrepareLevel();
    game.WorldLayerCount = LayerCount();
    game.ScrollPos = static_cast<float>(int64_t{game.levelStore.levelLength} + 80);
    game.levelFrames = 0;
    ASSERT_EQ(game.WorldLayerCount, kLayerCount);
    for (int l = 0; l < kLayerCount; l++) game.levelStore.layers[l].aliens[2].frame = 100000;
    for (int frame = 0; frame < 1000; frame++) {
        ClearScreen(0);
        UpdateWorld(0);
        SpawnHatchling(1e30f, std::nanf(""));
        if (frame % 100 == 0) DamageAllAliens();
        FindHomingTarget();
    }
    EXPECT_EQ(game.levelFrames, 1000);
}

// For a person to look at: a wave of the content pack's aliens part way along a
// curve, with their shadows down and to the left.
TEST_F(WorldTest, LookAtAWaveOnItsPath) {
    LoadSpriteCatalogue();
    NewLevel(1);
    PathSegment curve = {};
    curve.p0x = 80, curve.p0y = -20, curve.p1x = 150, curve.p1y = 500;
    curve.p2x = 650, curve.p2y = 500, curve.p3x = 720, curve.p3y = -20;
    game.levelStore.layers[0].segments[0] = curve;
    const int types[] = {11, 11, 4, 4, 3, 13, 13, 12};
    for (int s = 0; s < 8; s++) {
        Slot(0, s) = FileAlien(types[s]);
        if (Picture *p = AlienPicture(FramesOfType(types[s])->firstFrame)) {
            Slot(0, s).width = p->GetImageWidth();
            Slot(0, s).height = p->GetImageHeight();
        }
    }
    Ready();
    ship->x = 377, ship->y = 480;
    for (int frame = 0; frame < 120; frame++) {
        ClearScreen(0.45f);
        UpdateWorld(0);
        if (frame < 119) FlipScreen(false, true);
    }
    ShownFrame f = Show();
    ASSERT_TRUE(HeadlessSaveFramePng(LookPath("world_wave.png").c_str()));
    int differing = 0;
    for (int y = 0; y < f.h; y += 2)
        for (int x = 0; x < f.w; x += 2) differing += f.At(x, y) != f.At(0, 599);
    EXPECT_GT(differing, 200);
}

}  // namespace
