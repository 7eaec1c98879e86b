// Music from the scores in content/music: instruments, chord progressions,
// one-bar patterns that follow the chords, drum beats, sections and the song
// order. The song is rendered as a loop: what rings past the last bar is
// folded onto the first, so the stream's rewind lands where the song goes on.
#include "clip.h"
#include "dsp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace snd {
namespace {

constexpr float kRoomReturn = 1.0f;  // how much of the reverb comes back into the mix

// Values a score line leaves out keep these defaults. Detune is the whole spread of the unison
// voices in cents, vibDepth is in semitones, and filterEnv is in Hz added to the cutoff at the
// start of a note. Echo and verb are send amounts. Duck is how far a kick pulls the instrument
// down: 1 silences it at the moment of the hit.
struct Instrument {
    Wave wave = Wave::Saw;
    double duty = 0.5;
    int unison = 1;
    double detune = 0, wide = 0;
    int octave = 3;
    double cutoff = 2000, resonance = 0.2, filterEnv = 0, filterDecay = 0.2, track = 0;
    Adsr env;
    double gain = 0.3, pan = 0, echo = 0, verb = 0, duck = 0, sub = 0;
    double vibRate = 0, vibDepth = 0;
    bool drums = false;
    double kitTune = 1, kitDecay = 1;  // drums: pitch and length of the drum bodies
};

struct Chord {
    int root = 0;            // pitch class 0..11, c = 0
    std::vector<int> tones;  // semitones above the root
};

struct PartUse {  // which patterns an instrument plays, bar by bar
    std::string instrument;
    // The part "bass:a*2+b" becomes {a, 2}, {b, 1}.
    std::vector<std::pair<std::string, int>> sequence;  // pattern, times
};

// Chords is the name of a progression. When the progression or a part's sequence is shorter than
// the section, it starts over until the bars are filled.
struct Section {
    int bars = 4;
    std::string chords;
    std::vector<PartUse> parts;
};

// Drum letter to a string with one character per step: x normal, X loud, g soft, anything else a
// rest. The map visits the letters in a fixed order, so the random velocities are drawn in the
// same order on every render.
struct Beat {
    std::map<char, std::string> lines;
};

// What ParseScore collects and RenderScore reads. The parts refer to each other by name, and steps
// counts the steps in a bar of four beats.
struct Score {
    double tempo = 120, swing = 0;
    int steps = 16;
    double echoBeats = 0.75, echoFeedback = 0.35, verbSize = 0.85, verbDamp = 0.4;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, std::vector<std::vector<Chord>>> progressions;  // bar -> chords in it
    // One token per step, running on through all the bars of the pattern.
    std::map<std::string, std::vector<std::string>> patterns;
    std::map<std::string, Beat> beats;
    std::map<std::string, Section> sections;
    std::vector<std::string> song;
};

// The position of the letter in kNames is its pitch class, with blanks holding the places of the
// black keys: e is at 4, f at 5, g at 7. "Bbm7" starts at 11, drops to 10 for the flat, and the
// remaining "m7" gives the tones 0, 3, 7, 10. The quality must match an entry exactly, or the
// chord is refused.
bool ParseChord(const std::string &text, Chord *chord) {
    static const char *kNames = "c d ef g a b";
    static const struct {
        const char *quality;
        std::vector<int> tones;
    } kQualities[] = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},         {"5", {0, 7}},
        {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},      {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},   {"maj7", {0, 4, 7, 11}},  {"dim", {0, 3, 6}},
        {"add9", {0, 4, 7, 14}}, {"madd9", {0, 3, 7, 14}},
    };
    if (text.empty()) return false;
    const char *at = std::strchr(kNames, std::tolower(static_cast<unsigned char>(text[0])));
    if (!at || *at == ' ') return false;
    chord->root = static_cast<int>(at - kNames);
    size_t used = 1;
    // A b in second place is read as a flat, so "bb" is B flat.
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        chord->root += text[1] == '#' ? 1 : -1;
        used = 2;
    }
    // "cb" comes to -1 and wraps to 11; "b#" comes to 12 and wraps to 0.
    chord->root = (chord->root + 12) % 12;
    std::string quality = text.substr(used);
    for (const auto &q : kQualities)
        if (quality == q.quality) {
            chord->tones = q.tones;
            return true;
        }
    return false;
}

