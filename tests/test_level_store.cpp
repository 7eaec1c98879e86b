// Level files: the size rule and its message boxes, the preparation of each alien
// type, queue positions, the carry-over into the spare layer, and files whose
// numbers no editor would write.
#include "fixture_file.h"
#include "game.h"
#include "levels/levelstore.h"
#include "path_fixture.h"
#include "platform/headless.h"
#include "util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects the error boxes raised during a test, in order. SetUp empties it, and tests that load
// several files clear it before each load.
std::vector<std::string> boxes;

// The handler is a plain function and can hold no state of its own, hence the list above. Each box
// becomes caption|text, so a box without text ends in a bar.
void RecordBox(const char *caption, const char *text) { boxes.push_back(std::string(caption) + "|" + text); }

// Files live below the program folder, where LoadLevel's relative paths start.
std::string WriteLevel(const std::string &name, const LevelStore &store, size_t size = kLevelFileSize) {
    // Bytes past the end of the store stay 0xAB, so the extra byte of an overlong file is not
    // zero. A size below the store's cuts the image short.
    std::vector<uint8_t> bytes(size, 0xAB);
    std::memcpy(bytes.data(), &store, size < sizeof store ? size : sizeof store);
    WriteFixture(std::string(GetProgramFolder()) + "/level_store/" + name, bytes.data(), bytes.size());
    return "level_store/" + name;
}

// An active alien whose hover point is the centre 400,200, as a level file holds it. Loading turns
// the target into the box's corner, so 32 by 32 gives 384,184. All other fields are zero.
AlienRecord Alien(int32_t type, float width = 32, float height = 32) {
    AlienRecord a = {};
    a.type = type;
    a.active = 1;
    a.width = width;
    a.height = height;
    a.targetX = 400;
    a.targetY = 200;
    return a;
}

// Gives each test an empty game store and spare layer, and a small valid level in store: one layer
// with one straight path. Tests change that level, write it with WriteLevel and load it back
// through LoadLevel.
class LevelStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = HeadlessPlatform();
        HeadlessReset();
        boxes.clear();
        SetErrorBoxHandler(RecordBox);
        // The level and the spare layer live in the global game, so what an earlier test left
        // there has to go before the next load.
        UnloadLevel(true);
        ClearSpareLayer();
        // Every type gets a different number of hit points, 100 plus its type, so a wrong look-up
        // shows: type 3 must come out with 103 and not with a neighbour's value.
        for (int t = 0; t < kSpriteTableSize; t++) game.alienLife[t] = t >= 2 ? 100 + t : 0;
        store = std::make_unique<LevelStore>();
        *store = LevelStore{};
        std::snprintf(store->levelName, sizeof store->levelName, "Test");
        store->levelLength = 1000;
        store->layerCount = 1;
        store->layers[0].segmentCount = 1;
        store->layers[0].segments[0] = Line(0, 0, 400, 300);
    }
    void TearDown() override {
        // Without this, boxes raised by later tests would still be added to the list here.
        SetErrorBoxHandler(nullptr);
        FreeLevelStore();
    }
    std::unique_ptr<LevelStore> store;
};

