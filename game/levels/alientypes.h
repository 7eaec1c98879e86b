// What each alien type looks like at the start: its animation frames (sprite
// numbers of the sprite catalogue) and its hit-box insets. Shared by the level
// preparation and the level tool.
#pragma once

#include "levels/records.h"

#include <cstdint>

// -1 keeps what the preparation set before the table (frameDelay 2, frameTick 1).
// frameSpread > 0 starts the animation at firstFrame + rand() % frameSpread.
struct TypeFrames {
    int32_t type;
    int32_t firstFrame;
    int32_t lastFrame;
    int32_t frameSpread;
    int32_t frameDelay;
    int32_t frameTick;
};

const TypeFrames *FramesOfType(int32_t type);  // none for 0, 1 and anything above 25

// Types that take their hit-box insets from the level file.
inline bool TypeKeepsFileInsets(int32_t type) { return type == Lancer || type == Warper || type == Ghost; }
