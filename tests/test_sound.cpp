// Sound samples through the real mixer: the levels heard in the pulled mix, copy
// rotation, WAV and OGG loading with every malformed header we could think of,
// and the shared device when it cannot be opened, or only a silent one can.
#include "sound.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace fixtures;

namespace {

// The master volumes are static and shared by all clips, so the fixture sets them to 100 before
// each test and again after it. Each test gets a folder of its own for the files it writes.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadless();
        SoundClip::SetMasterVolumes(100, 100);
        folder = MakeTempFolder();
    }
    // The master volumes outlive the clips. A test may end with one at 0, and whatever runs later
    // in the same process would start from that.
    void TearDown() override { SoundClip::SetMasterVolumes(100, 100); }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed write
    // therefore marks the test failed but still returns the path, and the Load that follows fails
    // as well.
    std::string Write(const std::string &name, const Bytes &bytes) {
        std::string path = folder + "/" + name;
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    std::string folder;
};

// Turns an attenuation in hundredths of a decibel into a sample level: 16000 at -831 is 16000 *
// 10^(-0.4155), about 6146. At or below the mixer's silence the answer is exactly 0, with no
// rounding involved.
int ExpectedLevel(int value, int32_t att) {
    return att <= kMixerSilence ? 0 : static_cast<int>(std::lrint(value * std::pow(10.0, att / 2000.0)));
}

}  // namespace

