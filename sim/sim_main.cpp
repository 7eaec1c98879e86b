// talvane-sim: the real program on the headless back end. The launcher and every
// box are answered from the options, input comes from a script by frame number,
// and the run ends with one summary line, so the same script gives the same run.
#include "game.h"
#include "pilot/autopilot.h"
#include "platform/headless.h"
#include "player/ship.h"
#include "replay.h"
#include "services/replays.h"
#include "services/soundbank.h"
#include "services/userfiles.h"
#include "shell/entry.h"
#include "util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <GL/gl.h>

namespace {

// One --shot request. OnFlip sets taken once the PNG is written, and the end of main names those
// still unset.
struct Shot {
    int flip;
    std::string path;
    bool taken;
};

// Filled while main reads the options and walked by OnFlip at each flip, so nothing may be added
// once the game is running.
std::vector<Shot> shots;
bool autopilot = false;
bool replaying = false;
// Latch for OnFlip: the close frame is set a single time. Without it each further flip would move
// the close frame one ahead again and the run would keep chasing it.
bool replayClosing = false;

// --replay-stats: what the last recorded game asked from outside, by kind.
void PrintReplayCounts() {
    const ReplayCounts &c = GetReplayCounts();
    // Adds up a half-open range, from included and to excluded, so one kind's end can be the next
    // kind's start without counting a bit twice.
    auto sum = [&](const uint64_t *v, int from, int to) {
        uint64_t n = 0;
        for (int i = from; i < to; i++) n += v[i];
        return (unsigned long long)n;
    };
    printf("replay: frames=%llu bytes=%llu", (unsigned long long)c.frames, (unsigned long long)c.bytes);
    struct Span {
        const char *name;
        int from, to;
    };
    // The kinds lie side by side in the bit arrays, each ending where the next begins. A kind put
    // in between needs its own row here and a new end for the row before it.
    const Span spans[] = {{"keys", kReplayKeyBits, kReplayPadBits},
                          {"pads", kReplayPadBits, kReplayOutsideBits},
                          {"sounds", kReplayOutsideBits, kReplayQuitBit},
                          {"close", kReplayQuitBit, kReplayBitCount}};
    for (const Span &s : spans)
        printf(" %s=%llu/%llu", s.name, sum(c.bitQuestions, s.from, s.to), sum(c.bitChanges, s.from, s.to));
    printf(" mouse=%llu/%llu seeds=%llu/%llu\n", (unsigned long long)c.mouseQuestions,
           (unsigned long long)c.mouseChanges, (unsigned long long)c.valueQuestions,
           (unsigned long long)c.valueChanges);
    // The clips the game asked about, one by one: these answers follow the device's clock.
    printf("replay: sound questions/changes by clip:");
    // Clip id has its bit at kReplayOutsideBits + id, in the same order as the bank. Clips the
    // game did not ask about are left out of the line.
    for (int id = 0; id < kSoundBankSize; id++) {
        int a = kReplayOutsideBits + id;
        if (c.bitQuestions[a])
            printf(" %d=%llu/%llu", id, (unsigned long long)c.bitQuestions[a], (unsigned long long)c.bitChanges[a]);
    }
    printf("\n");
}

// --audio-out: the headless mix as 16-bit stereo WAV, with a cue at every level start
// (its number as the cue's id) and at every return to the menus (id 0), so that a
// meter can take the levels apart.
struct AudioOut {
    // Null means no sound is being written; NoteAudioCue tests it before noting anything.
    FILE *file = nullptr;
    // Stereo frames handed to the file so far. It serves both as the position of the next cue and,
    // at the end, as the length of the data chunk.
    uint32_t frames = 0;
    std::vector<std::pair<uint32_t, uint32_t>> cues;  // id, frame
    // No level has the number -1, so the first flip leaves a cue even in the menus, where the
    // level counts as 0.
    int level = -1;                                   // what the last cue marked
};
AudioOut audioOut;

// Writes the low byte first by shifting, so the header fields come out little-endian on any
// machine: 0x00020001 becomes the bytes 01 00 02 00.
void Put32(FILE *f, uint32_t v) {
    uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    fwrite(b, 1, 4, f);
}

// Written twice: with zeros when the file is opened, and over the same place with the real counts
// when it is closed. Its length must stay at 44 bytes whatever the arguments, or the second pass
// would run into the samples.
void WriteWavHeader(FILE *f, uint32_t frames, uint32_t cueBytes) {
    // A frame is two 16-bit samples, four bytes, so 1000 frames make 4000 bytes of data.
    uint32_t data = frames * 4;
    fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes. The 36 is "WAVE" (4), the whole format chunk
    // (24) and the data chunk's head (8). With 1000 frames and one cue the field holds 36 + 4000 +
    // 36 = 4072.
    Put32(f, 36 + data + cueBytes);
    fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    // Two 16-bit fields go out as one 32-bit value, the first in the low half. The shift binds
    // tighter than the or, so this is 1 | (2 << 16).
    Put32(f, 1 | 2 << 16);  // PCM, two channels
    Put32(f, kHeadlessAudioRate);
    Put32(f, kHeadlessAudioRate * 4);
    Put32(f, 4 | 16 << 16);  // block alignment, bits
    fwrite("data", 1, 4, f);
    Put32(f, data);
}

// Appends each block of the mix straight after what is already in the file. A failed write is not
// reported here; it stays in the stream's error flag, which CloseAudioOut reads.
void TapAudio(const int16_t *stereo, int frames, void *) {
    // Little-endian machines only, as the game's own files are.
    fwrite(stereo, sizeof(int16_t) * 2, (size_t)frames, audioOut.file);
    audioOut.frames += (uint32_t)frames;
}

bool OpenAudioOut(const char *path) {
    audioOut.file = fopen(path, "wb");
    if (!audioOut.file) return false;
    // The empty header holds the place of the final one. It has to be written before the tap is
    // set, so that the first samples land behind it.
    WriteWavHeader(audioOut.file, 0, 0);
    HeadlessSetAudioTap(TapAudio, nullptr);
    return true;
}

// Runs at every flip but adds a cue only when the number changes: menus, level 1, level 2, menus
// gives the ids 0, 1, 2, 0. A level begun again under the same number adds none.
void NoteAudioCue() {
    int level = game.player ? game.levelCounter : 0;
    if (!audioOut.file || level == audioOut.level) return;
    audioOut.level = level;
    audioOut.cues.push_back({(uint32_t)level, audioOut.frames});
}

// Call it only after OpenAudioOut succeeded, since the file is used without a test. The tap goes
// first, so that no samples can follow the cue chunk.
bool CloseAudioOut() {
    FILE *f = audioOut.file;
    HeadlessSetAudioTap(nullptr, nullptr);
    // The chunk's head takes 12 bytes (name, size, count) and each cue 24, six fields of four.
    // Without cues the chunk is left out altogether.
    uint32_t cueBytes = audioOut.cues.empty() ? 0 : 12 + 24 * (uint32_t)audioOut.cues.size();
    if (cueBytes) {
        fwrite("cue ", 1, 4, f);
        // A chunk's size field does not count its name and itself: two cues make 60 bytes in the
        // file and 52 here.
        Put32(f, cueBytes - 8);
        Put32(f, (uint32_t)audioOut.cues.size());
        for (const auto &cue : audioOut.cues) {
            Put32(f, cue.first);
            // The position is given here and again as the last field, the offset inside the data
            // chunk. Both count stereo frames, not bytes; the two zeros between them are the chunk
            // and block starts, unused for plain PCM.
            Put32(f, cue.second);
            fwrite("data", 1, 4, f);
            Put32(f, 0);
            Put32(f, 0);
            Put32(f, cue.second);
        }
    }
    bool ok = fseek(f, 0, SEEK_SET) == 0;
    if (ok) WriteWavHeader(f, audioOut.frames, cueBytes);
    // The error flag is sticky and the seek does not clear it, so this also catches a sample block
    // that failed long before, on a full disk for instance.
    ok = !ferror(f) && ok;
    // fclose stands first so that the file is closed even when ok is already false. It also
    // flushes, so its own failure counts as well.
    return fclose(f) == 0 && ok;
}

// Goes to stderr for --help too, which keeps stdout for the trace and the result lines.
void Usage() {
    fprintf(stderr,
            "usage: talvane-sim [options]\n"
            "  --launcher play|quit     the launcher's answer (default play)\n"
            "  --fullscreen, --gamepad  tick the launcher's boxes on play\n"
            "  --windowed, --no-gamepad clear them\n"
            "  --help-presses N         press \"Help\" N times first\n"
            "  --script FILE            input by frame: \"120 key down SPACE\"\n"
            "  --frames N               ask the window to close at frame N (a frame: each flip,\n"
            "                           and each 14 ms a wait spends without one)\n"
            "  --shot N:FILE.png        save the frame shown by flip N (repeatable)\n"
            "  --trace                  one line per event on stdout\n"
            "  --renderer S, --vendor S, --extensions S   what the GL driver reports\n"
            "  --desktop WxH            the desktop size full screen uses\n"
            "  --render-threads N       kept for old command lines: the simulator always draws on its own\n"
            "                           thread (LP_NUM_THREADS, when set, wins)\n"
            "  --no-audio               no sound device: the game plays on a silent one\n"
            "  --no-display             no display\n"
            "  --program-folder DIR     run as if installed in DIR (the saves stay there too)\n"
            "  --audio-out FILE.wav     write the mixed sound as heard, with a cue at each level\n"
            "  --player-saves           keep the saves per user, as the game does\n"
            "                           ($XDG_DATA_HOME/talvane/, default ~/.local/share/talvane/)\n"
            "  --autopilot[=tourist]    a player from the title to the end of scene; tourist\n"
            "                           mode tops power up with Shift+keypad plus; a --script\n"
            "                           plays beside it; one \"autopilot: ...\" line a level, a summary\n"
            "  --autopilot=player       levels played like a person at the keyboard: late,\n"
            "                           short-sighted, with a spread\n"
            "  --seed N                 the player pilot's dice (default 1)\n"
            "  --scene 1|2, --way 1|2|3, --difficulty 1|2|3   what the autopilot picks\n"
            "                           (default scene 1, way 1, difficulty 2)\n"
            "  --try-level FILE.lev     play this compiled level alone, straight from the start,\n"
            "                           with --scene, --way, --difficulty; saves nothing\n"
            "  --replay FILE            play a recorded game (no launcher), then the title and\n"
            "                           the end; writes no file; a --script key or click ends it\n"
            "  --replay-out FILE        record the run's game into FILE (default: a new file in\n"
            "                           replays/ beside the saves, the last 20 kept)\n"
            "  --replay-stats           print what the last recorded game asked from outside\n"
            "                           (questions/changes by kind, bytes)\n");
}

// The whole text must be a number of zero or more: "", "12x" and "-1" are refused and leave *out
// as it was. A number too large for long comes back from strtol as its greatest value and passes,
// so upper limits are up to the caller.
bool ParseCount(const char *text, long *out) {
    char *end = nullptr;
    long value = strtol(text, &end, 10);
    if (!*text || *end || value < 0) return false;
    *out = value;
    return true;
}

// The summary's level, score and power are the last a game showed; the attract demo is no game.
void NoteGame() {
    const PlayerShip *ship = game.player;
    // Leaving early keeps the facts already set. That is how the summary can still show the last
    // game after its ship has been deleted.
    if (!ship || game.demo) return;
    char text[32];
    snprintf(text, sizeof text, "%d", game.levelCounter);
    HeadlessSetFact("level", text);
    snprintf(text, sizeof text, "%d", ship->score);
    HeadlessSetFact("score", text);
    snprintf(text, sizeof text, "%g", ship->power);
    HeadlessSetFact("power", text);
    snprintf(text, sizeof text, "%d", game.killCount);
    HeadlessSetFact("kills", text);
}

// Called from inside TalvaneMain at each flip; everything the simulator does while the game runs
// hangs on it. The facts and the cue are noted before the autopilot gets its turn.
void OnFlip(int flip, void *) {
    NoteGame();
    NoteAudioCue();
    if (autopilot) AutopilotFlip(flip);
    // A replay shown, the title it goes back to is seen once, then the run ends.
    if (replaying && ReplayShown() && !replayClosing) {
        replayClosing = true;
        HeadlessSetCloseFrame(HeadlessCurrentFrame() + 1);
    }
    HeadlessClearLog();  // nothing here reads it again, and a long run must not keep every line
    // Goes through the whole list, since several shots may ask for the same flip under different
    // names.
    for (Shot &shot : shots) {
        if (shot.flip != flip || shot.taken) continue;
        // A failed save leaves taken false, so the shot is reported here with its reason and once
        // more in main's closing list.
        shot.taken = HeadlessSaveFramePng(shot.path.c_str());
        if (!shot.taken) fprintf(stderr, "sim: shot %d: %s\n", flip, HeadlessPlatform()->LastError());
    }
}

}  // namespace

