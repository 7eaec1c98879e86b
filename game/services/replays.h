// Replays of whole games: the file (a header saying what was played and with what,
// then the engine's stream of answers, replay.h), where the game keeps them (the
// last 20, in replays/ beside the player's saves), and the checks a file must pass
// before it is played. The level loop records; the entry point plays one back.
#pragma once

#include "services/preferences.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kReplaySeedChannel = 0;  // the level start's seed, taken from the clock
constexpr int kReplaysKept = 20;
constexpr uint16_t kReplayFormatVersion = 1;

// What a replay's header holds.
struct ReplayHeader {
    uint16_t format = kReplayFormatVersion;
    char gameVersion[16] = {};
    uint64_t contentHash = 0;
    int64_t startTime = 0;  // seconds since 1970
    uint8_t scene = 1, way = 1, difficulty = 2;
    uint8_t windowed = 1, useGamepad = 0;  // the launcher's choices
    Preferences preferences;
    std::vector<uint32_t> carried;  // the game record's numbers that outlive a game
    size_t length = 0;              // the header's bytes in the file, as read
};

std::vector<uint8_t> EncodeReplayHeader(const ReplayHeader &header);
// Reads a header from the start of a file; false with a message saying why it is
// refused. *headerSize: where the stream begins.
bool DecodeReplayHeader(const uint8_t *data, size_t size, ReplayHeader *out, size_t *headerSize, char *message,
                        int messageSize);

uint64_t ContentPackHash();  // the level, sprite and kamikaze files of the data folder

// Recording, from the level loop. A game records unless it is a tried level, the
// game is told not to (game.noReplay) or it is itself a playback.
void StartReplayRecording(int32_t way);
void FinishReplayRecording(int32_t score);
void SetReplayOutput(const char *path);  // every game to this one file (the simulator's --replay-out)
const char *ReplayFolder();              // ends in '/'; "" when the saves have no folder

// Playback. A file to play at start-up instead of the launcher: talvane --replay FILE.
void SetReplayToPlay(const char *path);
const char *ReplayToPlay();  // "" when none
// The whole file read and its header checked; false with a message saying why it is
// refused (not a replay, another format version, a damaged header, another content pack).
// *warning: what is worth saying of a file that plays all the same ("" when nothing).
bool LoadReplayFile(const char *path, ReplayHeader *header, std::vector<uint8_t> *stream, char *message,
                    int messageSize, char *warning, int warningSize);
void RestoreCarriedState(const ReplayHeader &header);  // the game record as the recorded game began
void NoteReplayShown();                                // the replay asked for is over (played, stopped or refused)
bool ReplayShown();
