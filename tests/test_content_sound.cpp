// The built sound pack as the game hears it: every file of the sound bank loaded
// by SoundClip and pulled through the mixer, every music track opened as a stream
// and decoded through the engine's in-memory reader. Lengths, levels and loop joins.
#include "shell/soundbank.h"
#include "sound.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace fixtures;

namespace {

const std::string kAudio = std::string(TALVANE_BUILD_DIR) + "/data/audio/";
constexpr double kCeiling = 0.891251;   // -1 dBFS
constexpr double kSilent = 0.01;        // a file whose peak stays under -40 dBFS is silence

// Lengths the game relies on, in seconds; the rest only have to be short effects.
struct LengthRange {
    const char *name;
    double shortest, longest;
};
const LengthRange kLengths[] = {
    {"oeuf.wav", 0.1, 0.5},        // eggs are laid only while it is silent
    {"alert.ogg", 1.85, 2.5},      // the alarm repeats no sooner than 131 frames
    {"elephant.ogg", 2.0, 3.0},    // the final boss re-arms its alarm when it ends
    {"laserelph.ogg", 1.5, 2.5},   // the boss's emitters glow while it plays
    {"gameover.ogg", 2.0, 4.0},
    {"razor2.ogg", 1.0, 2.5},
};
const LengthRange kAnyEffect = {"", 0.1, 3.0};

// How loud the looping clips are played (the bank starts them at 0).
struct LoopVolume {
    const char *name;
    int volume;
};
const LoopVolume kLoopVolumes[] = {
    {"electric.wav", 70}, {"pump.ogg", 50},    {"beaming.wav", 78},
    {"tchoo.wav", 50},    {"octopus.wav", 50}, {"razorlaser.ogg", 50},
};

const char *const kMusic[] = {
    "intro.ogg", "congrats.ogg", "m_jungle.ogg", "m_sea.ogg",
    "m_volcano.ogg", "m_planet.ogg", "m_boss.ogg", "m_finalboss.ogg",
};

std::string FileName(const char *dataPath)
{
    const char *slash = strrchr(dataPath, '\\');
    return slash ? slash + 1 : dataPath;
}

bool EndsWith(const std::string &s, const char *tail)
{
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

struct Header {
    int channels = 0, rate = 0;
    long frames = 0;
};

// Channels, rate and length as the file states them.
bool ReadHeader(const std::string &path, Header *h)
{
    if (EndsWith(path, ".ogg")) {
        OggVorbis_File vf;
        if (ov_fopen(path.c_str(), &vf) != 0)
            return false;
        vorbis_info *info = ov_info(&vf, -1);
        h->channels = info->channels;
        h->rate = static_cast<int>(info->rate);
        h->frames = static_cast<long>(ov_pcm_total(&vf, -1));
        ov_clear(&vf);
        return true;
    }
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t head[44];
    bool ok = fread(head, 1, sizeof head, f) == sizeof head && memcmp(head + 36, "data", 4) == 0;
    fclose(f);
    if (!ok)
        return false;
    uint16_t channels, align;
    uint32_t rate, bytes;
    memcpy(&channels, head + 22, 2);
    memcpy(&rate, head + 24, 4);
    memcpy(&align, head + 32, 2);
    memcpy(&bytes, head + 40, 4);
    h->channels = channels;
    h->rate = static_cast<int>(rate);
    h->frames = align ? static_cast<long>(bytes / align) : 0;
    return true;
}

// The mix's left channel as -1..1, with the clip's gain taken back out.
std::vector<double> Left(const std::vector<int16_t> &stereo, double gain)
{
    std::vector<double> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); i++)
        out[i] = stereo[2 * i] / 32768.0 / gain;
    return out;
}

double PeakOf(const std::vector<double> &s)
{
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Highest RMS over 400 ms windows, in dB: a rough measure of how loud a clip sounds.
double LoudnessDb(const std::vector<double> &s, int rate)
{
    size_t window = static_cast<size_t>(0.4 * rate);
    double best = 0, sum = 0;
    for (size_t i = 0; i < s.size(); i++) {
        sum += s[i] * s[i];
        if (i >= window)
            sum -= s[i - window] * s[i - window];
        best = std::max(best, sum / window);
    }
    return 10 * std::log10(std::max(best, 1e-12));
}

// A join is clean when its jump is no bigger than what the sound itself does
// from one sample to the next (99th percentile), with a floor for smooth sounds.
double JoinAllowance(const std::vector<double> &cycle, double floor)
{
    std::vector<double> deltas;
    for (size_t i = 1; i < cycle.size(); i++)
        deltas.push_back(std::fabs(cycle[i] - cycle[i - 1]));
    if (deltas.empty())
        return floor;
    std::nth_element(deltas.begin(), deltas.begin() + deltas.size() * 99 / 100, deltas.end());
    return std::max(floor, deltas[deltas.size() * 99 / 100]);
}

class ContentSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadless();
        SoundClip::SetMasterVolumes(100, 100);
        Pull(4096); // whatever an earlier test left playing
    }
};

} // namespace

