// The replay stream: a record for every answer that changed, placed by the number
// of questions asked since the record before it, and a mark at every frame end.
// Placing by question and not by frame keeps playback exact whatever the frames
// held: a wait that polled a key a hundred times polls it a hundred times again.
//
// A record starts with a tag: its kind in the low three bits, the questions since
// the last record in the high five (31: a varint follows with the rest).
#include "replay.h"

#include <cstring>
#include <vector>

namespace {

enum Kind : uint8_t { KindFrame, KindToggle, KindMouse, KindValue, KindEnd };
constexpr uint32_t kInlineGap = 31;
constexpr size_t kBufferSize = 16384;

struct Answers {
    bool bits[kReplayBitCount] = {};
    int mouseX = 0, mouseY = 0;
    bool button = false;
    uint32_t values[kReplayValueChannels] = {};
};

struct Recorder {
    ReplaySink sink = nullptr;
    void *user = nullptr;
    bool failed = false;
    uint64_t gap = 0;  // questions since the last record
    Answers known;
    uint8_t buffer[kBufferSize];
    size_t used = 0;
};

struct Player {
    std::vector<uint8_t> stream;
    size_t pos = 0;       // the next record's tag
    size_t wholeEnd = 0;  // just past the last frame mark before damage or the end
    size_t damageAt = 0;
    bool damaged = false;
    bool hasEnd = false;
    int64_t result = 0;
    int framesInStream = 0;
    int framesPlayed = 0;
    // The next record, read ahead.
    bool havePending = false;
    uint64_t pendingGap = 0;  // questions to let pass before it
    uint8_t pendingKind = 0;
    size_t pendingPayload = 0;
    uint64_t asked = 0;  // questions since the last record taken
    Answers known;
    bool pressesSeen = false;
    uint32_t presses = 0;
    ReplayEnd end = ReplayEnd::None;
};

ReplayMode mode = ReplayMode::Off;
Recorder rec;
ReplayCounts counts;
Player play;

// ---- writing ----

void Flush() {
    if (rec.used == 0) return;
    counts.bytes += rec.used;
    if (!rec.failed && rec.sink && !rec.sink(rec.user, rec.buffer, rec.used)) rec.failed = true;
    rec.used = 0;
}

void PutByte(uint8_t b) {
    if (rec.used == kBufferSize) Flush();
    rec.buffer[rec.used++] = b;
}

void PutVarint(uint64_t v) {
    while (v >= 0x80) {
        PutByte(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    PutByte(static_cast<uint8_t>(v));
}

uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// The tag of a record placed after the questions counted since the last one.
void PutTag(Kind kind) {
    uint64_t gap = rec.gap;
    rec.gap = 0;
    if (gap < kInlineGap) {
        PutByte(static_cast<uint8_t>(kind | gap << 3));
    } else {
        PutByte(static_cast<uint8_t>(kind | kInlineGap << 3));
        PutVarint(gap - kInlineGap);
    }
}

// ---- reading ----

bool GetVarint(const std::vector<uint8_t> &s, size_t *pos, uint64_t *out) {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (*pos >= s.size()) return false;
        uint8_t b = s[(*pos)++];
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) {
            *out = v;
            return true;
        }
    }
    return false;  // longer than any value we write
}

enum class Read { Ok, Short, Bad };

// One record's length and sense checked, without acting on it.
Read SkipRecord(const std::vector<uint8_t> &s, size_t *pos, uint8_t *kind, uint64_t *gap, size_t *payload) {
    size_t size = s.size();
    if (*pos >= size) return Read::Short;
    uint8_t tag = s[(*pos)++];
    *kind = tag & 7;
    *gap = tag >> 3;
    // A varint that runs into the end of the stream was cut; one that runs past ten bytes is damage.
    auto varint = [&](uint64_t *out) {
        if (GetVarint(s, pos, out)) return Read::Ok;
        return *pos >= size ? Read::Short : Read::Bad;
    };
    uint64_t a = 0, b = 0;
    Read r = Read::Ok;
    if (*gap == kInlineGap) {
        if ((r = varint(&a)) != Read::Ok) return r;
        if (a > (1ull << 40)) return Read::Bad;
        *gap += a;
    }
    *payload = *pos;
    switch (*kind) {
    case KindFrame:
        return Read::Ok;
    case KindToggle:
        if ((r = varint(&a)) != Read::Ok) return r;
        return a < kReplayBitCount ? Read::Ok : Read::Bad;
    case KindMouse: {
        if (*pos >= size) return Read::Short;
        uint8_t flags = s[(*pos)++];
        if (flags == 0 || (flags & ~7u)) return Read::Bad;
        if ((flags & 2) && (r = varint(&a)) != Read::Ok) return r;
        if ((flags & 4) && (r = varint(&b)) != Read::Ok) return r;
        return Read::Ok;
    }
    case KindValue:
        if ((r = varint(&a)) != Read::Ok) return r;
        if (a >= kReplayValueChannels) return Read::Bad;
        if ((r = varint(&b)) != Read::Ok) return r;
        return b <= 0xffffffffu ? Read::Ok : Read::Bad;
    case KindEnd:
        return varint(&a);
    default:
        return Read::Bad;
    }
}

// Walks the whole stream once: where its whole frames end, and whether it is damaged.
void Survey() {
    const std::vector<uint8_t> &s = play.stream;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t start = pos;
        uint8_t kind = 0;
        uint64_t gap;
        size_t payload;
        Read r = SkipRecord(s, &pos, &kind, &gap, &payload);
        if (r != Read::Ok) {
            play.damaged = r == Read::Bad;  // a record the end of the file cuts is a cut
            play.damageAt = start;
            return;
        }
        if (kind == KindFrame) {
            play.framesInStream++;
            play.wholeEnd = pos;
        } else if (kind == KindEnd) {
            uint64_t v = 0;
            size_t p = payload;
            GetVarint(s, &p, &v);
            play.result = UnZigZag(v);
            play.hasEnd = true;
            play.wholeEnd = pos;
            return;  // nothing after the end counts
        }
    }
}

