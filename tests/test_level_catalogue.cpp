// Level starts from the catalogue: the level list and its end, the range checks and
// the difficulty adjustment, the scene clamp, and what a start hands on.
// Each test writes its own scene and way, so they can run side by side.
#include "fixture_file.h"
#include "game.h"
#include "gl_fixture.h"
#include "levels/catalogue.h"
#include "levels/levelstore.h"
#include "platform/headless.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "shell/levelloop.h"
#include "util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Error boxes raised during a test, in order, as "caption|text". The list is shared by all tests
// here, so SetUp empties it.
std::vector<std::string> boxes;
void RecordBox(const char *caption, const char *text) { boxes.push_back(std::string(caption) + "|" + text); }

// Places the file under the program folder, from which the level code resolves its relative names.
void WriteFile(const std::string &relative, const void *data, size_t size) {
    WriteFixture((std::filesystem::path(GetProgramFolder()) / relative).string(), data, size);
}

// A one-layer level named name, written as data/<folder>/<file>.
void WriteLevel(const std::string &relative, const char *name, size_t nameBytes = 0) {
    // A level file here is the raw bytes of a LevelStore. The store is static, so it is reset on
    // each call to keep an earlier name from leaking into the next file.
    static LevelStore store;
    store = LevelStore{};
    // A non-zero nameBytes fills the name with 'n' and ignores name, which may then be null. It
    // must not exceed the size of levelName; at exactly that size no terminating zero is left.
    if (nameBytes)
        std::memset(store.levelName, 'n', nameBytes);
    else
        std::snprintf(store.levelName, sizeof store.levelName, "%s", name);
    store.layerCount = 1;
    WriteFile(relative, &store, sizeof store);
}

// Lines joined with CR LF, as the game's catalogues are.
void WriteCatalogue(int scene, const char *way, const std::vector<std::string> &lines) {
    // The last line also gets its CR LF. The scene number and the way name choose the folder, so
    // tests using different pairs do not overwrite each other's catalogue.
    std::string text;
    for (const std::string &l : lines) text += l + "\r\n";
    WriteFile("data/levels/scene" + std::to_string(scene) + "/" + way + "/levels.ini", text.data(), text.size());
}

// Opens a test window, redirects error boxes into boxes, and gives the global game a ship in a
// known state. Tests then set scene and way, write a catalogue and call StartLevel.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = OpenTestWindow(true, "catalogue");
        ASSERT_NE(window, nullptr);
        SetErrorBoxHandler(RecordBox);
        ship = new PlayerShip(1);
        boxes.clear();
        game.preferences = Preferences{};
        game.sceneComplete = 0;
        game.levelCounter = 1;
        ship->score = 0;
        // Non-zero, so that the drop to 0 when a way is finished can be seen.
        ship->scrollMode = 1;
        ship->backdropType = 0;
        // A steady fade with backdrop kind 0; a level of another kind must change the fade to 0.
        ship->fadeState = 2;
        ship->brightness = 1;
        game.player = ship;
        ClearSpareLayer();
    }
    void TearDown() override {
        // Cleared before the ship is deleted, so the global game does not keep a dangling pointer.
        game.player = nullptr;
        delete ship;
        delete window;
        SetErrorBoxHandler(nullptr);
        FreeLevelStore();
    }
    GameWindow *window = nullptr;
    PlayerShip *ship = nullptr;
};