// Loads a good level first, so that a refused file has something to leave untouched.
TEST_F(LevelStoreTest, SizeRule) {
    std::snprintf(store->levelName, sizeof store->levelName, "Good");
    ASSERT_TRUE(LoadLevel(WriteLevel("good.lev", *store).c_str()));

    struct Case {
        const char *file;
        size_t size;
        bool loads;
    };
    // A file must hold at least kLevelFileSize bytes; a longer one loads and its extra bytes are
    // ignored. Size 0 marks the file that is never written.
    const Case cases[] = {
        {"short.lev", kLevelFileSize - 1, false},
        {"exact.lev", kLevelFileSize, true},
        {"long.lev", kLevelFileSize + 1, true},
        {"missing.lev", 0, false},
    };
    std::string held = "Good";  // a failed load leaves the store as it was
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        boxes.clear();
        // Each level is named after its file, so the name in the game's store tells which load
        // last succeeded. After long.lev that stays long.lev, although missing.lev is tried later.
        std::snprintf(store->levelName, sizeof store->levelName, "%s", c.file);
        std::string path = c.size ? WriteLevel(c.file, *store, c.size) : "level_store/missing.lev";
        std::string full = GetDataPath(path.c_str());
        EXPECT_EQ(LoadLevel(path.c_str()), c.loads);
        if (c.loads) {
            EXPECT_TRUE(boxes.empty());
            held = c.file;
        } else {
            // A file that is too short and one that does not exist give the same two boxes. The
            // count is asserted first because both entries are indexed next.
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[0], "error|level size is not matching");
            EXPECT_EQ(boxes[1], full + "|error opening level");
        }
        EXPECT_EQ(std::string(game.levelStore.levelName), held);
    }
    // The scroll position starts at the level's length plus 80: 1000 gives 1080.
    EXPECT_EQ(game.ScrollPos, 1080.0f);
    EXPECT_EQ(game.shakeFrames, 0.0f);
}

// LoadLevel returns false here, yet unlike a file of the wrong size this one does replace the
// game's store. A negative count reads as 0 layers.
TEST_F(LevelStoreTest, NoLayersLoadsTheImageUnprepared) {
    for (int16_t count : {0, -5}) {
        boxes.clear();
        store->layerCount = count;
        store->layers[0].aliens[0] = Alien(3);
        EXPECT_FALSE(LoadLevel(WriteLevel("nolayers.lev", *store).c_str()));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "no layers in this level|");
        EXPECT_EQ(LayerCount(), 0);
        EXPECT_EQ(game.WorldLayerCount, 0);
        // Preparation would have given this alien of type 3 its 103 hit points.
        EXPECT_EQ(game.levelStore.layers[0].aliens[0].hitPoints, 0.0f);  // not prepared
    }
}

// Expected start values per type, as the preparation gives them.
struct TypeRow {
    int32_t type;
    // first and last bound the animation. The starting frame may lie anywhere from frameLow to
    // frameHigh, which for types 6 and 7 stops short of the last frame.
    int32_t first, last, frameLow, frameHigh, delay, tick;
    float insets[4];
};
// Rows with insets 5, 6, 7, 8 are the types that keep what the file says, as those are the numbers
// the test writes; the other rows replace them.
const TypeRow kTypeRows[] = {
    {2, 10, 10, 10, 10, 2, 0, {2, 2, 2, 2}},
    {3, 11, 11, 11, 11, 2, 1, {2, 2, 2, 2}},
    {4, 12, 12, 12, 12, 2, 0, {2, 2, 2, 2}},
    {5, 13, 13, 13, 13, 2, 0, {2, 2, 2, 2}},
    {6, 7, 9, 7, 8, 8, 1, {2, 2, 2, 2}},
    {7, 3, 6, 3, 5, 10, 0, {2, 2, 2, 2}},
    {8, 15, 15, 15, 15, 2, 0, {16, 16, 2, 16}},
    {9, 16, 16, 16, 16, 2, 0, {16, 16, 2, 16}},
    {10, 14, 14, 14, 14, 2, 0, {2, 2, 2, 2}},
    {11, 1, 2, 1, 1, 3, 0, {2, 2, 2, 2}},
    {12, 17, 17, 17, 17, 2, 0, {2, 2, 2, 2}},
    {13, 20, 21, 20, 20, 3, 0, {2, 2, 2, 2}},
    {14, 18, 18, 18, 18, 2, 0, {2, 2, 2, 2}},
    {15, 19, 19, 19, 19, 2, 0, {2, 2, 2, 2}},
    {16, 22, 24, 22, 22, 35, 1, {5, 6, 7, 8}},
    {17, 27, 27, 27, 27, 50, 1, {2, 2, 2, 2}},
    {18, 25, 25, 25, 25, 500, 1, {5, 6, 7, 8}},
    {19, 25, 25, 25, 25, 500, 1, {5, 6, 7, 8}},
    {20, 29, 31, 29, 31, 9, 0, {2, 2, 2, 2}},
    {21, 32, 32, 32, 32, 2, 0, {2, 2, 2, 2}},
    {22, 33, 33, 33, 33, 2, 0, {47, 47, 47, 47}},
    {23, 37, 37, 37, 37, 2, 0, {2, 2, 2, 2}},
    {24, 38, 38, 38, 38, 2, 0, {2, 2, 2, 2}},
    {25, 39, 39, 39, 39, 2, 0, {16, 16, 2, 16}},
    // Types outside the table keep the file's frames and insets and get no life.
    {200, -5, 100000, -5, -5, 2, 1, {5, 6, 7, 8}},
    {-3, -5, 100000, -5, -5, 2, 1, {5, 6, 7, 8}},
};

