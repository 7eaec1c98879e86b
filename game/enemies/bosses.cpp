// A stand-in for the bosses' Special behaviour, until the bosses themselves land:
// a boss in Special only hovers where it arrived, wobbling as any hovering alien
// does, and can be shot down; a laser diver gives up its stop at once. Called by
// the free-alien step in enemies/aliens.cpp.
#include "enemies/bosses.h"

#include "levels/records.h"

#include <cmath>

namespace {

constexpr float kEntryEnd = 14;  // the wobble never takes it back above this

// The hover wobble, around the anchor set on arrival.
void Wobble(AlienRecord &a) {
    a.phase += 0.06f;
    if (a.phase > 6.28f) a.phase = 0;
    a.x = a.anchorX + std::cos(a.phase) * 6;
    a.y = a.anchorY + std::sin(a.phase) * 6;
}

}  // namespace

void UpdateSpecial(AlienRecord &a) {
    switch (a.type) {
    case 16:
        a.state = Arriving;
        a.phase = 0;
        a.anchorX = a.x;
        a.anchorY = a.y;
        break;
    case 22:
        // Placed above the screen by the level, it has never arrived: it comes down
        // at its entry speed first, then wobbles from the top of its hover circle on.
        if (a.y < kEntryEnd) {
            a.y += 0.5f;
            if (a.y > kEntryEnd) a.y = kEntryEnd;
            a.anchorX = a.x;
            a.anchorY = kEntryEnd + 6;
            a.phase = 4.71f;
            break;
        }
        Wobble(a);
        break;
    case 8: case 9: case 25:
        Wobble(a);
        break;
    default: break;
    }
}
