// Building blocks of the synthesizer; see dsp.h.
#include "dsp.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace snd {

// A xorshift step: a state of zero would stay zero for good, so the seed must be non-zero.
uint32_t Rng::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

double Rng::Uniform() { return (Next() >> 8) * (2.0 / 16777216.0) - 1.0; }

// Smooths a jump of 2 at the wrap over one step dt on each side, which cuts aliasing. It rises
// from 0 to 1 before the wrap and from -1 to 0 after it, so a saw falling from 1 to -1 meets at 0.
static double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator::Step(double freq, double rate) {
    double dt = std::min(freq / rate, 0.5);
    double t = phase;
    double out = 0;
    switch (wave) {
    case Wave::Sine:
        out = std::sin(2 * kPi * t);
        break;
    case Wave::Triangle:
        out = 1.0 - 4.0 * std::fabs(t - 0.5);
        break;
    case Wave::Saw:
        out = 2.0 * t - 1.0 - PolyBlep(t, dt);
        break;
    case Wave::Square: {
        out = t < duty ? 1.0 : -1.0;
        out += PolyBlep(t, dt);
        // Shifts the phase so that the falling edge at duty sits at 0, where PolyBlep expects it:
        // with duty 0.25, t = 0.25 gives t2 = 1 and a fraction of 0.
        double t2 = t + 1.0 - duty;
        out -= PolyBlep(t2 - std::floor(t2), dt);
        break;
    }
    case Wave::Noise:
        // A new random value each period: at low "pitches" this is the grainy
        // noise of old sound chips, at high ones plain white noise.
        if (freq >= rate) held = rng.Uniform();
        out = held;
        break;
    case Wave::Crackle: {
        // Sparse random sparks, freq of them per second on average.
        double r = (rng.Next() >> 8) / 16777216.0;
        out = r < freq / rate ? rng.Uniform() : held * 0.6;
        held = out;
        break;
    }
    }
    phase += freq / rate;
    if (phase >= 1.0) {
        phase -= std::floor(phase);
        if (wave == Wave::Noise && freq < rate) held = rng.Uniform();
    }
    return out;
}

// Must run before Step, which uses these coefficients. It leaves ic1 and ic2 alone, so the cutoff
// may be swept while sound runs. The limits keep tan short of its pole at half the rate and the
// damping k at 0.06 or more, so ringing dies away.
void Filter::Set(double cutoff, double resonance, double rate) {
    cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
    resonance = std::clamp(resonance, 0.0, 0.97);
    g = std::tan(kPi * cutoff / rate);
    k = 2.0 - 2.0 * resonance;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

// A state-variable filter: v1 is the band output, v2 the low one, and the high one is what remains
// of the input. ic1 and ic2 carry over to the next sample, so each channel needs its own Filter.
double Filter::Step(double x) {
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (mode) {
    case FilterMode::Low:
        return v2;
    case FilterMode::Band:
        return v1;
    case FilterMode::High:
        return x - k * v1 - v2;
    }
    return v2;
}

static double ReleaseCurve(double r, bool linear) {
    if (r >= 1.0) return 0.0;
    if (linear) return 1.0 - r;
    // exp(-6.9) is about 0.001, so the subtracted ramp brings the end to nearly 0 and leaves no
    // audible step there.
    return std::max(0.0, std::exp(-6.9 * r) - 0.001 * r);
}

double Envelope::At(double t) const {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < hold) return 1;
    t -= hold;
    return release > 0 ? ReleaseCurve(t / release, linear) : 0.0;
}

double Adsr::At(double t, double gate) const {
    auto held = [this](double u) {
        if (u < attack) return u / attack;
        u -= attack;
        return sustain + (1.0 - sustain) * std::exp(-5.0 * u / std::max(decay, 1e-4));
    };
    if (t < 0) return 0;
    if (t < gate) return held(t);
    // The release starts from the level reached at the gate: with attack 0.1 and gate 0.05 it
    // falls from 0.5, so a short note does not jump.
    return held(gate) * ReleaseCurve((t - gate) / std::max(release, 1e-4), false);
}

