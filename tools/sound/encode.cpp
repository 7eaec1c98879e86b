// Balancing and writing: minimal RIFF WAV (RIFF/WAVE, "fmt ", "data" and
// nothing else, since the game scans the raw bytes for those tags) and OGG
// Vorbis through libvorbisenc, checked by decoding the written file again.
#include "clip.h"
#include "dsp.h"
#include "loudness.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace snd {

// Brings a clip to the loudness it should have when played, writes it as WAV or OGG by the ending
// of its name, and judges what was written. Balance sets the level; WriteClip then encodes and,
// for OGG, decodes the file again and lowers the samples if the peaks came out too high, in at
// most five attempts. Measure and CheckEnds look at the values the file holds, not at those that
// went in. Here the volume becomes an attenuation: it is cut to a whole number in 0..99, 0 gives
// -100 dB and 50 gives -8.31 dB.
double BankAttenuationDb(double volume) {
    int index = std::clamp(static_cast<int>(volume), 0, 99);
    if (index == 0) return -100.0;
    double entry = std::trunc(std::log(index / 100.0) * -100.0 / std::log(0.92));
    return std::max(entry, -10000.0) / 100.0;
}

void Balance(Clip &clip, double targetDb) {
    // Vorbis may overshoot a peak a little; leave it room under the ceiling.
    const double ceiling = DbToGain(kCeilingDb - 0.4);
    double loudness = Loudness(clip.samples, clip.channels, clip.rate);
    double peak = Peak(clip.samples);
    // Leaves a silent clip as it is; its peak is the divisor in the gain limit below.
    if (peak <= 0) return;
    // The attenuation is zero or less, so subtracting it raises a clip that is played quietly: at
    // volume 50 the file is made 8.31 dB louder than targetDb and level alone would ask for.
    double wanted = targetDb + clip.level - BankAttenuationDb(clip.bankVolume);
    double gain = DbToGain(wanted - loudness);
    // Quiet-played clips need more level than their peaks allow; up to 6 dB
    // of that goes into a soft ceiling, which ears take for loudness.
    gain = std::min(gain, ceiling / peak * DbToGain(6.0));
    for (float &s : clip.samples) s = static_cast<float>(s * gain);
    // The limit above lets peaks land up to 6 dB, about twice, over the ceiling, and SoftClip
    // brings those back. A clip whose peaks already fit is scaled and nothing else, so its
    // waveform keeps its shape.
    if (peak * gain > ceiling) SoftClip(clip.samples, ceiling * 0.55, ceiling);
}

void Master(std::vector<float> &samples, double targetLufs) {
    // The limiter bends the drum peaks and so takes a little loudness with it: aim
    // again from what came out, twice, starting each time from the untouched mix.
    const std::vector<float> raw = samples;
    const double ceiling = DbToGain(kTruePeakDb - 0.6);
    double gainDb = targetLufs - IntegratedLufs(raw, 2, 44100);
    for (int pass = 0; pass < 3; ++pass) {
        float gain = static_cast<float>(DbToGain(gainDb));
        for (size_t i = 0; i < raw.size(); ++i) samples[i] = raw[i] * gain;
        SoftClip(samples, ceiling * 0.5, ceiling);
        gainDb += targetLufs - IntegratedLufs(samples, 2, 44100);
    }
    // Between samples a bent peak can still overshoot the ceiling.
    double over = TruePeakDb(samples, 2) - (kTruePeakDb - 0.3);
    if (over > 0)
        for (float &s : samples) s = static_cast<float>(s * DbToGain(-over));
}

