// Streamed music on tiny OGG files made here, with the mix pulled by the test the way
// the audio thread would: the two halves, looping and ending, the error box, the music
// master reaching a playing stream, and streams deleted while they play.
#include "music.h"
#include "sound.h"
#include "util.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

using namespace fixtures;

namespace {

constexpr int kRate = kHeadlessAudioRate;         // the fixtures play at the device rate
constexpr int kHalfFrames = kStreamHalfSize / 2;  // mono 16-bit: 8192 frames a half
constexpr int kToneFrames = 4410;                 // 100 ms, shorter than a half

std::vector<std::string> boxes;
void RecordBox(const char *caption, const char *text) { boxes.push_back(std::string(caption) + ": " + text); }

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadless();
        SoundClip::SetMasterVolumes(100, 100);
        folder = MakeTempFolder();
        boxes.clear();
        SetErrorBoxHandler(RecordBox);
    }
    void TearDown() override {
        SetErrorBoxHandler(nullptr);
        SoundClip::SetMasterVolumes(100, 100);
    }

    std::string Write(const std::string &name, const Bytes &bytes) {
        std::string path = folder + "/" + name;
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    // Pulls like a device would, but waits at each half boundary until the refill
    // thread has written the half it was woken for, so the result never depends on timing.
    // The count starts with the half filled as playback starts.
    std::vector<int16_t> PullStream(SoundClip &clip, int frames) {
        std::vector<int16_t> all;
        while (frames > 0) {
            int toBoundary = halfFrames - pulled % halfFrames;
            int n = std::min({frames, toBoundary, 512});
            std::vector<int16_t> part = Pull(n);
            all.insert(all.end(), part.begin(), part.end());
            pulled += n;
            frames -= n;
            if (pulled % halfFrames == 0 && clip.IsPlaying()) {
                uint32_t want = static_cast<uint32_t>(pulled / halfFrames) + 1;
                auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (clip.StreamRefills() < want && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                EXPECT_GE(clip.StreamRefills(), want) << "the refill thread never came";
            }
        }
        return all;
    }

    std::string folder;
    int pulled = 0;
    int halfFrames = kHalfFrames;  // device frames a half lasts
};

// Frames [from, to) of the left channel: does any sound?
bool Sounds(const std::vector<int16_t> &mix, int from, int to) { return Peak(mix, 2 * from, 2 * to) > 0; }

}  // namespace

TEST(MemoryReader, ReadSeekAndTellFollowTheFileCalls) {
    uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryFile f;
    f.data = bytes;
    f.length = 10;
    uint8_t out[16] = {};
    EXPECT_EQ(MemoryRead(out, 1, 4, &f), 4u);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(MemoryRead(out, 2, 8, &f), 6u);  // only what is left
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(MemoryRead(out, 1, 4, &f), 0u);
    EXPECT_EQ(MemoryRead(out, SIZE_MAX, 2, &f), 0u);
    const struct {
        int64_t offset;
        int origin;
        long tell;
    } seeks[] = {
        {0, SEEK_END, 10},  {-3, SEEK_END, 7}, {2, SEEK_CUR, 9},   {5, SEEK_CUR, 10},
        {-20, SEEK_CUR, 0}, {4, SEEK_SET, 4},  {99, SEEK_SET, 10}, {INT64_MIN, SEEK_END, 0},
    };
    for (const auto &s : seeks) {
        EXPECT_EQ(MemorySeek(&f, s.offset, s.origin), 0);
        EXPECT_EQ(MemoryTell(&f), s.tell) << s.offset << " from " << s.origin;
    }
    EXPECT_EQ(MemoryClose(&f), -1);
    EXPECT_EQ(f.data, bytes);
}