double Curve::At(double u) const {
    if (points.empty()) return 0;
    if (points.size() == 1) return points[0];
    double s = std::clamp(u, 0.0, 1.0) * (points.size() - 1);
    // The limit makes u = 1 the end of the last segment, not a read past the points. With three
    // points, u = 0.75 gives s = 1.5, so i = 1 and f = 0.5.
    size_t i = std::min(static_cast<size_t>(s), points.size() - 2);
    double f = s - i, a = points[i], b = points[i + 1];
    if (exponential && a > 0 && b > 0) return a * std::pow(b / a, f);
    return a + (b - a) * f;
}

void Echo(std::vector<float> &left, std::vector<float> &right, double rate, double time, double feedback, double mix,
          bool pingPong) {
    size_t length = std::max<size_t>(1, static_cast<size_t>(time * rate));
    std::vector<float> dl(length, 0.0f), dr(length, 0.0f);
    double dampL = 0, dampR = 0;
    size_t at = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        double yl = dl[at], yr = dr[at];
        // The repeats lose their top end, like a tape echo, so they sit behind.
        dampL += 0.35 * (yl - dampL);
        dampR += 0.35 * (yr - dampR);
        // Ping-pong feeds both inputs into the left line and crosses the feedback, so repeats
        // start left and alternate. The lines take the dry samples before the wet part is added
        // below; the other order would feed the echo back twice.
        if (pingPong) {
            dl[at] = static_cast<float>(0.5 * (left[i] + right[i]) + dampR * feedback);
            dr[at] = static_cast<float>(dampL * feedback);
        } else {
            dl[at] = static_cast<float>(left[i] + dampL * feedback);
            dr[at] = static_cast<float>(right[i] + dampR * feedback);
        }
        left[i] += static_cast<float>(mix * yl);
        right[i] += static_cast<float>(mix * yr);
        at = at + 1 == length ? 0 : at + 1;
    }
}

namespace {
// Step reads the oldest sample and then overwrites it, so the line must already have its length.
// store is a low-pass inside the loop: more damping makes high tones die sooner.
struct Comb {
    std::vector<float> line;
    size_t at = 0;
    double store = 0;
    double Step(double x, double feedback, double damping) {
        double y = line[at];
        store = y * (1 - damping) + store * damping;
        line[at] = static_cast<float>(x + store * feedback);
        at = at + 1 == line.size() ? 0 : at + 1;
        return y;
    }
};
struct Allpass {
    std::vector<float> line;
    size_t at = 0;
    double Step(double x) {
        double b = line[at];
        line[at] = static_cast<float>(x + b * 0.5);
        at = at + 1 == line.size() ? 0 : at + 1;
        return b - x;
    }
};
// The line lengths are sample counts at 44100 Hz, scaled to the rate: 1116 becomes 558 at 22050.
// out is cleared before the inputs are read, so it must not be one of them, and it holds the wet
// sound alone.
void ReverbChannel(const std::vector<float> &inLeft, const std::vector<float> &inRight, std::vector<float> &out,
                   double rate, double size, double damping, int spread) {
    static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllpasses[] = {556, 441, 341, 225};
    double scale = rate / 44100.0;
    Comb combs[8];
    Allpass allpasses[4];
    for (int i = 0; i < 8; ++i) combs[i].line.assign(static_cast<size_t>((kCombs[i] + spread) * scale), 0.0f);
    for (int i = 0; i < 4; ++i) allpasses[i].line.assign(static_cast<size_t>((kAllpasses[i] + spread) * scale), 0.0f);
    out.assign(inLeft.size(), 0.0f);
    for (size_t i = 0; i < inLeft.size(); ++i) {
        double x = (inLeft[i] + inRight[i]) * 0.015;
        double y = 0;
        for (Comb &c : combs) y += c.Step(x, size, damping);
        for (Allpass &a : allpasses) y = a.Step(y);
        out[i] = static_cast<float>(y);
    }
}
}  // namespace

