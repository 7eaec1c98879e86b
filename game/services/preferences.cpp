// Preferences: read over the block (a short file fills only what it reaches), clamped,
// and handed to the sound engine; saved through a temporary file, one game at a time,
// merged with what another game saved meanwhile so that no best score is ever lost.
#include "services/preferences.h"

#include "game.h"
#include "services/userfiles.h"
#include "sound.h"
#include "util.h"

#include <algorithm>
#include <bit>
#include <cstdio>

static_assert(std::endian::native == std::endian::little, "preferences.raw is the block's own bytes");

namespace {

const char kPreferencesFile[] = "preferences.raw";

// One saved copy: its bytes over base, clamped. False when there is no such file.
bool ReadCopy(const char *path, const Preferences &base, Preferences *out, int64_t *modified) {
    *out = base;
    UserFile file = ReadUserFile(path, out, sizeof *out);
    if (!file.found) {
        *out = base;
        return false;
    }
    ClampPreferences(out);
    *modified = file.modified;
    return true;
}

}  // namespace

void ClampPreferences(Preferences *p) {
    p->difficulty = std::clamp<int16_t>(p->difficulty, 1, 3);
    p->musicVolume = std::clamp<int16_t>(p->musicVolume, 0, 100);
    p->soundVolume = std::clamp<int16_t>(p->soundVolume, 0, 100);
    p->way = std::clamp<int16_t>(p->way, 1, 3);
    // Only a damaged file holds a negative best; no play can reach one.
    for (auto &scene : p->bestScores)
        for (auto &way : scene)
            for (int32_t &best : way) best = std::max(best, 0);
}

void KeepHigherBestScores(Preferences *into, const Preferences &other) {
    for (int s = 0; s < 2; s++)
        for (int w = 0; w < 3; w++)
            for (int d = 0; d < 3; d++)
                into->bestScores[s][w][d] = std::max(into->bestScores[s][w][d], other.bestScores[s][w][d]);
}

void LoadPreferences() {
    Preferences &p = game.preferences;
    char path[kPathSize];
    snprintf(path, sizeof path, "%s", GetUserFilePath(kPreferencesFile));
    Preferences mine, old;
    int64_t mineTime = 0, oldTime = 0;
    bool haveMine = ReadCopy(path, p, &mine, &mineTime);
    const char *oldPath = GetOldUserFilePath(kPreferencesFile);
    // A tried level writes nothing, not even the move of an old copy.
    if (oldPath && !SavesNothing() && ReadCopy(oldPath, p, &old, &oldTime)) {
        // A copy kept beside the program: the newer file's settings, every higher best,
        // written here once and the old copy gone.
        bool oldIsNewer = !haveMine || oldTime > mineTime;
        Preferences merged = oldIsNewer ? old : mine;
        if (haveMine) KeepHigherBestScores(&merged, oldIsNewer ? mine : old);
        mine = merged;
        haveMine = true;
        if (SavePreferencesBlock(merged)) RemoveOldUserFile(oldPath);
    }
    if (haveMine) p = mine;
    // Also without a file: the options screen shows these volumes, so the masters match them.
    SoundClip::SetMasterVolumes(p.musicVolume, p.soundVolume);
}

bool SavePreferencesBlock(Preferences block) {
    char path[kPathSize];
    snprintf(path, sizeof path, "%s", GetUserFilePath(kPreferencesFile));
    SaveLock lock;
    // Another game may have saved a higher best since this one started; its settings are
    // older than ours, so only its bests are kept.
    Preferences saved;
    int64_t modified = 0;
    if (ReadCopy(path, block, &saved, &modified)) KeepHigherBestScores(&block, saved);
    return WriteFileAtomically(path, &block, sizeof block);
}

bool SavePreferences() { return SavePreferencesBlock(game.preferences); }
