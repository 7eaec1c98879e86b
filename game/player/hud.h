// The score at the top of the playfield; the power bar is PlayerShip::DrawPowerBar.
#pragma once

#include <cstdint>

void SetRingColour(float alpha);  // dark, for DrawRing

// A dark ring one pixel round the light text that draw(dx, dy) puts down shifted by
// (dx, dy): drawn first, it keeps the glyphs readable over any ground and under the tint.
template <typename Draw>
void DrawRing(float alpha, Draw draw) {
    static constexpr int kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto &o : kRing) {
        SetRingColour(alpha);  // each text draw ends in white
        draw(o[0], o[1]);
    }
}

// "-%d-" centred at the top; *fade is the level loop's opacity, 0 at a game's start.
void DrawScore(int32_t score, float *fade);