// A pattern step relative to the chord: r root, f fifth, t third, o octave,
// l low root, 1..9 chord tones upwards, c the whole chord; or a note name.
bool StepNotes(const std::string &token, const Chord &chord, int octave, std::vector<int> &notes) {
    // The list is replaced, not added to, and stays empty when the token is refused.
    notes.clear();
    // MIDI numbering: octave 4 with root c gives 12 * 5 + 0 = 60, middle C.
    int base = 12 * (octave + 1) + chord.root;
    int n = static_cast<int>(chord.tones.size());
    // The second chord tone serves as the third while it lies below the fifth, so sus4 gives 5
    // here. A "5" chord has 7 in that place and falls back to a major third.
    int third = n > 1 && chord.tones[1] < 7 ? chord.tones[1] : 4;
    if (token == "r")
        notes.push_back(base);
    else if (token == "f")
        notes.push_back(base + 7);
    else if (token == "t")
        notes.push_back(base + third);
    else if (token == "o")
        notes.push_back(base + 12);
    else if (token == "l")
        notes.push_back(base - 12);
    else if (token == "c")
        for (int t : chord.tones) notes.push_back(base + t);
    else if (token.size() == 1 && token[0] >= '1' && token[0] <= '9') {
        // Numbers past the last chord tone go on an octave higher. For a triad, "5" gives k = 4,
        // so tone 4 % 3 = 1 raised by 12 * (4 / 3) = 12: the third, one octave up.
        int k = token[0] - '1';
        notes.push_back(base + chord.tones[k % n] + 12 * (k / n));
    } else {
        int midi = 0;
        // The name has to use up the whole token, so trailing characters are refused. A note name
        // ignores the chord and keeps its pitch through the progression.
        if (ParseNoteName(token.c_str(), &midi) != static_cast<int>(token.size())) return false;
        notes.push_back(midi);
    }
    return true;
}

// Start and length are in seconds, and the length leaves out the release. Drum hits carry a length
// and midi of 0, since their sound is rendered beforehand.
struct Note {
    double start, length, velocity;
    int midi;
};

// Works in two passes: the unison voices are first summed into a middle and a side buffer, then
// both are filtered, shaped by the envelope and panned. The result is added to left and right, so
// notes can overlap on one bus. Both buffers must have the same size, as only left is checked.
void RenderNote(const Instrument &inst, const Note &note, double rate, std::vector<float> &left,
                std::vector<float> &right, uint32_t seed) {
    double f0 = NoteFrequency(note.midi);
    size_t first = static_cast<size_t>(note.start * rate);
    size_t count = static_cast<size_t>((note.length + inst.env.release) * rate);
    // Has to come before the subtraction below, which would wrap around for a note that starts
    // past the end. A note that starts earlier but runs over is cut short.
    if (first >= left.size()) return;
    count = std::min(count, left.size() - first);
    std::vector<double> mono(count, 0.0), side(count, 0.0);
    Filter filter, sideFilter;
    // The cutoff follows the pitch relative to middle C, 261.63 Hz. With track 1 a note an octave
    // above it doubles the cutoff; with track 0 the factor stays 1.
    double keyTrack = std::pow(f0 / 261.63, inst.track);
    for (int u = 0; u < inst.unison; ++u) {
        Oscillator osc;
        osc.wave = inst.wave;
        osc.duty = inst.duty;
        // The seed comes from the note's seed and the voice number alone, so the same score
        // renders the same way each time.
        osc.rng = Rng(seed * 2654435761u + u + 1);
        // Voices start at 0, 0.37, 0.74, 0.11 of a cycle and so on, so that they do not all peak
        // together at the start of the note.
        osc.phase = inst.unison > 1 ? std::fmod(u * 0.37, 1.0) : 0.0;
        // Three voices get -0.5, 0 and 0.5; with a detune of 20 they sound 10 cents flat, in tune
        // and 10 cents sharp. A single voice is kept out of the division by zero.
        double spread = inst.unison > 1 ? u / (inst.unison - 1.0) - 0.5 : 0.0;
        double detune = std::pow(2.0, inst.detune * spread / 1200.0);
        // Even voices lean to one side and odd ones to the other. A single voice has no side
        // signal, whatever wide says.
        double sideWeight = inst.wide * (u % 2 ? 1.0 : -1.0) * (inst.unison > 1 ? 1.0 : 0.0);
        for (size_t i = 0; i < count; ++i) {
            double t = i / rate;
            double f = f0 * detune;
            if (inst.vibDepth > 0) {
                double depth = inst.vibDepth * std::min(1.0, t / 0.25);  // vibrato comes in late, like a player's
                f *= std::pow(2.0, depth * std::sin(2 * kPi * inst.vibRate * t) / 12.0);
            }
            double x = osc.Step(f, rate);
            mono[i] += x;
            side[i] += x * sideWeight;
        }
    }
    Oscillator subOsc;
    subOsc.wave = Wave::Square;
    // Voices out of step add up in power rather than in amplitude, so four of them are scaled by
    // 0.5 to stay about as loud as one.
    double norm = 1.0 / std::sqrt(static_cast<double>(inst.unison));
    // Constant power panning, scaled so that the centre leaves the level alone: pan 0 gives 1 on
    // both sides, pan -1 gives about 1.414 on the left and 0 on the right.
    double p = (inst.pan + 1) * kPi / 4;
    double panLeft = std::cos(p) * std::sqrt(2.0), panRight = std::sin(p) * std::sqrt(2.0);
    for (size_t i = 0; i < count; ++i) {
        double t = i / rate;
        // The cutoff moves slowly enough to be refreshed every 16 samples, which saves an
        // exponential on the others. Sample 0 is included, so both filters are set before their
        // first step.
        if ((i & 15) == 0) {
            double cutoff = inst.cutoff * keyTrack + inst.filterEnv * std::exp(-t / inst.filterDecay);
            filter.Set(cutoff, inst.resonance, rate);
            sideFilter.Set(cutoff, inst.resonance, rate);
        }
        double x = mono[i] * norm;
        // Added after the unison scaling, so the sub keeps its level however many voices there
        // are, but before the filter, which shapes it with the rest.
        if (inst.sub > 0) x += inst.sub * subOsc.Step(f0 * 0.5, rate);
        double y = filter.Step(x);
        // The envelope is given the note's length to know when the release starts. That release is
        // why count was made longer than the note itself.
        double a = inst.env.At(t, note.length) * note.velocity * inst.gain;
        // The side signal (voices panned apart) goes through the same filter.
        double s = sideFilter.Step(side[i] * norm) * a;
        // The side signal is added on the left and taken away on the right. For an instrument
        // panned to the centre it cancels when the two channels are summed to mono.
        double l = y * a, r = y * a;
        l += s * 0.5;
        r -= s * 0.5;
        left[first + i] += static_cast<float>(l * panLeft);
        right[first + i] += static_cast<float>(r * panRight);
    }
}