TEST_F(CatalogueTest, TheWayEndsAtTheFirstMissingLevel) {
    WriteLevel("catalogue_ways/one.lev", "One");
    WriteLevel("catalogue_ways/two.lev", "Two");
    WriteCatalogue(
        1, "eagle",
        {"[DATA]", "L1=catalogue_ways\\one.lev", "L2=catalogue_ways\\two.lev", "L4=catalogue_ways\\one.lev"});
    game.preferences.way = 1;
    EXPECT_TRUE(BeginLevel(1));
    EXPECT_STREQ(game.levelTitle, "Level 1 - One");
    EXPECT_TRUE(BeginNextLevel());
    EXPECT_STREQ(game.levelTitle, "Level 2 - Two");
    EXPECT_FALSE(BeginNextLevel());
    EXPECT_EQ(game.levelCounter, 3);
    EXPECT_EQ(game.sceneComplete, 1);
    EXPECT_EQ(ship->score, 50000);
    EXPECT_EQ(ship->scrollMode, 0.0f);
    // Finished stays finished: no second bonus, even for a level that exists.
    EXPECT_FALSE(BeginLevel(4));
    EXPECT_FALSE(BeginLevel(1));
    EXPECT_EQ(ship->score, 50000);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CatalogueTest, FireDelayAndDivers) {
    WriteLevel("catalogue_values/a.lev", "A");
    struct Case {
        const char *d;  // nullptr: no key
        const char *k;
        int16_t difficulty;
        int32_t fireDelay, divers;
    };
    // D from 0 to 2000 is kept and anything else becomes 500; then difficulty 1 adds 400 and 3
    // takes off 150. So 2500 at difficulty 1 gives 900, and 0 at difficulty 3 gives -150, as the
    // sum is not clamped. K from 0 to 100 is kept, otherwise 6. A missing key reads as 0, which is
    // within both ranges.
    const Case cases[] = {
        {"0", "3", 1, 400, 3},
        {"0", "3", 2, 0, 3},
        {"0", "3", 3, -150, 3},
        {"2500", "-1", 1, 900, 6},
        {"2500", "100", 2, 500, 100},
        {"2000", "101", 3, 1850, 6},
        {"-1", "0", 2, 500, 0},
        {nullptr, nullptr, 2, 0, 0},
        {"99999999999", "-99999999999", 2, 500, 6},
        {"-99999999999", "99999999999", 3, 350, 6},
        {"abc", "7x", 2, 0, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("D ") + (c.d ? c.d : "-") + " K " + (c.k ? c.k : "-") + " difficulty " +
                     std::to_string(c.difficulty));
        std::vector<std::string> lines = {"[DATA]", "L1=catalogue_values\\a.lev"};
        if (c.d) lines.push_back(std::string("D1=") + c.d);
        if (c.k) lines.push_back(std::string("K1=") + c.k);
        // The same catalogue is rewritten for every case, so this passes only if StartLevel reads
        // it afresh.
        WriteCatalogue(1, "tiger", lines);
        game.preferences.way = 2;
        game.preferences.difficulty = c.difficulty;
        game.sceneComplete = 0;
        ASSERT_TRUE(StartLevel(1));
        EXPECT_EQ(game.BaseFireDelay, c.fireDelay);
        EXPECT_EQ(game.MaxDivers, c.divers);
    }
}

TEST_F(CatalogueTest, SceneIsClampedAndKept) {
    WriteLevel("catalogue_scenes/s1.lev", "First scene");
    WriteLevel("catalogue_scenes/s2.lev", "Second scene");
    WriteCatalogue(1, "dragon", {"[DATA]", "L1=catalogue_scenes\\s1.lev"});
    WriteCatalogue(2, "dragon", {"[DATA]", "L1=catalogue_scenes\\s2.lev"});
    struct Case {
        int16_t scene, way;
        int16_t keptScene;
        const char *title;
    };
    // Scenes are clamped to 1 to 2: 0 and -7 become 1, and 3 becomes 2.
    const Case cases[] = {
        {0, 3, 1, "Level 1 - First scene"},
        {3, 3, 2, "Level 1 - Second scene"},
        {-7, 9, 1, "Level 1 - First scene"},  // any way beyond tiger reads the dragon list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scene);
        game.preferences.scene = c.scene;
        game.preferences.way = c.way;
        game.sceneComplete = 0;
        ASSERT_TRUE(StartLevel(1));
        // The clamped scene is written back to the preferences, not just used for the look-up.
        EXPECT_EQ(game.preferences.scene, c.keptScene);
        EXPECT_STREQ(game.levelTitle, c.title);
    }
    // Clamped even when the way is already finished.
    game.preferences.scene = 5;
    // With the way marked finished StartLevel returns false, yet 5 must still have become 2, so
    // the clamp comes before that check.
    game.sceneComplete = 1;
    EXPECT_FALSE(StartLevel(1));
    EXPECT_EQ(game.preferences.scene, 2);
}

