// The sound bank: the 41 clips with their kinds and volumes, missing files as silent
// clips, and the music switched by file name, including after it was deleted.
#include "game.h"
#include "services/soundbank.h"
#include "sound.h"
#include "util.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace fixtures;

namespace {

class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadless();
        SoundClip::SetMasterVolumes(100, 100);
        folder = MakeTempFolder();
    }
    void TearDown() override {
        FreeSoundBank();
        EXPECT_EQ(SoundClip::ClipCount(), 0);
        HeadlessSetProgramFolder(nullptr);
        InitProgramFolder();
    }

    std::string WriteOgg(const std::string &name, int frames) {
        std::string path = folder + "/" + name;
        EXPECT_TRUE(WriteBytes(path, ToneOgg(1, kHeadlessAudioRate, frames)));
        return path;
    }

    // Lets the refill thread write a few halves of the current music (a half is two
    // pulls; the bound only stops a stream that never refills from hanging the test).
    void PlayAFewHalves() {
        for (int i = 0; i < 400 && game.music && game.music->StreamRefills() < 2; i++) {
            Pull(2048);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string folder;
};

const char *BankPath(int i) { return kSoundBank[i].path; }

}  // namespace

TEST_F(SoundBankTest, SameMusicTwiceStartsOnceAndAgainAfterItWasDeleted) {
    std::string intro = WriteOgg("intro.ogg", kHeadlessAudioRate);
    std::string level = WriteOgg("m_jungle.ogg", kHeadlessAudioRate);
    PlayMusic(intro.c_str());
    ASSERT_NE(game.music, nullptr);
    EXPECT_TRUE(game.music->IsPlaying());
    EXPECT_EQ(game.music->Volume(), 100);
    PlayAFewHalves();
    uint32_t refills = game.music->StreamRefills();
    ASSERT_GE(refills, 2u);

    PlayMusic(intro.c_str());  // goes on: a restarted stream would count its refills from 0
    ASSERT_NE(game.music, nullptr);
    EXPECT_GE(game.music->StreamRefills(), refills);
    EXPECT_TRUE(game.music->IsPlaying());

    PlayMusic(level.c_str());
    EXPECT_STREQ(game.musicName, level.c_str());
    // A new stream: only the half filled as it starts, none more until it is mixed.
    for (int i = 0; i < 1000 && game.music->StreamRefills() < 1; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(game.music->StreamRefills(), 1u);
    EXPECT_TRUE(game.music->IsPlaying());

    // The end-of-scene and game-over screens delete the music: the same file starts again.
    DeleteMusic();
    EXPECT_EQ(game.music, nullptr);
    EXPECT_STREQ(game.musicName, "");
    SetMusicVolume(0);  // nothing to turn down
    PlayMusic(level.c_str());
    ASSERT_NE(game.music, nullptr);
    EXPECT_TRUE(game.music->IsPlaying());
}

// Installed deep down a folder tree, the game still plays its music: the name is kept
// whole, so the stream opens, and two tracks that share their first 300 characters
// are still two tracks.
TEST_F(SoundBankTest, MusicPlaysFromAProgramFolderDeeperThan300Characters) {
    std::string top = folder + "/deep-program-folder";
    std::string deep = top;
    while (deep.size() <= 300) deep += "/a-folder-with-a-long-descriptive-name";
    std::filesystem::create_directories(deep + "/data/audio");
    ASSERT_TRUE(WriteBytes(deep + "/data/audio/m_jungle.ogg", ToneOgg(1, kHeadlessAudioRate, kHeadlessAudioRate)));
    ASSERT_TRUE(WriteBytes(deep + "/data/audio/m_sea.ogg", ToneOgg(1, kHeadlessAudioRate, kHeadlessAudioRate)));
    HeadlessSetProgramFolder(deep.c_str());
    InitProgramFolder();
    ASSERT_EQ(std::string(GetProgramFolder()), deep);

    for (const char *track : {"m_jungle.ogg", "m_sea.ogg"}) {
        SCOPED_TRACE(track);
        PlayMusic((std::string("data\\audio\\") + track).c_str());
        EXPECT_EQ(std::string(game.musicName), deep + "/data/audio/" + track);
        ASSERT_NE(game.music, nullptr);
        EXPECT_TRUE(game.music->IsPlaying());
        PlayAFewHalves();
        EXPECT_GE(game.music->StreamRefills(), 2u);
        EXPECT_GT(Peak(Pull(2048)), 4000);  // the tone at half scale, not silence
    }
    DeleteMusic();
    std::filesystem::remove_all(top);
}

TEST_F(SoundBankTest, MissingMusicIsSilentAndStillRemembered) {
    std::string missing = folder + "/nothing.ogg";
    PlayMusic(missing.c_str());
    ASSERT_NE(game.music, nullptr);
    EXPECT_FALSE(game.music->IsPlaying());
    EXPECT_STREQ(game.musicName, missing.c_str());
    EXPECT_EQ(Peak(Pull(4096)), 0);
}

TEST_F(SoundBankTest, BankLoadsEveryClipWithItsKindAndVolume) {
    // The bank reads from the test program's own folder; only this test writes there.
    std::string audio = std::string(GetProgramFolder()) + "/data/audio/";
    static const char *paths[kSoundBankSize];
    for (int i = 0; i < kSoundBankSize; i++) {
        paths[i] = BankPath(i);
        remove(GetDataPath(paths[i]));
    }

    LoadSoundBank();  // no files: 41 silent clips
    for (int i = 0; i < kSoundBankSize; i++) {
        ASSERT_NE(game.sounds[i], nullptr) << BankPath(i);
        EXPECT_FALSE(game.sounds[i]->IsPlaying()) << BankPath(i);
    }
    PlaySound(SoundShot);
    EXPECT_EQ(Peak(Pull(256)), 0);
    FreeSoundBank();

    ASSERT_TRUE(WriteBank(GetProgramFolder(), paths, kSoundBankSize, 4410));
    LoadSoundBank();
    for (int i = 0; i < kSoundBankSize; i++) {
        const SoundBankEntry &e = kSoundBank[i];
        ASSERT_NE(game.sounds[i], nullptr);
        EXPECT_EQ(game.sounds[i]->Volume(), e.volume) << e.path;
        EXPECT_EQ(game.sounds[i]->IsPlaying(), e.loop) << e.path;  // loops run silently from the start
    }
    EXPECT_EQ(Peak(Pull(1024)), 0);

    // Clips sharing a file are independent.
    const SoundId pairs[][2] = {{SoundMante1, SoundMante2}, {SoundFireball1, SoundFireball3}};
    for (const auto &pair : pairs) {
        PlaySound(pair[0]);
        Pull(500);
        PlaySound(pair[1]);
        EXPECT_TRUE(IsSoundPlaying(pair[0]));
        EXPECT_TRUE(IsSoundPlaying(pair[1]));
        EXPECT_FALSE(IsSoundPlaying(SoundFireball2));
        StopSound(pair[0]);
        EXPECT_FALSE(IsSoundPlaying(pair[0]));
        EXPECT_TRUE(IsSoundPlaying(pair[1]));
        StopSound(pair[1]);
    }
    SetSoundVolume(SoundElectric, 70);
    EXPECT_GT(Peak(Pull(1024)), 1000);
    FreeSoundBank();
    for (SoundClip *clip : game.sounds) EXPECT_EQ(clip, nullptr);
    for (const char *path : paths) remove(GetDataPath(path));
}
