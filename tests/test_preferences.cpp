// Preferences: the 84-byte file with its clamps, short and missing files, the saves
// that never leave a broken file and keep every best another game saved meanwhile.
#include "game.h"
#include "services/preferences.h"
#include "services/userfiles.h"
#include "sound.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

Bytes ReadAll(const std::string &path) {
    Bytes b;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        int c;
        while (b.size() < 4096 && (c = fgetc(f)) != EOF)  // bounded: a save gone wrong may leave a device there
            b.push_back(static_cast<uint8_t>(c));
        fclose(f);
    }
    return b;
}

Bytes ImageOf(const Preferences &p) {
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(&p);
    return Bytes(raw, raw + sizeof p);
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadless();
        folder = MakeTempFolder();
        ASSERT_TRUE(SelectUserFolder(folder.c_str()));
        game.preferences = Preferences();
        SoundClip::SetMasterVolumes(100, 100);
    }
    void TearDown() override { SoundClip::SetMasterVolumes(100, 100); }

    std::string folder;
};

}  // namespace

TEST_F(PreferencesTest, FileValuesAreClamped) {
    const struct {
        int16_t difficulty, music, sound, way, scene;
        int32_t best;
        int16_t wantDifficulty, wantMusic, wantSound, wantWay;
        int32_t wantBest;  // only damage makes a negative best: it reads as 0
    } rows[] = {
        {7, 150, 80, 2, 5, 123456, 3, 100, 80, 2, 123456},
        {-2, 40, -5, 0, 1, -1, 1, 40, 0, 1, 0},
        {0, 0, 100, 9, 0, INT32_MIN, 1, 0, 100, 3, 0},
        {2, 100, 60, 3, 2, INT32_MAX, 2, 100, 60, 3, INT32_MAX},
    };
    for (const auto &row : rows) {
        Preferences p;
        p.difficulty = row.difficulty;
        p.musicVolume = row.music;
        p.soundVolume = row.sound;
        p.way = row.way;
        p.scene = row.scene;
        p.bestScores[1][2][0] = row.best;
        ASSERT_TRUE(WriteBytes(folder + "/preferences.raw", ImageOf(p)));
        game.preferences = Preferences();
        LoadPreferences();
        const Preferences &got = game.preferences;
        EXPECT_EQ(got.difficulty, row.wantDifficulty);
        EXPECT_EQ(got.musicVolume, row.wantMusic);
        EXPECT_EQ(got.soundVolume, row.wantSound);
        EXPECT_EQ(got.way, row.wantWay);
        EXPECT_EQ(got.scene, row.scene);  // the level start clamps it, not the load
        EXPECT_EQ(got.bestScores[1][2][0], row.wantBest);
        EXPECT_EQ(SoundClip::MusicMaster(), row.wantMusic);
        EXPECT_EQ(SoundClip::EffectsMaster(), row.wantSound);
    }
    // The clamped values are what is saved.
    game.preferences.musicVolume = 150;
    ASSERT_TRUE(WriteBytes(folder + "/preferences.raw", ImageOf(game.preferences)));
    LoadPreferences();
    ASSERT_TRUE(SavePreferences());
    Bytes saved = ReadAll(folder + "/preferences.raw");
    ASSERT_EQ(saved.size(), 84u);
    EXPECT_EQ(saved[2] | saved[3] << 8, 100);
}

TEST_F(PreferencesTest, ShortFileFillsOnlyWhatItReaches) {
    Bytes head;
    Put16(head, 3);
    Put16(head, 40);
    Put16(head, 10);
    ASSERT_TRUE(WriteBytes(folder + "/preferences.raw", head));
    LoadPreferences();
    Preferences defaults;
    EXPECT_EQ(game.preferences.difficulty, 3);
    EXPECT_EQ(game.preferences.musicVolume, 40);
    EXPECT_EQ(game.preferences.soundVolume, 10);
    EXPECT_EQ(game.preferences.way, 1);
    EXPECT_EQ(memcmp(game.preferences.bestScores, defaults.bestScores, sizeof defaults.bestScores), 0);
    EXPECT_EQ(game.preferences.bestScores[0][0][2], 1200);
}

TEST_F(PreferencesTest, MissingFileKeepsTheStartValuesAndTheirVolumes) {
    LoadPreferences();
    EXPECT_EQ(ImageOf(game.preferences), ImageOf(Preferences()));
    EXPECT_EQ(SoundClip::EffectsMaster(), 80);  // what the options screen shows
    EXPECT_EQ(SoundClip::MusicMaster(), 100);
}

TEST_F(PreferencesTest, SaveWritesTheBlockAndAFailedSaveKeepsTheOldFile) {
    game.preferences.bestScores[0][1][2] = 98765;
    game.preferences.scene = 2;
    ASSERT_TRUE(SavePreferences());
    std::string path = folder + "/preferences.raw";
    Bytes first = ReadAll(path);
    EXPECT_EQ(first, ImageOf(game.preferences));
    EXPECT_EQ(first[8 + (0 * 9 + 1 * 3 + 2) * 4 + 1], 98765 >> 8 & 0xFF);
    EXPECT_EQ(first[80], 2);

    // No room for the new file (a file size limit fails the write as a full disk would):
    // the old file is kept whole and no temporary file is left behind.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit limit, wide;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &wide), 0);
    limit = wide;
    limit.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    game.preferences.scene = 1;
    bool saved = SavePreferences();
    setrlimit(RLIMIT_FSIZE, &wide);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(path), first);
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"preferences.raw", "talvane.lock"}));

    // A later save that succeeds replaces it.
    EXPECT_TRUE(SavePreferences());
    EXPECT_EQ(ReadAll(path), ImageOf(game.preferences));
}

// The game that saves last keeps its settings, and every best either game reached.
TEST_F(PreferencesTest, SaveKeepsTheHigherBestsOnDiskAndItsOwnSettings) {
    Preferences other;
    other.difficulty = 3;
    other.musicVolume = 10;
    other.bestScores[0][0][0] = 90;    // another game's newer best
    other.bestScores[1][2][1] = 500;   // below ours
    other.bestScores[0][1][1] = -400;  // damage reads as 0, never above ours
    ASSERT_TRUE(WriteBytes(folder + "/preferences.raw", ImageOf(other)));
    game.preferences.bestScores[0][0][0] = 50;
    game.preferences.bestScores[1][2][1] = 8000;
    ASSERT_TRUE(SavePreferences());
    Preferences want = game.preferences;
    want.bestScores[0][0][0] = 90;
    EXPECT_EQ(ReadAll(folder + "/preferences.raw"), ImageOf(want));

    // A short file on disk lends nothing beyond its end.
    ASSERT_TRUE(WriteBytes(folder + "/preferences.raw", Bytes(12, 0x7F)));
    game.preferences.bestScores[0][0][1] = 1;
    ASSERT_TRUE(SavePreferences());
    Bytes saved = ReadAll(folder + "/preferences.raw");
    ASSERT_EQ(saved.size(), 84u);
    Preferences got;
    memcpy(&got, saved.data(), sizeof got);
    EXPECT_EQ(got.difficulty, game.preferences.difficulty);
    EXPECT_EQ(got.bestScores[0][0][0], 0x7F7F7F7F);
    EXPECT_EQ(got.bestScores[0][0][1], 1);
}
