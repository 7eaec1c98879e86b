// A game as the level loop has it, for the game's own tests: a program folder of
// the test's own that sees the built content pack, a headless window, the sound
// bank, the effects object and a ship of way 1. Everything goes again, record
// included, when the case ends.
#pragma once

#include "effects/effects.h"
#include "font.h"
#include "game.h"
#include "gl_fixture.h"
#include "platform/headless.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "sound.h"
#include "util.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("talvane-" + std::string(test->test_suite_name()) + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::create_directory_symlink(std::filesystem::path(TALVANE_BUILD_DIR) / "data", folder / "data");
        window = OpenTestWindow(true, test->test_suite_name());
        ASSERT_NE(window, nullptr);
        HeadlessSetProgramFolder(folder.c_str());
        InitProgramFolder();
        SoundClip::SetMasterVolumes(100, 100);
        LoadSoundBank();
        game.effects = new EffectsManager;
        game.player = ship = new PlayerShip(1);
    }
    void TearDown() override {
        delete game.player;
        delete game.effects;
        delete game.levelFont;
        game.player = nullptr;
        game.effects = nullptr;
        game.levelFont = nullptr;
        FreeSoundBank();
        delete window;
        ResetGame();
        HeadlessReset();
        HeadlessSetProgramFolder(nullptr);
        InitProgramFolder();
        std::filesystem::remove_all(folder);
    }

    void LoadLevelFont() { game.levelFont = new BitmapFont(GetDataPath("data\\gfx\\trebuchet.tga"), kTrebuchetGlyphs); }
    static void Key(const char *name, bool down) { HeadlessSetKey(HeadlessScancodeForName(name), down); }
    static void Script(const std::string &text) {
        std::string error;
        ASSERT_TRUE(HeadlessParseScript(text.c_str(), &error)) << error;
    }
    static void ClearScreen(float grey = 0) {
        Picture::SetClearColor(grey, grey, grey, 1);
        Picture::SetView(0, 0, 0, 1, true);
    }
    static ShownFrame Show() {
        FlipScreen(false, true);
        ShownFrame f;
        EXPECT_TRUE(f.Read());
        return f;
    }
    // Live debris, of one kind or (kind < 0) of any.
    static int LiveDebris(int32_t kind = -1) {
        int n = 0;
        for (const DebrisRecord &d : game.effects->debris) n += d.life > 0 && (kind < 0 || d.kind == kind);
        return n;
    }
    static int LiveProjectiles() {
        int n = 0;
        for (const ProjectileRecord &p : game.effects->projectiles) n += p.life > 0;
        return n;
    }
    // The trace lines that start with prefix, without the frame the back end appends.
    static std::vector<std::string> Traced(const std::string &prefix) {
        std::vector<std::string> lines;
        for (const std::string &line : HeadlessLog())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(0, line.find(" frame=")));
        return lines;
    }
    // Pictures for a person to look at, beside the test programs.
    static std::string LookPath(const char *name) {
        return (std::filesystem::path(TALVANE_BUILD_DIR) / "tests" / name).string();
    }

    std::filesystem::path folder;
    GameWindow *window = nullptr;
    PlayerShip *ship = nullptr;
};