// The drum kit: each piece rendered once in a few variants, then mixed in. A
// kit's tune and decay give every mood its own drums from the same pieces.
std::vector<float> DrumSound(char piece, double rate, uint32_t seed, double tune, double decay) {
    // Seconds at a decay of 1. Time in the loop below is divided by decay as well, so a decay of 2
    // doubles both the sample and the fades inside it, and the sound is not cut off early.
    double length = piece == 'c' ? 1.6 : piece == 'o' ? 0.35 : piece == 'k' ? 0.45 : 0.3;
    size_t n = static_cast<size_t>(length * decay * rate);
    std::vector<float> out(n, 0.0f);
    Oscillator tone, noise;
    noise.wave = Wave::Noise;
    noise.rng = Rng(seed);
    tone.wave = Wave::Sine;
    Filter f1, f2;
    // State of a one-pole low pass: on each sample it moves 0.45 of the way to the new value, or
    // 0.55 for the two hats, which stay a little brighter.
    double dark = 0;
    f1.mode = FilterMode::High;
    f2.mode = FilterMode::Band;
    switch (piece) {
    case 'h':
        f1.Set(7000, 0.1, rate);
        f2.Set(8000, 0.3, rate);
        break;
    case 'o':
        f1.Set(6000, 0.1, rate);
        f2.Set(7500, 0.3, rate);
        break;
    case 'c':
        f1.Set(4000, 0.0, rate);
        f2.Set(7000, 0.1, rate);
        break;
    case 's':
        f1.Set(1200, 0.1, rate);
        f2.Set(3500, 0.2, rate);
        break;
    // Kick, toms and clap, which read only the band filter f2.
    default:
        f1.Set(3000, 0, rate);
        f2.Set(4000, 0.2, rate);
        break;
    }
    for (size_t i = 0; i < n; ++i) {
        double t = i / rate / decay, x = 0;
        double w = noise.Step(rate, rate);
        switch (piece) {
        case 'k': {
            // The pitch drops from 165 Hz towards 45 Hz; after 30 ms it is at about 89 Hz. Tune
            // scales the whole sweep.
            double f = 45 + 120 * std::exp(-t / 0.03);
            x = tone.Step(f * tune, rate) * std::exp(-t / 0.16) * 1.1;
            x += f2.Step(w) * std::exp(-t / 0.004) * 0.5;  // the beater's click
            // Rounds off the peaks and keeps body and click together within -1 to 1.
            x = std::tanh(x * 1.5);
            break;
        }
        case 's': {
            // The body falls from 185 Hz to 155 Hz over the first 50 ms, then holds that pitch
            // while it fades.
            double body = tone.Step((185 - 30 * std::min(1.0, t / 0.05)) * tune, rate) * std::exp(-t / 0.05) * 0.6;
            x = body + (f1.Step(w) * 0.7 + f2.Step(w) * 0.5) * std::exp(-t / 0.09);
            break;
        }
        // Cymbals sit low: bright noise reads loud long before it measures loud.
        case 'h':
            x = (f1.Step(w) * 0.12 + f2.Step(w) * 0.2) * std::exp(-t / 0.025);
            break;
        case 'o':
            x = (f1.Step(w) * 0.12 + f2.Step(w) * 0.2) * std::exp(-t / 0.12);
            break;
        case 'c':
            x = (f1.Step(w) * 0.3 + f2.Step(w) * 0.2) * std::exp(-t / 0.5);
            break;
        case 't':
        case 'u': {
            double top = piece == 't' ? 190 : 120;
            // The tom starts at its top pitch and sinks to three quarters of it, 190 Hz towards
            // 142.5 Hz for the higher one.
            x = tone.Step(top * tune * (0.75 + 0.25 * std::exp(-t / 0.05)), rate) * std::exp(-t / 0.2);
            x += f2.Step(w) * std::exp(-t / 0.01) * 0.2;
            break;
        }
        case 'p': {  // clap: three quick bursts and a short tail
            double e = 0;
            // The bursts start at 0, 11 and 22 ms. Taking the largest rather than the sum keeps
            // the envelope at 1 or below. The test on t keeps out a burst that has not begun,
            // whose exponential would be above 1.
            for (int b = 0; b < 3; ++b) e = std::max(e, t >= b * 0.011 ? std::exp(-(t - b * 0.011) / 0.006) : 0.0);
            e = std::max(e, t >= 0.022 ? std::exp(-(t - 0.022) / 0.07) * 0.7 : 0.0);
            x = f2.Step(w) * 1.4 * e;
            break;
        }
        }
        // Takes the fizz off the very top, where cheap noise sounds cheapest.
        dark += (piece == 'h' || piece == 'o' ? 0.55 : 0.45) * (x - dark);
        x = dark;
        // No click at the end of the sample.
        if (i + 64 > n) x *= (n - i) / 64.0;
        out[i] = static_cast<float>(x);
    }
    return out;
}

