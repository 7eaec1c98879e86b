// Music opened, played, turned up and down, stopped and deleted over and over while a
// device thread mixes all along and each stream's refill thread really runs: the
// thread sanitizer's ground. TALVANE_MUSIC_CYCLES sets the count (scripts/soak-tsan.sh
// runs 10,000; the test command a few hundred).
#include "music.h"
#include "sound.h"
#include "util.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace fixtures;

namespace {

constexpr int kDefaultCycles = 300;

int CycleCount() {
    const char *text = std::getenv("TALVANE_MUSIC_CYCLES");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : kDefaultCycles;
}

std::atomic<int> boxCount{0};
void CountBox(const char *, const char *) { boxCount++; }

// Waits for the refill thread to have written `halves` halves. The bound only keeps a
// lost wake-up from hanging the run; a stream that gets there at all passes.
bool RefilledAtLeast(const SoundClip &clip, uint32_t halves) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (clip.StreamRefills() < halves) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

}  // namespace

TEST(MusicCycles, OpenPlayMastersStopDeleteWithTheRefillThreadRunning) {
    UseHeadless();
    SetErrorBoxHandler(CountBox);
    SoundClip::SetMasterVolumes(100, 100);
    std::string folder = MakeTempFolder();
    // Stereo, a little over one half: every play wraps and, looping or not, meets its end.
    std::string path = folder + "/cycle.ogg";
    ASSERT_TRUE(WriteBytes(path, ToneOgg(2, kHeadlessAudioRate, kStreamHalfSize / 4 + 3000)));

    std::atomic<bool> running{true};
    std::atomic<int> loudest{0};
    std::atomic<long> pulledFrames{0};
    std::thread device([&] {
        while (running.load(std::memory_order_acquire)) {
            int peak = Peak(Pull(256));
            if (peak > loudest.load()) loudest.store(peak);
            pulledFrames += 256;
            std::this_thread::yield();
        }
    });

    const int cycles = CycleCount();
    int opened = 0, refilled = 0, stoppedSilent = 0, lateMixes = 0;
    int32_t lastMusic = 100, lastEffects = 100;
    for (int i = 0; i < cycles; i++) {
        SoundClip *clip = new SoundClip;
        if (!clip->OpenStream(path.c_str())) {
            delete clip;
            continue;
        }
        opened++;
        clip->SetVolume(50 + i % 51);
        clip->PlayStream(i % 2 == 0);
        lastMusic = (i * 37) % 101;
        SoundClip::SetMasterVolumes(lastMusic, -1);
        // Every fourth stream is deleted at once, its thread barely started; the others
        // wait for a refill the mix asked for (the first comes from PlayStream itself).
        if (i % 4 != 3) {
            refilled += RefilledAtLeast(*clip, 2);
            lastEffects = (i * 13) % 101;
            SoundClip::SetMasterVolumes(-1, lastEffects);
            if (i % 8 == 0) {
                lastMusic = 100 - lastMusic;
                SoundClip::SetMasterVolumes(lastMusic, lastEffects);
            }
        }
        if (i % 3 == 0) {
            clip->Stop();
            stoppedSilent += !clip->IsPlaying();
        }
        if (i % 5 == 0) {
            clip->PlayStream(true);  // again from the start, its thread replaced
            lateMixes += clip->IsPlaying();
        }
        delete clip;
    }
    running.store(false, std::memory_order_release);
    device.join();
    SetErrorBoxHandler(nullptr);

    EXPECT_EQ(opened, cycles);
    EXPECT_EQ(refilled, cycles - (cycles + 1) / 4) << "a refill never came";
    EXPECT_EQ(stoppedSilent, (cycles + 2) / 3);
    EXPECT_EQ(lateMixes, (cycles + 4) / 5);
    EXPECT_GT(loudest.load(), 1000) << "the streams were never heard";
    EXPECT_GT(pulledFrames.load(), 0);
    EXPECT_EQ(SoundClip::MusicMaster(), lastMusic);
    EXPECT_EQ(SoundClip::EffectsMaster(), lastEffects);
    EXPECT_EQ(SoundClip::ClipCount(), 0);
    EXPECT_FALSE(SoundClip::HasDevice()) << "the last clip gave the device back";
    EXPECT_EQ(boxCount.load(), 0);
    SoundClip::SetMasterVolumes(100, 100);
}
