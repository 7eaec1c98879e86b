// The attract demo, as arcade cabinets play one: the title menu calls the idle watch
// every frame and RunDemo when it ran out; the level loop and the game-over screen
// draw the mark and give way when the player ends it.
#include "shell/demo.h"

#include "font.h"
#include "game.h"
#include "glyph_tables.h"
#include "graphic.h"
#include "input.h"
#include "levels/kamikaze.h"
#include "levels/levelstore.h"
#include "pilot/autopilot.h"
#include "player/hud.h"
#include "services/trace.h"
#include "shell/frontend.h"
#include "shell/levelloop.h"
#include "util.h"
#include "window.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {

constexpr uint32_t kIdleMs = 30000;
// A pointer moved farther than this is a hand on the mouse; less is a knock on the desk.
constexpr int kMouseReach = 16;
constexpr float kMarkColour[3] = {1.0f, 0.78f, 0.2f};  // the title's gold
constexpr int kMarkX = 12, kMarkY = 10;

struct PersonLook {
    uint32_t presses;
    int x, y;
};

PersonLook LookAtPerson() {
    PersonLook look;
    look.presses = PersonPresses();
    GetPersonMouse(&look.x, &look.y);
    return look;
}

struct Demo {
    PersonLook idleFrom;  // what the person last did at the title
    uint32_t idleSince;
    PersonLook started;  // as the demo began
    int frame;
    BitmapFont *markFont;
};
Demo demo;

int Distance(int a, int b) { return a > b ? a - b : b - a; }

bool PersonActed(const PersonLook &since, int reach) {
    PersonLook now = LookAtPerson();
    return now.presses != since.presses || Distance(now.x, since.x) > reach || Distance(now.y, since.y) > reach;
}

// After every frame of the demo: the pilot's answer, or the player's hand.
void DemoFrame() {
    if (game.demo != DemoFlying) return;
    if (PersonActed(demo.started, kMouseReach)) {
        StopAutopilot();  // its keys go up, so no wait of the game holds on to them
        StartFedInput(true);
        game.demo = DemoEnded;
        return;
    }
    AutopilotFlip(++demo.frame);
}

// Whatever ended the demo is let go before the title reads its keys again.
bool AnythingHeld() {
    return IsSelectDown() || IsKeyDown(KeyEscape) || IsKeyDown(KeyUp) || IsKeyDown(KeyDown) ||
           IsKeyDown(KeyLetter('F'));
}

}  // namespace

void StartIdleWatch() {
    demo.idleFrom = LookAtPerson();
    demo.idleSince = GetMilliseconds();
}

bool IdleLongEnough() {
    // The simulator's own autopilot flies the title itself.
    if (AutopilotRunning()) return false;
    if (PersonActed(demo.idleFrom, 0)) StartIdleWatch();
    return GetMilliseconds() - demo.idleSince >= kIdleMs;
}

void RunDemo() {
    Preferences kept = game.preferences;  // what the player chose stays theirs
    int way = std::rand() % 3 + 1;
    game.preferences.scene = 1;
    game.preferences.way = static_cast<int16_t>(way);
    game.preferences.difficulty = 2;
    TraceGame("demo start way=%d", way);

    demo.started = demo.idleFrom;  // a press while the title faded out ends it at once
    demo.frame = 0;
    demo.markFont = new BitmapFont(GetDataPath(kFonte2Picture), kFonte2Glyphs);
    game.demo = DemoFlying;
    AutopilotSettings settings;
    settings.way = way;
    settings.demo = true;
    StartAutopilot(settings);
    SetFrameHook(DemoFrame);

    game.sceneComplete = 0;
    game.levelCounter = 1;
    ClearSpareLayer();
    LoadKamikazePaths();
    RunLevelLoop(way);

    SetFrameHook(nullptr);
    StopAutopilot();
    StopFedInput();
    delete demo.markFont;
    demo.markFont = nullptr;
    game.demo = NoDemo;
    game.preferences = kept;
    TraceGame("demo end");
    WaitWhile(AnythingHeld);
}

bool LeavingGame() { return IsQuitRequested() || game.demo == DemoEnded; }

void DrawDemoMark() {
    if (game.demo == NoDemo || !demo.markFont) return;
    Picture::ResetView();
    DrawRing(0.8f, [](int dx, int dy) { demo.markFont->DrawText("DEMO", kMarkX + dx, kMarkY + dy, 2); });
    glColor4f(kMarkColour[0], kMarkColour[1], kMarkColour[2], 1);
    demo.markFont->DrawText("DEMO", kMarkX, kMarkY, 2);
    glColor4f(1, 1, 1, 1);
}
