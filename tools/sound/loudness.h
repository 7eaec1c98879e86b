// A loudness meter in the broadcast manner: K-weighted, 400 ms blocks every 100 ms,
// gated at -70 LUFS and 10 LU under the ungated mean; true peak from 4x oversampling.
// The sound tool masters the music with it, and the loudness benchmark reads the
// simulator's mix with it.
#pragma once

#include <cstddef>
#include <vector>

namespace snd {

constexpr double kNoLoudness = -120.0;  // what silence (no block above the gate) reads

// Integrated loudness (LUFS) of interleaved samples, full scale 1.
double IntegratedLufs(const std::vector<float> &samples, int channels, double rate);
// The same over frames [first, last) only.
double IntegratedLufs(const std::vector<float> &samples, int channels, double rate, size_t first, size_t last);
// Highest inter-sample peak in dBTP (dB over full scale, 4x oversampled).
double TruePeakDb(const std::vector<float> &samples, int channels);

}  // namespace snd
