// The sprite catalogue "data\sprites\sprites.ini": alien pictures by sprite number
// and hit points by alien type. Loaded when a game's level loop starts.
#pragma once

#include <cstdint>

class Picture;

constexpr int kSpriteTableSize = 150;  // sprite numbers and alien types 0..149

void LoadSpriteCatalogue();
void FreeSpriteCatalogue();             // pictures only; hit points stay
Picture *AlienPicture(int32_t sprite);  // none outside 0..149 or when not loaded
int32_t AlienLife(int32_t type);        // 0 outside 0..149
