// Presses shorter than a frame, for both back ends. Input is polled, so a key
// pressed and let go between two looks at it would never be seen: the event
// pump notes each press here, and a press the live state no longer shows reads
// as down until the frame that read it ends. One it never read lasts one whole
// frame more, so a stale tap cannot fire a screen met much later.
#pragma once

#include <cstdint>

template <int N>
struct TapLatch {
    enum : uint8_t { None, Fresh, Carried };
    uint8_t tap[N] = {};
    bool read[N] = {};
    int pending = 0;

    void Press(int i) {
        if (i < 0 || i >= N) return;
        if (tap[i] == None) pending++;
        tap[i] = Fresh;
        read[i] = false;
    }

    void Forget(int i) {
        if (tap[i] == None) return;
        tap[i] = None;
        read[i] = false;
        pending--;
    }

    // What input i reads as: held, or tapped since the frame began. A press the
    // live state shows has been delivered, so its release reads up at once.
    bool Down(int i, bool live) {
        if (i < 0 || i >= N) return live;
        if (live) {
            Forget(i);
            return true;
        }
        if (tap[i] == None) return false;
        read[i] = true;
        return true;
    }

    // The frame is over: taps it read go, taps nobody read get one frame more.
    void EndFrame() {
        for (int i = 0; pending > 0 && i < N; i++) {
            if (tap[i] == None) continue;
            if (read[i] || tap[i] == Carried)
                Forget(i);
            else
                tap[i] = Carried;
        }
    }

    void Clear() {
        for (int i = 0; i < N; i++) tap[i] = None, read[i] = false;
        pending = 0;
    }
};

// Up to 32 buttons of a pad, read as one mask (button 1 = bit 0).
struct ButtonTaps {
    TapLatch<32> latch;
    uint32_t Down(uint32_t live) {
        if (latch.pending == 0) return live;
        uint32_t down = 0;
        for (int i = 0; i < 32; i++)
            if (latch.Down(i, (live >> i) & 1u)) down |= 1u << i;
        return down;
    }
};
