// The sound bank: every clip the game plays, loaded once at start-up in this order,
// and the one streamed music clip. Game code names a clip after its file.
#pragma once

#include <cstdint>

class SoundClip;

enum SoundId {
    SoundInsectExplo,     // insectexplo.wav
    SoundSimpleAlienHit,  // simplealienhit.ogg
    SoundExploWolf,       // explowolf.wav
    SoundSnakeDead,       // snakedead.ogg
    SoundWaveStart,       // wavestart.ogg
    SoundShot,            // shot.wav
    SoundFireballHit,     // fireballhit.wav
    SoundExploWe,         // explowe.ogg
    SoundElephantEvil,    // elephantevil.ogg
    SoundMante1,          // mante.wav, first clip (ship hit)
    SoundMante2,          // mante.wav, second clip (kills)
    SoundKillShip,        // killship.ogg
    SoundFireWolf,        // firewolf.ogg
    SoundEyeGloup,        // eyegloup.wav
    SoundFireSnake,       // firesnake.wav
    SoundLaser,           // laser.wav
    SoundLaserGunTiny2,   // laserguntiny2.ogg
    SoundMissile,         // missile.ogg
    SoundTir2,            // tir2.ogg
    SoundWeirdXplo,       // weirdxplo.ogg
    SoundOeuf,            // oeuf.wav
    SoundAlert,           // alert.ogg
    SoundWorm,            // worm.ogg
    SoundFlyShot,         // flyshot.ogg
    SoundBirth,           // birth.ogg
    SoundTeleport,        // teleport.ogg
    SoundGotBonus,        // gotbonus.wav (the front end's select sound)
    SoundTeleportBack,    // teleportback.ogg
    SoundElephant,        // elephant.ogg
    SoundLaserElph,       // laserelph.ogg
    SoundGameOver,        // gameover.ogg
    SoundElectric,        // electric.wav, loop
    SoundPump,            // pump.ogg, loop
    SoundBeaming,         // beaming.wav, loop
    SoundTchoo,           // tchoo.wav, loop
    SoundFireball1,       // fireball.wav, three separate clips
    SoundFireball2,
    SoundFireball3,
    SoundOctopus,     // octopus.wav, loop
    SoundRazorLaser,  // razorlaser.ogg, loop
    SoundRazor2,      // razor2.ogg (the title jingle)
    kSoundBankSize
};
static_assert(kSoundBankSize == 41);

struct SoundBankEntry {
    const char *path;  // data path, as GetDataPath takes it
    bool loop;         // loops are started at once at volume 0
    int32_t volume;
};
extern const SoundBankEntry kSoundBank[kSoundBankSize];

void LoadSoundBank();  // a missing or broken file leaves its clip silent
void FreeSoundBank();  // every clip and the music

// Safe whatever the bank holds: a clip that is none does nothing.
void PlaySound(SoundId id);
void StopSound(SoundId id);
bool IsSoundPlaying(SoundId id);
void PlayUnlessPlaying(SoundId id);  // a loop or a long clip is not started over
void SetSoundVolume(SoundId id, int32_t percent);

void PlayMusic(const char *path);  // looping at volume 100, unless it is the file requested last
void DeleteMusic();                // stops it and forgets the name, so the same file can start again
void SetMusicVolume(int32_t percent);
