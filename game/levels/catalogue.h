// The level catalogue: the ordered level list of each scene and way
// ("data\levels\scene%d\<way>\levels.ini") with the per-level settings that are
// not in the level file. Starting a level reads it again, loads the level and
// leaves the settings in the game record; it never touches the ship or the sound.
#pragma once

#include <cstdint>

bool StartLevel(int32_t level);  // false: the way is finished (or already was)
bool NextLevel();                // the level after levelCounter