namespace {

// Low byte first, whatever the machine's own byte order, as RIFF requires: 0x12345678 goes out as
// 78 56 34 12.
void Put32(std::vector<unsigned char> &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char> &out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void PutTag(std::vector<unsigned char> &out, const char *tag) { out.insert(out.end(), tag, tag + 4); }

int16_t ToPcm(float s) {
    double v = std::round(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
    return static_cast<int16_t>(v);
}

std::vector<unsigned char> EncodeWav(const Clip &clip) {
    uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the head of
    // the data chunk, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(clip.channels));
    Put32(out, static_cast<uint32_t>(clip.rate));
    Put32(out, static_cast<uint32_t>(clip.rate * clip.channels * 2));
    Put16(out, static_cast<uint16_t>(clip.channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : clip.samples) Put16(out, static_cast<uint16_t>(ToPcm(s)));
    return out;
}

// FNV-1a over the name. The top bit is cleared so that the serial stays non-negative when it is
// cast to int.
uint32_t NameHash(const std::string &name) {  // the stream serial: fixed per file
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h & 0x7fffffff;
}

bool EncodeOgg(const Clip &clip, float quality, std::vector<unsigned char> &out) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, clip.channels, clip.rate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(NameHash(clip.name)));
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    auto putPage = [&out](const ogg_page &p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&stream, &page)) putPage(page);

    size_t frames = clip.samples.size() / clip.channels, done = 0;
    bool ended = false;
    while (!ended) {
        size_t chunk = std::min<size_t>(4096, frames - done);
        if (chunk > 0) {
            float **buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < clip.channels; ++c) buffer[c][i] = clip.samples[(done + i) * clip.channels + c];
            done += chunk;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    putPage(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (chunk == 0) {
            while (ogg_stream_flush(&stream, &page)) putPage(page);
            ended = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

// Reads the file back as the game will: 16-bit PCM.
bool DecodeOgg(const std::string &path, Clip &decoded) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return false;
    vorbis_info *info = ov_info(&file, -1);
    decoded.rate = static_cast<int>(info->rate);
    decoded.channels = info->channels;
    decoded.samples.clear();
    char buffer[16384];
    int section = 0;
    for (;;) {
        // The 0, 2 and 1 ask for low byte first, two bytes per sample and signed values. One call
        // may return far less than the buffer holds, hence the loop.
        long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got <= 0) break;
        for (long i = 0; i + 1 < got; i += 2) {
            int16_t v;
            std::memcpy(&v, buffer + i, 2);
            decoded.samples.push_back(v / 32767.0f);
        }
    }
    ov_clear(&file);
    return !decoded.samples.empty();
}

bool WriteBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed after a short write too. Its
    // result counts because buffered bytes may fail to reach the disk only at that point.
    return std::fclose(f) == 0 && ok;
}

void Measure(const Clip &pcm, const Clip &clip, size_t bytes, ClipReport &report) {
    report.name = clip.name;
    report.about = clip.about;
    report.rate = pcm.rate;
    report.channels = pcm.channels;
    report.loop = clip.loop;
    report.bytes = bytes;
    size_t frames = pcm.samples.size() / pcm.channels;
    report.seconds = frames / static_cast<double>(pcm.rate);
    report.peakDb = GainToDb(Peak(pcm.samples));
    report.loudnessDb = Loudness(pcm.samples, pcm.channels, pcm.rate);
    report.playedDb = report.loudnessDb + BankAttenuationDb(clip.bankVolume);
    report.lufs = IntegratedLufs(pcm.samples, pcm.channels, pcm.rate);
    report.truePeakDb = TruePeakDb(pcm.samples, pcm.channels);
    report.joinJump = 0;
    for (int c = 0; c < pcm.channels && frames > 0; ++c)
        report.joinJump =
            std::max(report.joinJump,
                     static_cast<double>(std::fabs(pcm.samples[(frames - 1) * pcm.channels + c] - pcm.samples[c])));
}

// What the game hears at the ends of the written file: a one-shot must start
// and end at silence, a loop's last sample must run on into its first.
bool CheckEnds(const Clip &pcm, const Clip &clip, std::string &error) {
    size_t frames = pcm.samples.size() / pcm.channels;
    if (frames < 2) {
        error = clip.name + ": has no samples";
        return false;
    }
    char why[160];
    for (int c = 0; c < pcm.channels; ++c) {
        double first = std::fabs(pcm.samples[c]), last = std::fabs(pcm.samples[(frames - 1) * pcm.channels + c]);
        if (!clip.loop && (first > kEdgeTolerance || last > kEdgeTolerance)) {
            std::snprintf(why, sizeof why, ": starts at %.4f and ends at %.4f of full scale (at most %.4f): a click",
                          first, last, kEdgeTolerance);
            error = clip.name + why;
            return false;
        }
        if (!clip.loop) continue;
        // A loop may jump at its join no more than it does from one sample to the next.
        std::vector<float> steps;
        for (size_t i = 1; i < frames; ++i)
            steps.push_back(std::fabs(pcm.samples[i * pcm.channels + c] - pcm.samples[(i - 1) * pcm.channels + c]));
        // Takes the step at the 99.9 % mark, so a few sharp onsets do not raise the limit: of
        // 44099 steps it picks index 44054 and leaves the 44 after it out. nth_element puts that
        // one in place without a full sort. kEdgeTolerance is the floor for very smooth loops.
        size_t at = steps.size() * 999 / 1000;
        std::nth_element(steps.begin(), steps.begin() + at, steps.end());
        double allowed = std::max(static_cast<double>(steps[at]), kEdgeTolerance);
        double jump = std::fabs(pcm.samples[(frames - 1) * pcm.channels + c] - pcm.samples[c]);
        if (jump > allowed) {
            std::snprintf(why, sizeof why, ": the loop jumps %.4f at its join (its own steps reach %.4f): a click",
                          jump, allowed);
            error = clip.name + why;
            return false;
        }
    }
    return true;
}

}  // namespace

bool WriteClip(Clip &clip, const std::string &dir, ClipReport &report, std::string &error) {
    std::string path = dir + "/" + clip.name;
    bool ogg = clip.name.size() > 4 && clip.name.compare(clip.name.size() - 4, 4, ".ogg") == 0;
    if (!ogg) {
        for (float &s : clip.samples) s = ToPcm(s) / 32767.0f;  // what the file will hold
        std::vector<unsigned char> bytes = EncodeWav(clip);
        if (!WriteBytes(path, bytes)) {
            error = path + ": cannot be written";
            return false;
        }
        Measure(clip, clip, bytes.size(), report);
        return CheckEnds(clip, clip, error);
    }
    // Music is long and stereo: a moderate quality keeps the pack small and
    // the build quick; short effects can afford more, and need it for a clean onset.
    float quality = clip.channels == 2 ? 0.3f : 0.7f;
    const double ceiling = DbToGain(kCeilingDb);
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::vector<unsigned char> bytes;
        if (!EncodeOgg(clip, quality, bytes) || !WriteBytes(path, bytes)) {
            error = path + ": cannot be encoded or written";
            return false;
        }
        Clip decoded;
        if (!DecodeOgg(path, decoded)) {
            error = path + ": does not decode again";
            return false;
        }
        double peak = Peak(decoded.samples);
        // Music is also held under its true-peak ceiling: the codec's ripple moves peaks.
        double over = clip.channels == 2 ? TruePeakDb(decoded.samples, 2) - (kTruePeakDb - 0.1) : 0;
        if (peak < ceiling * 0.995 && over <= 0) {
            Measure(decoded, clip, bytes.size(), report);
            return CheckEnds(decoded, clip, error);
        }
        float scale = static_cast<float>(std::min(ceiling * 0.97 / peak, DbToGain(-std::max(over, 0.0) - 0.1)));
        for (float &s : clip.samples) s *= scale;
    }
    error = path + ": peaks stay above the ceiling after encoding";
    return false;
}

}  // namespace snd
