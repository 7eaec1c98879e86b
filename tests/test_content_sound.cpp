// The built sound pack as the game hears it: every file of the sound bank loaded
// by SoundClip and pulled through the mixer, every music track opened as a stream
// and decoded through the engine's in-memory reader. Lengths, levels and loop joins.
#include "services/soundbank.h"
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
constexpr double kCeiling = 0.891251;  // -1 dBFS
constexpr double kSilent = 0.01;       // a file whose peak stays under -40 dBFS is silence
constexpr double kClickFree = 0.003;   // how far from zero a one-shot may start or end

// Lengths the game relies on, in seconds; the rest only have to be short effects.
struct LengthRange {
    const char *name;
    double shortest, longest;
};
const LengthRange kLengths[] = {
    {"oeuf.wav", 0.1, 0.5},       // eggs are laid only while it is silent
    {"alert.ogg", 1.85, 2.5},     // the alarm repeats no sooner than 131 frames
    {"elephant.ogg", 2.0, 3.0},   // the final boss re-arms its alarm when it ends
    {"laserelph.ogg", 1.5, 2.5},  // the boss's emitters glow while it plays
    {"gameover.ogg", 2.0, 4.0},  {"razor2.ogg", 1.0, 2.5},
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
    "intro.ogg",     "congrats.ogg", "m_jungle.ogg", "m_sea.ogg",
    "m_volcano.ogg", "m_planet.ogg", "m_boss.ogg",   "m_finalboss.ogg",
};

std::string FileName(const char *dataPath) {
    const char *slash = strrchr(dataPath, '\\');
    return slash ? slash + 1 : dataPath;
}

bool EndsWith(const std::string &s, const char *tail) {
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

struct Header {
    int channels = 0, rate = 0;
    long frames = 0;
};

// Channels, rate and length as the file states them.
bool ReadHeader(const std::string &path, Header *h) {
    if (EndsWith(path, ".ogg")) {
        OggVorbis_File vf;
        if (ov_fopen(path.c_str(), &vf) != 0) return false;
        vorbis_info *info = ov_info(&vf, -1);
        h->channels = info->channels;
        h->rate = static_cast<int>(info->rate);
        h->frames = static_cast<long>(ov_pcm_total(&vf, -1));
        ov_clear(&vf);
        return true;
    }
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t head[44];
    bool ok = fread(head, 1, sizeof head, f) == sizeof head && memcmp(head + 36, "data", 4) == 0;
    fclose(f);
    if (!ok) return false;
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

// The whole file as 16-bit samples: OGG decoded through the engine's in-memory
// reader, as the stream does; WAV read from its data chunk.
bool ReadSamples(const std::string &path, std::vector<int16_t> &pcm, int *channels, long *rate) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;) bytes.insert(bytes.end(), block, block + n);
    fclose(f);
    pcm.clear();
    if (!EndsWith(path, ".ogg")) {
        Header h;
        if (!ReadHeader(path, &h) || bytes.size() < 44 + 2 * static_cast<size_t>(h.frames) * h.channels) return false;
        pcm.resize(static_cast<size_t>(h.frames) * h.channels);
        memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
        *channels = h.channels;
        *rate = h.rate;
        return true;
    }
    MemoryFile memory{bytes.data(), static_cast<int64_t>(bytes.size()), 0};
    OggVorbis_File vf;
    ov_callbacks callbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) return false;
    vorbis_info *info = ov_info(&vf, -1);
    *channels = info->channels;
    *rate = info->rate;
    char buffer[16384];
    int section = 0;
    for (long got; (got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) {
        size_t at = pcm.size();
        pcm.resize(at + got / 2);
        memcpy(pcm.data() + at, buffer, got / 2 * 2);
    }
    ov_clear(&vf);
    return !pcm.empty();
}

// Plays a looping stream and pulls the mix like a device, but waits at each half
// boundary until the refill thread has written the half it was woken for, so what
// is heard never depends on timing.
std::vector<int16_t> PullLoopingStream(SoundClip &stream, long frames) {
    constexpr long kHalf = kStreamHalfSize / 4;  // stereo 16-bit frames a half
    std::vector<int16_t> all;
    all.reserve(2 * static_cast<size_t>(frames));
    for (long pulled = 0; pulled < frames;) {
        long n = std::min({frames - pulled, kHalf - pulled % kHalf, 2048L});
        std::vector<int16_t> part = Pull(static_cast<int>(n));
        all.insert(all.end(), part.begin(), part.end());
        pulled += n;
        if (pulled % kHalf != 0 || !stream.IsPlaying()) continue;
        uint32_t want = static_cast<uint32_t>(pulled / kHalf) + 1;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (stream.StreamRefills() < want && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (stream.StreamRefills() < want) {
            ADD_FAILURE() << "the refill thread never came";
            break;
        }
    }
    return all;
}

// The mix's left channel as -1..1, with the clip's gain taken back out.
std::vector<double> Left(const std::vector<int16_t> &stereo, double gain) {
    std::vector<double> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); i++) out[i] = stereo[2 * i] / 32768.0 / gain;
    return out;
}

