// Level rules that the game and the level tool share: how a catalogue's fire delay
// and diver count are read, and where an alien's hover point changes how it plays.
// The game applies them; talvane-level warns a level maker before a level plays wrong.
#pragma once

#include <cstdint>

// "D%d", the alien fire period. A value outside the range falls back to a middling
// rate: a typo must neither silence a level nor flood it with shots.
constexpr int32_t kFireDelayLowest = 0;
constexpr int32_t kFireDelayHighest = 2000;
constexpr int32_t kFireDelayFallback = 500;

// Wide input: the level tool reads catalogue numbers as long long and must judge
// them exactly as the game does its saturated int32.
constexpr bool FireDelayInRange(int64_t d) { return d >= kFireDelayLowest && d <= kFireDelayHighest; }

// Easy (1) fires rarer, hard (3) more often; normal (2) plays the catalogue's value.
constexpr int32_t FireDelayAdjustment(int32_t difficulty) { return difficulty == 1 ? 400 : difficulty == 3 ? -150 : 0; }

// BaseFireDelay: -150..2400, so its quotient by 10 can be 0 (the serpent guards it).
constexpr int32_t FireDelayOf(int64_t d, int32_t difficulty) {
    return (FireDelayInRange(d) ? static_cast<int32_t>(d) : kFireDelayFallback) + FireDelayAdjustment(difficulty);
}

// "K%d", how many aliens may dive at once; out of range gives a handful.
constexpr int32_t kDiversLowest = 0;
constexpr int32_t kDiversHighest = 100;
constexpr int32_t kDiversFallback = 6;

constexpr bool DiversInRange(int64_t k) { return k >= kDiversLowest && k <= kDiversHighest; }
constexpr int32_t DiversOf(int64_t k) { return DiversInRange(k) ? static_cast<int32_t>(k) : kDiversFallback; }

// A type-2 alien whose y reaches this line stops and beams the ship up; one that
// hovers at or below it beams from its hover point instead of during a dive.
constexpr int32_t kBeamHeight = 370;

// The type-9 boss's first sweep runs left and ends once x is below this, so a boss
// hovering further left has no sweep to speak of.
constexpr int32_t kSweepRoomX = 100;