TEST_F(CatalogueTest, WhatALevelStartHandsOn) {
    WriteLevel("catalogue_start/long.lev", nullptr, 256);  // a name without its terminating zero
    WriteCatalogue(2, "eagle",
                   {"[DATA]", "L1=catalogue_start\\long.lev", "B1=1", "S1=2", "M1=data\\audio\\m_test.ogg",
                    "L2=catalogue_start\\missing.lev", "B2=7"});
    game.preferences.scene = 2;
    game.preferences.way = 1;
    game.levelCounter = 7;
    ship->backdropType = 0;
    ship->fadeState = 2;
    game.bannerX = -800, game.bannerPhase = 90, game.bannerSpeed = 3;
    // The catalogue alone only prepares: the ship and the sound wait for the loop.
    DeleteMusic();
    ASSERT_TRUE(StartLevel(1));
    EXPECT_STREQ(game.levelMusic, "data\\audio\\m_test.ogg");
    EXPECT_EQ(ship->fadeState, 2);
    EXPECT_EQ(game.musicName[0], 0);
    ASSERT_TRUE(BeginLevel(1));
    EXPECT_EQ(game.levelBackdrop, 1);
    EXPECT_EQ(game.levelScrollMode, 2);
    EXPECT_EQ(ship->fadeState, 0);  // a new backdrop kind fades out first
    EXPECT_EQ(std::strlen(game.levelTitle), 255u);
    EXPECT_EQ(std::string(game.levelTitle), "Level 7 - " + std::string(245, 'n'));
    EXPECT_EQ(game.bannerX, 800.0f);
    EXPECT_EQ(game.bannerPhase, 0);
    EXPECT_EQ(game.bannerSpeed, 0.0f);
    EXPECT_EQ(std::string(game.musicName), std::string(GetProgramFolder()) + "/data/audio/m_test.ogg");

    // The same kind keeps the backdrop steady.
    ship->backdropType = 1;
    ship->fadeState = 2;
    game.sceneComplete = 0;
    ASSERT_TRUE(BeginLevel(1));
    EXPECT_EQ(ship->fadeState, 2);

    // A level file that is missing is reported, and the level still starts; the
    // backdrop kind is taken as it stands.
    boxes.clear();
    game.levelCounter = 2;
    EXPECT_TRUE(BeginLevel(2));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "error|level size is not matching");
    EXPECT_EQ(game.levelBackdrop, 7);
    EXPECT_EQ(game.levelScrollMode, 0);
    EXPECT_EQ(std::string(game.musicName), std::string(GetProgramFolder()) + "/data/audio/m_test.ogg");
}

TEST_F(CatalogueTest, MissingCatalogueFinishesTheWayAtOnce) {
    std::filesystem::remove(std::filesystem::path(GetProgramFolder()) / "data/levels/scene2/tiger/levels.ini");
    game.preferences.scene = 2;
    game.preferences.way = 2;
    ship->score = 120;
    EXPECT_FALSE(BeginLevel(1));
    EXPECT_EQ(game.sceneComplete, 1);
    EXPECT_EQ(ship->score, 50120);

    game.sceneComplete = 0;
    ship->score = INT32_MAX - 10;
    EXPECT_FALSE(BeginLevel(1));
    EXPECT_EQ(ship->score, INT32_MAX);  // the bonus stops at the top
}

}  // namespace