// All rows go into layer 0 of a single level, one slot each in table order, so the table must not
// grow beyond the layer's 32 slots.
TEST_F(LevelStoreTest, PreparationPerType) {
    int slot = 0;
    for (const TypeRow &row : kTypeRows) {
        // Width and height differ so that a mix-up shows: half of 40 and half of 20 move the
        // target from 400,200 to 380,190.
        AlienRecord a = Alien(row.type, 40, 20);
        // Frames that no table entry uses show whether loading set them or left them alone.
        a.frame = a.firstFrame = -5;
        a.lastFrame = 100000;
        a.insetLeft = 5, a.insetRight = 6, a.insetTop = 7, a.insetBottom = 8;
        // Leftover values in the run-time fields of a file must not survive: spline and the
        // reserved fields come back as 0, and the hit points come from the game's table instead of
        // 1234.
        a.spline = 77;
        a.reserved188 = a.reserved82 = 9;
        a.hitPoints = 1234;
        store->layers[0].aliens[slot++] = a;
    }
    ASSERT_TRUE(LoadLevel(WriteLevel("types.lev", *store).c_str()));
    slot = 0;
    for (const TypeRow &row : kTypeRows) {
        SCOPED_TRACE("type " + std::to_string(row.type));
        const AlienRecord &a = *LayerAlien(0, slot++);
        EXPECT_EQ(a.firstFrame, row.first);
        EXPECT_EQ(a.lastFrame, row.last);
        EXPECT_GE(a.frame, row.frameLow);
        EXPECT_LE(a.frame, row.frameHigh);
        EXPECT_EQ(a.frameDelay, row.delay);
        EXPECT_EQ(a.frameTick, row.tick);
        EXPECT_EQ(a.insetLeft, row.insets[0]);
        EXPECT_EQ(a.insetRight, row.insets[1]);
        EXPECT_EQ(a.insetTop, row.insets[2]);
        EXPECT_EQ(a.insetBottom, row.insets[3]);
        // Type 19 is turned into type 18 while loading, and its life is then that of 18, 118
        // rather than 119.
        int32_t lifeType = row.type == 19 ? 18 : row.type;
        EXPECT_EQ(a.type, lifeType);
        // Follows the rule in SetUp. Types outside the table, here 200 and -3, must not be used as
        // an index and get 0.
        float life = lifeType >= 2 && lifeType < kSpriteTableSize ? 100.0f + lifeType : 0.0f;
        EXPECT_EQ(a.hitPoints, life);
        EXPECT_EQ(a.maxHitPoints, life);
        EXPECT_EQ(a.spline, 0);
        EXPECT_EQ(a.reserved188, 0);
        EXPECT_EQ(a.reserved82, 0);
        EXPECT_EQ(a.charge, 1.0f);
        EXPECT_EQ(a.active, 1);
        // This type ignores the hover point in the file and starts above the screen in a state of
        // its own, off the path.
        if (row.type == 22) {
            EXPECT_EQ(a.state, Special);
            EXPECT_EQ(a.free, 1);
            EXPECT_EQ(a.pathPos, 99999.0f);
            EXPECT_EQ(a.bossStep, 1000);
            EXPECT_EQ(a.x, 300.0f);
            EXPECT_EQ(a.y, -300.0f);
            EXPECT_EQ(a.targetX, 300.0f - 20);  // the table's 300, then made a corner
            EXPECT_EQ(a.targetY, -300.0f - 10);
            EXPECT_EQ(a.speedX, 0.0f);
            EXPECT_EQ(a.cycle, 1.0f);
            EXPECT_EQ(a.speedY, 0.5f);
            EXPECT_EQ(a.angle, 180.0f);
            EXPECT_EQ(a.sweepDir, -1);
        } else {
            EXPECT_EQ(a.state, OnPath);
            EXPECT_EQ(a.free, 0);
            // All other types wait at 850,850, outside the 800 by 600 screen, until their place on
            // the path comes up.
            EXPECT_EQ(a.x, 850.0f);
            EXPECT_EQ(a.y, 850.0f);
            EXPECT_EQ(a.targetX, 380.0f);
            EXPECT_EQ(a.targetY, 190.0f);
            EXPECT_EQ(a.bossStep, 0);
        }
        if (row.type == 9) {
            EXPECT_EQ(a.speedX, -8.0f);
            EXPECT_EQ(a.sweepDir, -1);
            EXPECT_EQ(a.cycle, 1.0f);
        }
    }
}

