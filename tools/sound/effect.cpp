// Sound effects from their sources in content/sound: a few layers of
// oscillators or noise, each with its own pitch sweep, envelope and filters,
// summed, shaped and, for the looping hums, folded into a seamless cycle.
#include "clip.h"
#include "dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace snd {

// Splits a source file into words, skipping blank and comment-only lines. lineNumbers runs
// parallel to the returned lines, so a caller can name the line at fault. error is written only
// when the file cannot be opened, and ParseEffect tests it for being non-empty, so it has to be
// empty on entry.
std::vector<std::vector<std::string>> ReadSourceLines(const std::string &path, std::string &about,
                                                      std::vector<int> &lineNumbers, std::string &error) {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return lines;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A comment starts at a '#' after a blank; "c#5" is a note.
        size_t hash = line.find('#');
        // Steps past each '#' glued to the character before it: in "notes c#5 # bright" the first
        // stays part of the note and the second starts the comment.
        while (hash != std::string::npos && hash > 0 && line[hash - 1] != ' ' && line[hash - 1] != '\t')
            hash = line.find('#', hash + 1);
        if (hash != std::string::npos) {
            size_t from = line.find_first_not_of("# ", hash);
            // Only comments in the first column, ahead of the first line with words, go into the
            // description; several are joined with a space.
            if (lines.empty() && hash == 0 && from != std::string::npos)
                about += (about.empty() ? "" : " ") + line.substr(from);
            line.erase(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;
        lines.push_back(tokens);
        lineNumbers.push_back(number);
    }
    return lines;
}

// Accepts the text only if the whole of it is one finite number, so "12x", "inf" and an empty
// string fail. *value is overwritten even on failure.
bool ParseNumber(const std::string &text, double *value) {
    char *end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(*value);
}

namespace {

// A frequency or cutoff: "900", "900>120", "200>800>300", or a note name "a4".
bool ParseCurve(const std::string &text, Curve *curve) {
    // Layer presets freq to one point of 440; without clearing, a given sweep would be appended to
    // that default.
    curve->points.clear();
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, '>');) {
        double v;
        int midi = 0;
        if (ParseNumber(part, &v)) {
            // A part that is no number must be a note name from end to end, since the count of
            // characters used is compared with the part's size: "a4" passes, "a4x" does not.
            curve->points.push_back(v);
        } else if (ParseNoteName(part.c_str(), &midi) == static_cast<int>(part.size())) {
            curve->points.push_back(NoteFrequency(midi));
        } else {
            return false;
        }
    }
    return !curve->points.empty();
}

// One sound source as its "layer" line describes it; the defaults stand for keys left out.
// RenderVoice only reads it, so the same layer can be played for many notes.
struct Layer {
    Wave wave = Wave::Sine;
    // A duration of zero or less means until the end of the render.
    double at = 0, duration = -1, amp = 1, duty = 0.5;
    Curve freq{{440}, true};
    // A curve without points switches its filter off.
    Curve lowpass, highpass, bandpass;
    double resonance = 0;
    Envelope env;
    // Set by "env"; otherwise RenderVoice builds an envelope from the duration.
    bool hasEnv = false;
    // Rates are in Hz. Vibrato depth is in semitones, tremolo depth is the share of the level
    // taken away at the lowest point.
    double vibRate = 0, vibDepth = 0, tremRate = 0, tremDepth = 0;
    double fmRatio = 0, fmIndex = 0;
    int unison = 1;
    double detuneCents = 0;
    // MIDI numbers, with -1 for a rest; when empty, the layer sounds once at its own frequency.
    std::vector<int> notes;
    double noteStep = 0.1;
    uint32_t seed = 1;
};

// Settings for the whole effect. A mix, drive or crushBits of zero leaves that stage out, and
// loopFade is the length in seconds of the overlap folded onto a loop's start.
struct Effect {
    double length = 0.5, loopFade = 0;
    bool loop = false;
    double reverbMix = 0, reverbSize = 0.8;
    double echoTime = 0, echoFeedback = 0, echoMix = 0;
    double drive = 0;
    int crushBits = 0;
    std::vector<Layer> layers;
};

