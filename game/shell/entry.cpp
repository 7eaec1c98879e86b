// The program's spine: the start-up steps in their fixed order, the driver
// check, and a teardown that runs on every way out once the window exists.
#include "shell/entry.h"

#include "draw.h"
#include "font.h"
#include "game.h"
#include "glyph_tables.h"
#include "graphic.h"
#include "input.h"
#include "levels/kamikaze.h"
#include "levels/levelstore.h"
#include "levels/records.h"
#include "platform/platform.h"
#include "replay.h"
#include "services/preferences.h"
#include "services/replays.h"
#include "services/soundbank.h"
#include "services/trace.h"
#include "services/userfiles.h"
#include "shell/frontend.h"
#include "shell/launcher.h"
#include "shell/levelloop.h"
#include "util.h"
#include "window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

const char *const kDriverPage = "https://talvane.invalid/download.php?name=nodriver";

struct ClickArea {
    int x1, y1, x2, y2;  // inclusive
};
const ClickArea kContinueArea = {334, 362, 459, 479};
const ClickArea kDriverArea = {504, 362, 638, 479};

// Opening is left to the desktop; when there is nothing to open with, the
// player hears of it and gets the address to open by hand.
void OpenOrSay(const char *target, const char *what) {
    if (OpenDocument(target, true)) return;
    char text[kPathSize + 256];
    snprintf(text, sizeof text, "%s could not be opened (%s). Open it in your browser:\n%s", what,
             platform->LastError(), target);
    ShowErrorBox("Talvane", text);
}

bool Inside(const ClickArea &a, int x, int y) { return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2; }

void DrawDriverPage(Picture *page) {
    Picture::ResetView();
    page->Blit(0, 0, 640, 480, 0, 0, false, false);
    FlipScreen(false, true);
}

struct TryChoice {
    int scene = 1, way = 1, difficulty = 2;
};
TryChoice tryChoice;

// The tried level in the window, then the end of scene or the game over as in any
// game, and the program ends: there is no campaign to go back to.
void RunTryLevel() {
    game.preferences.scene = tryChoice.scene;
    game.preferences.way = tryChoice.way;
    game.preferences.difficulty = tryChoice.difficulty;
    if (!game.levelFont) game.levelFont = new BitmapFont(GetDataPath(kTrebuchetPicture), kTrebuchetGlyphs);
    game.sceneComplete = 0;
    game.levelCounter = 1;
    ClearSpareLayer();
    LoadKamikazePaths();
    RunLevelLoop(tryChoice.way);
}

const char *EndWords(ReplayEnd end) {
    switch (end) {
    case ReplayEnd::Finished:
        return "finished";
    case ReplayEnd::Cut:
        return "cut";
    case ReplayEnd::Damaged:
        return "damaged";
    case ReplayEnd::OutOfStep:
        return "outofstep";
    case ReplayEnd::Interrupted:
        return "interrupted";
    default:
        return "none";
    }
}

// The replay asked for on the command line, in the open window, as its game was
// played: the same settings, the same answers from outside, no saves. The player's
// own preferences and pad choice come back after it.
void RunReplay() {
    const char *path = ReplayToPlay();
    ReplayHeader header;
    std::vector<uint8_t> stream;
    char why[512], warning[256], text[kPathSize + 1024];
    if (!LoadReplayFile(path, &header, &stream, why, sizeof why, warning, sizeof warning)) {
        snprintf(text, sizeof text, "The replay %s cannot be played: %s.", path, why);
        ShowErrorBox("Talvane", text);
        TraceGame("replay refused");
        NoteReplayShown();
        return;
    }
    if (warning[0]) fprintf(stderr, "talvane: the replay %s was %s\n", path, warning);

    Preferences own = game.preferences;
    uint8_t ownPad = game.useGamepad;
    game.preferences = header.preferences;
    game.preferences.musicVolume = own.musicVolume;  // the viewer's ears, not the player's
    game.preferences.soundVolume = own.soundVolume;
    game.useGamepad = header.useGamepad;
    if (!game.levelFont) game.levelFont = new BitmapFont(GetDataPath(kTrebuchetPicture), kTrebuchetGlyphs);
    game.sceneComplete = 0;
    game.levelCounter = 1;
    ClearSpareLayer();
    LoadKamikazePaths();
    RestoreCarriedState(header);

    BeginReplayPlayback(stream.data(), stream.size());
    RunLevelLoop(header.way);
    EndReplayPlayback();

    ReplayEnd end = GetReplayEnd();
    int frames = ReplayFramesPlayed();
    TraceGame("replay end %s frames=%d", EndWords(end), frames);
    if (end == ReplayEnd::Finished)
        printf("talvane: replay %s played to its end: score %lld\n", path, (long long)ReplayResult());
    else if (end == ReplayEnd::Cut)
        snprintf(text, sizeof text,
                 "The replay %s stops after frame %d (the game was killed, or the file cut); it played to there.", path,
                 frames);
    else if (end == ReplayEnd::Damaged)
        snprintf(text, sizeof text, "The replay %s is damaged at byte %zu (after frame %d); it played to there.", path,
                 header.length + ReplayDamageOffset(), frames);
    else if (end == ReplayEnd::OutOfStep)
        snprintf(text, sizeof text, "The replay %s went out of step with the game at frame %d (%s); it stopped there.",
                 path, frames, warning[0] ? warning : "the game asked what its recording did not");
    if (end == ReplayEnd::Cut || end == ReplayEnd::Damaged || end == ReplayEnd::OutOfStep)
        ShowErrorBox("Talvane", text);
    fflush(stdout);

    game.preferences = own;
    game.useGamepad = ownPad;
    NoteReplayShown();
}

}  // namespace

