// Sound samples: the shared device, the volume table and masters, and WAV/OGG
// loading into up to nine copies that rotate so quick repeats overlap.
#include "sound.h"

#include "files.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

// Turns a WAV or OGG file into PCM held by identical mixer buffers and plays them in turn, so a
// repeat need not cut off the one before. Load empties the clip, reads the file into memory, finds
// or decodes the samples, writes them to each copy and frees the file. Play then moves to the next
// copy, rewinds it, sets its level and starts it. Loudness comes from the clip's volume scaled by
// a shared master and looked up in an attenuation table. A count of clips decides when the shared
// device opens and closes.
static_assert(std::endian::native == std::endian::little, "WAV records are read as they lie in memory");

namespace {

constexpr size_t kSpareBytes = 1024;
// Also caps decoded PCM, so the casts of sizes to uint32_t below lose nothing.
constexpr int64_t kMaxFileSize = 0x7FFFFFFF;

std::atomic<int32_t> musicMaster{100};
std::atomic<int32_t> effectsMaster{100};
int32_t clipCount = 0;  // clips are made and deleted on the main thread only

// Percent to attenuation in hundredths of a dB, on a logarithmic curve: 100 gives 0, 50 gives
// -831, 1 gives -5523 unless kMixerSilence is higher. Entry 0 is set apart because log(0) has no
// finite value.
struct VolumeTable {
    int32_t entry[101];
    VolumeTable() {
        entry[0] = kMixerSilence;
        for (int i = 1; i <= 100; i++) {
            double att = std::log(i / 100.0) * -100.0 / std::log(0.92);
            entry[i] = std::max(kMixerSilence, static_cast<int32_t>(att));
        }
    }
};

const VolumeTable &Table() {
    static const VolumeTable table;
    return table;
}

// Copies the bytes because a tag can sit at an odd offset, where a direct uint32_t read would be
// misaligned. The caller checks that four bytes are there.
uint32_t ReadLe32(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

}  // namespace

int32_t SoundClip::VolumeTableEntry(int32_t percent) { return Table().entry[std::clamp(percent, 0, 100)]; }

int32_t SoundClip::MusicMaster() { return musicMaster.load(std::memory_order_relaxed); }
int32_t SoundClip::EffectsMaster() { return effectsMaster.load(std::memory_order_relaxed); }
int32_t SoundClip::ClipCount() { return clipCount; }
bool SoundClip::HasDevice() { return MixerIsOpen(); }

SoundClip::SoundClip() {
    if (clipCount == 0) {
        Table();
        // Returning here leaves counted false and the count at 0, so the destructor takes nothing
        // off for this clip.
        if (!MixerOpen()) return;  // no device: every later clip tries again
    }
    clipCount++;
    counted = true;
}

SoundClip::~SoundClip() {
    if (counted) clipCount--;
    ReleaseAll();
    // Closing comes last, because ReleaseAll still hands this clip's buffers back to the mixer.
    if (counted && clipCount < 1) MixerClose();
}

// A new effects master is only stored here; a sample already playing takes it up at the next Play
// or SetVolume.
void SoundClip::SetMasterVolumes(int32_t music, int32_t effects) {
    if (effects >= 0) effectsMaster.store(effects, std::memory_order_relaxed);
    if (music >= 0) {
        musicMaster.store(music, std::memory_order_relaxed);
        WakeStreams();
    }
}

void SoundClip::ApplyLevel() {
    // Whoever applies last reads the latest volume and master.
    std::lock_guard<std::mutex> hold(levelLock);
    int64_t master = musicFlag ? MusicMaster() : EffectsMaster();
    // Master 50 and volume 80 give index 40, entry -1098. The product is 64-bit because masters
    // have no upper limit here, and the clamp makes 99 (entry -12) the loudest step used.
    int64_t index = master * volume.load(std::memory_order_relaxed) / 100;
    int32_t att = Table().entry[std::clamp<int64_t>(index, 0, 99)];
    for (MixerBuffer *b : buffers)
        if (b) MixerSetAttenuation(b, att);
}

void SoundClip::ReleaseAll() {
    // The refill thread goes first, since it works with the buffers and the decoder freed below.
    StopRefillThread();
    for (MixerBuffer *&b : buffers) {
        MixerReleaseBuffer(b);
        b = nullptr;
    }
    if (decoder) {
        // The decoder reads from file.data, so it is cleared before that memory is deleted.
        if (decoderOpen) ov_clear(decoder);
        delete decoder;
        decoder = nullptr;
    }
    decoderOpen = false;
    delete[] file.data;
    file = MemoryFile();
}

// On success the clip owns the bytes in file.data. The old pointer is overwritten, not freed, so
// callers run ReleaseAll first. An empty file, one over the limit or a short read gives false and
// leaves file as it was.
bool SoundClip::ReadWholeFile(const char *path) {
    FILE *f = OpenFile(path, "rb");
    if (!f) return false;
    int64_t size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    bool ok = size > 0 && size <= kMaxFileSize && fseek(f, 0, SEEK_SET) == 0;
    uint8_t *data = nullptr;
    if (ok) {
        // The spare bytes stay zero: nothing past the file's end is ever taken for data.
        data = new (std::nothrow) uint8_t[static_cast<size_t>(size) + kSpareBytes]();
        ok = data && fread(data, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    }
    fclose(f);
    if (!ok) {
        delete[] data;
        return false;
    }
    file.data = data;
    file.length = size;
    file.position = 0;
    return true;
}

bool SoundClip::CreateCopy(int index, uint32_t size, const PcmFormat &fmt) {
    if (!MixerIsOpen()) return false;
    MixerReleaseBuffer(buffers[index]);
    buffers[index] = MixerCreateBuffer(fmt, size);
    return buffers[index] != nullptr;
}

bool SoundClip::Load(const char *path, int32_t newVolume, bool loop, int16_t newCopies) {
    ReleaseAll();
    musicFlag = false;  // only now: a refill thread of a previous stream reads it
    // Play advances before it starts, so with three copies the order is 1, 2, 0.
    nextCopy = 0;
    loopFlag.store(loop, std::memory_order_release);
    volume.store(newVolume, std::memory_order_relaxed);
    copies = std::clamp<int16_t>(newCopies, 1, kSoundMaxCopies);
    ready.store(true, std::memory_order_release);
    if (!path || !MixerIsOpen()) return false;

    if (strstr(path, ".ogg")) return LoadOgg(path);

    if (!ReadWholeFile(path)) return false;
    const uint8_t *p = file.data;
    const size_t length = static_cast<size_t>(file.length);

    // The first "fmt " and the first "data" tag anywhere in the file; "data" ends the scan.
    size_t fmtAt = SIZE_MAX, dataAt = SIZE_MAX;
    // Adding to i instead of subtracting from length keeps files under four bytes from wrapping
    // around. A "data" tag met before "fmt " leaves fmtAt unset, and the load fails.
    for (size_t i = 0; i + 4 <= length; i++) {
        if (fmtAt == SIZE_MAX && memcmp(p + i, "fmt ", 4) == 0) {
            fmtAt = i;
        } else if (memcmp(p + i, "data", 4) == 0) {
            dataAt = i;
            break;
        }
    }
    // Every offset and length comes from the file: check each against its size.
    bool ok = fmtAt != SIZE_MAX && dataAt != SIZE_MAX && fmtAt + 8 + sizeof(PcmFormat) <= length &&
              ReadLe32(p + fmtAt + 4) >= sizeof(PcmFormat) && dataAt + 8 <= length;
    PcmFormat fmt = {};
    uint64_t dataSize = 0;
    if (ok) {
        memcpy(&fmt, p + fmtAt + 8, sizeof fmt);
        // The declared size is cut to what the file holds: 5000 declared with 1000 bytes left
        // gives 1000. The subtraction cannot wrap, as ok already requires dataAt + 8 <= length.
        dataSize = std::min<uint64_t>(ReadLe32(p + dataAt + 4), length - (dataAt + 8));
        ok = IsPcmFormatPlayable(fmt) && dataSize >= fmt.blockAlign;
    }
    // Stops at the first copy that fails; ReleaseAll below then frees those already made.
    for (int i = 0; ok && i < copies; i++)
        ok = CreateCopy(i, static_cast<uint32_t>(dataSize), fmt) &&
             MixerWrite(buffers[i], 0, p + dataAt + 8, static_cast<uint32_t>(dataSize));
    delete[] file.data;  // the copies hold the samples; they are never lost here
    file = MemoryFile();
    if (!ok) {
        ReleaseAll();
        return false;
    }
    SetPan(0);
    return true;
}

bool SoundClip::LoadOgg(const char *path) {
    if (!ReadWholeFile(path)) return false;
    OggVorbis_File vf;
    PcmFormat fmt = {};
    if (!OpenMemoryDecoder(&file, &vf, &fmt)) {
        ReleaseAll();
        return false;
    }
    // Decoded once; every copy gets the same PCM.
    std::vector<uint8_t> pcm;
    constexpr int kRead = 16384;
    for (;;) {
        size_t at = pcm.size();
        pcm.resize(at + kRead);
        int bitstream = 0;
        // Asks for signed 16-bit little-endian samples. The result is the byte count, 0 at the end
        // or negative on an error; the last two both end the loop and keep what was decoded so
        // far.
        long got = ov_read(&vf, reinterpret_cast<char *>(pcm.data() + at), kRead, 0, 2, 1, &bitstream);
        pcm.resize(at + static_cast<size_t>(std::max(0L, got)));
        if (got <= 0 || pcm.size() > static_cast<size_t>(kMaxFileSize)) break;
    }
    // Must precede the delete of file.data, which the decoder reads from.
    ov_clear(&vf);
    bool ok =
        IsPcmFormatPlayable(fmt) && pcm.size() >= fmt.blockAlign && pcm.size() <= static_cast<size_t>(kMaxFileSize);
    for (int i = 0; ok && i < copies; i++)
        ok = CreateCopy(i, static_cast<uint32_t>(pcm.size()), fmt) &&
             MixerWrite(buffers[i], 0, pcm.data(), static_cast<uint32_t>(pcm.size()));
    delete[] file.data;
    file = MemoryFile();
    if (!ok) {
        ReleaseAll();
        return false;
    }
    streamFormat = fmt;
    SetPan(0);
    return true;
}

// Once the rotation comes back to a copy that is still sounding, that copy restarts from the
// beginning. The level is applied on each Play, which is how a changed effects master reaches the
// clip.
void SoundClip::Play() {
    if (!buffers[0]) return;
    nextCopy = nextCopy + 1 >= copies ? 0 : nextCopy + 1;
    MixerBuffer *b = buffers[nextCopy];
    MixerSetPosition(b, 0);
    ApplyLevel();
    MixerPlay(b, loopFlag.load(std::memory_order_acquire));
}

void SoundClip::Stop() {
    for (MixerBuffer *b : buffers) MixerStop(b);
}

bool SoundClip::IsPlaying() const {
    // Copy 0 is created first, so an empty slot there means nothing is loaded.
    if (!ready.load(std::memory_order_acquire) || !buffers[0]) return false;
    for (MixerBuffer *b : buffers)
        if (b && MixerIsPlaying(b)) return true;
    return false;
}

void SoundClip::SetVolume(int32_t percent) {
    // Out-of-range input is held to the ends, so 150 becomes 100; copies already playing change at
    // once.
    volume.store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
    ApplyLevel();
}

void SoundClip::SetPan(int32_t pan) {
    // Scales the percent to the mixer's range: -100..100 becomes -10000..10000, so 50 is passed as
    // 5000.
    for (MixerBuffer *b : buffers)
        if (b) MixerSetPan(b, std::clamp(pan, -100, 100) * 100);
}
