// Small sound files made by the tests themselves: RIFF WAV images chunk by chunk,
// OGG Vorbis through the encoder, and a helper that pulls the headless mix.
#pragma once

#include "platform/headless.h"
#include "platform/platform.h"

#include <sys/stat.h>
#include <vorbis/vorbisenc.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as RIFF wants whatever the host's byte order, and drops anything
// above 16 bits: 0x12345 is stored as 45 23.
inline void Put16(Bytes &b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void Put32(Bytes &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so a shorter name needs its padding, like the
// space in "fmt ".
inline void PutTag(Bytes &b, const char *tag) {
    for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(tag[i]));
}

struct WavFormat {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int blockAlign = -1;  // -1: channels * bits / 8
};

// declaredSize goes only into the header; the body is 16 bytes whatever it says, so a test can
// make the two disagree.
inline Bytes FmtChunk(const WavFormat &f, uint32_t declaredSize = 16) {
    Bytes b;
    PutTag(b, "fmt ");
    Put32(b, declaredSize);
    // Zero is taken as given; only a negative blockAlign is computed. Two channels of 16 bits give
    // 4 bytes a frame.
    uint16_t align = f.blockAlign >= 0 ? static_cast<uint16_t>(f.blockAlign) : f.channels * f.bits / 8;
    Put16(b, f.tag);
    Put16(b, f.channels);
    Put32(b, f.rate);
    Put32(b, f.rate * align);
    Put16(b, align);
    Put16(b, f.bits);
    return b;
}

inline Bytes DataChunk(const Bytes &samples, uint32_t declaredSize) {
    Bytes b;
    PutTag(b, "data");
    Put32(b, declaredSize);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// The body is built first because its size is written ahead of it. That size counts "WAVE" and the
// chunks, but not the 8 bytes before them: 100 sample bytes give 4 + 24 + 108 = 136 in a file of
// 144.
inline Bytes Riff(const std::vector<Bytes> &chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (const Bytes &c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// 16-bit samples of one constant value: its level in the mix shows the gain exactly.
inline Bytes Constant16(int16_t value, int frames, int channels = 1) {
    Bytes b;
    for (int i = 0; i < frames * channels; i++) Put16(b, static_cast<uint16_t>(value));
    return b;
}

inline Bytes Wav16(const Bytes &samples, uint16_t channels = 1, uint32_t rate = 44100) {
    WavFormat f;
    f.channels = channels;
    f.rate = rate;
    return Riff({FmtChunk(f), DataChunk(samples, static_cast<uint32_t>(samples.size()))});
}

inline bool WriteBytes(const std::string &path, const Bytes &b) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = b.empty() || fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first so the file is closed even after a short write, and because buffered data
    // may only fail to reach the disk here.
    return fclose(f) == 0 && ok;
}

inline std::string MakeTempFolder() {
    char name[] = "/tmp/talvane-sound-XXXXXX";
    // mkdtemp fills in the X's in place, which is why name is a writable array.
    return mkdtemp(name) ? std::string(name) : std::string("/tmp");
}

// An OGG Vorbis file of `frames` frames; sample(i, channel) gives the value -1..1.
template <typename Sample>
Bytes EncodeOgg(int channels, int rate, int frames, Sample sample) {
    Bytes out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Settings the encoder refuses give an empty result, which callers can test for.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_page og;
    ogg_packet op, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &op, &comm, &code);
    // A decoder needs the three headers first and in this order. The flush after them ends their
    // page, so that audio starts on a new one.
    ogg_stream_packetin(&os, &op);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // A page only points into the stream's own memory, which later calls reuse, so its bytes are
    // copied out at once.
    auto emit = [&](const ogg_page &p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) emit(og);
    // Moves every finished block through the encoder into the stream, but emits full pages only;
    // the rest waits for more packets or the last flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) emit(og);
            }
        }
    };
    constexpr int kChunk = 1024;
    // 2500 frames go in as 1024, 1024 and 452. sample gets the index from the start of the file,
    // so a tone runs on unbroken between pieces.
    for (int done = 0; done < frames; done += kChunk) {
        int n = std::min(kChunk, frames - done);
        float **buf = vorbis_analysis_buffer(&vd, n);
        for (int c = 0; c < channels; c++)
            for (int i = 0; i < n; i++) buf[c][i] = sample(done + i, c);
        vorbis_analysis_wrote(&vd, n);
        drain();
    }
    // Zero frames marks the end of input: the encoder then releases its last blocks and flags the
    // end of the stream.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og)) emit(og);
    ogg_stream_clear(&os);
    // The block and the dsp state refer to vi, so vi is cleared last.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

inline Bytes ToneOgg(int channels, int rate, int frames, double hz = 441.0, double amplitude = 0.5) {
    return EncodeOgg(channels, rate, frames,
                     [&](int i, int) { return static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate)); });
}

// Holds two values a frame, so frame n starts at index 2 * n when giving Peak a range.
inline std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    HeadlessPullAudio(out.data(), frames);
    return out;
}

// Covers from up to but not including to, cut to the size; an empty range gives 0. Widening to int
// lets -32768 count as 32768.
inline int Peak(const std::vector<int16_t> &s, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); i++) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

// Every file the sound bank names, under folder/data/audio/: WAVs and OGGs of the
// given length (44.1 kHz mono, a tone per file), written only where missing.
inline bool WriteBank(const std::string &folder, const char *const *paths, int count, int frames) {
    std::string audio = folder + "/data/audio/";
    mkdir((folder + "/data").c_str(), 0755);
    mkdir(audio.c_str(), 0755);
    for (int i = 0; i < count; i++) {
        std::string name = paths[i];
        // Keeps what follows the last backslash. Without one, npos + 1 wraps to 0 and the whole
        // name stays.
        name = name.substr(name.find_last_of('\\') + 1);
        std::string path = audio + name;
        if (FILE *f = fopen(path.c_str(), "rb")) {
            fclose(f);
            continue;
        }
        // The pitch follows the position in paths, skipped files included: index 3 gives 311 Hz.
        double hz = 200.0 + 37.0 * i;
        // The length test keeps size() - 4 from wrapping on short names.
        bool ogg = name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0;
        Bytes bytes = ogg ? ToneOgg(1, 44100, frames, hz) : [&] {
            Bytes pcm;
            for (int k = 0; k < frames; k++)
                Put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * k / 44100))));
            return Wav16(pcm);
        }();
        if (!WriteBytes(path, bytes)) return false;
    }
    return true;
}

// Every test program starts on the headless back end with an audio device.
inline void UseHeadless() {
    // The platform is created once per process, but the audio switches below are set again on
    // every call, undoing what an earlier test left.
    if (!platform) {
        platform = HeadlessPlatform();
        platform->Init();
    }
    HeadlessSetAudioAvailable(true);
    HeadlessSetSilentAudioAvailable(true);
}

}  // namespace fixtures
