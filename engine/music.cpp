// Streamed music: the refill thread decodes the in-memory OGG file into the half of
// the looping buffer that playback has just left. The thread shares only atomics and
// the mixer (which locks) with the main thread; the main thread touches the decoder
// only while no thread runs and joins the thread before it frees anything.
#include "music.h"

#include "files.h"
#include "platform/platform.h"
#include "sound.h"
#include "util.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {

constexpr auto kWakeWait = std::chrono::milliseconds(50);

const ov_callbacks kMemoryCallbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

// Clips whose refill thread runs, so that a new music master can wake them.
std::mutex streamsLock;
std::vector<SoundClip *> streams;

}  // namespace

size_t MemoryRead(void *dest, size_t size, size_t count, void *source) {
    MemoryFile *f = static_cast<MemoryFile *>(source);
    if (count != 0 && size > SIZE_MAX / count) return 0;
    size_t bytes = size * count;
    if (f->position >= f->length) {
        errno = 0;  // the decoder takes a 0 with errno set for a read error, not the end
        return 0;
    }
    size_t n = std::min<size_t>(bytes, static_cast<size_t>(f->length - f->position));
    memcpy(dest, f->data + f->position, n);
    f->position += static_cast<int64_t>(n);
    return n;
}

int MemorySeek(void *source, int64_t offset, int origin) {
    MemoryFile *f = static_cast<MemoryFile *>(source);
    int64_t base;
    switch (origin) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = f->position;
        break;
    case SEEK_END:
        base = f->length;
        break;
    default:
        return -1;
    }
    // Offsets come from the decoder reading file data: keep the sum from overflowing.
    int64_t target = offset > 0 ? (base > INT64_MAX - offset ? INT64_MAX : base + offset)
                                : (base < INT64_MIN - offset ? 0 : base + offset);
    f->position = std::clamp<int64_t>(target, 0, f->length);
    return 0;
}

int MemoryClose(void *) { return -1; }

long MemoryTell(void *source) { return static_cast<long>(static_cast<MemoryFile *>(source)->position); }

bool OpenMemoryDecoder(MemoryFile *file, OggVorbis_File *decoder, PcmFormat *format) {
    // A failed open clears the decoder itself.
    if (ov_open_callbacks(file, decoder, nullptr, 0, kMemoryCallbacks) != 0) return false;
    vorbis_info *info = ov_info(decoder, -1);
    if (!info) {
        ov_clear(decoder);
        return false;
    }
    format->formatTag = 1;
    format->channels = static_cast<uint16_t>(info->channels);
    format->samplesPerSec = static_cast<uint32_t>(info->rate);
    format->bitsPerSample = 16;
    format->blockAlign = static_cast<uint16_t>(info->channels * 2);
    format->avgBytesPerSec = static_cast<uint32_t>(info->channels * info->rate * 2);
    return true;
}

void SoundClip::WakeStreams() {
    std::lock_guard<std::mutex> hold(streamsLock);
    for (SoundClip *clip : streams) {
        std::lock_guard<std::mutex> wakeHold(clip->wakeLock);
        clip->wake.notify_all();
    }
}

void SoundClip::OnNotify(void *user, int index) {
    SoundClip *clip = static_cast<SoundClip *>(user);
    std::lock_guard<std::mutex> hold(clip->wakeLock);
    if (index == 0)
        clip->enteredHalf0 = true;
    else
        clip->enteredHalf1 = true;
    clip->wake.notify_all();
}

bool SoundClip::OpenStream(const char *path) {
    ReleaseAll();
    musicFlag = true;  // only now: a refill thread of the previous stream reads it
    if (!path || !ReadWholeFile(path)) return false;

    decoder = new OggVorbis_File;
    decoderOpen = OpenMemoryDecoder(&file, decoder, &streamFormat);
    if (!decoderOpen) {
        ShowErrorBox("error", "error could not detect ogg file");
        ReleaseAll();
        return false;
    }
    file.position = 0;
    if (!decodeScratch) decodeScratch.reset(new uint8_t[kStreamHalfSize]);

    if (!CreateCopy(0, kStreamBufferSize, streamFormat)) return false;
    ov_time_seek(decoder, 0.0);
    MixerSetPosition(buffers[0], 0);
    SetPan(0);
    return true;
}

void SoundClip::PlayStream(bool loop) {
    StopRefillThread();
    if (!buffers[0] || !decoderOpen)  // a sample, not a stream
        return;
    ov_time_seek(decoder, 0.0);
    MixerStop(buffers[0]);
    MixerSetPosition(buffers[0], 0);
    // Both halves start silent, also after a play that left music in them.
    MixerFill(buffers[0], 0, 0, kStreamBufferSize);
    std::this_thread::yield();

    // Everything the thread reads is settled before it starts.
    ended.store(false, std::memory_order_release);
    loopFlag.store(loop, std::memory_order_release);
    StartRefillThread();

    MixerPlay(buffers[0], true);
    ApplyLevel();
    // Playback has just entered half 0 at byte 0: half 1 is filled now, so the music
    // begins after one half of silence rather than two.
    OnNotify(this, 0);
}