// Each halving of the percentage takes off another 831, so 50 gives -831 and 25 gives -1662. A
// logarithm has no value at 0, so that row pins the floor of -10000.
TEST(VolumeTable, EntriesInHundredthsOfADecibel) {
    const struct {
        int percent;
        int32_t entry;
    } rows[] = {
        {0, -10000}, {1, -5523}, {10, -2761}, {25, -1662}, {50, -831}, {99, -12}, {100, 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SoundClip::VolumeTableEntry(row.percent), row.entry) << "percent " << row.percent;
}

// The rows follow the index master * volume / 100, held at 99: 100 and 50 give entry 50, 50 and 50
// give entry 25, and 100 and 100 give entry 99, which is -12 and not 0.
TEST_F(SoundTest, AppliedLevelUsesBothVolumesAndStopsAtEntry99) {
    const int16_t kValue = 16000;
    std::string path = Write("dc.wav", Wav16(Constant16(kValue, 4410)));
    const struct {
        int master;
        int volume;
        int32_t att;
    } rows[] = {
        {100, 50, -831},  // -8.31 dB
        {100, 100, -12},  // full volume still uses entry 99
        {50, 50, -1662},  // index 25
        {0, 100, kMixerSilence}, {100, 0, kMixerSilence},
    };
    for (const auto &row : rows) {
        SoundClip clip;
        ASSERT_TRUE(clip.Load(path.c_str(), row.volume, false, 1));
        // Set after Load and before Play: the clip takes up the master when it is played, so a
        // change made after Play would not be heard here.
        SoundClip::SetMasterVolumes(-1, row.master);
        clip.Play();
        // The mix is interleaved, left then right, so 64 frames are 128 samples, and samples 10
        // and 11 are the two sides of frame 5.
        std::vector<int16_t> mix = Pull(64);
        int want = ExpectedLevel(kValue, row.att);
        EXPECT_NEAR(mix[10], want, 1) << "master " << row.master << " volume " << row.volume;
        EXPECT_NEAR(mix[11], want, 1);
    }
}

TEST_F(SoundTest, MasterReachesASampleAtItsNextPlayOrSetVolume) {
    std::string path = Write("dc.wav", Wav16(Constant16(16000, 44100)));
    SoundClip clip;
    ASSERT_TRUE(clip.Load(path.c_str(), 100, false, 1));
    clip.Play();
    SoundClip::SetMasterVolumes(-1, 50);
    // The voice already sounding keeps the level it got at Play, about 15780. Had the new master
    // reached it, this would read about 6146.
    EXPECT_NEAR(Pull(8)[4], ExpectedLevel(16000, -12), 1);
    // The volume is unchanged, yet the call works the level out again with the current master: 100
    // * 50 / 100 is entry 50.
    clip.SetVolume(100);
    EXPECT_NEAR(Pull(8)[4], ExpectedLevel(16000, SoundClip::VolumeTableEntry(50)), 1);
    SoundClip::SetMasterVolumes(-1, 0);
    clip.Play();
    EXPECT_EQ(Peak(Pull(64)), 0);
}

// Each step of pan takes 100 hundredths of a decibel off the far side, so -50 lowers the right by
// 5000, from about 15780 to about 50. The near side stays at the clip's own level, and the two
// ends of the range are full silence, not just a low level.
TEST_F(SoundTest, PanQuietensTheFarSideOnly) {
    const int16_t kValue = 16000;
    std::string path = Write("dc.wav", Wav16(Constant16(kValue, 4410)));
    const struct {
        int pan;
        int32_t left;
        int32_t right;
    } rows[] = {
        {0, -12, -12},               // the centre keeps both sides at the clip's level
        {-100, -12, kMixerSilence},  // hard left
        {100, kMixerSilence, -12},   // hard right
        {-50, -12, -12 - 5000},
        {250, kMixerSilence, -12},  // clamped to 100
    };
    for (const auto &row : rows) {
        SoundClip clip;
        ASSERT_TRUE(clip.Load(path.c_str(), 100, false, 1));
        clip.SetPan(row.pan);
        clip.Play();
        std::vector<int16_t> mix = Pull(16);
        EXPECT_NEAR(mix[8], ExpectedLevel(kValue, row.left), 1) << "pan " << row.pan;
        EXPECT_NEAR(mix[9], ExpectedLevel(kValue, row.right), 1) << "pan " << row.pan;
    }
}

// The index moves on by one at each Play and wraps from 2 to 0, so the fourth Play reuses a copy
// that is still sounding. The 4000 level keeps the sum low enough to stay unbent: three voices
// give about 11835, and a fourth would give about 15780.
TEST_F(SoundTest, ThreeCopiesRotateAndOverlap) {
    const int16_t kValue = 4000;
    std::string path = Write("dc.wav", Wav16(Constant16(kValue, 44100)));
    SoundClip clip;
    ASSERT_TRUE(clip.Load(path.c_str(), 100, false, 3));
    const int order[] = {1, 2, 0, 1};
    for (int expected : order) {
        clip.Play();
        EXPECT_EQ(clip.NextCopy(), expected);
        // Moves the voices on between plays. The four pulls use 400 of 44100 frames, so no copy
        // runs out before the final check.
        Pull(100);
    }
    // Copies 2 and 0 go on while copy 1 restarts: three voices sound together.
    EXPECT_NEAR(Pull(8)[4], 3 * ExpectedLevel(kValue, -12), 3);
}

// Voices that add up past full scale bend under it, still rising and never cut flat;
// a sum under the knee passes untouched. Both signs alike.
TEST_F(SoundTest, TheSumBendsSoftlyUnderFullScale) {
    // A constant wave makes the sum independent of when each voice started. One voice is about
    // 15780, so two would add up to 31560 and three to 47340, beyond what 16 bits hold.
    for (int16_t value : {16000, -16000}) {
        SCOPED_TRACE(value);
        std::string path = Write("dc.wav", Wav16(Constant16(value, 44100)));
        SoundClip clip;
        ASSERT_TRUE(clip.Load(path.c_str(), 100, false, 3));
        int sums[3];
        for (int voices = 0; voices < 3; voices++) {
            clip.Play();
            Pull(100);
            // Taking the magnitude lets both signs share the bounds below.
            sums[voices] = std::abs(Pull(8)[4]);
        }
        int one = std::abs(ExpectedLevel(value, -12));
        EXPECT_NEAR(sums[0], one, 1) << "one voice, under the knee";
        EXPECT_LT(sums[1], 2 * one) << "two voices bend";
        EXPECT_GT(sums[1], 26000) << "but little at the knee";
        EXPECT_GT(sums[2], sums[1]) << "three are louder still";
        EXPECT_LT(sums[2], 32767) << "not cut flat at full scale";
    }
}

// A count out of range does not make Load fail: the clip loads with the nearest allowed number of
// copies.
TEST_F(SoundTest, CopiesAreClampedToOneToNine) {
    std::string path = Write("dc.wav", Wav16(Constant16(1000, 100)));
    const struct {
        int16_t asked;
        int16_t got;
    } rows[] = {{0, 1}, {-4, 1}, {1, 1}, {5, 5}, {9, 9}, {12, 9}};
    for (const auto &row : rows) {
        SoundClip clip;
        ASSERT_TRUE(clip.Load(path.c_str(), 100, false, row.asked));
        EXPECT_EQ(clip.Copies(), row.got) << "asked " << row.asked;
    }
}

TEST_F(SoundTest, StopThenPlayRestartsFromTheBeginning) {
    Bytes ramp;
    // Every frame has its own value, so an equal pull proves the position and not just the level.
    // With a constant wave, resuming would look the same as restarting.
    for (int i = 0; i < 4000; i++) Put16(ramp, static_cast<uint16_t>(i * 4));
    std::string path = Write("ramp.wav", Wav16(ramp));
    SoundClip clip;
    ASSERT_TRUE(clip.Load(path.c_str(), 100, false, 1));
    clip.Play();
    std::vector<int16_t> first = Pull(16);
    // Moves the position to frame 1016 of 4000, so that a Play which resumed would return other
    // samples than the first pull.
    Pull(1000);
    clip.Stop();
    EXPECT_FALSE(clip.IsPlaying());
    EXPECT_EQ(Peak(Pull(16)), 0);
    clip.Play();
    EXPECT_TRUE(clip.IsPlaying());
    EXPECT_EQ(Pull(16), first);
}

TEST_F(SoundTest, FormatsAreConvertedToTheDevice) {
    // Each source plays for its own duration at the device rate, at its own level.
    Bytes unsigned8{192, 192, 192, 192};
    Bytes stereo16;
    for (int i = 0; i < 4; i++) {
        Put16(stereo16, 1000);
        Put16(stereo16, static_cast<uint16_t>(-2000));
    }
    WavFormat mono8;
    mono8.bits = 8;
    WavFormat stereo8 = mono8;
    stereo8.channels = 2;
    WavFormat stereo = {};
    stereo.channels = 2;
    WavFormat half = {};
    half.rate = kHeadlessAudioRate / 2;
    // 8-bit WAV samples are unsigned around 128, so 192 is 64 above the middle, or 64 * 256 in 16
    // bits. The same four bytes make four mono frames or two stereo ones, and 100 frames at half
    // the device rate last 200.
    const struct {
        const char *name;
        WavFormat fmt;
        Bytes samples;
        int frames;
        int left;
        int right;
    } rows[] = {
        {"8-bit mono", mono8, unsigned8, 4, 64 * 256, 64 * 256},
        {"8-bit stereo", stereo8, unsigned8, 2, 64 * 256, 64 * 256},
        {"16-bit stereo", stereo, stereo16, 4, 1000, -2000},
        {"half rate", half, Constant16(3000, 100), 200, 3000, 3000},
    };
    for (const auto &row : rows) {
        std::string path = Write("f.wav", Riff({FmtChunk(row.fmt), DataChunk(row.samples, row.samples.size())}));
        SoundClip clip;
        ASSERT_TRUE(clip.Load(path.c_str(), 100, false, 1)) << row.name;
        clip.Play();
        // The 50 extra frames run past the end of the clip, so both its length and its stopping
        // can be seen.
        std::vector<int16_t> mix = Pull(row.frames + 50);
        EXPECT_NEAR(mix[0], ExpectedLevel(row.left, -12), 1) << row.name;
        EXPECT_NEAR(mix[1], ExpectedLevel(row.right, -12), 1) << row.name;
        int sounding = 0;
        // Counts frames with a sounding left side. This measures the duration only because every
        // source is constant and not zero.
        for (int i = 0; i < row.frames + 50; i++) sounding += mix[2 * i] != 0;
        EXPECT_NEAR(sounding, row.frames, 1) << row.name;
        EXPECT_FALSE(clip.IsPlaying()) << row.name;
    }
}

TEST_F(SoundTest, MalformedWavFilesFailWithoutReadingOutside) {
    const Bytes pcm = Constant16(1000, 50);
    // A well-formed file whose format record has one field changed.
    auto with = [&](auto change) {
        WavFormat f;
        change(f);
        return Riff({FmtChunk(f), DataChunk(pcm, pcm.size())});
    };
    // The fmt chunk comes last here, so dropping six bytes cuts into its record while its stated
    // length still promises the whole.
    Bytes fmtCut = Riff({FmtChunk(WavFormat())});
    fmtCut.resize(fmtCut.size() - 6);
    const struct {
        const char *name;
        Bytes bytes;
    } rows[] = {
        {"empty file", {}},
        {"no tags at all", Bytes(200, 'x')},
        {"data before fmt", Riff({DataChunk(pcm, pcm.size()), FmtChunk(WavFormat())})},
        {"no fmt", Riff({DataChunk(pcm, pcm.size())})},
        {"no data", Riff({FmtChunk(WavFormat())})},
        {"fmt cut at the end of the file", fmtCut},
        {"fmt chunk shorter than its record", Riff({FmtChunk(WavFormat(), 14), DataChunk(pcm, pcm.size())})},
        {"0 channels", with([](WavFormat &f) { f.channels = 0; })},
        {"3 channels", with([](WavFormat &f) { f.channels = 3; })},
        {"12 bits", with([](WavFormat &f) { f.bits = 12; })},
        {"rate 0", with([](WavFormat &f) { f.rate = 0; })},
        {"not PCM", with([](WavFormat &f) { f.tag = 3; })},
        {"block align 0", with([](WavFormat &f) { f.blockAlign = 0; })},
        {"data length 0", Riff({FmtChunk(WavFormat()), DataChunk({}, 0)})},
        {"huge length, nothing after", Riff({FmtChunk(WavFormat()), DataChunk({}, 0xFFFFFFFFu)})},
        {"data tag at the very end",
         [] {
             // The file ends where the four bytes of the chunk's length should follow, so finding
             // the tag is not enough to read the length.
             Bytes b = Riff({FmtChunk(WavFormat())});
             PutTag(b, "data");
             return b;
         }()},
        {"half a frame of data", Riff({FmtChunk(WavFormat()), DataChunk({1}, 1)})},
    };
    for (const auto &row : rows) {
        std::string path = Write("bad.wav", row.bytes);
        SoundClip clip;
        EXPECT_FALSE(clip.Load(path.c_str(), 100, false, 1)) << row.name;
        // Playing a clip whose Load failed must do nothing, since the sound bank keeps clips with
        // missing files and plays them like the others.
        clip.Play();
        EXPECT_FALSE(clip.IsPlaying()) << row.name;
    }
    SoundClip clip;
    EXPECT_FALSE(clip.Load((folder + "/missing.wav").c_str(), 100, false, 1));
}

// A length that overstates is accepted as long as samples follow: the 100 frames present are
// played, frame 99 still sounds and everything from frame 100 is silent. The same length with
// nothing after it is refused in the malformed rows.
TEST_F(SoundTest, DataLengthPastTheEndIsCutToTheFile) {
    std::string path = Write("long.wav", Riff({FmtChunk(WavFormat()), DataChunk(Constant16(2000, 100), 0xFFFFFFFFu)}));
    SoundClip clip;
    ASSERT_TRUE(clip.Load(path.c_str(), 100, false, 1));
    clip.Play();
    std::vector<int16_t> mix = Pull(200);
    EXPECT_NE(mix[2 * 99], 0);
    EXPECT_EQ(Peak(mix, 2 * 100), 0);
}

TEST_F(SoundTest, OggIsDecodedOnlyForALowerCaseExtension) {
    Bytes ogg = ToneOgg(2, 22050, 2205);
    ASSERT_FALSE(ogg.empty());
    std::string lower = Write("tone.ogg", ogg);
    // The same bytes under another name, so only the extension can make the two loads differ.
    std::string upper = Write("tone.OGG", ogg);
    SoundClip clip;
    ASSERT_TRUE(clip.Load(lower.c_str(), 100, false, 2));
    clip.Play();
    std::vector<int16_t> mix = Pull(4410 + 100);
    // Peak takes sample positions, two to a frame. The tone lasts 4410 device frames, and the
    // checks stop at 4400 and resume at 4412 to leave room for the edge.
    EXPECT_GT(Peak(mix, 0, 2 * 4400), 8000);
    EXPECT_EQ(Peak(mix, 2 * 4412), 0);                      // 2205 frames at half the rate
    EXPECT_FALSE(clip.Load(upper.c_str(), 100, false, 1));  // read as a WAV: no tags
    EXPECT_FALSE(clip.IsPlaying());
    std::string junk = Write("junk.ogg", Bytes(500, 7));
    EXPECT_FALSE(clip.Load(junk.c_str(), 100, false, 1));
}

// Without a sound card the game asks the same questions of its clips, so they must
// give the same answers: a clip plays, loops and ends at the same frame, unheard.
TEST_F(SoundTest, WithoutADeviceClipsPlayLoopAndEndOnASilentOne) {
    std::string path = Write("dc.wav", Wav16(Constant16(8000, 4410)));
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "with a device" : "without one");
        // The device is shared by the clips and given back with the last of them, so none may be
        // alive when its availability changes. The clips of the previous round are gone at the end
        // of the loop body.
        ASSERT_EQ(SoundClip::ClipCount(), 0);
        HeadlessSetAudioAvailable(device);
        SoundClip once, looped;
        EXPECT_TRUE(SoundClip::HasDevice());
        ASSERT_TRUE(once.Load(path.c_str(), 100, false, 1));
        ASSERT_TRUE(looped.Load(path.c_str(), 100, true, 1));
        once.Play();
        looped.Play();
        // This pull also moves the clips on: 4400 of 4410 frames leave the single one still
        // playing, and the next 20 take it past its end while the loop starts over.
        EXPECT_EQ(Peak(Pull(4400)) > 7000, device);
        EXPECT_TRUE(once.IsPlaying());
        Pull(20);
        EXPECT_FALSE(once.IsPlaying());
        EXPECT_TRUE(looped.IsPlaying());
        looped.Stop();
        EXPECT_FALSE(looped.IsPlaying());
    }
    HeadlessSetAudioAvailable(true);
}