// Returns false so that a parser can report the error and leave in a single statement.
bool Fail(std::string &error, const std::string &path, int line, const std::string &why) {
    error = path + ":" + std::to_string(line) + ": " + why;
    return false;
}

// t[0] is the keyword and t[1] the name, which the caller files the instrument under. After the
// wave come pairs of a key and a comma-separated list, such as "unison 3,20". On false, why says
// what was wrong, the caller adds file and line, and inst may be half filled.
bool ParseInstrument(const std::vector<std::string> &t, Instrument &inst, std::string &why) {
    if (t.size() < 3) {
        why = "inst needs a name and a wave (or drums)";
        return false;
    }
    size_t i = 2;
    if (t[2] != "drums") {
        static const char *kWaves[] = {"sine", "triangle", "saw", "square", "noise"};
        static const Wave kWaveIds[] = {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square, Wave::Noise};
        bool found = false;
        for (int w = 0; w < 5; ++w)
            if (t[2] == kWaves[w]) {
                inst.wave = kWaveIds[w];
                found = true;
            }
        if (!found) {
            why = "unknown wave '" + t[2] + "'";
            return false;
        }
        i = 3;
    } else {
        inst.drums = true;
        // Drums start from a gain of 1 instead of 0.3. This is set before the keys are read, so a
        // gain key still has the last word.
        inst.gain = 1;
        i = 3;
    }
    for (; i < t.size(); ++i) {
        const std::string &key = t[i];
        if (i + 1 >= t.size()) {
            why = key + " needs a value";
            return false;
        }
        std::vector<double> v;
        // Steps i onto the value, so the loop's own increment lands on the next key.
        std::stringstream list(t[++i]);
        for (std::string part; std::getline(list, part, ',');) {
            double x;
            if (!ParseNumber(part, &x)) {
                why = key + ": bad number '" + part + "'";
                return false;
            }
            v.push_back(x);
        }
        auto need = [&](size_t n) {
            if (v.size() == n) return true;
            why = key + " needs " + std::to_string(n) + " value(s)";
            return false;
        };
        bool ok = true;
        if (key == "oct") {
            ok = need(1);
            inst.octave = static_cast<int>(v[0]);
        } else if (key == "duty") {
            ok = need(1);
            inst.duty = v[0];
        } else if (key == "unison") {
            ok = need(2);
            if (ok) {
                // At least one voice is needed, because RenderNote divides by the square root of
                // the count.
                inst.unison = std::clamp(static_cast<int>(v[0]), 1, 8);
                inst.detune = v[1];
            }
        } else if (key == "wide") {
            ok = need(1);
            inst.wide = v[0];
        } else if (key == "cut") {
            ok = need(1);
            inst.cutoff = v[0];
        } else if (key == "q") {
            ok = need(1);
            inst.resonance = v[0];
        } else if (key == "fenv") {
            ok = need(2);
            if (ok) {
                inst.filterEnv = v[0];
                // RenderNote divides by this time, so it may not be zero.
                inst.filterDecay = std::max(v[1], 1e-3);
            }
        } else if (key == "track") {
            ok = need(1);
            inst.track = v[0];
        } else if (key == "env") {
            ok = need(4);
            if (ok) inst.env = Adsr{std::max(v[0], 5e-4), v[1], v[2], std::max(v[3], 5e-3)};
        } else if (key == "gain") {
            ok = need(1);
            inst.gain = v[0];
        } else if (key == "pan") {
            ok = need(1);
            // Within this range the pan angle stays between 0 and a quarter turn, where neither
            // channel's gain turns negative.
            inst.pan = std::clamp(v[0], -1.0, 1.0);
        } else if (key == "echo") {
            ok = need(1);
            inst.echo = v[0];
        } else if (key == "verb") {
            ok = need(1);
            inst.verb = v[0];
        } else if (key == "duck") {
            ok = need(1);
            inst.duck = v[0];
        } else if (key == "sub") {
            ok = need(1);
            inst.sub = v[0];
        } else if (key == "vib") {
            ok = need(2);
            if (ok) {
                inst.vibRate = v[0];
                inst.vibDepth = v[1];
            }
        } else if (key == "kit") {
            ok = need(2);
            if (ok) {
                // DrumSound divides by the decay, so the lower limit also keeps it away from zero.
                inst.kitTune = std::clamp(v[0], 0.25, 4.0);
                inst.kitDecay = std::clamp(v[1], 0.25, 4.0);
            }
        } else {
            why = "unknown instrument key '" + key + "'";
            return false;
        }
        if (!ok) return false;
    }
    return true;
}

