// Sound clips: a sample (a WAV or OGG Vorbis file loaded whole into one to nine
// copies) or a streamed music (an OGG Vorbis file decoded while it plays, music.h).
// All clips share one output device, opened by the first clip and closed with the last.
#pragma once

#include "mixer.h"
#include "music.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

struct OggVorbis_File;

constexpr int kSoundMaxCopies = 9;
constexpr uint32_t kStreamBufferSize = 32768;  // two halves: one plays while the other refills
constexpr uint32_t kStreamHalfSize = kStreamBufferSize / 2;

class SoundClip {
public:
    SoundClip();
    ~SoundClip();
    SoundClip(const SoundClip &) = delete;
    SoundClip &operator=(const SoundClip &) = delete;

    bool Load(const char *path, int32_t volume, bool loop, int16_t copies);  // false: no device or a bad file
    void Play();                                                             // the next copy, from the start
    void Stop();                                                             // every copy; the next Play rewinds
    bool IsPlaying() const;
    void SetVolume(int32_t percent);  // 0..100
    void SetPan(int32_t pan);         // -100 (left) .. 100 (right)

    bool OpenStream(const char *path);  // music: false, with a box for a file that is not OGG Vorbis
    void PlayStream(bool loop);         // always from the start

    int16_t Copies() const { return copies; }
    int32_t NextCopy() const { return nextCopy; }  // the copy that played last
    int32_t Volume() const { return volume.load(std::memory_order_relaxed); }
    uint32_t StreamRefills() const {
        return refills.load(std::memory_order_acquire);
    }  // halves written since PlayStream

    static void SetMasterVolumes(int32_t music, int32_t effects);  // negative: keep that master
    static int32_t MusicMaster();
    static int32_t EffectsMaster();
    static int32_t VolumeTableEntry(int32_t percent);  // hundredths of a dB, percent 0..100
    static int32_t ClipCount();
    static bool HasDevice();

private:
    void ApplyLevel();
    void ReleaseAll();  // stops a stream, frees every copy, the decoder and the file
    bool LoadOgg(const char *path);
    bool CreateCopy(int index, uint32_t size, const PcmFormat &fmt);
    bool ReadWholeFile(const char *path);

    // Stream side, music.cpp.
    void StartRefillThread();
    void StopRefillThread();
    void RefillThread();
    void RefillHalf(int half);
    void StopAtEnd();
    static void OnNotify(void *user, int index);
    static void WakeStreams();  // a new music master reaches playing streams at once

    int16_t copies = 1;
    std::atomic<int32_t> volume{80};
    std::atomic<bool> loopFlag{false};
    bool musicFlag = false;
    int32_t nextCopy = 0;
    bool counted = false;  // only a clip that counted the device gives it back
    PcmFormat streamFormat = {};
    OggVorbis_File *decoder = nullptr;  // open while the stream holds a file
    bool decoderOpen = false;
    MixerBuffer *buffers[kSoundMaxCopies] = {};
    std::mutex levelLock;  // the main and the refill thread both apply the level

    std::thread refillThread;
    std::mutex wakeLock;  // the two wake-ups posted when playback enters a half
    std::condition_variable wake;
    bool enteredHalf0 = false;
    bool enteredHalf1 = false;
    std::atomic<bool> stopRequest{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> ended{false};
    std::atomic<uint32_t> refills{0};
    std::unique_ptr<uint8_t[]> decodeScratch;  // one half, decoded by the refill thread

    MemoryFile file;
};