bool ParseWave(const std::string &name, Wave *wave) {
    static const struct {
        const char *name;
        Wave wave;
    } kWaves[] = {
        {"sine", Wave::Sine},     {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
        {"square", Wave::Square}, {"noise", Wave::Noise},       {"crackle", Wave::Crackle},
    };
    for (const auto &w : kWaves)
        if (name == w.name) {
            *wave = w.wave;
            return true;
        }
    return false;
}

// Values a layer key takes: how many numbers follow it.
bool ParseLayer(const std::vector<std::string> &t, Layer &layer, std::string &why) {
    // t[0] is the word "layer" and t[1] the wave, so keys start at index 2.
    if (t.size() < 2 || !ParseWave(t[1], &layer.wave)) {
        why = "layer needs a wave: sine, triangle, saw, square, noise, crackle";
        return false;
    }
    for (size_t i = 2; i < t.size(); ++i) {
        const std::string &key = t[i];
        // Reads the values after the key and leaves i on the last of them, so that the loop's ++i
        // lands on the next key. In "layer sine env 0.01 0.2", i is 2 and 2 + 3 reaches the size
        // of 5, so the missing third value is reported.
        auto numbers = [&](int count, double *out) {
            if (i + count >= t.size()) {
                why = key + " needs " + std::to_string(count) + " value(s)";
                return false;
            }
            for (int n = 0; n < count; ++n)
                if (!ParseNumber(t[i + 1 + n], &out[n])) {
                    why = key + ": bad number '" + t[i + 1 + n] + "'";
                    return false;
                }
            i += count;
            return true;
        };
        auto curve = [&](Curve *c) {
            if (i + 1 >= t.size() || !ParseCurve(t[i + 1], c)) {
                why = key + " needs a value or sweep like 900>120";
                return false;
            }
            ++i;
            return true;
        };
        double v[3];
        bool ok = true;
        if (key == "at")
            ok = numbers(1, &layer.at);
        else if (key == "dur")
            ok = numbers(1, &layer.duration);
        else if (key == "amp")
            ok = numbers(1, &layer.amp);
        else if (key == "duty")
            ok = numbers(1, &layer.duty);
        else if (key == "q")
            ok = numbers(1, &layer.resonance);
        else if (key == "freq")
            ok = curve(&layer.freq);
        else if (key == "lp")
            ok = curve(&layer.lowpass);
        else if (key == "hp")
            ok = curve(&layer.highpass);
        else if (key == "bp")
            ok = curve(&layer.bandpass);
        else if (key == "lin")
            layer.env.linear = true;
        else if (key == "env") {
            ok = numbers(3, v);
            // An attack of 0 becomes half a millisecond, so the level still rises over a short
            // ramp.
            layer.env.attack = std::max(v[0], 0.0005);
            layer.env.hold = v[1];
            layer.env.release = v[2];
            layer.hasEnv = true;
        } else if (key == "vib") {
            ok = numbers(2, v);
            layer.vibRate = v[0];
            layer.vibDepth = v[1];
        } else if (key == "trem") {
            ok = numbers(2, v);
            layer.tremRate = v[0];
            layer.tremDepth = v[1];
        } else if (key == "fm") {
            ok = numbers(2, v);
            layer.fmRatio = v[0];
            layer.fmIndex = v[1];
        } else if (key == "unison") {
            ok = numbers(2, v);
            // RenderVoice divides by the voice count, so it must be at least 1; 0 becomes 1 and 12
            // becomes 8.
            layer.unison = std::clamp(static_cast<int>(v[0]), 1, 8);
            layer.detuneCents = v[1];
        } else if (key == "seed") {
            ok = numbers(1, v);
            layer.seed = static_cast<uint32_t>(v[0]);
        } else if (key == "step")
            ok = numbers(1, &layer.noteStep);
        else if (key == "notes") {
            if (i + 1 >= t.size()) {
                why = "notes needs a list like c5,e5,g5";
                return false;
            }
            std::stringstream list(t[++i]);
            for (std::string n; std::getline(list, n, ',');) {
                int midi = 0;
                // A rest is kept in the list because a note's position there sets its start time.
                if (n == "-")
                    midi = -1;  // a rest
                else if (ParseNoteName(n.c_str(), &midi) != static_cast<int>(n.size())) {
                    why = "bad note '" + n + "'";
                    return false;
                }
                layer.notes.push_back(midi);
            }
        } else {
            why = "unknown layer key '" + key + "'";
            return false;
        }
        if (!ok) return false;
    }
    return true;
}

// Fills fx and the clip's settings from the source. A repeated line overrides the earlier one,
// except "layer", which adds another. What must be present is checked only after the last line, so
// lines may come in any order.
bool ParseEffect(const std::string &path, Effect &fx, Clip &clip, std::string &error) {
    std::vector<int> numbers;
    auto lines = ReadSourceLines(path, clip.about, numbers, error);
    if (!error.empty()) return false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const auto &t = lines[n];
        std::string why;
        // Zeroed because the branches below copy v into their fields before ok is tested.
        double v[3] = {0, 0, 0};
        // Unlike the layer keys, a line here holds a single setting, so the word count must match
        // exactly and extra words are an error.
        auto take = [&](size_t count) {
            if (t.size() != count + 1) {
                why = t[0] + " needs " + std::to_string(count) + " value(s)";
                return false;
            }
            for (size_t i = 0; i < count; ++i)
                if (!ParseNumber(t[i + 1], &v[i])) {
                    why = "bad number '" + t[i + 1] + "'";
                    return false;
                }
            return true;
        };
        bool ok = true;
        if (t[0] == "file") {
            ok = t.size() == 2;
            if (ok)
                clip.name = t[1];
            else
                why = "file needs a name";
        } else if (t[0] == "length") {
            ok = take(1);
            fx.length = v[0];
        } else if (t[0] == "rate") {
            ok = take(1);
            clip.rate = static_cast<int>(v[0]);
        } else if (t[0] == "volume") {
            ok = take(1);
            clip.bankVolume = v[0];
        } else if (t[0] == "level") {
            ok = take(1);
            clip.level = v[0];
        } else if (t[0] == "loop") {
            ok = take(1);
            fx.loop = true;
            fx.loopFade = v[0];
        } else if (t[0] == "reverb") {
            ok = take(2);
            fx.reverbMix = v[0];
            fx.reverbSize = v[1];
        } else if (t[0] == "echo") {
            ok = take(3);
            fx.echoTime = v[0];
            fx.echoFeedback = v[1];
            fx.echoMix = v[2];
        } else if (t[0] == "drive") {
            ok = take(1);
            fx.drive = v[0];
        } else if (t[0] == "crush") {
            ok = take(1);
            fx.crushBits = static_cast<int>(v[0]);
        } else if (t[0] == "layer") {
            fx.layers.emplace_back();
            ok = ParseLayer(t, fx.layers.back(), why);
        } else {
            ok = false;
            why = "unknown line '" + t[0] + "'";
        }
        if (!ok) {
            error = path + ":" + std::to_string(numbers[n]) + ": " + why;
            return false;
        }
    }
    // A sample rate below 8000 is refused here as well.
    if (clip.name.empty() || fx.layers.empty() || !(fx.length > 0) || clip.rate < 8000) {
        error = path + ": needs a file name, a length and at least one layer";
        return false;
    }
    // CheckEnds later reads this flag to choose between testing for silent ends and testing the
    // loop's join.
    clip.loop = fx.loop;
    return true;
}

