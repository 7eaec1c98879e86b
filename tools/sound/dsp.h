// The synthesizer's building blocks: oscillators, noise, filters, envelopes,
// echo and reverb, and the level measures the build uses to balance the set.
// Everything is deterministic: noise comes from seeded generators only.
#pragma once

#include <cstdint>
#include <vector>

namespace snd {

constexpr double kPi = 3.14159265358979323846;

struct Rng {  // xorshift32: cheap, and the same numbers on every machine
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next();
    double Uniform();  // -1..1
};

enum class Wave { Sine, Triangle, Saw, Square, Noise, Crackle };

// One oscillator voice; band-limited saw and square (polyBLEP), and noise held
// at the oscillator's frequency so that pitch sweeps also work on noise.
struct Oscillator {
    Wave wave = Wave::Sine;
    double phase = 0;
    double duty = 0.5;
    Rng rng{1};
    double held = 0;
    double Step(double freq, double rate);
};

enum class FilterMode { Low, High, Band };

// State-variable filter (trapezoidal form); stable under fast cutoff sweeps.
struct Filter {
    FilterMode mode = FilterMode::Low;
    double ic1 = 0, ic2 = 0;
    double g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    void Set(double cutoff, double resonance, double rate);  // resonance 0..0.97
    double Step(double x);
};

// Attack / hold / release, release falling exponentially to -60 dB (or linearly).
struct Envelope {
    double attack = 0.002, hold = 0, release = 0.1;
    bool linear = false;
    double At(double t) const;
    double Length() const { return attack + hold + release; }
};

// Attack / decay / sustain / release for held notes of the music.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double At(double t, double gate) const;  // gate: how long the note is held
};

// Breakpoint curve: values spread evenly over a duration, joined
// exponentially (frequencies) or linearly.
struct Curve {
    std::vector<double> points;
    bool exponential = true;
    double At(double u) const;  // u 0..1
};

// Stereo echo with a damped feedback path; times in seconds.
void Echo(std::vector<float> &left, std::vector<float> &right, double rate, double time, double feedback, double mix,
          bool pingPong);

// Room reverb: parallel damped combs into allpasses, one set per channel with
// slightly different lengths for width. Returns the wet signal only.
void Reverb(const std::vector<float> &inLeft, const std::vector<float> &inRight, std::vector<float> &outLeft,
            std::vector<float> &outRight, double rate, double size, double damping);

void BlockDc(std::vector<float> &samples, double rate);  // high-pass at 18 Hz

double Peak(const std::vector<float> &samples);
// Loudness in dB: highest 400 ms RMS of a roughly ear-weighted copy
// (bass cut, presence lifted), windows every 50 ms, shorter sounds padded
// with silence, so a click scores lower than a roar of the same peak.
double Loudness(const std::vector<float> &samples, int channels, double rate);
// Soft ceiling: untouched below threshold, bends smoothly towards ceiling.
void SoftClip(std::vector<float> &samples, double threshold, double ceiling);

double DbToGain(double db);
double GainToDb(double gain);
double NoteFrequency(int midiNote);
int ParseNoteName(const char *text, int *midi);  // "c#4", "eb3"; chars used, 0 = none

}  // namespace snd
