// Preferences: the 84-byte file with its clamps, short and missing files, the saves
// that never leave a broken file, and the per-user folder for an installed game.
#include "game.h"
#include "services/preferences.h"
#include "services/userfiles.h"
#include "sound.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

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
        int16_t wantDifficulty, wantMusic, wantSound, wantWay;
    } rows[] = {
        {7, 150, 80, 2, 5, 3, 100, 80, 2},
        {-2, 40, -5, 0, 1, 1, 40, 0, 1},
        {0, 0, 100, 9, 0, 1, 0, 100, 3},
        {2, 100, 60, 3, 2, 2, 100, 60, 3},
    };
    for (const auto &row : rows) {
        Preferences p;
        p.difficulty = row.difficulty;
        p.musicVolume = row.music;
        p.soundVolume = row.sound;
        p.way = row.way;
        p.scene = row.scene;
        p.bestScores[1][2][0] = 123456;
        ASSERT_TRUE(WriteBytes(folder + "/preferences.raw", ImageOf(p)));
        game.preferences = Preferences();
        LoadPreferences();
        const Preferences &got = game.preferences;
        EXPECT_EQ(got.difficulty, row.wantDifficulty);
        EXPECT_EQ(got.musicVolume, row.wantMusic);
        EXPECT_EQ(got.soundVolume, row.wantSound);
        EXPECT_EQ(got.way, row.wantWay);
        EXPECT_EQ(got.scene, row.scene);  // the level start clamps it, not the load
        EXPECT_EQ(got.bestScores[1][2][0], 123456);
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

    // The temporary name taken by a folder: the write fails before the old file is touched.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
    game.preferences.bestScores[0][1][2] = 0;
    EXPECT_FALSE(SavePreferences());
    EXPECT_EQ(ReadAll(path), first);
    rmdir((path + ".tmp").c_str());
    EXPECT_TRUE(SavePreferences());
    Bytes second = ReadAll(path);
    EXPECT_EQ(second, ImageOf(game.preferences));

    // A full disk: the write is buffered and fails only at the flush.
    ASSERT_EQ(symlink("/dev/full", (path + ".tmp").c_str()), 0);
    game.preferences.bestScores[0][1][2] = 1;
    EXPECT_FALSE(SavePreferences());
    EXPECT_EQ(ReadAll(path), second);
    struct stat st;
    EXPECT_NE(lstat((path + ".tmp").c_str(), &st), 0);  // nothing left behind
}

TEST_F(PreferencesTest, UnwritableProgramFolderFallsBackToTheUserFolder) {
    // Running as root, permissions prove nothing: a folder under a regular file cannot exist.
    std::string blocker = folder + "/plain-file";
    ASSERT_TRUE(WriteBytes(blocker, {1}));
    std::string install = folder + "/install";
    ASSERT_EQ(mkdir(install.c_str(), 0755), 0);
    std::string xdg = folder + "/xdg";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);

    EXPECT_FALSE(SelectUserFolder((blocker + "/game").c_str()));
    EXPECT_EQ(std::string(GetUserFolder()), xdg + "/talvane/");
    EXPECT_EQ(std::string(GetUserFilePath("preferences.raw")), xdg + "/talvane/preferences.raw");
    EXPECT_EQ(std::string(GetUserFilePath("data\\gamepad.stt")), xdg + "/talvane/data/gamepad.stt");
    ASSERT_TRUE(WriteFileAtomically(GetUserFilePath("data\\gamepad.stt"), "\1", 1));
    EXPECT_EQ(ReadAll(xdg + "/talvane/data/gamepad.stt"), Bytes{1});

    unsetenv("XDG_DATA_HOME");

    // No XDG_DATA_HOME: the default under the home folder.
    setenv("HOME", folder.c_str(), 1);
    EXPECT_FALSE(SelectUserFolder((blocker + "/game").c_str()));
    EXPECT_EQ(std::string(GetUserFolder()), folder + "/.local/share/talvane/");
    struct stat st;
    EXPECT_EQ(stat(GetUserFolder(), &st), 0);

    // A writable program folder is used as it is.
    EXPECT_TRUE(SelectUserFolder(install.c_str()));
    EXPECT_EQ(std::string(GetUserFilePath("preferences.raw")), install + "/preferences.raw");
}

TEST_F(PreferencesTest, UserCopyIsReadFirstOnceItExists) {
    std::string blocker = folder + "/plain-file";
    ASSERT_TRUE(WriteBytes(blocker, {1}));
    std::string xdg = folder + "/xdg";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    ASSERT_FALSE(SelectUserFolder((blocker + "/game").c_str()));
    EXPECT_EQ(std::string(GetUserFileReadPath("preferences.raw")), blocker + "/game/preferences.raw");

    game.preferences.difficulty = 1;
    game.preferences.bestScores[1][0][0] = 5555;
    ASSERT_TRUE(SavePreferences());
    EXPECT_EQ(std::string(GetUserFileReadPath("preferences.raw")), xdg + "/talvane/preferences.raw");
    game.preferences = Preferences();
    LoadPreferences();
    EXPECT_EQ(game.preferences.difficulty, 1);
    EXPECT_EQ(game.preferences.bestScores[1][0][0], 5555);
    unsetenv("XDG_DATA_HOME");
}