// Goes through the lines once, in order, so chords, instruments, patterns and beats must stand
// above the section that uses them, and sections above the song line. Settings that do not appear
// keep the defaults of Score. On false, error names the place, and score and clip may be partly
// filled.
bool ParseScore(const std::string &path, Score &score, Clip &clip, std::string &error) {
    std::vector<int> numbers;
    auto lines = ReadSourceLines(path, clip.about, numbers, error);
    if (!error.empty()) return false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const auto &t = lines[n];
        // The token lines carry their own list of source line numbers, so that messages point at
        // the right place in the file.
        int line = numbers[n];
        const std::string &what = t[0];
        double v = 0;
        auto number = [&](double *out) { return t.size() == 2 && ParseNumber(t[1], out); };
        if (what == "file") {
            if (t.size() != 2) return Fail(error, path, line, "file needs a name");
            clip.name = t[1];
        } else if (what == "tempo") {
            // The lower limit also keeps a tempo of zero out of the step time, which divides by
            // it.
            if (!number(&score.tempo) || score.tempo < 30) return Fail(error, path, line, "bad tempo");
        } else if (what == "steps") {
            if (!number(&v) || v < 1) return Fail(error, path, line, "bad steps");
            score.steps = static_cast<int>(v);
        } else if (what == "swing") {
            if (!number(&score.swing)) return Fail(error, path, line, "bad swing");
        } else if (what == "level") {
            if (!number(&clip.level)) return Fail(error, path, line, "bad level");
        } else if (what == "echo" || what == "verb") {
            double a, b;
            if (t.size() != 3 || !ParseNumber(t[1], &a) || !ParseNumber(t[2], &b))
                return Fail(error, path, line, what + " needs two numbers");
            if (what == "echo") {
                score.echoBeats = a;
                score.echoFeedback = b;
            } else {
                score.verbSize = a;
                score.verbDamp = b;
            }
        } else if (what == "inst") {
            if (t.size() < 2) return Fail(error, path, line, "inst needs a name");
            Instrument inst;
            std::string why;
            if (!ParseInstrument(t, inst, why)) return Fail(error, path, line, why);
            // A repeated name replaces the earlier instrument, while repeated chords, pat and beat
            // lines add to what is there.
            score.instruments[t[1]] = inst;
        } else if (what == "chords") {
            if (t.size() < 3) return Fail(error, path, line, "chords needs a name and chords");
            auto &bars = score.progressions[t[1]];
            for (size_t i = 2; i < t.size(); ++i) {
                std::vector<Chord> inBar;
                std::stringstream parts(t[i]);
                // Blanks separate bars and commas split a bar: "am,f g" is two bars, the first
                // shared by two chords.
                for (std::string part; std::getline(parts, part, ',');) {
                    Chord c;
                    if (!ParseChord(part, &c)) return Fail(error, path, line, "bad chord '" + part + "'");
                    inBar.push_back(c);
                }
                bars.push_back(inBar);
            }
        } else if (what == "pat") {
            if (t.size() < 3) return Fail(error, path, line, "pat needs a name and steps");
            // "/8" first: each token lasts an eighth of a bar (a held step is '-').
            auto &steps = score.patterns[t[1]];
            int repeat = 1;
            size_t from = 2;
            if (t[2][0] == '/') {
                double per = 0;
                // The size is checked to be at least 1 before it is used as a divisor.
                if (!ParseNumber(t[2].substr(1), &per) || per < 1 || score.steps % static_cast<int>(per) != 0)
                    return Fail(error, path, line, "the step size must divide the bar");
                repeat = score.steps / static_cast<int>(per);
                from = 3;
            }
            for (size_t i = from; i < t.size(); ++i) {
                // Bar lines are for the reader only; they take up no step and are not checked
                // against the bar length.
                if (t[i] == "|") continue;
                steps.push_back(t[i]);
                // With 16 steps and "/8" each token fills two steps: "r ." becomes "r - . .". A
                // rest is filled up with rests, so it does not turn into a hold.
                for (int k = 1; k < repeat; ++k) steps.push_back(t[i] == "." ? "." : "-");
            }
        } else if (what == "beat") {
            if (t.size() < 3) return Fail(error, path, line, "beat needs a name and lines");
            Beat &beat = score.beats[t[1]];
            for (size_t i = 2; i < t.size(); ++i) {
                // These letters must match the pieces that RenderScore puts into a kit.
                if (t[i].size() < 3 || t[i][1] != ':' || !std::strchr("kshoctup", t[i][0]))
                    return Fail(error, path, line, "beat line '" + t[i] + "': use k: s: h: o: c: t: u: p:");
                // Steps for the same piece are joined, so "k:x... k:x.x." is one line of eight
                // steps, and a beat can be spread over several tokens or lines.
                beat.lines[t[i][0]] += t[i].substr(2);
            }
        } else if (what == "section") {
            if (t.size() < 4) return Fail(error, path, line, "section needs a name, bars and chords");
            Section s;
            if (!ParseNumber(t[2], &v) || v < 1) return Fail(error, path, line, "bad bar count");
            s.bars = static_cast<int>(v);
            s.chords = t[3];
            if (!score.progressions.count(s.chords))
                return Fail(error, path, line, "unknown chords '" + s.chords + "'");
            for (size_t i = 4; i < t.size(); ++i) {
                size_t colon = t[i].find(':');
                if (colon == std::string::npos)
                    return Fail(error, path, line, "part '" + t[i] + "' needs inst:pattern");
                PartUse use;
                use.instrument = t[i].substr(0, colon);
                if (!score.instruments.count(use.instrument))
                    return Fail(error, path, line, "unknown instrument '" + use.instrument + "'");
                std::stringstream seq(t[i].substr(colon + 1));
                for (std::string item; std::getline(seq, item, '+');) {
                    int times = 1;
                    size_t star = item.find('*');
                    if (star != std::string::npos) {
                        // A count of zero, or one that is not a number, plays once.
                        times = std::max(1, std::atoi(item.c_str() + star + 1));
                        item.erase(star);
                    }
                    // Drums look the name up among the beats, everything else among the patterns,
                    // so the same name can exist in both.
                    bool known = score.instruments[use.instrument].drums ? score.beats.count(item) > 0
                                                                         : score.patterns.count(item) > 0;
                    if (!known) return Fail(error, path, line, "unknown pattern '" + item + "'");
                    use.sequence.emplace_back(item, times);
                }
                s.parts.push_back(use);
            }
            score.sections[t[1]] = s;
        } else if (what == "song") {
            for (size_t i = 1; i < t.size(); ++i) {
                std::string name = t[i];
                int times = 1;
                size_t star = name.find('*');
                if (star != std::string::npos) {
                    times = std::max(1, std::atoi(name.c_str() + star + 1));
                    name.erase(star);
                }
                if (!score.sections.count(name)) return Fail(error, path, line, "unknown section '" + name + "'");
                // Repeats are written out: "a*2 b" becomes a, a, b. A second song line carries on
                // from the first.
                for (int k = 0; k < times; ++k) score.song.push_back(name);
            }
        } else {
            return Fail(error, path, line, "unknown line '" + what + "'");
        }
    }
    if (clip.name.empty() || score.song.empty()) {
        error = path + ": needs a file name and a song";
        return false;
    }
    return true;
}

}  // namespace

