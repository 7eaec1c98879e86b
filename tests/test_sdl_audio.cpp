// The SDL back end's sound output when no sound card can be had: the driver asked
// for does not exist, so the real open fails and says so once, and SDL's dummy
// driver takes over at a card's pace, so clips play and end as they would aloud.
#include "platform/platform.h"
#include "sound.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace fixtures;

namespace {

struct Counted {
    std::atomic<int> frames{0};
};

void Count(void *user, int16_t *, int frames) { static_cast<Counted *>(user)->frames += frames; }

size_t Occurrences(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(SdlAudio, NoDeviceFallsBackToTheDummyDriverAtACardsPace) {
    setenv("SDL_AUDIODRIVER", "talvane-no-such-driver", 1);
    platform = SdlPlatform();

    Counted counted;
    int rate = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform->OpenAudio(Count, &counted, &rate));
    EXPECT_FALSE(platform->OpenAudio(Count, &counted, &rate));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(said, "no sound device: playing without sound\n"), 1u) << said;

    // Paced like a card: over a wall-clock span it never pulls more than that span holds.
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform->OpenSilentAudio(Count, &counted, &rate)) << platform->LastError();
    EXPECT_EQ(rate, 44100);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int pulled = counted.frames;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(pulled, 0);
    EXPECT_LE(pulled, seconds * 44100 + 2 * 882);
    platform->CloseAudio();

    // Through the mixer: a clip of 0.3 s plays on the dummy device and ends after about that.
    std::string folder = MakeTempFolder();
    std::string path = folder + "/tone.wav";
    ASSERT_TRUE(WriteBytes(path, Wav16(Constant16(8000, 13230))));
    {
        SoundClip clip;
        ASSERT_TRUE(SoundClip::HasDevice());
        ASSERT_TRUE(clip.Load(path.c_str(), 100, false, 1));
        start = std::chrono::steady_clock::now();
        clip.Play();
        EXPECT_TRUE(clip.IsPlaying());
        while (clip.IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(clip.IsPlaying());
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    }
    EXPECT_FALSE(SoundClip::HasDevice());  // the last clip closed it
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