void Reverb(const std::vector<float> &inLeft, const std::vector<float> &inRight, std::vector<float> &outLeft,
            std::vector<float> &outRight, double rate, double size, double damping) {
    ReverbChannel(inLeft, inRight, outLeft, rate, size, damping, 0);
    // The longer lines make the right tail differ from the left, though both are fed the same mono
    // sum.
    ReverbChannel(inLeft, inRight, outRight, rate, size, damping, 23);
}

// Treats neighbouring samples as one channel, so interleaved stereo must be split first.
void BlockDc(std::vector<float> &samples, double rate) {
    double previousIn = 0, previousOut = 0, pole = std::exp(-2 * kPi * 18.0 / rate);
    for (float &s : samples) {
        double y = s - previousIn + pole * previousOut;
        previousIn = s;
        previousOut = y;
        s = static_cast<float>(y);
    }
}

double Peak(const std::vector<float> &samples) {
    double peak = 0;
    for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

// Takes the loudest 0.4 s window of the filtered power summed over the channels. A shorter clip is
// still divided by the full window, so 0.1 s of steady sound reads about 6 dB lower than 0.4 s of
// it.
double Loudness(const std::vector<float> &samples, int channels, double rate) {
    size_t frames = samples.size() / channels;
    std::vector<double> power(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        Filter bass, presence;
        bass.mode = presence.mode = FilterMode::High;
        bass.Set(80, 0, rate);
        presence.Set(1500, 0, rate);
        for (size_t i = 0; i < frames; ++i) {
            double lowCut = bass.Step(samples[i * channels + c]);
            double y = lowCut + 0.6 * presence.Step(lowCut);
            power[i] += y * y;
        }
    }
    size_t window = static_cast<size_t>(0.4 * rate), hop = static_cast<size_t>(0.05 * rate);
    std::vector<double> sum(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) sum[i + 1] = sum[i] + power[i];
    double best = 0;
    for (size_t start = 0;; start += hop) {
        size_t end = std::min(frames, start + window);
        best = std::max(best, (sum[end] - sum[start]) / window);
        if (end == frames) break;
    }
    return best > 1e-12 ? 10.0 * std::log10(best) : -120.0;
}

// tanh starts with slope 1, so the curve leaves the threshold without a kink and does not pass the
// ceiling. With 0.5 and 0.9, a sample of 0.9 becomes about 0.80.
void SoftClip(std::vector<float> &samples, double threshold, double ceiling) {
    double room = ceiling - threshold;
    for (float &s : samples) {
        double a = std::fabs(s);
        if (a <= threshold) continue;
        double y = threshold + room * std::tanh((a - threshold) / room);
        s = static_cast<float>(s < 0 ? -y : y);
    }
}

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
double GainToDb(double gain) { return gain > 1e-9 ? 20.0 * std::log10(gain) : -180.0; }
double NoteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// Gives back the number of characters used, or 0 with *midi untouched. A 'b' in second place is a
// flat only before a digit: "c4" gives 60 and "bb3" gives 12 * 4 + 11 - 1 = 58. The octave is a
// single digit.
int ParseNoteName(const char *text, int *midi) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    int c = std::tolower(static_cast<unsigned char>(text[0]));
    if (c < 'a' || c > 'g') return 0;
    int note = kSemitone[c - 'a'];
    int used = 1;
    bool digitNext = text[1] && std::isdigit(static_cast<unsigned char>(text[2])) != 0;
    if (text[1] == '#' || (text[1] == 'b' && digitNext)) {
        note += text[1] == '#' ? 1 : -1;
        used = 2;
    }
    if (!std::isdigit(static_cast<unsigned char>(text[used]))) return 0;
    int octave = text[used] - '0';
    *midi = 12 * (octave + 1) + note;
    return used + 1;
}

}  // namespace snd