TEST_F(LevelStoreTest, QueuePositions) {
    // Slots 0-3: 5, gap, 5, 5 of height 32. The second layer opens with a gap, which
    // takes the spacing left by the first layer; the third opens with a gap too.
    store->layerCount = 3;
    // Each place in the queue lies the alien's height plus 8 behind the one before. A gap takes
    // the spacing of the last alien, so with height 32 the slots stand at 0, -40 for the gap, -80
    // and -120.
    LevelLayer &first = store->layers[0];
    const int32_t types[] = {5, 1, 5, 5};
    for (int i = 0; i < 4; i++) first.aliens[i] = Alien(types[i]);
    store->layers[1] = first;
    store->layers[1].aliens[0] = Alien(1);
    store->layers[1].aliens[1] = Alien(4, 32, 52);
    store->layers[1].aliens[2] = AlienRecord{};
    store->layers[1].aliens[3] = AlienRecord{};
    store->layers[2] = store->layers[1];
    // The height of 10 would give a spacing of 18. The expected -60 therefore shows that the
    // opening gap takes its spacing from the layer before and not from the alien behind it.
    store->layers[2].aliens[1].height = 10;
    ASSERT_TRUE(LoadLevel(WriteLevel("queue.lev", *store).c_str()));

    EXPECT_EQ(LayerAlien(0, 0)->pathPos, 0.0f);
    // A gap has done its work once the queue is laid out. It is switched off and does not count as
    // an active alien.
    EXPECT_EQ(LayerAlien(0, 1)->active, 0);
    EXPECT_EQ(LayerAlien(0, 2)->pathPos, -80.0f);
    EXPECT_EQ(LayerAlien(0, 3)->pathPos, -120.0f);
    EXPECT_EQ(ActiveAlienCount(0), 3);
    EXPECT_EQ(LayerAlien(1, 1)->pathPos, -40.0f);  // the first layer's spacing
    EXPECT_EQ(LayerAlien(2, 1)->pathPos, -60.0f);  // the second layer's (52 + 8)
}