TEST_F(ContentSound, EveryBankFileLoadsPlaysAndFitsItsUse)
{
    const double fullGain = std::pow(10.0, SoundClip::VolumeTableEntry(99) / 2000.0);
    std::set<std::string> seen;
    std::vector<std::pair<std::string, double>> heard; // loudness at the volume the game plays it
    for (const SoundBankEntry &entry : kSoundBank) {
        std::string name = FileName(entry.path);
        if (!seen.insert(name).second)
            continue; // mante.wav and fireball.wav serve several clips
        SCOPED_TRACE(name);
        std::string path = kAudio + name;
        Header h;
        ASSERT_TRUE(ReadHeader(path, &h)) << "missing or unreadable";
        EXPECT_EQ(h.channels, 1);
        EXPECT_EQ(h.rate, kHeadlessAudioRate);

        SoundClip clip;
        ASSERT_TRUE(clip.Load(path.c_str(), 100, entry.loop, 1));
        clip.Play();
        if (!entry.loop) {
            // Play it through: its length is how long IsPlaying stays true.
            std::vector<int16_t> mix;
            int chunk = kHeadlessAudioRate / 100;
            while (clip.IsPlaying() && mix.size() < 2u * 10 * kHeadlessAudioRate) {
                std::vector<int16_t> part = Pull(chunk);
                mix.insert(mix.end(), part.begin(), part.end());
            }
            double seconds = mix.size() / 2.0 / kHeadlessAudioRate;
            LengthRange range = kAnyEffect;
            for (const LengthRange &r : kLengths)
                if (name == r.name)
                    range = r;
            EXPECT_GE(seconds, range.shortest);
            EXPECT_LE(seconds, range.longest + 0.011);
            std::vector<double> s = Left(mix, fullGain);
            EXPECT_LE(PeakOf(s), kCeiling + 1.5 / 32768);
            EXPECT_GT(PeakOf(s), kSilent);
            double volumeGain = std::pow(10.0, SoundClip::VolumeTableEntry(entry.volume) / 2000.0);
            heard.emplace_back(name, LoudnessDb(s, kHeadlessAudioRate) + 20 * std::log10(volumeGain));
            continue;
        }
        // A loop: three cycles must repeat exactly, and the end must run into the start.
        ASSERT_GT(h.frames, kHeadlessAudioRate / 10);
        std::vector<double> s = Left(Pull(static_cast<int>(3 * h.frames)), fullGain);
        clip.Stop();
        bool periodic = true;
        for (long i = 0; i < 2 * h.frames && periodic; i++)
            periodic = std::fabs(s[i] - s[i + h.frames]) < 2.0 / 32768;
        EXPECT_TRUE(periodic);
        std::vector<double> cycle(s.begin(), s.begin() + h.frames);
        EXPECT_LE(PeakOf(cycle), kCeiling + 1.5 / 32768);
        EXPECT_GT(PeakOf(cycle), kSilent);
        EXPECT_LE(std::fabs(s[h.frames] - s[h.frames - 1]), JoinAllowance(cycle, 0.01));
        int volume = 0;
        for (const LoopVolume &v : kLoopVolumes)
            if (name == v.name)
                volume = v.volume;
        EXPECT_GT(volume, 0) << "no playing volume for this loop";
        heard.emplace_back(name, LoudnessDb(cycle, kHeadlessAudioRate) +
                                     SoundClip::VolumeTableEntry(volume) / 100.0);
    }
    EXPECT_EQ(seen.size(), 38u);

    // Balance: at their volumes in play, no effect stands far out from the others.
    std::vector<double> levels;
    for (const auto &h : heard)
        levels.push_back(h.second);
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    double median = levels[levels.size() / 2];
    for (const auto &[name, level] : heard)
        EXPECT_NEAR(level, median, 8.0) << name;
}

TEST_F(ContentSound, EveryMusicTrackStreamsAndLoopsWithoutAClick)
{
    for (const char *name : kMusic) {
        SCOPED_TRACE(name);
        std::string path = kAudio + name;
        SoundClip stream;
        ASSERT_TRUE(stream.OpenStream(path.c_str()));
        // The stream itself is heard: a second of it through the refill thread.
        stream.SetVolume(100);
        stream.PlayStream(true);
        int heardPeak = 0;
        for (int i = 0; i < 40; i++) {
            heardPeak = std::max(heardPeak, Peak(Pull(1024)));
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        stream.Stop();
        EXPECT_GT(heardPeak, 328);

        // Decode it whole through the engine's in-memory reader, as the stream does.
        FILE *f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> bytes;
        uint8_t block[65536];
        for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;)
            bytes.insert(bytes.end(), block, block + n);
        fclose(f);
        MemoryFile memory{bytes.data(), static_cast<int64_t>(bytes.size()), 0};
        OggVorbis_File vf;
        ov_callbacks callbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};
        ASSERT_EQ(ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks), 0);
        vorbis_info *info = ov_info(&vf, -1);
        int channels = info->channels;
        long rate = info->rate;
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(rate, 44100);
        std::vector<int16_t> pcm;
        char buffer[16384];
        int section = 0;
        for (long got; (got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) {
            size_t at = pcm.size();
            pcm.resize(at + got / 2);
            memcpy(pcm.data() + at, buffer, got / 2 * 2);
        }
        ov_clear(&vf);

        double seconds = pcm.size() / 2.0 / rate;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 150.0);
        int peak = Peak(pcm);
        EXPECT_LE(peak / 32768.0, kCeiling);
        EXPECT_GT(peak / 32768.0, 0.1);
        // The stream rewinds to the start: both ends meet near silence, on each channel.
        for (int c = 0; c < 2; c++)
            EXPECT_LE(std::abs(pcm[pcm.size() - 2 + c] - pcm[c]), 328) << "channel " << c;
    }
}