bool TakeReplay(int argc, char **argv, int *status) {
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--replay") != 0) continue;
        if (i + 1 >= argc || !*argv[i + 1]) {
            fprintf(stderr, "talvane: --replay needs a file\n");
            *status = 2;
            return true;
        }
        SetReplayToPlay(argv[i + 1]);
        *status = 0;
        return true;
    }
    return false;
}

bool SetTryLevel(const char *path, int scene, int way, int difficulty, char *error, int errorSize) {
    struct stat st;
    char full[kPathSize];
    if (!path || !*path || stat(path, &st) != 0 || !S_ISREG(st.st_mode) || !realpath(path, full)) {
        snprintf(error, (size_t)errorSize, "%s: no such level file", path ? path : "");
        return false;
    }
    if (st.st_size != (off_t)kLevelFileSize) {
        snprintf(error, (size_t)errorSize,
                 "%s: %lld bytes, not a compiled level (those hold %zu; talvane-level try compiles a source)", path,
                 (long long)st.st_size, kLevelFileSize);
        return false;
    }
    if (FILE *f = fopen(full, "rb"))
        fclose(f);
    else {
        snprintf(error, (size_t)errorSize, "%s: cannot be read", path);
        return false;
    }
    if (scene < 1 || scene > 2 || way < 1 || way > 3 || difficulty < 1 || difficulty > 3) {
        snprintf(error, (size_t)errorSize, "scene 1..2, way 1..3 and difficulty 1..3");
        return false;
    }
    snprintf(game.tryLevel, sizeof game.tryLevel, "%s", full);
    tryChoice = {scene, way, difficulty};
    return true;
}

bool TakeTryLevel(int argc, char **argv, int *status) {
    const char *file = nullptr;
    int values[3] = {1, 1, 2};  // scene, way, difficulty
    static const char *const kNames[3] = {"--scene", "--way", "--difficulty"};
    bool asked = false;
    for (int i = 1; i < argc; i++) asked = asked || strcmp(argv[i], "--try-level") == 0;
    // Without a level to try the others mean nothing, and are ignored as any other argument.
    if (!asked) return false;
    for (int i = 1; i < argc; i++) {
        bool known = strcmp(argv[i], "--try-level") == 0;
        int which = -1;
        for (int k = 0; k < 3; k++)
            if (strcmp(argv[i], kNames[k]) == 0) which = k;
        if (!known && which < 0) continue;
        if (i + 1 >= argc) {
            fprintf(stderr, "talvane: %s needs a value\n", argv[i]);
            *status = 2;
            return true;
        }
        const char *value = argv[++i];
        if (known) {
            file = value;
            continue;
        }
        char *end = nullptr;
        long n = strtol(value, &end, 10);
        if (!*value || *end || n < 1 || n > (which == 0 ? 2 : 3)) {
            fprintf(stderr, "talvane: %s takes 1..%d\n", kNames[which], which == 0 ? 2 : 3);
            *status = 2;
            return true;
        }
        values[which] = (int)n;
    }
    char error[kPathSize + 200];
    if (!SetTryLevel(file, values[0], values[1], values[2], error, (int)sizeof error)) {
        fprintf(stderr, "talvane: %s\n", error);
        *status = 2;
        return true;
    }
    *status = 0;
    return true;
}

bool CheckDriver() {
    if (ProbeAcceleration()) return false;

    Picture *page = new Picture;
    page->LoadPicture(GetDataPath("data\\page1.jpg"), true, false);
    DrawDriverPage(page);
    DrawDriverPage(page);  // both buffers hold the page
    while (!IsMouseButtonDown() && !IsQuitRequested()) {
        ProcessEvents();
        platform->Delay(1);
    }
    delete page;
    // A close is not a click: whatever lies under the pointer then opens nothing.
    if (IsQuitRequested()) return false;

    int x = GetMouseX(), y = GetMouseY();
    if (Inside(kContinueArea, x, y)) return false;
    if (Inside(kDriverArea, x, y)) {
        OpenOrSay(kDriverPage, "The driver page");
        return true;
    }
    return false;
}