double PeakOf(const std::vector<double> &s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Highest RMS over 400 ms windows, in dB: a rough measure of how loud a clip sounds.
double LoudnessDb(const std::vector<double> &s, int rate) {
    size_t window = static_cast<size_t>(0.4 * rate);
    double best = 0, sum = 0;
    for (size_t i = 0; i < s.size(); i++) {
        sum += s[i] * s[i];
        if (i >= window) sum -= s[i - window] * s[i - window];
        best = std::max(best, sum / window);
    }
    return 10 * std::log10(std::max(best, 1e-12));
}

// A join is clean when its jump is no bigger than what the sound itself does
// from one sample to the next (99th percentile), with a floor for smooth sounds.
double JoinAllowance(const std::vector<double> &cycle, double floor) {
    std::vector<double> deltas;
    for (size_t i = 1; i < cycle.size(); i++) deltas.push_back(std::fabs(cycle[i] - cycle[i - 1]));
    if (deltas.empty()) return floor;
    std::nth_element(deltas.begin(), deltas.begin() + deltas.size() * 99 / 100, deltas.end());
    return std::max(floor, deltas[deltas.size() * 99 / 100]);
}

class ContentSound : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadless();
        SoundClip::SetMasterVolumes(100, 100);
        Pull(4096);  // whatever an earlier test left playing
    }
};

}  // namespace

TEST_F(ContentSound, EveryBankFileLoadsPlaysAndFitsItsUse) {
    const double fullGain = std::pow(10.0, SoundClip::VolumeTableEntry(99) / 2000.0);
    std::set<std::string> seen;
    std::vector<std::pair<std::string, double>> heard;  // loudness at the volume the game plays it
    for (const SoundBankEntry &entry : kSoundBank) {
        std::string name = FileName(entry.path);
        if (!seen.insert(name).second) continue;  // mante.wav and fireball.wav serve several clips
        SCOPED_TRACE(name);
        std::string path = kAudio + name;
        Header h;
        ASSERT_TRUE(ReadHeader(path, &h)) << "missing or unreadable";
        EXPECT_EQ(h.channels, 1);
        EXPECT_EQ(h.rate, kHeadlessAudioRate);

        if (!entry.loop) {
            // A one-shot starts and ends at silence (within -50 dBFS), or it clicks.
            std::vector<int16_t> pcm;
            int channels = 0;
            long rate = 0;
            ASSERT_TRUE(ReadSamples(path, pcm, &channels, &rate));
            EXPECT_LE(std::abs(pcm.front()), kClickFree * 32768) << "first sample";
            EXPECT_LE(std::abs(pcm.back()), kClickFree * 32768) << "last sample";
        }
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
                if (name == r.name) range = r;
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
        for (long i = 0; i < 2 * h.frames && periodic; i++) periodic = std::fabs(s[i] - s[i + h.frames]) < 2.0 / 32768;
        EXPECT_TRUE(periodic);
        std::vector<double> cycle(s.begin(), s.begin() + h.frames);
        EXPECT_LE(PeakOf(cycle), kCeiling + 1.5 / 32768);
        EXPECT_GT(PeakOf(cycle), kSilent);
        EXPECT_LE(std::fabs(s[h.frames] - s[h.frames - 1]), JoinAllowance(cycle, 0.01));
        int volume = 0;
        for (const LoopVolume &v : kLoopVolumes)
            if (name == v.name) volume = v.volume;
        EXPECT_GT(volume, 0) << "no playing volume for this loop";
        heard.emplace_back(name, LoudnessDb(cycle, kHeadlessAudioRate) + SoundClip::VolumeTableEntry(volume) / 100.0);
    }
    EXPECT_EQ(seen.size(), 38u);

    // Balance: at their volumes in play, no effect stands far out from the others.
    std::vector<double> levels;
    for (const auto &h : heard) levels.push_back(h.second);
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    double median = levels[levels.size() / 2];
    for (const auto &[name, level] : heard) EXPECT_NEAR(level, median, 8.0) << name;
}

