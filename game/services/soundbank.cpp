// The sound bank: the 41 clips in load order, and the streamed music, switched by
// file name. A music clip is only ever deleted through DeleteMusic, which also forgets
// the name, so a later request for the same file starts it again.
#include "services/soundbank.h"

#include "game.h"
#include "replay.h"
#include "sound.h"
#include "util.h"

#include <cstdio>
#include <cstring>

const SoundBankEntry kSoundBank[kSoundBankSize] = {
    {"data\\audio\\insectexplo.wav", false, 70},
    {"data\\audio\\simplealienhit.ogg", false, 70},
    {"data\\audio\\explowolf.wav", false, 70},
    {"data\\audio\\snakedead.ogg", false, 70},
    {"data\\audio\\wavestart.ogg", false, 70},
    {"data\\audio\\shot.wav", false, 50},
    {"data\\audio\\fireballhit.wav", false, 40},
    {"data\\audio\\explowe.ogg", false, 75},
    {"data\\audio\\elephantevil.ogg", false, 100},
    {"data\\audio\\mante.wav", false, 75},
    {"data\\audio\\mante.wav", false, 80},
    {"data\\audio\\killship.ogg", false, 50},
    {"data\\audio\\firewolf.ogg", false, 75},
    {"data\\audio\\eyegloup.wav", false, 85},
    {"data\\audio\\firesnake.wav", false, 50},
    {"data\\audio\\laser.wav", false, 70},
    {"data\\audio\\laserguntiny2.ogg", false, 60},
    {"data\\audio\\missile.ogg", false, 70},
    {"data\\audio\\tir2.ogg", false, 45},
    {"data\\audio\\weirdxplo.ogg", false, 95},
    {"data\\audio\\oeuf.wav", false, 65},
    {"data\\audio\\alert.ogg", false, 80},
    {"data\\audio\\worm.ogg", false, 80},
    {"data\\audio\\flyshot.ogg", false, 60},
    {"data\\audio\\birth.ogg", false, 70},
    {"data\\audio\\teleport.ogg", false, 80},
    {"data\\audio\\gotbonus.wav", false, 50},
    {"data\\audio\\teleportback.ogg", false, 80},
    {"data\\audio\\elephant.ogg", false, 100},
    {"data\\audio\\laserelph.ogg", false, 90},
    {"data\\audio\\gameover.ogg", false, 100},
    {"data\\audio\\electric.wav", true, 0},
    {"data\\audio\\pump.ogg", true, 0},
    {"data\\audio\\beaming.wav", true, 0},
    {"data\\audio\\tchoo.wav", true, 0},
    {"data\\audio\\fireball.wav", false, 40},
    {"data\\audio\\fireball.wav", false, 40},
    {"data\\audio\\fireball.wav", false, 40},
    {"data\\audio\\octopus.wav", true, 0},
    {"data\\audio\\razorlaser.ogg", true, 0},
    {"data\\audio\\razor2.ogg", false, 80},
};

void LoadSoundBank() {
    for (int i = 0; i < kSoundBankSize; i++) {
        const SoundBankEntry &e = kSoundBank[i];
        SoundClip *clip = new SoundClip;
        clip->Load(GetDataPath(e.path), e.loop ? 0 : 100, e.loop, 1);
        clip->SetVolume(e.volume);
        if (e.loop) clip->Play();
        game.sounds[i] = clip;
    }
}

void FreeSoundBank() {
    DeleteMusic();
    for (SoundClip *&clip : game.sounds) {
        delete clip;
        clip = nullptr;
    }
}

static SoundClip *Clip(SoundId id) { return id >= 0 && id < kSoundBankSize ? game.sounds[id] : nullptr; }

void PlaySound(SoundId id) {
    if (SoundClip *clip = Clip(id)) clip->Play();
}

void PlayUnlessPlaying(SoundId id) {
    if (!IsSoundPlaying(id)) PlaySound(id);
}

void StopSound(SoundId id) {
    if (SoundClip *clip = Clip(id)) clip->Stop();
}

// The device's clock decides this, not the game's frames: a replay keeps each answer.
bool IsSoundPlaying(SoundId id) {
    SoundClip *clip = Clip(id);
    return ReplayBit(kReplayOutsideBits + id, clip && clip->IsPlaying());
}

void SetSoundVolume(SoundId id, int32_t percent) {
    if (SoundClip *clip = Clip(id)) clip->SetVolume(percent);
}

void PlayMusic(const char *path) {
    if (!path) return;
    // Callers may pass a data path ("data\audio\intro.ogg") or one GetDataPath already made.
    // Both buffers hold any path GetDataPath makes: one cut short would never open.
    static_assert(sizeof game.musicName == kPathSize);
    char full[kPathSize];
    snprintf(full, sizeof full, "%s", path[0] == '/' ? path : GetDataPath(path));
    if (strcmp(full, game.musicName) == 0) return;
    DeleteMusic();
    memcpy(game.musicName, full, sizeof full);
    game.music = new SoundClip;
    if (game.music->OpenStream(full)) {
        game.music->SetVolume(100);
        game.music->PlayStream(true);
    }
}

void DeleteMusic() {
    delete game.music;
    game.music = nullptr;
    game.musicName[0] = 0;
}

void SetMusicVolume(int32_t percent) {
    if (game.music) game.music->SetVolume(percent);
}