TEST_F(SoundTest, NotEvenASilentDeviceLoadsFailAndOnlyCountingClipsGiveItBack) {
    std::string path = Write("dc.wav", Wav16(Constant16(8000, 44100)));
    ASSERT_EQ(SoundClip::ClipCount(), 0);
    HeadlessSetAudioAvailable(false);
    HeadlessSetSilentAudioAvailable(false);
    // Held by pointer so that it can be destroyed while the second clip is playing. It is made
    // while both kinds of device are refused, which is why it is never counted.
    auto silent = std::make_unique<SoundClip>();
    EXPECT_FALSE(SoundClip::HasDevice());
    EXPECT_EQ(SoundClip::ClipCount(), 0);
    EXPECT_FALSE(silent->Load(path.c_str(), 100, false, 1));
    silent->Play();
    silent->SetVolume(50);
    EXPECT_FALSE(silent->IsPlaying());

    HeadlessSetAudioAvailable(true);
    HeadlessSetSilentAudioAvailable(true);
    // Made after both devices are back, so this clip opens the shared device and is the only one
    // counted. If destroying the first clip lowered the count, it would reach 0 and take the
    // device from under this one.
    SoundClip live;
    EXPECT_TRUE(SoundClip::HasDevice());
    EXPECT_EQ(SoundClip::ClipCount(), 1);
    ASSERT_TRUE(live.Load(path.c_str(), 100, false, 1));
    live.Play();
    silent.reset();  // never counted: the device stays for the live clip
    EXPECT_EQ(SoundClip::ClipCount(), 1);
    EXPECT_TRUE(SoundClip::HasDevice());
    EXPECT_GT(Peak(Pull(32)), 7000);
    EXPECT_TRUE(live.IsPlaying());
}