TEST_F(ContentSound, EveryMusicTrackStreamsAndFitsItsUse) {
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

        // Decoded whole through the engine's in-memory reader, as the stream does.
        std::vector<int16_t> pcm;
        int channels = 0;
        long rate = 0;
        ASSERT_TRUE(ReadSamples(path, pcm, &channels, &rate));
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(rate, 44100);
        double seconds = pcm.size() / 2.0 / rate;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 150.0);
        int peak = Peak(pcm);
        EXPECT_LE(peak / 32768.0, kCeiling);
        EXPECT_GT(peak / 32768.0, 0.1);
    }
}

// The stream refills whole halves and leaves what follows the end of the file
// silent, so a track must end exactly on a half. Heard through the engine: one
// half of silence as it starts, then the track twice over, every frame as decoded,
// with no run of silence and no jump where the end runs into the start.
TEST_F(ContentSound, EveryMusicTrackLoopsThroughTheStreamWithoutAGap) {
    constexpr long kHalf = kStreamHalfSize / 4;
    const double gain = std::pow(10.0, SoundClip::VolumeTableEntry(99) / 2000.0);
    for (const char *name : kMusic) {
        SCOPED_TRACE(name);
        std::string path = kAudio + name;
        std::vector<int16_t> pcm;
        int channels = 0;
        long rate = 0;
        ASSERT_TRUE(ReadSamples(path, pcm, &channels, &rate));
        ASSERT_EQ(channels, 2);
        const long frames = static_cast<long>(pcm.size() / 2);
        EXPECT_EQ(frames % kHalf, 0) << frames << " frames";

        SoundClip stream;
        ASSERT_TRUE(stream.OpenStream(path.c_str()));
        stream.SetVolume(100);
        stream.PlayStream(true);
        std::vector<int16_t> mix = PullLoopingStream(stream, kHalf + 2 * frames + kHalf);
        stream.Stop();
        ASSERT_EQ(mix.size(), 2u * (kHalf + 2 * frames + kHalf));
        EXPECT_LE(Peak(mix, 0, 2 * kHalf), 0);

        // Where the mix first leaves the track, and any run of silence longer than
        // the track's own: a refill that left part of a half (or all of it) empty.
        auto longestSilence = [](const std::vector<int16_t> &s, long from, long to, long *at) {
            long run = 0, longest = 0;
            for (long k = from; k < to; k++) {
                run = s[2 * k] == 0 && s[2 * k + 1] == 0 ? run + 1 : 0;
                if (run > longest) {
                    longest = run;
                    *at = k - run + 1;
                }
            }
            return longest;
        };
        long firstWrong = -1;
        for (long k = kHalf; k < static_cast<long>(mix.size() / 2) && firstWrong < 0; k++) {
            long t = (k - kHalf) % frames;
            for (int c = 0; c < 2; c++) {
                double want = pcm[2 * t + c] * gain;
                if (std::fabs(mix[2 * k + c] - want) > 2.0 + 0.002 * std::fabs(want)) firstWrong = k;
            }
        }
        EXPECT_EQ(firstWrong, -1) << "frame " << firstWrong - kHalf << " of the loop, " << (firstWrong - kHalf) % frames
                                  << " into the track";
        std::vector<int16_t> twice(pcm);
        twice.insert(twice.end(), pcm.begin(), pcm.end());
        long trackAt = 0, mixAt = 0;
        long inTrack = longestSilence(twice, 0, 2 * frames, &trackAt);
        long inMix = longestSilence(mix, kHalf, static_cast<long>(mix.size() / 2), &mixAt);
        EXPECT_LE(inMix, inTrack) << inMix * 1000.0 / rate << " ms of silence at frame " << (mixAt - kHalf) % frames
                                  << " of the track";

        // At the two joins the step from the last frame to the first is no bigger
        // than the steps the music itself makes (its 99.9th percentile).
        std::vector<int> steps;
        for (size_t i = 2; i < pcm.size(); i++) steps.push_back(std::abs(pcm[i] - pcm[i - 2]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        double allowance = std::max(steps[steps.size() * 999 / 1000] * gain, 8.0);
        for (long join = kHalf + frames; join < static_cast<long>(mix.size() / 2); join += frames)
            for (int c = 0; c < 2; c++)
                EXPECT_LE(std::abs(mix[2 * join + c] - mix[2 * join - 2 + c]), allowance)
                    << "join at " << join << ", channel " << c;
    }
}
