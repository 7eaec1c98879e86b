/*
 * Measures interleaved float audio in two ways. For loudness, each channel runs through two
 * filters in series, the squared outputs are added up per frame, and overlapping blocks cut from a
 * running sum are averaged twice, the second time against a gate set by the first average. The
 * true peak instead interpolates three points after each sample and keeps the largest magnitude.
 * Nothing is kept between calls and the filters start from rest, so a range is measured without
 * the influence of what came before it.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>

namespace snd {

namespace {

// The leading feedback coefficient is taken as 1. z1 has to be updated before z2, because it needs
// the z2 of the previous sample.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Step(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K filter, from their analogue prototypes, so any rate works:
// a high shelf of about +4 dB over 1.7 kHz (the head), then a high pass at 38 Hz.
Biquad Shelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(M_PI * f0 / rate), vh = std::pow(10.0, gainDb / 20.0);
    double vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
            (1 - k / q + k * k) / a0};
}

Biquad HighPass(double rate) {
    // The numerator 1, -2, 1 sums to zero, so a constant offset settles to nothing.
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(M_PI * f0 / rate), a0 = 1 + k / q + k * k;
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// A mean square of 0.1 reads -10.691. Zero has no logarithm and takes the silence value.
double BlockLufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : kNoLoudness; }

}  // namespace

double IntegratedLufs(const std::vector<float> &samples, int channels, double rate, size_t first, size_t last) {
    size_t frames = samples.size() / static_cast<size_t>(channels);
    last = std::min(last, frames);
    if (first >= last || channels < 1) return kNoLoudness;
    // K-weighted power summed over the channels, frame by frame (left and right weigh 1).
    std::vector<double> sum(last - first + 1, 0.0);
    std::vector<double> power(last - first, 0.0);
    for (int c = 0; c < channels; ++c) {
        Biquad shelf = Shelf(rate), pass = HighPass(rate);
        for (size_t i = first; i < last; ++i) {
            double y = pass.Step(shelf.Step(samples[i * channels + c]));
            power[i - first] += y * y;
        }
    }
    for (size_t i = 0; i < power.size(); ++i) sum[i + 1] = sum[i] + power[i];
    size_t block = static_cast<size_t>(0.4 * rate), hop = static_cast<size_t>(0.1 * rate);
    std::vector<double> blocks;
    // At 44100 Hz a block is 17640 frames and the hop 4410. Audio shorter than one block yields no
    // blocks and reads as silence.
    for (size_t start = 0; start + block <= power.size(); start += hop)
        blocks.push_back((sum[start + block] - sum[start]) / static_cast<double>(block));
    auto gatedMean = [&](double gate) {
        double total = 0;
        size_t n = 0;
        for (double z : blocks)
            if (BlockLufs(z) > gate) total += z, n++;
        return n ? total / static_cast<double>(n) : 0.0;
    };
    double absolute = gatedMean(-70.0);
    if (absolute <= 0) return kNoLoudness;
    // A first mean of -14 puts this gate at -24, so quiet passages do not drag the result down.
    return BlockLufs(gatedMean(BlockLufs(absolute) - 10.0));
}

double IntegratedLufs(const std::vector<float> &samples, int channels, double rate) {
    return IntegratedLufs(samples, channels, rate, 0, samples.size());
}

double TruePeakDb(const std::vector<float> &samples, int channels) {
    // Four phases of a Hann-windowed sinc, 12 taps each side: enough to catch the
    // overshoot between samples that a reconstruction filter makes.
    constexpr int kPhases = 4, kHalf = 12;
    double taps[kPhases][2 * kHalf];
    for (int p = 0; p < kPhases; ++p)
        for (int t = 0; t < 2 * kHalf; ++t) {
            // Distance in samples from the tap to the point p/4 past the current frame. The taps
            // reach from 11 frames before it to 12 after.
            double x = (t - kHalf + 1) - static_cast<double>(p) / kPhases;
            double sinc = std::fabs(x) < 1e-9 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
            double window = 0.5 + 0.5 * std::cos(M_PI * x / kHalf);
            taps[p][t] = sinc * window;
        }
    size_t frames = samples.size() / static_cast<size_t>(channels);
    double peak = 0;
    for (int c = 0; c < channels; ++c)
        for (size_t i = 0; i < frames; ++i) {
            peak = std::max(peak, static_cast<double>(std::fabs(samples[i * channels + c])));
            // Phase 0 is the sample itself, compared just above. Frames outside the clip count as
            // zero.
            for (int p = 1; p < kPhases; ++p) {
                double y = 0;
                for (int t = 0; t < 2 * kHalf; ++t) {
                    long j = static_cast<long>(i) + t - kHalf + 1;
                    if (j >= 0 && j < static_cast<long>(frames)) y += taps[p][t] * samples[j * channels + c];
                }
                peak = std::max(peak, std::fabs(y));
            }
        }
    return peak > 1e-9 ? 20 * std::log10(peak) : -180.0;
}

}  // namespace snd
