// Preferences: read over the block (a short file fills only what it reaches), clamped,
// and handed to the sound engine; saved through a temporary file so that a crash or a
// full disk never costs the best scores.
#include "services/preferences.h"

#include "game.h"
#include "services/userfiles.h"
#include "sound.h"

#include <algorithm>
#include <bit>
#include <cstdio>

static_assert(std::endian::native == std::endian::little, "preferences.raw is the block's own bytes");

static const char kPreferencesFile[] = "preferences.raw";

void ClampPreferences(Preferences *p) {
    p->difficulty = std::clamp<int16_t>(p->difficulty, 1, 3);
    p->musicVolume = std::clamp<int16_t>(p->musicVolume, 0, 100);
    p->soundVolume = std::clamp<int16_t>(p->soundVolume, 0, 100);
    p->way = std::clamp<int16_t>(p->way, 1, 3);
}

void LoadPreferences() {
    Preferences &p = game.preferences;
    if (FILE *f = fopen(GetUserFileReadPath(kPreferencesFile), "rb")) {
        size_t got = fread(&p, 1, sizeof p, f);
        (void)got;  // a short file fills the block only as far as it reaches
        fclose(f);
        ClampPreferences(&p);
    }
    // Also without a file: the options screen shows these volumes, so the masters match them.
    SoundClip::SetMasterVolumes(p.musicVolume, p.soundVolume);
}

bool SavePreferences() {
    return WriteFileAtomically(GetUserFilePath(kPreferencesFile), &game.preferences, sizeof game.preferences);
}
