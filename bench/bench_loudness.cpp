// The mix's loudness by level, from the simulator's --audio-out files: one run with
// the music alone (effects master 0), one with the effects alone (music master 0),
// and optionally the whole mix. Prints a markdown table; bench/loudness.sh makes
// the runs. Usage: bench_loudness MUSIC.wav EFFECTS.wav [MIX.wav]
#include "loudness.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Turns recordings of the same game into a loudness table with one row a level and a closing row
// for them all. Each WAV is read whole into float samples and a list of cues, and the cue lists
// must match before anything is measured. The music's cues are then cut into frame spans for each
// level, and those same spans pick the samples out of every recording, so the figures in a row
// describe the same moments of play. Bad usage exits with 2, an unreadable file or differing cues
// with 1.
struct Wav {
    std::vector<float> samples;                       // stereo, interleaved
    std::vector<std::pair<uint32_t, uint32_t>> cues;  // id, frame, in order
};

// The top byte is widened to unsigned before its shift, because a value of 128 or more would
// otherwise reach the sign bit of an int.
uint32_t Le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// Walks the RIFF chunks in whatever order they come and skips unknown ones. Succeeds only if a
// 16-bit stereo PCM format chunk and a data chunk were both found; cues are optional.
bool ReadWav(const char *path, Wav &wav) {
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) || memcmp(bytes.data() + 8, "WAVE", 4)) return false;
    bool stereo16 = false, data = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint8_t *chunk = bytes.data() + at;
        // A chunk that claims more than the file holds is cut to what is left, which keeps the
        // reads below inside the buffer.
        size_t size = std::min<size_t>(Le32(chunk + 4), bytes.size() - at - 8);
        const uint8_t *body = chunk + 8;
        if (!memcmp(chunk, "fmt ", 4) && size >= 16)
            stereo16 =
                (body[0] | body[1] << 8) == 1 && (body[2] | body[3] << 8) == 2 && (body[14] | body[15] << 8) == 16;
        if (!memcmp(chunk, "data", 4)) {
            data = true;
            wav.samples.resize(size / 2);
            // The two bytes are joined and then cast to int16_t to recover the sign: 00 80 becomes
            // -32768 and so -1.0, while FF 7F becomes just under 1.0. An odd last byte is dropped.
            for (size_t i = 0; i < size / 2; i++)
                wav.samples[i] = (int16_t)(body[2 * i] | body[2 * i + 1] << 8) / 32768.0f;
        }
        if (!memcmp(chunk, "cue ", 4) && size >= 4) {
            uint32_t count = Le32(body);
            // Cue records are 24 bytes each after a 4-byte count. The size test stops the loop
            // when the count promises more records than the chunk contains.
            for (uint32_t i = 0; i < count && 4 + 24 * (i + 1) <= size; i++)
                wav.cues.push_back({Le32(body + 4 + 24 * i), Le32(body + 4 + 24 * i + 4)});
        }
        // RIFF pads chunks to an even length, and the pad byte is not part of the stored size: a
        // 5-byte chunk advances 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return stereo16 && data;
}

// Level number -> frame spans; a level met twice (a continue) adds up.
std::map<uint32_t, std::vector<std::pair<size_t, size_t>>> Levels(const Wav &wav) {
    std::map<uint32_t, std::vector<std::pair<size_t, size_t>>> spans;
    for (size_t i = 0; i < wav.cues.size(); i++) {
        // A span runs up to the next cue, or to the end of the recording for the last one; samples
        // are halved because a frame holds two.
        size_t end = i + 1 < wav.cues.size() ? wav.cues[i + 1].second : wav.samples.size() / 2;
        // A cue with id 0 ends the span before it but opens none. Cues (1, 0), (0, 500), (2, 800)
        // in 1000 frames give level 1 frames 0 to 500 and level 2 frames 800 to 1000.
        if (wav.cues[i].first) spans[wav.cues[i].first].push_back({wav.cues[i].second, end});
    }
    return spans;
}

// Joins the spans and measures them as one piece, since loudness values in decibels cannot simply
// be averaged. Spans count frames and exclude their end, hence the doubling to reach interleaved
// samples.
double Lufs(const Wav &wav, const std::vector<std::pair<size_t, size_t>> &spans) {
    std::vector<float> joined;
    for (auto [first, last] : spans)
        joined.insert(joined.end(), wav.samples.begin() + 2 * first, wav.samples.begin() + 2 * last);
    return snd::IntegratedLufs(joined, 2, 44100);
}

std::string Number(double lufs) {
    char text[16];
    if (lufs <= snd::kNoLoudness) return "silent";
    snprintf(text, sizeof text, "%.1f", lufs);
    return text;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_loudness MUSIC.wav EFFECTS.wav [MIX.wav]\n");
        return 2;
    }
    Wav music, effects, mix;
    bool withMix = argc > 3;
    for (auto [path, wav] : {std::pair<const char *, Wav *>{argv[1], &music}, {argv[2], &effects}})
        if (!ReadWav(path, *wav)) {
            fprintf(stderr, "bench_loudness: %s is not the simulator's 16-bit stereo WAV\n", path);
            return 1;
        }
    if (withMix && !ReadWav(argv[3], mix)) {
        fprintf(stderr, "bench_loudness: %s is not the simulator's 16-bit stereo WAV\n", argv[3]);
        return 1;
    }
    // The two runs are the same game: their cues must agree, or the table would lie.
    if (music.cues != effects.cues || (withMix && mix.cues != music.cues)) {
        fprintf(stderr, "bench_loudness: the runs took different courses (their level cues differ)\n");
        return 1;
    }
    // The heading, the rule below it and the rows each add two columns when a mix is given, and
    // must stay in step for the table to hold together.
    printf("| level | music LUFS | effects LUFS | effects - music (LU) |%s\n",
           withMix ? " mix LUFS | mix peak (dBTP) |" : "");
    printf("|---|---|---|---|%s\n", withMix ? "---|---|" : "");
    auto row = [&](const std::string &name, const std::vector<std::pair<size_t, size_t>> &spans) {
        double m = Lufs(music, spans), e = Lufs(effects, spans);
        // With either side silent there is no meaningful difference, so a dash is shown. Otherwise
        // effects at -20 and music at -14 give -6.0: the effects are 6 LU quieter.
        std::string diff = m <= snd::kNoLoudness || e <= snd::kNoLoudness ? "-" : Number(e - m);
        printf("| %s | %s | %s | %s |", name.c_str(), Number(m).c_str(), Number(e).c_str(), diff.c_str());
        if (withMix) {
            // The mix is joined here instead of through Lufs because the true peak needs the same
            // samples.
            std::vector<float> joined;
            for (auto [first, last] : spans)
                joined.insert(joined.end(), mix.samples.begin() + 2 * first, mix.samples.begin() + 2 * last);
            printf(" %s | %.1f |", Number(snd::IntegratedLufs(joined, 2, 44100)).c_str(), snd::TruePeakDb(joined, 2));
        }
        printf("\n");
    };
    std::vector<std::pair<size_t, size_t>> all;
    for (auto &[level, spans] : Levels(music)) {
        row(std::to_string(level), spans);
        // Spans are gathered so that the last row is measured afresh from all the levels' samples,
        // which lets longer levels weigh more. Stretches under cue id 0 stay out of it.
        all.insert(all.end(), spans.begin(), spans.end());
    }
    row("all levels", all);
    return 0;
}
