// Replays: every answer a program takes from outside (keys, the mouse, the pads,
// the close request, and whatever else its caller names) kept in the order it was
// asked, and given back in that order on playback. Answers that did not change
// since the same question was last asked cost nothing but a count, so a stream is
// mostly small counts: one byte a frame and a few for each change.
#pragma once

#include <cstddef>
#include <cstdint>

// Bit questions by address: each address remembers its last answer.
constexpr int kReplayKeyBits = 0;        // key id 0..92
constexpr int kReplayPadBits = 96;       // + pad * 36: left, right, up, down, then button 0..31
constexpr int kReplayOutsideBits = 168;  // + 0..255: the caller's own (a clip still playing, ...)
constexpr int kReplayQuitBit = 424;
constexpr int kReplayBitCount = 425;
constexpr int kReplayValueChannels = 16;  // 32-bit answers (a seed taken from the clock, ...)

enum class ReplayMode { Off, Recording, Playing };
// How a playback ended: its end mark reached; the data stopped before it (a killed
// game, a cut file); a record that cannot be read; the program asked something the
// recording did not; the viewer pressed a key or closed the window.
enum class ReplayEnd { None, Finished, Cut, Damaged, OutOfStep, Interrupted };

typedef bool (*ReplaySink)(void *user, const uint8_t *data, size_t size);  // false: the rest is not written

// Recording. Bytes reach the sink at every frame end (and when the buffer fills).
void BeginReplayRecording(ReplaySink sink, void *user);
bool EndReplayRecording(int64_t result);  // the end mark with the caller's result; false: the sink failed

// Playback of a stream a recording made (copied). A stream that ends in damage plays
// up to the last whole frame before it.
void BeginReplayPlayback(const uint8_t *stream, size_t size);
void EndReplayPlayback();
ReplayMode GetReplayMode();
ReplayEnd GetReplayEnd();  // None while the playback runs
int64_t ReplayResult();    // the end mark's result, when the stream has one
bool ReplayHasEndMark();
int ReplayFramesPlayed();     // frame ends passed in the stream so far
int ReplayFramesInStream();   // whole frames the stream holds
size_t ReplayDamageOffset();  // where the unreadable record starts (Damaged)

// What the recording under way (or the last one) was asked, for measuring.
struct ReplayCounts {
    uint64_t bitQuestions[kReplayBitCount];  // by address
    uint64_t bitChanges[kReplayBitCount];
    uint64_t mouseQuestions, mouseChanges;
    uint64_t valueQuestions, valueChanges;
    uint64_t frames, bytes;
};
const ReplayCounts &GetReplayCounts();

// The questions. Each returns the answer to use: live when off or recording,
// the recorded one on playback (live is then only looked at for a close).
bool ReplayBit(int address, bool live);
void ReplayMouse(int *x, int *y, bool *down);
uint32_t ReplayValue(int channel, uint32_t live);
// The close request: on playback the recorded one, and true once the playback is
// over, so every loop leaves as it would for a close and the program goes on.
bool ReplayQuit(bool live);
void ReplayFrameEnd(uint32_t livePresses);  // every input frame's end; presses: the back end's count
