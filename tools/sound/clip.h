// What the sound tool makes: one clip per source file, rendered as floats,
// balanced against the rest of the set, then written as WAV or OGG Vorbis.
#pragma once

#include <string>
#include <vector>

namespace snd {

struct Clip {
    std::string name;   // output file name, "shot.wav"; the extension picks the format
    std::string about;  // one line for the listening sheet
    int rate = 44100;
    int channels = 1;
    bool loop = false;
    double bankVolume = 100;     // the volume the game plays it at, for the balance
    double level = 0;            // dB above or below the shared loudness target
    std::vector<float> samples;  // interleaved, full scale = 1
};

struct ClipReport {
    std::string name, about;
    int rate = 0, channels = 0;
    bool loop = false;
    double seconds = 0, peakDb = 0, loudnessDb = 0, playedDb = 0, joinJump = 0;
    double lufs = 0, truePeakDb = 0;  // integrated loudness and true peak of the file
    size_t bytes = 0;
};

// Source lines: '#' starts a comment; the comment lines that open the file describe the clip.
std::vector<std::vector<std::string>> ReadSourceLines(const std::string &path, std::string &about,
                                                      std::vector<int> &lineNumbers, std::string &error);
bool ParseNumber(const std::string &text, double *value);

bool RenderEffect(const std::string &path, Clip &clip, std::string &error);
bool RenderScore(const std::string &path, Clip &clip, std::string &error);

// The bank's attenuation table in dB for a volume 0..100 (full volume plays entry 99).
double BankAttenuationDb(double volume);
// Scales the clip so that its loudness at its bank volume meets target + level,
// bending peaks softly under the ceiling rather than letting them clip.
void Balance(Clip &clip, double targetDb);
// Masters a stereo track to an integrated loudness (LUFS) under the true-peak ceiling.
void Master(std::vector<float> &samples, double targetLufs);
// Writes dir/name; OGG files are decoded again and re-made quieter if the
// codec pushed a peak over the ceiling. Fills the report from the written file.
bool WriteClip(Clip &clip, const std::string &dir, ClipReport &report, std::string &error);

constexpr double kCeilingDb = -1.0;   // no file may peak above this
constexpr double kTargetDb = -23.0;   // loudness of an effect as heard in play
constexpr double kMusicLufs = -16.0;  // integrated loudness of every track
constexpr double kTruePeakDb = -1.0;  // no track's true peak reaches this
// The game's music stream refills 16384-byte halves: 4096 stereo 16-bit frames.
constexpr int kStreamBlockFrames = 4096;
// How far from silence a one-shot's first and last sample may be (about -50 dBFS).
constexpr double kEdgeTolerance = 0.003;

}  // namespace snd