// A dropped alien of type 2 takes no room in the queue: the one behind it moves up to 0, where it
// would otherwise stand at -58, for a height of 50 plus 8. An inactive one in the spare layer does
// not count.
TEST_F(LevelStoreTest, SecondCaptorIsDroppedWhileOneLivesInTheSpareLayer) {
    store->layers[0].aliens[0] = Alien(2, 60, 50);
    store->layers[0].aliens[1] = Alien(3);
    for (uint8_t spareActive : {0, 1}) {
        SCOPED_TRACE(spareActive);
        ClearSpareLayer();
        game.spareLayer.aliens[5] = Alien(2, 60, 50);
        game.spareLayer.aliens[5].active = spareActive;
        ASSERT_TRUE(LoadLevel(WriteLevel("captor.lev", *store).c_str()));
        EXPECT_EQ(LayerAlien(0, 0)->active, spareActive ? 0 : 1);
        EXPECT_EQ(LayerAlien(0, 0)->hitPoints, spareActive ? 0.0f : 102.0f);
        EXPECT_EQ(LayerAlien(0, 1)->pathPos, spareActive ? 0.0f : -58.0f);
    }
}

// The live slots are filled after loading, because loading would reset the states and positions
// that this test needs.
TEST_F(LevelStoreTest, CarryOverIntoAPartlyFullSpareLayer) {
    store->layerCount = 2;
    store->layers[1] = store->layers[0];
    ASSERT_TRUE(LoadLevel(WriteLevel("carry.lev", *store).c_str()));
    // Survivors: slot 0 of both layers and slot 1 of layer 0; a gap and a dead one stay.
    AlienRecord onPath = Alien(3);
    // x, y, phase and beamTime are set so the result shows which are kept as the anchor and which
    // are cleared.
    onPath.state = OnPath, onPath.x = 10, onPath.y = 20, onPath.phase = 7, onPath.beamTime = 9;
    AlienRecord hovering = Alien(4);
    hovering.state = Hovering, hovering.x = 30, hovering.pathPos = 55;
    *LayerAlien(0, 0) = onPath;
    *LayerAlien(1, 0) = hovering;
    *LayerAlien(0, 1) = Alien(13);
    *LayerAlien(1, 1) = Alien(1);
    *LayerAlien(0, 2) = Alien(5);
    LayerAlien(0, 2)->active = 0;
    // Slots 0 and 2 are taken, so the survivors must fill the holes around them: type 3 goes to
    // slot 1, type 4 to slot 3 and type 13 to slot 4.
    game.spareLayer.aliens[0] = Alien(7);
    game.spareLayer.aliens[2] = Alien(8);

    CarryOverAliens();
    const AlienRecord *spare = game.spareLayer.aliens;
    EXPECT_EQ(spare[0].type, 7);
    EXPECT_EQ(spare[1].type, 3);  // slot 0 of layer 0 first, then of layer 1
    // An alien caught on its path cannot go on following it, so it becomes Arriving, with its
    // current position as the anchor and a fresh dive timer of 30 to 49. One that already hovers
    // keeps its state and path position.
    EXPECT_EQ(spare[1].state, Arriving);
    EXPECT_EQ(spare[1].pathPos, 2.0f);
    EXPECT_EQ(spare[1].phase, 0.0f);
    EXPECT_EQ(spare[1].beamTime, 0);
    EXPECT_EQ(spare[1].anchorX, 10.0f);
    EXPECT_EQ(spare[1].anchorY, 20.0f);
    EXPECT_GE(spare[1].diveTimer, 30);
    EXPECT_LT(spare[1].diveTimer, 50);
    EXPECT_EQ(spare[2].type, 8);
    EXPECT_EQ(spare[3].type, 4);
    EXPECT_EQ(spare[3].state, Hovering);
    EXPECT_EQ(spare[3].pathPos, 55.0f);
    EXPECT_EQ(spare[4].type, 13);
    // Still empty, so neither the gap of type 1 nor the inactive type 5 was carried over.
    EXPECT_EQ(spare[5].type, 0);

    // A full spare layer takes nobody more.
    for (AlienRecord &s : game.spareLayer.aliens) s = Alien(9);
    CarryOverAliens();
    for (const AlienRecord &s : game.spareLayer.aliens) EXPECT_EQ(s.type, 9);
}

