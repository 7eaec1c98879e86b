// The engine's own software mixer over the platform's audio output.
// Buffers hold PCM in their file's own format (8-bit unsigned or 16-bit signed,
// mono or stereo, any rate) and are resampled to the device rate while mixing.
// Every call is safe from any thread; without an open device creation fails and
// everything else does nothing.
#pragma once

#include <cstdint>

struct PcmFormat {
    uint16_t formatTag;  // 1 = PCM
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};
static_assert(sizeof(PcmFormat) == 16, "PcmFormat is the 16-byte record of a WAV \"fmt \" chunk");

struct MixerBuffer;

// Runs on the audio thread, inside the mixer: keep it short and never call the mixer from it.
typedef void (*MixerNotify)(void *user, int index);

constexpr int kMixerMaxNotify = 4;
constexpr int32_t kMixerSilence = -10000;  // attenuation in hundredths of a dB

bool IsPcmFormatPlayable(const PcmFormat &format);  // PCM, 1-2 channels, 8/16 bits, rate > 0, consistent block

bool MixerOpen();  // false: not even a silent device (a real one failing falls back to it)
void MixerClose();
bool MixerIsOpen();
int MixerDeviceRate();                             // 0 while closed
void MixerRender(int16_t *stereoOut, int frames);  // what the audio callback plays

MixerBuffer *MixerCreateBuffer(const PcmFormat &format, uint32_t size);  // silent, stopped, at 0; null: no device
void MixerReleaseBuffer(MixerBuffer *buffer);                            // stops it first
bool MixerWrite(MixerBuffer *buffer, uint32_t offset, const void *data, uint32_t size);
bool MixerFill(MixerBuffer *buffer, uint32_t offset, uint8_t value, uint32_t size);
void MixerPlay(MixerBuffer *buffer, bool loop);  // from the current position
void MixerStop(MixerBuffer *buffer);             // the position stays
void MixerSetPosition(MixerBuffer *buffer, uint32_t bytePos);
uint32_t MixerGetPosition(MixerBuffer *buffer);  // in bytes
bool MixerIsPlaying(MixerBuffer *buffer);
void MixerSetAttenuation(MixerBuffer *buffer, int32_t hundredthsDb);  // 0 = full, -10000 = silent
int32_t MixerGetAttenuation(MixerBuffer *buffer);
void MixerSetPan(MixerBuffer *buffer, int32_t hundredthsDb);  // < 0 quietens the right side
// notify(user, i) whenever playback reaches byte positions[i]; count 0 removes them.
bool MixerSetNotifications(MixerBuffer *buffer, const uint32_t *positions, int count, MixerNotify notify, void *user);
