// The loudness meter the sound tool masters the music with: the reference tone reads
// its level, silence and quiet passages are gated out, and the true peak finds the
// overshoot between samples that the sample peak misses.
#include "loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Stereo sine, both channels alike; amplitude in dBFS of its peak.
void AddTone(std::vector<float> &out, double freq, double dbfs, double seconds, double phase = 0) {
    double a = std::pow(10.0, dbfs / 20);
    size_t n = static_cast<size_t>(seconds * 44100), start = out.size() / 2;
    for (size_t i = 0; i < n; i++) {
        float s = static_cast<float>(a * std::sin(2 * M_PI * freq * static_cast<double>(start + i) / 44100 + phase));
        out.push_back(s);
        out.push_back(s);
    }
}

TEST(Loudness, IntegratedLevelAndGates) {
    struct Part {
        double freq, dbfs, seconds;  // dbfs below -150: silence
    };
    struct Case {
        const char *name;
        std::vector<Part> parts;
        double lufs;
    };
    const Case cases[] = {
        // At 1 kHz the K filter is nearly flat: a stereo tone reads its peak level.
        {"1 kHz at -20", {{1000, -20, 5}}, -20.0},
        {"1 kHz at -6", {{1000, -6, 5}}, -6.0},
        {"silence does not count", {{1000, -20, 5}, {0, -200, 10}}, -20.0},
        // Mean of the two is about -23; the relative gate at -33 leaves out the -40 part.
        {"a quiet part under the relative gate", {{1000, -20, 5}, {1000, -40, 5}}, -20.0},
        {"a part over it counts", {{1000, -20, 5}, {1000, -26, 5}}, -22.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples;
        for (const Part &p : c.parts) AddTone(samples, p.freq, p.dbfs < -150 ? -400 : p.dbfs, p.seconds);
        EXPECT_NEAR(snd::IntegratedLufs(samples, 2, 44100), c.lufs, 0.3);
    }
    // The head's shelf lifts 8 kHz by three and a half dB over 1 kHz; the high pass takes the rumble.
    std::vector<float> high, low;
    AddTone(high, 8000, -20, 5);
    AddTone(low, 25, -20, 5);
    EXPECT_NEAR(snd::IntegratedLufs(high, 2, 44100), -16.5, 0.5);
    EXPECT_LT(snd::IntegratedLufs(low, 2, 44100), -26.0);
    EXPECT_EQ(snd::IntegratedLufs(std::vector<float>(88200 * 2, 0.0f), 2, 44100), snd::kNoLoudness);
    EXPECT_EQ(snd::IntegratedLufs({0.5f, 0.5f}, 2, 44100), snd::kNoLoudness) << "shorter than one block";
}

TEST(Loudness, ASpanOfTheFramesOnly) {
    std::vector<float> samples;
    AddTone(samples, 1000, -10, 3);
    AddTone(samples, 1000, -30, 3);
    EXPECT_NEAR(snd::IntegratedLufs(samples, 2, 44100, 3 * 44100, 6 * 44100), -30, 0.2);
    EXPECT_NEAR(snd::IntegratedLufs(samples, 2, 44100, 0, 3 * 44100), -10, 0.2);
    EXPECT_EQ(snd::IntegratedLufs(samples, 2, 44100, 100, 100), snd::kNoLoudness);
}

TEST(Loudness, TruePeakBetweenTheSamples) {
    // A quarter of the rate, 45 degrees on: every sample sits at 0.707 of the wave's crest.
    std::vector<float> samples;
    AddTone(samples, 11025, -3, 1, M_PI / 4);
    float samplePeak = 0;
    for (float s : samples) samplePeak = std::max(samplePeak, std::fabs(s));
    EXPECT_NEAR(20 * std::log10(samplePeak), -6.0, 0.1);
    EXPECT_NEAR(snd::TruePeakDb(samples, 2), -3.0, 0.3);
    EXPECT_EQ(snd::TruePeakDb(std::vector<float>(100, 0.0f), 2), -180.0);
}

}  // namespace