void OpenHelp() {
    char page[kPathSize];
    snprintf(page, sizeof page, "%s", GetDataPath("data\\help\\index.html"));
    OpenOrSay(page, "The help page");
}

// The main build hands the project's version in; the fuzz targets, a build of
// their own, never report one.
#ifndef TALVANE_VERSION
#define TALVANE_VERSION "unknown"
#endif
const char *GameVersion() { return TALVANE_VERSION; }

bool AnswerCommandLine(int argc, char **argv, int *status) {
    const char *asked = nullptr;
    for (int i = 1; i < argc && !asked; i++)
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--version") == 0)
            asked = argv[i];
    if (!asked) return false;

    if (strcmp(asked, "--version") == 0) {
        printf("Talvane %s\n", GameVersion());
    } else {
        InitProgramFolder();
        char choices[kPathSize];
        snprintf(choices, sizeof choices, "%s", GetUserFilePath("data\\fullscreen.stt"));
        printf(
            "Usage: talvane [-h | --help | --version]\n"
            "       talvane --try-level FILE.lev [--scene 1|2] [--way 1|2|3] [--difficulty 1|2|3]\n"
            "       talvane --replay FILE.replay\n"
            "\n"
            "Talvane %s, a 2D shoot-them-up. Without options it opens the launcher: tick\n"
            "\"Play Full Screen\" and \"Use gamepad\" as you like (both are remembered), then\n"
            "\"Play\" starts the game, \"Quit\" leaves and \"Help\" opens the help page.\n"
            "--try-level plays one compiled level on its own (talvane-level try makes one\n"
            "from a source), with the first level's settings of that way; it saves nothing.\n"
            "--replay shows a recorded game in the window (any key or click ends it), then\n"
            "the title; every game you play is recorded, the last %d kept.\n"
            "Any other argument is ignored.\n"
            "\n"
            "Controls: arrows/mouse move, Space/Z/left Ctrl/left button fire, left Shift/X/B shield, P pause, Escape "
            "give up\n"
            "\n",
            GameVersion(), kReplaysKept);
        // Every folder too long for the names: say so rather than print an empty path.
        const char *preferences = GetUserFilePath("preferences.raw");
        const char *nowhere = "nowhere (no save folder can hold the file names)";
        printf("Preferences and best scores: %s\n", *preferences ? preferences : nowhere);
        if (*choices)
            printf("Launcher choices: %s, gamepad.stt beside it\n", choices);
        else
            printf("Launcher choices: %s\n", nowhere);
        printf("Replays: %s\n", *ReplayFolder() ? ReplayFolder() : nowhere);
        printf("Help page: %s\n", GetDataPath("data\\help\\index.html"));
    }
    // A usage nobody could read is a failure, as with any other program.
    *status = fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
    return true;
}

int TalvaneMain() {
    if (!platform->Init()) {
        ShowErrorBox("Talvane", platform->LastError());
        return 1;
    }
    InitProgramFolder();
    bool trying = game.tryLevel[0] != 0;  // straight into the window, as it was left
    bool replaying = !trying && ReplayToPlay()[0] != 0;
    if (replaying) LoadStartupSettings();  // the window as the player last chose it
    if (!trying && !replaying && !RunLauncher()) {
        platform->Shutdown();
        return 0;
    }

    game.window = new GameWindow;
    game.window->Create(800, 600, 16, game.windowed != 0, "Talvane");
    if (!IsWindowOpen()) {
        // Without a window nothing could ever ask the game to stop.
        ShowErrorBox("Talvane", "Could not open the game window.");
        delete game.window;
        game.window = nullptr;
        platform->Shutdown();
        return 1;
    }
    Picture::SetTextureQuality(true);
    HideMouseCursor();
    Picture::SetTextureQuality(true);

    LoadSoundBank();
    LoadPreferences();
    bool gamepad = !trying && game.useGamepad == 1;
    if (gamepad) CaptureJoystick(0);

    // Going for a driver skips only the front end and the save; the rest is always torn down.
    if (trying) {
        RunTryLevel();
        HideWindow();
        FreeFrontEnd();
    } else if (replaying) {
        // Watching saves nothing; a game played after it, from the title, saves as ever.
        Preferences loaded = game.preferences;
        RunReplay();
        if (!IsQuitRequested()) RunFrontEnd();
        HideWindow();
        FreeFrontEnd();
        if (memcmp(&loaded, &game.preferences, sizeof loaded) != 0) SavePreferences();
    } else if (!CheckDriver()) {
        RunFrontEnd();
        // The player has left: the window goes with the last fade, not after the
        // save, the sound bank and the audio device are done with.
        HideWindow();
        FreeFrontEnd();
        SavePreferences();
    }

    if (gamepad) ReleaseJoystick(0);
    FreeKamikazePaths();  // what the last game left loaded
    FreeLevelStore();
    FreeSoundBank();
    ShowMouseCursor();
    delete game.window;
    game.window = nullptr;
    platform->Shutdown();
    return 0;
}
