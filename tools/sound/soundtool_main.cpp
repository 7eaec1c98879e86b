// soundtool: renders every effect (*.sfx) and music score (*.score) given on
// the command line into OUTDIR, one file per source, several at a time, and
// writes the listening sheet. Usage: soundtool OUTDIR SOURCE...
#include "clip.h"
#include "dsp.h"
#include "loudness.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace snd;

namespace {

// The size test comes first because s.size() - n is unsigned and would wrap for a short string:
// "a.sfx" has 5 characters against the 6 of ".score", so the answer is false before compare runs.
bool EndsWith(const std::string &s, const char *tail) {
    size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Runs on the worker threads, so it touches only the report and error slot handed to it. main
// ignores the returned bool and judges success by whether error is still empty.
bool MakeOne(const std::string &source, const std::string &outDir, ClipReport &report, std::string &error) {
    Clip clip;
    bool score = EndsWith(source, ".score");
    if (!(score ? RenderScore(source, clip, error) : RenderEffect(source, clip, error))) return false;
    // Only effects are levelled to kTargetDb; a score goes to WriteClip at the level it was
    // rendered.
    if (!score) Balance(clip, kTargetDb);
    return WriteClip(clip, outDir, report, error);
}

// Takes the reports by value, so sorting them leaves the caller's vector in source order.
void WriteSheet(const std::string &path, std::vector<ClipReport> reports) {
    std::sort(reports.begin(), reports.end(), [](const ClipReport &a, const ClipReport &b) {
        bool am = a.channels == 2, bm = b.channels == 2;
        // When just one of the two is stereo, a goes first if b is the stereo one, which puts
        // music after the effects; within each group the order is by name.
        return am != bm ? bm : a.name < b.name;
    });
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f) return;
    std::fprintf(f,
                 "Listening sheet: every sound and music file of data/audio, as written.\n"
                 "peak: highest sample (dBFS). loud: highest 400 ms ear-weighted RMS of the file (dB).\n"
                 "in play: loud at the volume the game plays it at. join: jump from the last\n"
                 "sample to the first (full scale 1), what a loop or a rewound stream hears.\n"
                 "lufs: integrated loudness of the file (K-weighted, gated). tp: true peak (dBTP).\n\n");
    std::fprintf(f, "%-20s %-6s %6s %2s %7s %6s %6s %7s %6s %6s %6s  %s\n", "file", "kind", "rate", "ch", "length",
                 "peak", "loud", "in play", "join", "lufs", "tp", "what it is");
    for (const ClipReport &r : reports) {
        const char *kind = r.channels == 2 ? "music" : r.loop ? "loop" : "once";
        // Under one 400 ms block a clip has no integrated loudness.
        char lufs[16] = "     -";
        // The number fills six characters like the dash it replaces, so the columns stay aligned.
        if (r.lufs > kNoLoudness) std::snprintf(lufs, sizeof lufs, "%6.1f", r.lufs);
        std::fprintf(f, "%-20s %-6s %6d %2d %6.2fs %6.1f %6.1f %7.1f %6.4f %s %6.1f  %s\n", r.name.c_str(), kind,
                     r.rate, r.channels, r.seconds, r.peakDb, r.loudnessDb, r.channels == 2 ? r.loudnessDb : r.playedDb,
                     r.joinJump, lufs, r.truePeakDb, r.about.c_str());
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundtool OUTDIR SOURCE...\n");
        return 2;
    }
    std::string outDir = argv[1];
    std::vector<std::string> sources(argv + 2, argv + argc);
    // Long scores first, so that the effects fill the gaps between them.
    std::stable_partition(sources.begin(), sources.end(), [](const std::string &s) { return EndsWith(s, ".score"); });
    // Both vectors get their full size before any thread starts, so each worker can write its own
    // element without a lock and nothing reallocates under it.
    std::vector<ClipReport> reports(sources.size());
    std::vector<std::string> errors(sources.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add hands each index to exactly one thread. With 3 sources and 2 threads, indices
        // 0 to 2 are work, and drawing 3 or 4 ends a thread's loop.
        for (size_t i; (i = next.fetch_add(1)) < sources.size();) MakeOne(sources[i], outDir, reports[i], errors[i]);
    };
    // hardware_concurrency may return 0 when the count is unknown; the lower bound still gives one
    // worker.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    // The results may be read only after every join.
    for (std::thread &t : pool) t.join();

    bool failed = false;
    std::set<std::string> names;
    // Goes through all sources before giving up, so one run reports every failure and name clash,
    // in the sorted order of sources.
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!errors[i].empty()) {
            std::fprintf(stderr, "soundtool: %s\n", errors[i].c_str());
            failed = true;
        } else if (!names.insert(reports[i].name).second) {
            std::fprintf(stderr, "soundtool: %s: %s is made twice\n", sources[i].c_str(), reports[i].name.c_str());
            failed = true;
        }
    }
    if (failed) return 1;
    WriteSheet(outDir + "/LISTENING.txt", reports);
    std::printf("soundtool: %zu files in %s\n", reports.size(), outDir.c_str());
    return 0;
}