// One note (or the whole layer when it has no note list) added into out.
void RenderVoice(const Layer &layer, double start, double duration, double freqScale, uint32_t seed,
                 std::vector<double> &out, double rate) {
    Envelope env = layer.env;
    if (!layer.hasEnv) {
        env.attack = 0.002;
        // Without "env", short ramps at both ends keep the note from clicking. A 0.1 s note gets
        // 0.002 attack, 0.088 hold and 0.01 release; at 0.003 s the release shrinks to 0.0015 and
        // the hold is held at zero.
        env.release = std::min(0.01, duration * 0.5);
        env.hold = std::max(0.0, duration - env.attack - env.release);
    }
    // An explicit envelope sets the length and the passed duration is ignored, so notes with a
    // long release ring on over the ones that follow. Pitch and filter sweeps stretch over this
    // same span.
    double span = layer.hasEnv ? env.Length() : duration;
    size_t first = static_cast<size_t>(std::max(0.0, start) * rate);
    size_t count = static_cast<size_t>(span * rate);
    Filter lp, hp, bp;
    lp.mode = FilterMode::Low;
    hp.mode = FilterMode::High;
    bp.mode = FilterMode::Band;
    for (int u = 0; u < layer.unison; ++u) {
        Oscillator osc, fm;
        osc.wave = layer.wave;
        osc.duty = layer.duty;
        // Each unison voice gets its own seed, or noise voices would be identical copies: seed 1
        // gives 7920 for voice 0 and 112649 for voice 1.
        osc.rng = Rng(seed * 7919u + u * 104729u + 1);
        // Spreads the starting phases evenly, 0, 0.25, 0.5 and 0.75 for four voices, so their
        // peaks do not all line up at the onset.
        osc.phase = layer.unison > 1 ? u / static_cast<double>(layer.unison) : 0.0;
        // Voices fan out evenly around the pitch: three voices with 20 cents sit at -10, 0 and
        // +10. A single voice is handled apart because unison - 1 would be zero.
        double detune =
            layer.unison > 1 ? std::pow(2.0, layer.detuneCents * (u / (layer.unison - 1.0) - 0.5) / 1200.0) : 1.0;
        // Clears what the previous voice left in the filters. This also resets the modes, which is
        // why they are set again.
        lp = hp = bp = Filter{};
        lp.mode = FilterMode::Low;
        hp.mode = FilterMode::High;
        bp.mode = FilterMode::Band;
        // Detuned voices add up roughly in power, so dividing by the square root keeps the
        // loudness about level: four voices play at half amplitude each.
        double gain = layer.amp / std::sqrt(static_cast<double>(layer.unison));
        // A tail that runs past the end of the buffer is cut off.
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            double t = i / rate, u01 = span > 0 ? t / span : 0;
            // True at i = 0 too, so the filters have their coefficients before the first Step.
            if ((i & 15) == 0) {  // filter sweeps change slowly: update them now and then
                if (!layer.lowpass.points.empty()) lp.Set(layer.lowpass.At(u01), layer.resonance, rate);
                if (!layer.highpass.points.empty()) hp.Set(layer.highpass.At(u01), layer.resonance, rate);
                if (!layer.bandpass.points.empty()) bp.Set(layer.bandpass.At(u01), layer.resonance, rate);
            }
            double f = layer.freq.At(u01) * freqScale * detune;
            if (layer.vibDepth != 0) f *= std::pow(2.0, layer.vibDepth * std::sin(2 * kPi * layer.vibRate * t) / 12.0);
            // The modulator is a sine that follows the swept pitch, and its swing grows with that
            // pitch. With f = 200 and index 2 the result ranges from -200 to 600; the part below
            // zero is held at 0 in the next step.
            if (layer.fmIndex != 0) f += layer.fmIndex * f * fm.Step(f * layer.fmRatio, rate);
            double x = osc.Step(std::max(f, 0.0), rate);
            // The filters run in series, so low-pass and high-pass together leave the band between
            // them.
            if (!layer.lowpass.points.empty()) x = lp.Step(x);
            if (!layer.highpass.points.empty()) x = hp.Step(x);
            if (!layer.bandpass.points.empty()) x = bp.Step(x);
            double a = env.At(t) * gain;
            // The factor starts at 1 and dips to 1 - tremDepth, so tremolo only ever lowers the
            // level for depths from 0 to 1.
            if (layer.tremDepth != 0) a *= 1.0 - layer.tremDepth * 0.5 * (1 - std::cos(2 * kPi * layer.tremRate * t));
            out[first + i] += x * a;
        }
    }
}

}  // namespace

