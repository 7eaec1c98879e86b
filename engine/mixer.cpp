// The software mixer: every buffer that plays is resampled (linear interpolation)
// to the device rate, scaled by its gains and summed into the stereo output.
// One mutex guards the buffer list and every buffer; the audio thread holds it only
// while it mixes one callback's worth, the other threads only while they copy or flip flags.
#include "mixer.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

struct MixerBuffer {
    PcmFormat format = {};
    std::vector<uint8_t> data;
    uint32_t frames = 0;
    uint64_t position = 0;  // frames, 32.32 fixed point
    uint64_t step = 0;      // source frames per device frame, 32.32
    bool playing = false;
    bool looping = false;
    int32_t attenuation = 0;
    int32_t pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    // Frame indices, converted from the byte positions callers give; the first notifyCount entries
    // count.
    uint32_t notifyFrames[kMixerMaxNotify] = {};
    int notifyCount = 0;
    MixerNotify notify = nullptr;
    void *notifyUser = nullptr;
};

namespace {

struct MixerState {
    std::mutex lock;
    bool open = false;
    int rate = 0;
    // Buffers stay listed across MixerClose, until MixerReleaseBuffer takes them out.
    std::vector<MixerBuffer *> buffers;
};

MixerState mixer;

float GainOf(int32_t hundredthsDb) {
    if (hundredthsDb <= kMixerSilence) return 0.0f;
    return std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

void UpdateGains(MixerBuffer *b) {
    // Pan attenuates the far side only, so the centre keeps the full level.
    b->gainLeft = GainOf(b->attenuation + std::min(0, -b->pan));
    b->gainRight = GainOf(b->attenuation + std::min(0, b->pan));
}

float SampleAt(const MixerBuffer *b, uint32_t frame, int channel) {
    const uint8_t *p = b->data.data() + static_cast<size_t>(frame) * b->format.blockAlign;
    if (b->format.bitsPerSample == 8) return static_cast<float>((static_cast<int>(p[channel]) - 128) * 256);
    int16_t s;
    memcpy(&s, p + channel * 2, 2);
    return static_cast<float>(s);
}

// The sum of many voices may pass full scale. Up to the knee it passes untouched;
// above, it bends smoothly towards full scale instead of being cut flat, which
// sounds like a short swell rather than a crackle.
float SoftLimit(float sample) {
    constexpr float kFull = 32767.0f, kKnee = 0.8f * kFull, kRoom = kFull - kKnee;
    float size = std::fabs(sample);
    if (size <= kKnee) return sample;
    float bent = kKnee + kRoom * std::tanh((size - kKnee) / kRoom);
    return sample < 0 ? -bent : bent;
}

bool Crossed(uint32_t from, uint64_t to, uint32_t mark, uint32_t frames) {
    // Positions are unwrapped: reaching byte 0 again after the end counts as reaching it.
    return (from < mark && mark <= to) || (static_cast<uint64_t>(from) < static_cast<uint64_t>(mark) + frames &&
                                           static_cast<uint64_t>(mark) + frames <= to);
}

void MixVoice(MixerBuffer *b, float *accum, int frames) {
    const bool stereo = b->format.channels == 2;
    for (int k = 0; k < frames; k++) {
        uint32_t i = static_cast<uint32_t>(b->position >> 32);
        if (i >= b->frames) {
            b->playing = false;
            b->position = 0;
            return;
        }
        float frac = static_cast<float>(b->position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        uint32_t next = i + 1 < b->frames ? i + 1 : (b->looping ? 0 : i);
        float left = SampleAt(b, i, 0);
        float right = stereo ? SampleAt(b, i, 1) : left;
        if (frac != 0.0f) {
            float nl = SampleAt(b, next, 0);
            float nr = stereo ? SampleAt(b, next, 1) : nl;
            left += (nl - left) * frac;
            right += (nr - right) * frac;
        }
        accum[2 * k] += left * b->gainLeft;
        accum[2 * k + 1] += right * b->gainRight;

        b->position += b->step;
        uint64_t reached = b->position >> 32;
        for (int n = 0; n < b->notifyCount; n++)
            if (Crossed(i, reached, b->notifyFrames[n], b->frames)) b->notify(b->notifyUser, n);
        if (reached >= b->frames) {
            if (!b->looping) {
                b->playing = false;
                b->position = 0;
                return;
            }
            b->position -= static_cast<uint64_t>(b->frames) << 32;
            b->position %= static_cast<uint64_t>(b->frames) << 32;
        }
    }
}

void AudioCallback(void *, int16_t *out, int frames) { MixerRender(out, frames); }

}  // namespace

bool IsPcmFormatPlayable(const PcmFormat &f) {
    return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec > 0 &&
           f.blockAlign == f.channels * f.bitsPerSample / 8;
}

bool MixerOpen() {
    if (!platform || !platform->OpenAudio) return false;
    {
        std::lock_guard<std::mutex> hold(mixer.lock);
        if (mixer.open) return true;
    }
    int rate = 0;
    // Without a sound card the game must not change: it asks whether clips still play
    // (eggs wait for theirs to end), so the mix runs on a silent device at the same pace.
    bool opened = platform->OpenAudio(AudioCallback, nullptr, &rate) && rate > 0;
    if (!opened && platform->OpenSilentAudio)
        opened = platform->OpenSilentAudio(AudioCallback, nullptr, &rate) && rate > 0;
    if (!opened) return false;
    std::lock_guard<std::mutex> hold(mixer.lock);
    mixer.open = true;
    mixer.rate = rate;
    for (MixerBuffer *b : mixer.buffers)
        b->step = (static_cast<uint64_t>(b->format.samplesPerSec) << 32) / static_cast<uint64_t>(rate);
    return true;
}

void MixerClose() {
    {
        std::lock_guard<std::mutex> hold(mixer.lock);
        if (!mixer.open) return;
        mixer.open = false;
        mixer.rate = 0;
    }
    // Outside the lock: closing waits for a callback that may be mixing right now.
    platform->CloseAudio();
}

bool MixerIsOpen() {
    std::lock_guard<std::mutex> hold(mixer.lock);
    return mixer.open;
}

int MixerDeviceRate() {
    std::lock_guard<std::mutex> hold(mixer.lock);
    return mixer.rate;
}

void MixerRender(int16_t *out, int frames) {
    constexpr int kBlock = 512;
    float accum[2 * kBlock];
    while (frames > 0) {
        int n = std::min(frames, kBlock);
        std::fill(accum, accum + 2 * n, 0.0f);
        {
            std::lock_guard<std::mutex> hold(mixer.lock);
            for (MixerBuffer *b : mixer.buffers)
                if (b->playing && b->frames > 0) MixVoice(b, accum, n);
        }
        for (int k = 0; k < 2 * n; k++) out[k] = static_cast<int16_t>(std::lrint(SoftLimit(accum[k])));
        out += 2 * n;
        frames -= n;
    }
}

MixerBuffer *MixerCreateBuffer(const PcmFormat &format, uint32_t size) {
    if (!IsPcmFormatPlayable(format) || size == 0) return nullptr;
    MixerBuffer *b = new MixerBuffer;
    b->format = format;
    // Silence is 0 for 16-bit samples and 128 for unsigned 8-bit ones.
    b->data.assign(size, format.bitsPerSample == 8 ? 128 : 0);
    b->frames = size / format.blockAlign;
    std::lock_guard<std::mutex> hold(mixer.lock);
    if (!mixer.open) {
        delete b;
        return nullptr;
    }
    b->step = (static_cast<uint64_t>(format.samplesPerSec) << 32) / static_cast<uint64_t>(mixer.rate);
    mixer.buffers.push_back(b);
    return b;
}

void MixerReleaseBuffer(MixerBuffer *buffer) {
    if (!buffer) return;
    {
        std::lock_guard<std::mutex> hold(mixer.lock);
        auto it = std::find(mixer.buffers.begin(), mixer.buffers.end(), buffer);
        if (it != mixer.buffers.end()) mixer.buffers.erase(it);
    }
    delete buffer;
}

bool MixerWrite(MixerBuffer *buffer, uint32_t offset, const void *data, uint32_t size) {
    if (!buffer) return false;
    std::lock_guard<std::mutex> hold(mixer.lock);
    if (offset > buffer->data.size() || size > buffer->data.size() - offset) return false;
    memcpy(buffer->data.data() + offset, data, size);
    return true;
}

bool MixerFill(MixerBuffer *buffer, uint32_t offset, uint8_t value, uint32_t size) {
    if (!buffer) return false;
    std::lock_guard<std::mutex> hold(mixer.lock);
    if (offset > buffer->data.size() || size > buffer->data.size() - offset) return false;
    memset(buffer->data.data() + offset, value, size);
    return true;
}

void MixerPlay(MixerBuffer *buffer, bool loop) {
    if (!buffer) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    buffer->playing = true;
    buffer->looping = loop;
}

void MixerStop(MixerBuffer *buffer) {
    if (!buffer) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    buffer->playing = false;
}

void MixerSetPosition(MixerBuffer *buffer, uint32_t bytePos) {
    if (!buffer) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    uint32_t frame = bytePos / buffer->format.blockAlign;
    buffer->position = static_cast<uint64_t>(std::min(frame, buffer->frames)) << 32;
}

uint32_t MixerGetPosition(MixerBuffer *buffer) {
    if (!buffer) return 0;
    std::lock_guard<std::mutex> hold(mixer.lock);
    return static_cast<uint32_t>(buffer->position >> 32) * buffer->format.blockAlign;
}

bool MixerIsPlaying(MixerBuffer *buffer) {
    if (!buffer) return false;
    std::lock_guard<std::mutex> hold(mixer.lock);
    return buffer->playing;
}

void MixerSetAttenuation(MixerBuffer *buffer, int32_t hundredthsDb) {
    if (!buffer) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    buffer->attenuation = std::clamp(hundredthsDb, kMixerSilence, 0);
    UpdateGains(buffer);
}

int32_t MixerGetAttenuation(MixerBuffer *buffer) {
    if (!buffer) return kMixerSilence;
    std::lock_guard<std::mutex> hold(mixer.lock);
    return buffer->attenuation;
}

void MixerSetPan(MixerBuffer *buffer, int32_t hundredthsDb) {
    if (!buffer) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    buffer->pan = std::clamp(hundredthsDb, -10000, 10000);
    UpdateGains(buffer);
}

bool MixerSetNotifications(MixerBuffer *buffer, const uint32_t *positions, int count, MixerNotify notify, void *user) {
    if (!buffer || count < 0 || count > kMixerMaxNotify || (count > 0 && !notify)) return false;
    std::lock_guard<std::mutex> hold(mixer.lock);
    for (int i = 0; i < count; i++) {
        if (positions[i] >= buffer->data.size()) return false;
        buffer->notifyFrames[i] = positions[i] / buffer->format.blockAlign;
    }
    buffer->notifyCount = count;
    buffer->notify = count > 0 ? notify : nullptr;
    buffer->notifyUser = count > 0 ? user : nullptr;
    return true;
}