void SoundClip::StartRefillThread() {
    ready.store(false, std::memory_order_release);
    stopRequest.store(false, std::memory_order_release);
    refills.store(0, std::memory_order_release);
    {
        std::lock_guard<std::mutex> hold(wakeLock);
        enteredHalf0 = enteredHalf1 = false;
    }
    MixerStop(buffers[0]);
    // A thread that cannot be made leaves the buffer playing its silence.
    try {
        refillThread = std::thread(&SoundClip::RefillThread, this);
    } catch (...) {
        return;
    }
    while (!ready.load(std::memory_order_acquire)) std::this_thread::yield();
    std::lock_guard<std::mutex> hold(streamsLock);
    streams.push_back(this);
}

void SoundClip::StopRefillThread() {
    ready.store(false, std::memory_order_release);
    stopRequest.store(true, std::memory_order_release);
    MixerStop(buffers[0]);
    MixerSetPosition(buffers[0], 0);
    if (!refillThread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(streamsLock);
        streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
    }
    {
        std::lock_guard<std::mutex> hold(wakeLock);
        wake.notify_all();
    }
    refillThread.join();
    MixerSetNotifications(buffers[0], nullptr, 0, nullptr, nullptr);
}

void SoundClip::RefillThread() {
    static const uint32_t marks[2] = {0, kStreamHalfSize};
    if (platform && platform->RaiseThreadPriority)
        platform->RaiseThreadPriority();  // refills must not wait behind the game's frame
    if (!MixerSetNotifications(buffers[0], marks, 2, OnNotify, this)) {
        ready.store(true, std::memory_order_release);
        return;
    }
    ready.store(true, std::memory_order_release);

    int32_t lastMaster = -1;
    auto waitFor = [&](bool &entered) {
        std::unique_lock<std::mutex> hold(wakeLock);
        bool came = wake.wait_for(hold, kWakeWait, [&] {
            return entered || stopRequest.load(std::memory_order_acquire) || MusicMaster() != lastMaster;
        });
        if (!came || !entered) return false;
        entered = false;
        return true;
    };
    for (;;) {
        int32_t master = MusicMaster();
        if (master != lastMaster) {
            ApplyLevel();
            lastMaster = master;
        }
        if (waitFor(enteredHalf0)) {
            RefillHalf(1);  // playback has just entered half 0
            std::this_thread::yield();
        }
        if (waitFor(enteredHalf1)) {
            RefillHalf(0);
            std::this_thread::yield();
        }
        if (!buffers[0] || stopRequest.load(std::memory_order_acquire)) return;
        std::this_thread::yield();
    }
}

void SoundClip::RefillHalf(int half) {
    memset(decodeScratch.get(), 0, kStreamHalfSize);
    long last = 1;
    if (!ended.load(std::memory_order_acquire)) {
        uint32_t filled = 0;
        while (!stopRequest.load(std::memory_order_acquire) && filled < kStreamHalfSize) {
            int bitstream = 0;
            last = ov_read(decoder, reinterpret_cast<char *>(decodeScratch.get() + filled),
                           static_cast<int>(kStreamHalfSize - filled), 0, 2, 1, &bitstream);
            if (last > 0) {
                filled += static_cast<uint32_t>(last);
                continue;
            }
            // The end (or a broken page): the rest of this half stays silent.
            if (!loopFlag.load(std::memory_order_acquire)) {
                StopAtEnd();
                ended.store(true, std::memory_order_release);
            } else {
                ov_time_seek(decoder, 0.0);
                ended.store(false, std::memory_order_release);
            }
            break;
        }
    }
    // A half that ends exactly where the stream does: rewind now, or the next refill
    // would only find the end and leave a whole half of silence at every loop.
    if (last > 0 && loopFlag.load(std::memory_order_acquire) && ov_pcm_tell(decoder) == ov_pcm_total(decoder, -1))
        ov_time_seek(decoder, 0.0);
    if (last < 0) memset(decodeScratch.get(), 0, kStreamHalfSize);
    MixerWrite(buffers[0], static_cast<uint32_t>(half) * kStreamHalfSize, decodeScratch.get(), kStreamHalfSize);
    if (ended.load(std::memory_order_acquire)) StopAtEnd();
    refills.fetch_add(1, std::memory_order_release);
}

void SoundClip::StopAtEnd() {
    MixerStop(buffers[0]);
    MixerFill(buffers[0], 0, 0, kStreamBufferSize);
    ov_time_seek(decoder, 0.0);
    MixerSetPosition(buffers[0], 0);
}