// Mixes all layers into one buffer, applies drive and crush, then echo, reverb and DC removal, and
// cuts out the part to keep. Drive and crush come first so that they shape the dry sound and not
// the tails.
bool RenderEffect(const std::string &path, Clip &clip, std::string &error) {
    Effect fx;
    if (!ParseEffect(path, fx, clip, error)) return false;
    double rate = clip.rate;
    // A loop is rendered with a lead-in, so filters and the reverb are settled,
    // and with an overlap that is folded back onto its start.
    double lead = fx.loop ? 0.5 : 0.0, fade = fx.loop ? fx.loopFade : 0.0;
    // A 1 s loop with a 0.25 s fade at 44100 Hz renders 1.75 s, or 77175 frames.
    size_t total = static_cast<size_t>((lead + fx.length + fade) * rate);
    std::vector<double> mix(total, 0.0);
    for (size_t n = 0; n < fx.layers.size(); ++n) {
        const Layer &layer = fx.layers[n];
        // Layer times count from the start of the buffer, lead-in included: in a loop, "at 0.5"
        // falls on the first kept sample.
        double duration = layer.duration > 0 ? layer.duration : (lead + fx.length + fade) - layer.at;
        if (layer.notes.empty()) {
            // Adding the layer's index gives layers that share a seed different noise.
            RenderVoice(layer, layer.at, duration, 1.0, layer.seed + n, mix, rate);
            continue;
        }
        for (size_t k = 0; k < layer.notes.size(); ++k) {
            // A rest is silent but still uses up its step, as start times come from k.
            if (layer.notes[k] < 0) continue;
            // Scales the whole sweep so that it begins on the note: "freq 400>200" played at 800
            // Hz gets a scale of 2 and runs from 800 to 400.
            double scale = NoteFrequency(layer.notes[k]) / layer.freq.At(0);
            RenderVoice(layer, layer.at + k * layer.noteStep, layer.noteStep, scale, layer.seed + n * 31 + k, mix,
                        rate);
        }
    }
    std::vector<float> left(total), right(total);
    for (size_t i = 0; i < total; ++i) {
        double x = mix[i];
        // Dividing by tanh(drive) keeps an input of 1 at 1 while quieter samples rise: with drive
        // 2, 0.5 becomes about 0.79.
        if (fx.drive > 0) x = std::tanh(x * fx.drive) / std::tanh(fx.drive);
        if (fx.crushBits > 0) {
            // Rounds to a grid of 2^(bits-1) steps per unit: 4 bits give eighths, so 0.3 becomes
            // 0.25.
            double steps = std::pow(2.0, fx.crushBits - 1);
            x = std::round(x * steps) / steps;
        }
        left[i] = right[i] = static_cast<float>(x);
    }
    if (fx.echoMix > 0) Echo(left, right, rate, fx.echoTime, fx.echoFeedback, fx.echoMix, false);
    if (fx.reverbMix > 0) {
        std::vector<float> wetL, wetR;
        // Maps the source's size onto a narrower range; the default 0.8 gives 0.924.
        Reverb(left, right, wetL, wetR, rate, 0.7 + 0.28 * fx.reverbSize, 0.4);
        // The clip is mono, so both wet channels are averaged into left, the only channel used
        // from here on.
        for (size_t i = 0; i < total; ++i) left[i] += static_cast<float>(fx.reverbMix * (wetL[i] + wetR[i]) * 0.5);
    }
    // Done before the cut, so that in a loop the filter settles within the lead-in that is thrown
    // away.
    BlockDc(left, rate);  // pitch-swept sines and drive leave a slow offset
    size_t first = static_cast<size_t>(lead * rate);
    size_t frames = static_cast<size_t>(fx.length * rate);
    // The fade cannot be longer than the clip it is folded onto.
    size_t overlap = std::min(static_cast<size_t>(fade * rate), frames);
    clip.channels = 1;
    clip.samples.assign(left.begin() + first, left.begin() + first + frames);
    if (fx.loop) {
        // Equal-power cross-fade of the overlap into the start: the last sample
        // then runs straight on into the first.
        for (size_t i = 0; i < overlap; ++i) {
            // The squares of the two weights sum to 1. With an overlap of 4, w starts at 0.125:
            // the first sample is 0.195 of itself plus 0.981 of the sample that followed the
            // clip's end.
            double w = (i + 0.5) / overlap;
            clip.samples[i] = static_cast<float>(clip.samples[i] * std::sin(w * kPi / 2) +
                                                 left[first + frames + i] * std::cos(w * kPi / 2));
        }
    } else {
        // A one-shot starts and ends in silence whatever its layers did. The fade in
        // is 4 ms, not 1: the codec smears a sharp onset over its first short block.
        size_t head = std::min(frames, static_cast<size_t>(0.004 * rate));
        // The factor is exactly 0 at the first sample and climbs to just under 1, over 176 frames
        // at 44100 Hz.
        for (size_t i = 0; i < head; ++i) clip.samples[i] *= static_cast<float>(i / double(head));
        size_t tail = std::min(frames, static_cast<size_t>(0.005 * rate));
        // Counts back from the end, so the very last sample becomes 0. In a clip shorter than both
        // fades together, they overlap and multiply.
        for (size_t i = 0; i < tail; ++i) clip.samples[frames - 1 - i] *= static_cast<float>(i / double(tail));
    }
    return true;
}

}  // namespace snd