TEST_F(MusicTest, LoopingStreamRestartsAndLeavesTheRestOfTheHalfSilent) {
    std::string path = Write("tone.ogg", ToneOgg(1, kRate, kToneFrames));
    SoundClip clip;
    ASSERT_TRUE(clip.OpenStream(path.c_str()));
    clip.SetVolume(100);
    clip.PlayStream(true);
    std::vector<int16_t> mix = PullStream(clip, 6 * kHalfFrames);
    // One half of silence at the start; from then on every half holds the whole tone, then silence.
    EXPECT_FALSE(Sounds(mix, 0, kHalfFrames));
    for (int half = 1; half < 6; half++) {
        int start = half * kHalfFrames;
        EXPECT_TRUE(Sounds(mix, start, start + 100)) << "half " << half;
        EXPECT_TRUE(Sounds(mix, start + kToneFrames - 200, start + kToneFrames)) << "half " << half;
        EXPECT_FALSE(Sounds(mix, start + kToneFrames, start + kHalfFrames)) << "half " << half;
    }
    EXPECT_TRUE(clip.IsPlaying());

    // Played again while it plays: from the start, after the same half of silence.
    clip.PlayStream(true);
    pulled = 0;
    mix = PullStream(clip, 2 * kHalfFrames);
    EXPECT_FALSE(Sounds(mix, 0, kHalfFrames));
    EXPECT_TRUE(Sounds(mix, kHalfFrames, kHalfFrames + 100));
}

TEST_F(MusicTest, StreamLongerThanAHalfRunsOnAcrossHalves) {
    const int frames = 3 * kHalfFrames + 1000;
    std::string path = Write("long.ogg", ToneOgg(1, kRate, frames));
    SoundClip clip;
    ASSERT_TRUE(clip.OpenStream(path.c_str()));
    clip.PlayStream(true);
    std::vector<int16_t> mix = PullStream(clip, 6 * kHalfFrames);
    for (int half = 1; half < 4; half++)  // the file, without a gap
        EXPECT_TRUE(Sounds(mix, half * kHalfFrames, half * kHalfFrames + 50)) << "half " << half;
    int end = kHalfFrames + frames;
    EXPECT_FALSE(Sounds(mix, end, 5 * kHalfFrames));                  // rest of the half at the loop point
    EXPECT_TRUE(Sounds(mix, 5 * kHalfFrames, 5 * kHalfFrames + 50));  // and from the start again
}

TEST_F(MusicTest, StreamOfWholeHalvesLoopsWithoutASilentHalf) {
    std::string path = Write("whole.ogg", ToneOgg(1, kRate, 2 * kHalfFrames));
    SoundClip clip;
    ASSERT_TRUE(clip.OpenStream(path.c_str()));
    clip.PlayStream(true);
    std::vector<int16_t> mix = PullStream(clip, 8 * kHalfFrames);
    for (int half = 1; half < 8; half++) {  // every half after the first sounds from end to end
        int start = half * kHalfFrames;
        EXPECT_TRUE(Sounds(mix, start, start + 100)) << "half " << half;
        EXPECT_TRUE(Sounds(mix, start + kHalfFrames - 100, start + kHalfFrames)) << "half " << half;
    }
}

TEST_F(MusicTest, HalvesJoinWithoutAClickAlsoWhenResampled) {
    // A steady tone across several halves: no step between two output frames may be
    // larger than the tone itself makes, so no frame is lost, doubled or stale at a join.
    const double hz = 441.0, amplitude = 0.5;
    const int rates[] = {kRate, kRate / 2};
    for (int rate : rates) {
        SCOPED_TRACE(rate);
        std::string path = Write("tone.ogg", ToneOgg(1, rate, 6 * kHalfFrames, hz, amplitude));
        SoundClip clip;
        ASSERT_TRUE(clip.OpenStream(path.c_str()));
        clip.SetVolume(100);
        clip.PlayStream(true);
        pulled = 0;
        halfFrames = kHalfFrames * kRate / rate;
        std::vector<int16_t> mix = PullStream(clip, 5 * halfFrames);
        const double steepest = amplitude * 32767 * 2 * M_PI * hz / kRate;
        int worst = 0;
        for (int i = halfFrames + 1; i < 5 * halfFrames; i++)
            worst = std::max(worst, std::abs(mix[2 * i] - mix[2 * i - 2]));
        EXPECT_LT(worst, 1.25 * steepest);
        for (int at = halfFrames; at < 5 * halfFrames; at += 200)  // the tone all along: no silent gap
            ASSERT_GT(Peak(mix, 2 * at, 2 * (at + 200)), 0.8 * amplitude * 32767) << "frame " << at;
    }
}