TEST_F(LevelStoreTest, UnloadWithAndWithoutClearing) {
    store->layers[0].status = 5;
    store->layers[0].aliens[0] = Alien(3);
    ASSERT_TRUE(LoadLevel(WriteLevel("unload.lev", *store).c_str()));
    // Shows that there was a path to free; without it the zero after unloading would prove
    // nothing.
    ASSERT_GT(LayerPath(0).count, 0);
    // With false only the paths go, while aliens and layer status stay readable. With true the
    // store is cleared as well.
    UnloadLevel(false);
    EXPECT_EQ(LayerPath(0).count, 0);
    EXPECT_EQ(LayerAlien(0, 0)->type, 3);
    EXPECT_EQ(Layer(0)->status, 5);
    UnloadLevel(true);
    EXPECT_EQ(LayerAlien(0, 0)->type, 0);
    EXPECT_EQ(Layer(0)->status, 0);
}

// Counts, sizes and positions far out of range must be cut to what the store can hold, and the
// level must still load.
TEST_F(LevelStoreTest, HostileNumbersStayInsideTheStore) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    store->layerCount = 1000;
    store->levelLength = std::numeric_limits<int32_t>::max();
    for (LevelLayer &layer : store->layers) {
        layer = store->layers[0];
        layer.trigger = std::numeric_limits<int32_t>::min();
        // A path holds at most 10 segments, so 12 asks for more than the layer has.
        layer.segmentCount = 12;
        for (AlienRecord &a : layer.aliens) {
            a = Alien(3, 1e30f, nan);
            a.targetX = -std::numeric_limits<float>::infinity();
        }
    }
    store->layers[1].segmentCount = -7;
    store->layers[2].segments[0] = Line(5, 5, 5, 5);  // a single point
    store->layers[2].segmentCount = 1;
    std::memset(store->levelName, 'x', sizeof store->levelName);  // no terminating zero

    ASSERT_TRUE(LoadLevel(WriteLevel("hostile.lev", *store).c_str()));
    EXPECT_EQ(LayerCount(), 32);
    EXPECT_EQ(game.WorldLayerCount, 32);
    // The length plus 80 would overflow an int32, so the sum has to be made in a wider type or as
    // a float. Floats above 2147483648 lie 256 apart, so both sides round to that number.
    EXPECT_EQ(game.ScrollPos, 2147483727.0f);
    // The valid indices run from 0 to 31 for layers and for slots alike. Outside them the look-ups
    // give null and the count gives 0.
    EXPECT_EQ(Layer(32), nullptr);
    EXPECT_EQ(Layer(-1), nullptr);
    EXPECT_EQ(LayerAlien(0, 32), nullptr);
    EXPECT_EQ(LayerAlien(31, -1), nullptr);
    EXPECT_EQ(ActiveAlienCount(40), 0);
    EXPECT_EQ(LayerPath(1).count, 0);
    // The raw table does hold the one sampled point. LayerPath hides it and hands out an empty
    // path, so callers that test for a count of 0 need no separate case.
    EXPECT_EQ(game.layerPaths[2].count, 1);
    EXPECT_EQ(LayerPath(2).points, nullptr);  // one point is no path to follow
    EXPECT_EQ(LayerPath(2).count, 0);
    EXPECT_GT(LayerPath(3).count, 0);
    // NaN heights give spacing 0, so the queue stays at 0 instead of running off.
    EXPECT_EQ(LayerAlien(0, 5)->pathPos, 0.0f);
    UnloadLevel(true);
    EXPECT_EQ(LayerAlien(31, 31)->type, 0);
}

}  // namespace