void ReadAhead() {
    play.havePending = false;
    if (play.pos >= play.wholeEnd) return;
    size_t pos = play.pos;
    uint8_t kind = 0;
    uint64_t gap;
    size_t payload;
    SkipRecord(play.stream, &pos, &kind, &gap, &payload);  // surveyed: it reads
    play.havePending = true;
    play.pendingGap = gap;
    play.pendingKind = kind;
    play.pendingPayload = payload;
    play.pos = pos;
}

void Stop(ReplayEnd why) {
    if (play.end == ReplayEnd::None) play.end = why;
}

// Frame marks that fall before the next question are passed as the stream goes.
void PassFrameMarks() {
    while (play.havePending && play.pendingKind == KindFrame && play.pendingGap <= play.asked) {
        play.asked -= play.pendingGap;
        play.framesPlayed++;
        ReadAhead();
    }
}

// The next question on playback: the record that belongs to it, if any.
// Returns the record's kind, or 0xff when the question takes the last answer again.
uint8_t NextQuestion(size_t *payload) {
    if (play.end != ReplayEnd::None) return 0xff;
    PassFrameMarks();
    play.asked++;
    if (!play.havePending) {
        // The stream has nothing more: a recording that went on was cut here.
        Stop(play.hasEnd ? ReplayEnd::OutOfStep : play.damaged ? ReplayEnd::Damaged : ReplayEnd::Cut);
        return 0xff;
    }
    if (play.pendingKind == KindEnd) {
        if (play.pendingGap < play.asked) Stop(ReplayEnd::OutOfStep);  // asked more than the recording did
        return 0xff;
    }
    if (play.pendingGap + 1 != play.asked) return 0xff;  // its gap counts the silent questions before it
    play.asked = 0;
    *payload = play.pendingPayload;
    uint8_t kind = play.pendingKind;
    ReadAhead();
    return kind;
}

}  // namespace

void BeginReplayRecording(ReplaySink sink, void *user) {
    EndReplayPlayback();
    rec.sink = sink;
    rec.user = user;
    rec.failed = false;
    rec.gap = 0;
    rec.known = Answers();
    rec.used = 0;
    counts = ReplayCounts();
    mode = ReplayMode::Recording;
}

bool EndReplayRecording(int64_t result) {
    if (mode != ReplayMode::Recording) return false;
    PutTag(KindEnd);
    PutVarint(ZigZag(result));
    Flush();
    mode = ReplayMode::Off;
    rec.sink = nullptr;
    return !rec.failed;
}

void BeginReplayPlayback(const uint8_t *stream, size_t size) {
    if (mode == ReplayMode::Recording) EndReplayRecording(0);
    play = Player();
    play.stream.assign(stream, stream + size);
    Survey();
    ReadAhead();
    mode = ReplayMode::Playing;
}

void EndReplayPlayback() {
    if (mode != ReplayMode::Playing) return;
    // Ended by the program itself: finished when it stopped where the recording did.
    if (play.end == ReplayEnd::None) {
        PassFrameMarks();
        bool atEnd = play.havePending && play.pendingKind == KindEnd && play.pendingGap == play.asked;
        Stop(atEnd ? ReplayEnd::Finished : ReplayEnd::OutOfStep);
    }
    mode = ReplayMode::Off;
}

ReplayMode GetReplayMode() { return mode; }
const ReplayCounts &GetReplayCounts() { return counts; }
ReplayEnd GetReplayEnd() { return play.end; }
int64_t ReplayResult() { return play.result; }
bool ReplayHasEndMark() { return play.hasEnd; }
int ReplayFramesPlayed() { return play.framesPlayed; }
int ReplayFramesInStream() { return play.framesInStream; }
size_t ReplayDamageOffset() { return play.damageAt; }

