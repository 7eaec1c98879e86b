// The sprite catalogue: which picture each sprite number shows and how many hit
// points each alien type has. The level loop loads it per game; the level
// preparation and the world update read it through the two accessors.
#include "levels/sprites.h"

#include "game.h"
#include "graphic.h"
#include "ini.h"
#include "util.h"

#include <cstdio>

void LoadSpriteCatalogue() {
    IniFile ini;
    ini.Load(GetDataPath("data\\sprites\\sprites.ini"));
    FreeSpriteCatalogue();  // a second load without a free in between must not leak the first

    char key[16];
    char name[256];
    char relative[320];
    for (int n = 1; n < kSpriteTableSize; n++) {
        std::snprintf(key, sizeof key, "A%d", n);
        if (!ini.GetString("ALIENSGFX", key, name, sizeof name)) break;
        std::snprintf(relative, sizeof relative, "data\\sprites\\%s", name);
        Picture *picture = new Picture();
        picture->LoadPicture(GetDataPath(relative), true, true);
        game.alienPictures[n] = picture;
    }
    for (int n = 2; n < kSpriteTableSize; n++) {
        std::snprintf(key, sizeof key, "SP%d", n);
        if (!ini.GetString("SPRITES", key, name, sizeof name)) break;
        std::snprintf(key, sizeof key, "LIFE%d", n);
        game.alienLife[n] = ini.GetInt("SPRITES", key);
    }
}

void FreeSpriteCatalogue() {
    for (Picture *&entry : game.alienPictures) {
        delete entry;
        entry = nullptr;
    }
}

Picture *AlienPicture(int32_t sprite) {
    if (sprite < 0 || sprite >= kSpriteTableSize) return nullptr;
    return game.alienPictures[sprite];
}

int32_t AlienLife(int32_t type) {
    if (type < 0 || type >= kSpriteTableSize) return 0;
    return game.alienLife[type];
}