// Works in stages: parse, check the length, turn the song into timed notes and drum hits, render
// every instrument with its ducking into the dry, echo and room buffers, run the effects, fold the
// tail back and set the loudness. On false, error is set and clip may already have been changed.
bool RenderScore(const std::string &path, Clip &clip, std::string &error) {
    Score score;
    if (!ParseScore(path, score, clip, error)) return false;
    const double rate = 44100;
    clip.rate = 44100;
    clip.channels = 2;
    clip.loop = true;
    // A bar is four beats long. At tempo 120 with 16 steps a step lasts 0.125 s and a bar 2 s.
    double stepTime = 60.0 / score.tempo * 4.0 / score.steps;
    double barTime = stepTime * score.steps;
    int totalBars = 0;
    for (const std::string &name : score.song) totalBars += score.sections[name].bars;
    // The tail is room for releases, echoes and reverb that ring past the last bar.
    double songTime = totalBars * barTime, tail = 4.0;
    // The stream refills whole blocks and leaves the rest of the last one silent:
    // a song must end exactly on a block, or every loop drops out mid-beat.
    double exact = songTime * rate;
    long blocks = std::max(1L, std::lround(exact / kStreamBlockFrames));
    if (std::fabs(exact - blocks * kStreamBlockFrames) > 1.0) {
        // The length is inversely proportional to the tempo, so the tempo times actual over wanted
        // frames gives one that fits the nearest number of blocks.
        char why[256];
        std::snprintf(why, sizeof why,
                      ": %d bars at tempo %g last %.1f frames, not a whole number of %d-frame stream blocks; "
                      "tempo %.6f makes it %ld blocks",
                      totalBars, score.tempo, exact, kStreamBlockFrames,
                      score.tempo * exact / (blocks * kStreamBlockFrames), blocks);
        error = path + why;
        return false;
    }
    // Taken from the block count, not from the song time, so the rounding of up to one frame
    // allowed above does not end up in the length.
    size_t frames = static_cast<size_t>(blocks) * kStreamBlockFrames;
    size_t total = frames + static_cast<size_t>(tail * rate);

    // Collect the notes of every instrument, then render each instrument's bus.
    std::map<std::string, std::vector<Note>> notes;
    std::map<std::string, std::vector<std::pair<char, Note>>> hits;
    // Start times of the kicks from all drum instruments, which drive the ducking later.
    std::vector<double> kicks;
    // A fixed seed makes the render repeatable. The numbers are drawn in playing order, so adding
    // a note also changes the small variations of those laid out after it.
    Rng humanize(12345);
    int barAt = 0;
    for (const std::string &name : score.song) {
        const Section &section = score.sections[name];
        const auto &progression = score.progressions[section.chords];
        for (const PartUse &use : section.parts) {
            const Instrument &inst = score.instruments[use.instrument];
            // Lay the pattern sequence out bar by bar over the section.
            std::vector<std::pair<std::string, int>> barPattern;  // pattern, bar within it
            // The sequence starts over until the section is covered. It may run past the end; the
            // surplus bars are not read.
            while (static_cast<int>(barPattern.size()) < section.bars)
                for (const auto &[pattern, times] : use.sequence) {
                    int length = inst.drums ? 0 : static_cast<int>(score.patterns[pattern].size());
                    if (inst.drums)
                        for (const auto &[piece, hitsLine] : score.beats[pattern].lines)
                            length = std::max(length, static_cast<int>(hitsLine.size()));
                    // Rounds up to whole bars: 20 steps at 16 to the bar take two bars, and the
                    // last 12 steps stay silent. For a beat the longest drum line decides.
                    int patternBars = std::max(1, (length + score.steps - 1) / score.steps);
                    for (int k = 0; k < times * patternBars; ++k) barPattern.emplace_back(pattern, k % patternBars);
                }
            // Positions in the note list, not pointers, because the list may move as it grows.
            // They are kept across bar lines, so a hold can run on into the next bar, but not into
            // the next section.
            std::vector<size_t> openNotes;
            for (int bar = 0; bar < section.bars; ++bar) {
                const auto &[pattern, barInPattern] = barPattern[bar];
                // The progression begins anew with each section and repeats when the section is
                // longer.
                const auto &chordsInBar = progression[bar % progression.size()];
                double barStart = (barAt + bar) * barTime;
                for (int step = 0; step < score.steps; ++step) {
                    // Swing delays every second step by a share of a step: 0.2 at 0.125 s per step
                    // makes it 25 ms late.
                    double start = barStart + step * stepTime + (step % 2 ? score.swing * stepTime : 0.0);
                    int index = barInPattern * score.steps + step;
                    if (inst.drums) {
                        for (const auto &[piece, line] : score.beats[pattern].lines) {
                            if (index >= static_cast<int>(line.size())) continue;
                            char c = line[index];
                            if (c != 'x' && c != 'X' && c != 'g') continue;
                            double velocity = c == 'X' ? 1.0 : c == 'g' ? 0.35 : 0.75;
                            velocity *= 1.0 + 0.06 * humanize.Uniform();
                            hits[use.instrument].push_back({piece, Note{start, 0, velocity, 0}});
                            // Only the time is kept, so a soft kick ducks as deeply as a loud one.
                            if (piece == 'k') kicks.push_back(start);
                        }
                        continue;
                    }
                    const auto &steps = score.patterns[pattern];
                    // Past the end of the pattern there is silence, and forgetting the open notes
                    // keeps a later hold from stretching them.
                    if (index >= static_cast<int>(steps.size())) {
                        openNotes.clear();
                        continue;
                    }
                    const std::string &token = steps[index];
                    auto &list = notes[use.instrument];
                    if (token == "-") {
                        // Lengthens each note of a held chord by a full step: 0.92 steps become
                        // 1.92 after one hold.
                        for (size_t k : openNotes) list[k].length += stepTime;
                        continue;
                    }
                    // Cleared before the rest is looked at, so a hold that follows a rest has
                    // nothing to extend.
                    openNotes.clear();
                    if (token == ".") continue;
                    // Shares the bar evenly among its chords: with two chords and 16 steps, step 7
                    // gives 7 * 2 / 16 = 0 and step 8 gives 1.
                    const Chord &chord = chordsInBar[std::min(
                        chordsInBar.size() - 1, static_cast<size_t>(step * chordsInBar.size() / score.steps))];
                    std::vector<int> midis;
                    std::string plain = token;
                    double velocity = 0.8;
                    // The accent mark has to come off before StepNotes sees the token, which would
                    // refuse it as a note name.
                    if (!plain.empty() && plain.back() == '!') {
                        velocity = 1.0;
                        plain.pop_back();
                    }
                    if (!StepNotes(plain, chord, inst.octave, midis)) {
                        error = path + ": pattern " + pattern + ": bad step '" + token + "'";
                        return false;
                    }
                    velocity *= 1.0 + 0.05 * humanize.Uniform();
                    for (int m : midis) {
                        openNotes.push_back(list.size());
                        // Slightly shorter than a step, so that a repeated note lets go before it
                        // is struck again.
                        list.push_back(Note{start, stepTime * 0.92, velocity, m});
                    }
                }
            }
        }
        // Moves on only after all the parts, as they play side by side from the same bar.
        barAt += section.bars;
    }

    std::vector<float> dryL(total, 0.0f), dryR(total, 0.0f), echoL(total, 0.0f), echoR(total, 0.0f), verbL(total, 0.0f),
        verbR(total, 0.0f);
    // Side-chain: the kick pushes the pads and bass down, the pulse of this style.
    std::vector<float> duck(total, 0.0f);
    for (double k : kicks) {
        size_t at = static_cast<size_t>(k * rate);
        // The dip starts at 1 and fades with a time constant of 90 ms, down to about 0.04 when it
        // is cut off at 0.3 s. Where kicks overlap the deeper dip counts, so the value does not go
        // above 1.
        for (size_t i = 0; i < static_cast<size_t>(0.3 * rate) && at + i < total; ++i) {
            float d = static_cast<float>(std::exp(-(i / rate) / 0.09));
            duck[at + i] = std::max(duck[at + i], d);
        }
    }
    // Goes up with every note across all instruments, so repeated notes do not share a seed.
    uint32_t seed = 1;
    for (const auto &[name, inst] : score.instruments) {
        std::vector<float> busL(total, 0.0f), busR(total, 0.0f);
        if (inst.drums) {
            std::map<char, std::vector<std::vector<float>>> kit;
            // Each drum instrument gets its own kit, since tune and decay are part of the sound.
            // The four variants of a piece differ only in their noise seed.
            for (char piece : std::string("kshoctup"))
                for (int variant = 0; variant < 4; ++variant)
                    kit[piece].push_back(
                        DrumSound(piece, rate, 1000 + piece * 10 + variant, inst.kitTune, inst.kitDecay));
            static const std::map<char, double> kPan = {{'h', 0.25}, {'o', 0.25}, {'t', -0.3},
                                                        {'u', 0.3},  {'c', -0.2}, {'p', 0.1}};
            int count = 0;
            for (const auto &[piece, note] : hits[name]) {
                // The counter runs over all the pieces together, so quick repeats of a single drum
                // change from one variant to the next.
                const auto &sound = kit[piece][count++ % 4];
                size_t at = static_cast<size_t>(note.start * rate);
                double pan = kPan.count(piece) ? kPan.at(piece) : 0.0;
                double p = (pan + 1) * kPi / 4;
                double gl = std::cos(p) * std::sqrt(2.0) * note.velocity * inst.gain;
                double gr = std::sin(p) * std::sqrt(2.0) * note.velocity * inst.gain;
                for (size_t i = 0; i < sound.size() && at + i < total; ++i) {
                    busL[at + i] += static_cast<float>(sound[i] * gl);
                    busR[at + i] += static_cast<float>(sound[i] * gr);
                }
            }
        } else {
            // An instrument that no section plays has no notes here and adds only silence.
            for (const Note &note : notes[name]) RenderNote(inst, note, rate, busL, busR, seed++);
        }
        for (size_t i = 0; i < total; ++i) {
            // With a duck of 0.6 the gain falls to 0.4 at the hit and recovers with the dip. It is
            // applied before the sends, so what goes into the echo and the room is ducked too.
            float g = static_cast<float>(1.0 - inst.duck * duck[i]);
            float l = busL[i] * g, r = busR[i] * g;
            dryL[i] += l;
            dryR[i] += r;
            echoL[i] += static_cast<float>(l * inst.echo);
            echoR[i] += static_cast<float>(r * inst.echo);
            verbL[i] += static_cast<float>(l * inst.verb);
            verbR[i] += static_cast<float>(r * inst.verb);
        }
    }
    // Echo writes over its input, so the sends are copied first in order to take them out again
    // below. The delay is given in beats: 0.75 at tempo 120 is 0.375 s.
    std::vector<float> sendL = echoL, sendR = echoR;
    Echo(echoL, echoR, rate, score.echoBeats * 60.0 / score.tempo, score.echoFeedback, 1.0, true);
    for (size_t i = 0; i < total; ++i) {  // keep only the repeats; they feed the room a little
        echoL[i] -= sendL[i];
        echoR[i] -= sendR[i];
        verbL[i] += echoL[i] * 0.3f;
        verbR[i] += echoR[i] * 0.3f;
    }
    std::vector<float> wetL, wetR;
    // A verb size from 0 to 1 is mapped to 0.7 to 0.98; the default of 0.85 gives 0.938.
    Reverb(verbL, verbR, wetL, wetR, rate, 0.7 + 0.28 * score.verbSize, score.verbDamp);
    std::vector<float> mixL(total), mixR(total);
    for (size_t i = 0; i < total; ++i) {
        // The room comes back a little narrowed, so the mix keeps a solid middle.
        float wl = wetL[i] * 0.75f + wetR[i] * 0.25f, wr = wetR[i] * 0.75f + wetL[i] * 0.25f;
        mixL[i] = dryL[i] + echoL[i] + wl * kRoomReturn;
        mixR[i] = dryR[i] + echoR[i] + wr * kRoomReturn;
    }
    // Decaying sine drums and the room leave a slow offset.
    BlockDc(mixL, rate);
    BlockDc(mixR, rate);
    // Fold the ring-out past the last bar onto the first bars.
    for (size_t i = frames; i < total; ++i) {
        // The first frame after the song lands on frame 0. It is added, because the opening bars
        // are already there, and the loop then starts with the ring-out of its own end.
        mixL[i - frames] += mixL[i];
        mixR[i - frames] += mixR[i];
    }
    // Only the song itself is kept, as left and right in turn; the tail has done its work by now.
    clip.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        clip.samples[2 * i] = mixL[i];
        clip.samples[2 * i + 1] = mixR[i];
    }
    // The score's level is an offset from the common music loudness, and 0 leaves that target as
    // it is. This comes last because the folded tail is part of what is heard.
    Master(clip.samples, kMusicLufs + clip.level);
    return true;
}

}  // namespace snd