TEST_F(MusicTest, StreamWithoutLoopStopsAtItsEnd) {
    // Longer than the half filled at the start, so the end comes at the next refill.
    std::string path = Write("tone.ogg", ToneOgg(1, kRate, kHalfFrames + kToneFrames));
    SoundClip clip;
    ASSERT_TRUE(clip.OpenStream(path.c_str()));
    clip.PlayStream(false);
    EXPECT_TRUE(clip.IsPlaying());
    std::vector<int16_t> mix = PullStream(clip, kHalfFrames + 10);
    EXPECT_FALSE(clip.IsPlaying());
    EXPECT_EQ(Peak(mix), 0);
    EXPECT_EQ(Peak(Pull(4 * kHalfFrames)), 0);
    // A new PlayStream starts it from the beginning.
    clip.PlayStream(true);
    EXPECT_TRUE(clip.IsPlaying());
}

TEST_F(MusicTest, NotOggShowsTheBoxAndFails) {
    std::string wav = Write("music.ogg", Wav16(Constant16(100, 1000)));
    SoundClip clip;
    EXPECT_FALSE(clip.OpenStream(wav.c_str()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "error: error could not detect ogg file");
    clip.PlayStream(true);
    EXPECT_FALSE(clip.IsPlaying());
    // A missing or empty file is only a false result.
    EXPECT_FALSE(clip.OpenStream((folder + "/missing.ogg").c_str()));
    EXPECT_FALSE(clip.OpenStream(Write("empty.ogg", {}).c_str()));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MusicTest, MusicMasterReachesAPlayingStreamWithin100Ms) {
    std::string path = Write("steady.ogg", ToneOgg(1, kRate, kRate * 2));
    SoundClip clip;
    ASSERT_TRUE(clip.OpenStream(path.c_str()));
    clip.SetVolume(100);
    clip.PlayStream(true);
    PullStream(clip, 2 * kHalfFrames + 1000);
    int loud = Peak(PullStream(clip, 1000));
    ASSERT_GT(loud, 10000);

    SoundClip::SetMasterVolumes(10, -1);
    // Pulled at the pace of a device, 10 ms at a time.
    const int chunk = kRate / 100;
    int heardAfterMs = -1;
    for (int ms = 10; ms <= 300 && heardAfterMs < 0; ms += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Peak(PullStream(clip, chunk)) < loud / 4) heardAfterMs = ms;
    }
    EXPECT_GE(heardAfterMs, 0);
    EXPECT_LE(heardAfterMs, 100);
}

TEST_F(MusicTest, DeletingPlayingStreamsOverAndOver) {
    // The audio thread mixes all along while streams come and go on this one.
    std::string path = Write("tone.ogg", ToneOgg(2, kRate, kRate / 2));
    std::atomic<bool> running{true};
    std::thread device([&] {
        while (running.load()) {
            Pull(256);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    SoundClip keeper;  // keeps the device open between the streams
    for (int i = 0; i < 40; i++) {
        SoundClip *clip = new SoundClip;
        ASSERT_TRUE(clip->OpenStream(path.c_str()));
        clip->PlayStream(true);
        EXPECT_TRUE(clip->IsPlaying());
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 4 * 3));
        if (i % 3 == 0) SoundClip::SetMasterVolumes(i % 100, -1);
        delete clip;
    }
    running.store(false);
    device.join();
    EXPECT_EQ(SoundClip::ClipCount(), 1);
}

TEST_F(MusicTest, PlayingStreamReopenedOrReloadedInPlace) {
    // The refill thread applies the level (after the master change) while the same clip
    // is opened again as a stream or loaded as a sample.
    std::string ogg = Write("tone.ogg", ToneOgg(1, kRate, kRate / 2));
    std::string wav = Write("dc.wav", Wav16(Constant16(8000, 4410)));
    for (int i = 0; i < 20; i++) {
        SoundClip clip;
        ASSERT_TRUE(clip.OpenStream(ogg.c_str()));
        clip.PlayStream(true);
        SoundClip::SetMasterVolumes(i % 2 ? 30 : 90, -1);
        if (i % 2) {
            ASSERT_TRUE(clip.Load(wav.c_str(), 100, false, 1));
            clip.Play();
            // A sample again: the effects master (100) sets its level, not the music master.
            EXPECT_NEAR(Pull(8)[4], std::lrint(8000 * std::pow(10.0, -12 / 2000.0)), 1);
        } else {
            ASSERT_TRUE(clip.OpenStream(ogg.c_str()));
            clip.PlayStream(true);
            EXPECT_TRUE(clip.IsPlaying());
        }
    }
}
