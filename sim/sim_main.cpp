// talvane-sim: the real program on the headless back end. The launcher and every
// box are answered from the options, input comes from a script by frame number,
// and the run ends with one summary line, so the same script gives the same run.
#include "game.h"
#include "pilot/autopilot.h"
#include "platform/headless.h"
#include "player/ship.h"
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

struct Shot {
    int flip;
    std::string path;
    bool taken;
};

std::vector<Shot> shots;
bool autopilot = false;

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
            "  --render-threads N       rasteriser threads (0: the program's own; default: Mesa's)\n"
            "  --no-audio               no sound device: the game plays on a silent one\n"
            "  --no-display             no display\n"
            "  --program-folder DIR     run as if installed in DIR (the saves stay there too)\n"
            "  --player-saves           keep the saves per user, as the game does\n"
            "                           ($XDG_DATA_HOME/talvane/, default ~/.local/share/talvane/)\n"
            "  --autopilot[=tourist]    a player from the title to the end of scene; tourist\n"
            "                           mode tops power up with Shift+keypad plus; a --script\n"
            "                           plays beside it; one \"autopilot: ...\" line a level, a summary\n"
            "  --autopilot=player       levels played like a person at the keyboard: late,\n"
            "                           short-sighted, with a spread\n"
            "  --seed N                 the player pilot's dice (default 1)\n"
            "  --scene 1|2, --way 1|2|3, --difficulty 1|2|3   what the autopilot picks\n"
            "                           (default scene 1, way 1, difficulty 2)\n");
}

bool ParseCount(const char *text, long *out) {
    char *end = nullptr;
    long value = strtol(text, &end, 10);
    if (!*text || *end || value < 0) return false;
    *out = value;
    return true;
}

// The summary's level, score and power are the last a game showed.
void NoteGame() {
    const PlayerShip *ship = game.player;
    if (!ship) return;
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

void OnFlip(int flip, void *) {
    NoteGame();
    if (autopilot) AutopilotFlip(flip);
    for (Shot &shot : shots) {
        if (shot.flip != flip || shot.taken) continue;
        shot.taken = HeadlessSaveFramePng(shot.path.c_str());
        if (!shot.taken) fprintf(stderr, "sim: shot %d: %s\n", flip, HeadlessPlatform()->LastError());
    }
}

}  // namespace

int main(int argc, char **argv) {
    HeadlessReset();
    int renderThreads = -1;  // Mesa's own choice
    LauncherAnswer answer = LauncherAnswer::Play;
    int fullScreen = -1, gamepad = -1;
    long frames = 1000000;
    const char *script = nullptr;
    AutopilotSettings pilot;
    bool pilotChoice = false;  // --scene, --way or --difficulty seen
    bool playerSaves = false;  // the saves per user, as the game keeps them
    bool seedSeen = false;

    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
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
            long n = 0;
            if (!ParseCount(takeValue(), &n) || n > 64) {
                fprintf(stderr, "sim: --render-threads takes 0..64\n");
                return 2;
            }
            renderThreads = (int)n;
        } else if (arg == "--no-audio") {
            HeadlessSetAudioAvailable(false);
        } else if (arg == "--no-display") {
            HeadlessSetDisplayAvailable(false);
        } else if (arg == "--program-folder") {
            HeadlessSetProgramFolder(takeValue());
        } else if (arg == "--player-saves") {
            playerSaves = true;
        } else if (arg == "--autopilot" || arg == "--autopilot=tourist" || arg == "--autopilot=player") {
            autopilot = true;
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

    if (pilotChoice && !autopilot) {
        fprintf(stderr, "sim: --scene, --way and --difficulty go with --autopilot\n");
        return 2;
    }
    if (seedSeen && !pilot.player) {
        fprintf(stderr, "sim: --seed goes with --autopilot=player\n");
        return 2;
    }
    if (script && !HeadlessLoadScript(script)) {
        fprintf(stderr, "sim: %s\n", HeadlessPlatform()->LastError());
        return 2;
    }
    HeadlessSetRenderThreads(renderThreads);
    HeadlessSetLauncherAnswer(answer, fullScreen, gamepad);
    HeadlessSetCloseFrame((int)frames);
    HeadlessSetFlipHook(OnFlip, nullptr);
    HeadlessSetAudioFollowsClock(true);  // sounds end and music streams as time passes

    platform = HeadlessPlatform();
    if (playerSaves) SelectPlayerFolder(GetProgramFolder());
    if (autopilot) StartAutopilot(pilot);
    int code = TalvaneMain();
    if (autopilot) FinishAutopilot();

    for (const Shot &shot : shots)
        if (!shot.taken) fprintf(stderr, "sim: no shot for flip %d (%s)\n", shot.flip, shot.path.c_str());

    printf("sim: frames=%d exit=%d", HeadlessFlipCount(), code);
    for (const auto &fact : HeadlessFacts()) printf(" %s=%s", fact.first.c_str(), fact.second.c_str());
    printf(" audio_peak=%d\n", HeadlessAudioPeak());
    fflush(stdout);
    return code;
}