bool ReplayBit(int address, bool live) {
    if (address < 0 || address >= kReplayBitCount) return live;
    if (mode == ReplayMode::Recording) {
        counts.bitQuestions[address]++;
        if (live != rec.known.bits[address]) {
            counts.bitChanges[address]++;
            PutTag(KindToggle);
            PutVarint(static_cast<uint64_t>(address));
            rec.known.bits[address] = live;
        } else {
            rec.gap++;
        }
        return live;
    }
    if (mode != ReplayMode::Playing) return live;
    size_t p = 0;
    uint8_t kind = NextQuestion(&p);
    if (kind == KindToggle) {
        uint64_t a = 0;
        GetVarint(play.stream, &p, &a);
        if (a == static_cast<uint64_t>(address))
            play.known.bits[address] = !play.known.bits[address];
        else
            Stop(ReplayEnd::OutOfStep);
    } else if (kind != 0xff) {
        Stop(ReplayEnd::OutOfStep);
    }
    return play.known.bits[address];
}

void ReplayMouse(int *x, int *y, bool *down) {
    if (mode == ReplayMode::Recording) {
        Answers &k = rec.known;
        uint8_t flags = (*down != k.button ? 1 : 0) | (*x != k.mouseX ? 2 : 0) | (*y != k.mouseY ? 4 : 0);
        counts.mouseQuestions++;
        if (flags == 0) {
            rec.gap++;
            return;
        }
        counts.mouseChanges++;
        PutTag(KindMouse);
        PutByte(flags);
        if (flags & 2) PutVarint(ZigZag(static_cast<int64_t>(*x) - k.mouseX));
        if (flags & 4) PutVarint(ZigZag(static_cast<int64_t>(*y) - k.mouseY));
        k.mouseX = *x;
        k.mouseY = *y;
        k.button = *down;
        return;
    }
    if (mode != ReplayMode::Playing) return;
    size_t p = 0;
    uint8_t kind = NextQuestion(&p);
    Answers &k = play.known;
    if (kind == KindMouse) {
        uint8_t flags = play.stream[p++];
        uint64_t v = 0;
        if (flags & 1) k.button = !k.button;
        if ((flags & 2) && GetVarint(play.stream, &p, &v)) k.mouseX = static_cast<int>(k.mouseX + UnZigZag(v));
        if ((flags & 4) && GetVarint(play.stream, &p, &v)) k.mouseY = static_cast<int>(k.mouseY + UnZigZag(v));
    } else if (kind != 0xff) {
        Stop(ReplayEnd::OutOfStep);
    }
    *x = k.mouseX;
    *y = k.mouseY;
    *down = k.button;
}

uint32_t ReplayValue(int channel, uint32_t live) {
    if (channel < 0 || channel >= kReplayValueChannels) return live;
    if (mode == ReplayMode::Recording) {
        counts.valueQuestions++;
        if (live != rec.known.values[channel]) {
            counts.valueChanges++;
            PutTag(KindValue);
            PutVarint(static_cast<uint64_t>(channel));
            PutVarint(live);
            rec.known.values[channel] = live;
        } else {
            rec.gap++;
        }
        return live;
    }
    if (mode != ReplayMode::Playing) return live;
    size_t p = 0;
    uint8_t kind = NextQuestion(&p);
    if (kind == KindValue) {
        uint64_t c = 0, v = 0;
        GetVarint(play.stream, &p, &c);
        GetVarint(play.stream, &p, &v);
        if (c == static_cast<uint64_t>(channel))
            play.known.values[channel] = static_cast<uint32_t>(v);
        else
            Stop(ReplayEnd::OutOfStep);
    } else if (kind != 0xff) {
        Stop(ReplayEnd::OutOfStep);
    }
    return play.known.values[channel];
}

bool ReplayQuit(bool live) {
    if (mode != ReplayMode::Playing) return ReplayBit(kReplayQuitBit, live);
    if (live) Stop(ReplayEnd::Interrupted);  // the viewer closed the window
    bool answer = ReplayBit(kReplayQuitBit, live);
    return answer || play.end != ReplayEnd::None;
}

void ReplayFrameEnd(uint32_t livePresses) {
    if (mode == ReplayMode::Recording) {
        PutTag(KindFrame);
        counts.frames++;
        Flush();  // a killed program keeps every frame it finished
        return;
    }
    if (mode != ReplayMode::Playing) return;
    // The viewer's own presses end a playback; the first frame end only notes the count.
    if (play.pressesSeen && livePresses != play.presses) Stop(ReplayEnd::Interrupted);
    play.pressesSeen = true;
    play.presses = livePresses;
}