// Reads all options first, then checks how they combine, then sets up the headless platform and
// runs the game. Wrong options or an input that cannot be used end with 2; otherwise the exit code
// is the game's own.
int main(int argc, char **argv) {
    // Has to come before the options, because many of them write into the headless platform as
    // soon as they are read.
    HeadlessReset();
    LauncherAnswer answer = LauncherAnswer::Play;
    // -1 stands for "not mentioned on the command line", apart from 0 (cleared) and 1 (ticked).
    // The last of two opposite options wins.
    int fullScreen = -1, gamepad = -1;
    long frames = 1000000;
    const char *script = nullptr;
    // Also carries --scene, --way and --difficulty to --try-level, with no autopilot running.
    AutopilotSettings pilot;
    bool pilotChoice = false;  // --scene, --way or --difficulty seen
    bool playerSaves = false;  // the saves per user, as the game keeps them
    bool seedSeen = false;
    const char *audioPath = nullptr;
    const char *tryLevel = nullptr;
    bool replayStats = false;

    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Takes the next argument whatever it looks like, even one starting with "--", and steps i
        // past it so the loop does not read it as an option. With nothing left it ends the program
        // with 2.
        auto takeValue = [&]() {
            if (!value) {
                fprintf(stderr, "sim: %s needs a value\n", arg.c_str());
                exit(2);
            }
            i++;
            return value;
        };
        if (arg == "--launcher") {
            std::string v = takeValue();
            if (v == "play")
                answer = LauncherAnswer::Play;
            else if (v == "quit")
                answer = LauncherAnswer::Quit;
            else {
                fprintf(stderr, "sim: --launcher takes play or quit\n");
                return 2;
            }
        } else if (arg == "--fullscreen") {
            fullScreen = 1;
        } else if (arg == "--windowed") {
            fullScreen = 0;
        } else if (arg == "--gamepad") {
            gamepad = 1;
        } else if (arg == "--no-gamepad") {
            gamepad = 0;
        } else if (arg == "--help-presses") {
            long n = 0;
            if (!ParseCount(takeValue(), &n)) {
                fprintf(stderr, "sim: --help-presses takes a count\n");
                return 2;
            }
            HeadlessSetLauncherHelpPresses((int)n);
        } else if (arg == "--script") {
            script = takeValue();
        } else if (arg == "--frames") {
            if (!ParseCount(takeValue(), &frames) || frames > 1000000000) {
                fprintf(stderr, "sim: --frames takes a frame count\n");
                return 2;
            }
        } else if (arg == "--shot") {
            std::string v = takeValue();
            size_t colon = v.find(':');
            long flip = 0;
            // Splits at the first colon, so the file name may hold more of them: "120:a:b.png"
            // means flip 120 and "a:b.png". The ceiling lets the number fit the int it is stored
            // in.
            if (colon == std::string::npos || colon + 1 == v.size() || !ParseCount(v.substr(0, colon).c_str(), &flip) ||
                flip < 1 || flip > 1000000000) {
                fprintf(stderr, "sim: --shot takes FLIP:FILE.png\n");
                return 2;
            }
            shots.push_back({(int)flip, v.substr(colon + 1), false});
        } else if (arg == "--trace") {
            HeadlessSetTrace(true);
        } else if (arg == "--renderer") {
            HeadlessSetGLString(GL_RENDERER, takeValue());
        } else if (arg == "--vendor") {
            HeadlessSetGLString(GL_VENDOR, takeValue());
        } else if (arg == "--extensions") {
            HeadlessSetGLString(GL_EXTENSIONS, takeValue());
        } else if (arg == "--desktop") {
            int w = 0, h = 0;
            if (sscanf(takeValue(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
                fprintf(stderr, "sim: --desktop takes WxH\n");
                return 2;
            }
            HeadlessSetDesktopSize(w, h);
        } else if (arg == "--render-threads") {
            // The count is still checked, so old command lines run and bad ones are refused, but
            // it is not passed on.
            long n = 0;
            if (!ParseCount(takeValue(), &n) || n > 64) {
                fprintf(stderr, "sim: --render-threads takes 0..64\n");
                return 2;
            }
        } else if (arg == "--no-audio") {
            HeadlessSetAudioAvailable(false);
        } else if (arg == "--audio-out") {
            audioPath = takeValue();
        } else if (arg == "--no-display") {
            HeadlessSetDisplayAvailable(false);
        } else if (arg == "--program-folder") {
            HeadlessSetProgramFolder(takeValue());
        } else if (arg == "--try-level") {
            tryLevel = takeValue();
        } else if (arg == "--replay") {
            SetReplayToPlay(takeValue());
            replaying = true;
        } else if (arg == "--replay-out") {
            SetReplayOutput(takeValue());
        } else if (arg == "--replay-stats") {
            replayStats = true;
        } else if (arg == "--player-saves") {
            playerSaves = true;
        } else if (arg == "--autopilot" || arg == "--autopilot=tourist" || arg == "--autopilot=player") {
            autopilot = true;
            // Both flags are set afresh each time, so a later --autopilot option replaces the
            // earlier mode and at most one flag is true.
            pilot.tourist = arg == "--autopilot=tourist";
            pilot.player = arg == "--autopilot=player";
        } else if (arg == "--seed") {
            long n = 0;
            if (!ParseCount(takeValue(), &n) || n > 4294967295L) {
                fprintf(stderr, "sim: --seed takes 0..4294967295\n");
                return 2;
            }
            pilot.seed = (unsigned)n;
            seedSeen = true;
        } else if (arg == "--scene" || arg == "--way" || arg == "--difficulty") {
            long n = 0;
            // Scenes go up to 2, ways and difficulties up to 3. The same limit appears in the
            // error message, and the accepted number goes to the field that matches the option.
            long most = arg == "--scene" ? 2 : 3;
            if (!ParseCount(takeValue(), &n) || n < 1 || n > most) {
                fprintf(stderr, "sim: %s takes 1..%ld\n", arg.c_str(), most);
                return 2;
            }
            (arg == "--scene" ? pilot.scene : arg == "--way" ? pilot.way : pilot.difficulty) = (int)n;
            pilotChoice = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            fprintf(stderr, "sim: unknown option %s\n", arg.c_str());
            Usage();
            return 2;
        }
    }

    // These checks wait for the end of the loop so that the options may come in any order.
    if (pilotChoice && !autopilot && !tryLevel) {
        fprintf(stderr, "sim: --scene, --way and --difficulty go with --autopilot or --try-level\n");
        return 2;
    }
    if (replaying && (autopilot || tryLevel)) {
        fprintf(stderr, "sim: --replay plays alone: not with --autopilot or --try-level\n");
        return 2;
    }
    if (seedSeen && !pilot.player) {
        fprintf(stderr, "sim: --seed goes with --autopilot=player\n");
        return 2;
    }
    char tryError[8192];
    // Needs the final scene, way and difficulty, so it cannot be done while the options are still
    // being read. On failure the reason is in tryError.
    if (tryLevel && !SetTryLevel(tryLevel, pilot.scene, pilot.way, pilot.difficulty, tryError, (int)sizeof tryError)) {
        fprintf(stderr, "sim: %s\n", tryError);
        return 2;
    }
    if (script && !HeadlessLoadScript(script)) {
        fprintf(stderr, "sim: %s\n", HeadlessPlatform()->LastError());
        return 2;
    }
    // Opening empties an existing file, so it waits until the options, the level and the script
    // have been accepted.
    if (audioPath && !OpenAudioOut(audioPath)) {
        fprintf(stderr, "sim: --audio-out: cannot write %s\n", audioPath);
        return 2;
    }
    HeadlessSetLauncherAnswer(answer, fullScreen, gamepad);
    HeadlessSetCloseFrame((int)frames);
    // The hook must be in place before TalvaneMain, or the first flips would pass without facts,
    // cues, shots or autopilot.
    HeadlessSetFlipHook(OnFlip, nullptr);
    HeadlessSetAudioFollowsClock(true);  // sounds end and music streams as time passes

    platform = HeadlessPlatform();
    // The same step, in the same order after setting platform, as the game's own main. Without
    // --player-saves no player folder is chosen here.
    if (playerSaves) SelectPlayerFolder(GetProgramFolder());
    if (autopilot) StartAutopilot(pilot);
    int code = TalvaneMain();
    if (autopilot) FinishAutopilot();
    StopAutopilot();

    // Only now is the number of frames final. A WAV that could not be completed gets a warning and
    // leaves the exit code alone.
    if (audioPath && !CloseAudioOut()) fprintf(stderr, "sim: --audio-out: %s is incomplete\n", audioPath);
    // Names both the shots whose flip was not reached and those whose save failed; neither changes
    // the exit code.
    for (const Shot &shot : shots)
        if (!shot.taken) fprintf(stderr, "sim: no shot for flip %d (%s)\n", shot.flip, shot.path.c_str());

    if (replayStats) PrintReplayCounts();
    printf("sim: frames=%d exit=%d", HeadlessFlipCount(), code);
    for (const auto &fact : HeadlessFacts()) printf(" %s=%s", fact.first.c_str(), fact.second.c_str());
    printf(" audio_peak=%d\n", HeadlessAudioPeak());
    fflush(stdout);
    return code;
}
