// One game: the way choice, then the level loop that runs every frame of every
// level in one fixed order, with the level starts the catalogue prepares, the level
// banner, the screen shake, the pause screen and the end-of-scene screen. Called by
// the title menu's play.
#include "shell/levelloop.h"

#include "effects/effects.h"
#include "enemies/world.h"
#include "font.h"
#include "game.h"
#include "graphic.h"
#include "input.h"
#include "levels/catalogue.h"
#include "levels/kamikaze.h"
#include "levels/levelstore.h"
#include "levels/sprites.h"
#include "mathutil.h"
#include "player/hud.h"
#include "player/ship.h"
#include "services/replays.h"
#include "services/soundbank.h"
#include "services/trace.h"
#include "shell/demo.h"
#include "shell/frontend.h"
#include "util.h"
#include "window.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

namespace {

// Builds a game's objects, repeats one frame function until it returns false, then takes the
// objects down again. The steps share their state through the global game record, so the order
// inside a frame matters: the world update reads the banner position that the previous frame left
// there. Pause and end of scene are loops of their own, called from within a frame, and each does
// its own flipping until a key, fire or a quit request ends it.
constexpr float kBannerY = 280;
constexpr float kBannerGone = -800;
constexpr int32_t kBannerRestEnds = 200;  // the rest lasts until the phase count reaches it

// Each offset runs from -4 to 3: a remainder of 0 gives -4 and 7 gives 3. A count of 1 still
// shakes once before it reaches 0.
void ShakeView() {
    if (game.shakeFrames > 0) {
        game.shakeFrames -= 1;
        int dx = std::rand() % 8 - 4;
        int dy = std::rand() % 8 - 4;
        Picture::SetView(static_cast<float>(dx), static_cast<float>(dy), 0, 1, false);
    } else {
        Picture::ResetView();
    }
}

// The banner's own fire input: no gamepad, so a pad player waits out the rest.
bool BannerSkipDown() { return FireKeyDown() || IsMouseButtonDown(); }

// What the player sees of a level start the catalogue made: the level's backdrop (a
// new kind fades out first) and its music; or, when the way has just run out of
// levels, its bonus offered to the best scores.
bool ShowLevelStart(bool started, bool wasFinished) {
    PlayerShip *ship = game.player;
    if (started) {
        if (ship) {
            if (game.levelBackdrop != ship->backdropType) ship->fadeState = 0;
            ship->SetBackdrop(game.levelBackdrop, game.levelScrollMode);
        }
        if (game.levelMusic[0]) PlayMusic(game.levelMusic);
        if (ship)
            TraceGame("level start n=%d scene=%d way=%d score=%d power=%g", game.levelCounter, game.preferences.scene,
                      game.preferences.way, ship->score, ship->power);
    } else if (!wasFinished && ship) {
        ship->scrollMode = 0;
        ship->score = SaturateToInt(int64_t{ship->score} + 50000);
        ship->RecordBestScore();
    }
    return started;
}

// One frame of a level; false when the loop must end before the flip.
bool LevelFrame(float *scoreFade) {
    PlayerShip *ship = game.player;
    if (IsKeyDown(KeyLetter('T'))) {  // debug key: praise texts at random places, to look at them
        int y = std::rand() % 600;
        int x = std::rand() % 800;
        game.effects->SpawnPraise(static_cast<float>(x), static_cast<float>(y));
    }
    if (IsKeyDown(KeyLetter('P'))) PauseScreen();
    if (IsKeyDown(KeyEscape)) ship->power = 0;
    ship->SetBackdrop(game.levelBackdrop, game.levelScrollMode);
    ship->UpdateControls();
    ShakeView();
    ship->DrawBackdrop();
    Picture::ResetView();
    ship->DrawShip();
    if (game.sceneComplete == 1 && game.effects->AllDebrisGone()) {
        EndOfSceneScreen();
        return false;
    }
    if (UpdateWorld(TruncToInt(game.bannerX))) BeginNextLevel();
    ship->UpdateShots();
    ship->UpdateArcs(ship->maxPowerMode ? FireHeld() : false);
    DrawScore(ship->score, scoreFade);
    ShipFate fate = ship->CheckShip();
    if (fate == ShipFate::GameOver) return false;
    if (fate == ShipFate::Continued) ContinueLevel();
    UpdateLevelBanner();
    DrawDemoMark();
    FlipScreen(true, true);
    return !LeavingGame();
}

}  // namespace

void RunGame() {
    // A flag left at 1 by the last game would bring up the end screen as soon as no debris is
    // left.
    game.sceneComplete = 0;
    game.levelCounter = 1;
    ClearSpareLayer();
    if (WayChoiceScreen() || IsQuitRequested()) return;
    LoadKamikazePaths();
    RunLevelLoop(game.preferences.way);
}

void RunLevelLoop(int32_t way) {
    StartReplayRecording(way);
    LoadSpriteCatalogue();
    game.effects = new EffectsManager;
    game.player = new PlayerShip(static_cast<int16_t>(way));
    game.bannerX = 800;
    game.killCount = 0;
    game.player->ResetShip(static_cast<int16_t>(way));
    ClearSpareLayer();
    BeginLevel(1);

    float scoreFade = 0;
    while (LevelFrame(&scoreFade)) {}

    UnloadLevel(true);
    FreeSpriteCatalogue();
    FinishReplayRecording(game.player->score);
    delete game.player;
    game.player = nullptr;
    delete game.effects;
    game.effects = nullptr;
}

bool BeginLevel(int32_t level) {
    bool wasFinished = game.sceneComplete == 1;
    return ShowLevelStart(StartLevel(level), wasFinished);
}

bool BeginNextLevel() {
    bool wasFinished = game.sceneComplete == 1;
    return ShowLevelStart(NextLevel(), wasFinished);
}

void ContinueLevel() {
    UnloadLevel(true);
    ClearSpareLayer();
    if (game.effects) game.effects->ResetEffects();
    BeginLevel(game.levelCounter);
}

void UpdateLevelBanner() {
    if (!game.player || game.player->fadeState != 2) return;  // the banner waits out a backdrop change
    // Without a font the width is 0 and the target 400; nothing is drawn, but bannerX still moves
    // for UpdateWorld to read.
    int width = game.levelFont ? game.levelFont->MeasureText(game.levelTitle, 0) : 0;
    float target = static_cast<float>((800 - width) / 2);
    if (game.bannerX <= kBannerGone) {
        game.bannerX = kBannerGone;
        return;
    }
    if (game.bannerPhase == 0) {
        // bannerX only tells whether the slide is still on; the text glides in on the cosine.
        if (target < game.bannerX) {
            // The speed serves as an angle here, up to about a quarter turn. With a 400-wide title
            // the target is 200: at 0.029 bannerX is about 217 while the text is drawn near 800,
            // and as the angle grows the two swap ends. At 1.57 bannerX drops to the target, which
            // ends the slide on the next frame.
            game.bannerSpeed += 0.029f;
            if (game.bannerSpeed < 1.57f) {
                game.bannerX = target + (800 - target) * std::sin(game.bannerSpeed);
            } else {
                game.bannerSpeed = 1.57f;
                game.bannerX = target;
            }
            DrawBannerText(target + (800 - target) * std::cos(game.bannerSpeed), kBannerY);
        } else {
            game.bannerX = target;
            game.bannerPhase = 1;
            DrawBannerText(game.bannerX, kBannerY);
        }
        return;
    }
    if (BannerSkipDown()) game.bannerPhase = kBannerRestEnds + 1;
    // From phase 1 the count reaches 200 on the 199th frame, which already moves the title. The
    // steps left are then 1.57, 2.07, 2.57 and so on, until the title passes -800 and is pinned
    // there.
    game.bannerPhase += 1;
    if (game.bannerPhase >= kBannerRestEnds) {
        game.bannerX -= game.bannerSpeed;  // 1.57 at first, so it leaves gently and speeds up
        game.bannerSpeed += 0.5f;
    }
    DrawBannerText(game.bannerX, kBannerY);
}

void DrawBannerText(float x, float y) {
    if (!game.levelFont) return;
    int left = TruncToInt(x), top = TruncToInt(y);
    DrawRing(0.5f, [&](int dx, int dy) { game.levelFont->DrawText(game.levelTitle, left + dx, top + dy, 0); });
    glColor4f(0, 0, 0, 0.6f);
    game.levelFont->DrawText(game.levelTitle, TruncToInt(x - 1), TruncToInt(y + 1), 0);
    glColor4f(1, 1, 0.94f, 1);
    game.levelFont->DrawText(game.levelTitle, left, top, 0);
}

void PauseScreen() {
    TraceGame("screen pause");
    WaitKeyReleased(KeyLetter('P'));
    Picture *frozen = new Picture;
    frozen->GrabScreen();
    float blink = 0;
    for (;;) {
        Picture::ResetView();
        frozen->Blit(0, 0, 800, 600, 0, 0, false, false);
        Picture::DrawRect(0, 0, 800, 600, 0, 0, 0, 0.45f);  // the game steps back behind the word
        glColor4f(1, 1, 1, 1);
        blink += 1;
        if (blink > 50 && game.levelFont) {
            DrawRing(0.6f, [](int dx, int dy) { game.levelFont->DrawTextCentred("Paused", dx, 800 + dx, 20 + dy, 0); });
            game.levelFont->DrawTextCentred("Paused", 0, 800, 20, 0);
        }
        if (blink > 100) blink = 0;
        if (IsKeyDown(KeyLetter('P'))) break;
        FlipScreen(true, true);
        if (LeavingGame()) break;
    }
    delete frozen;
    WaitKeyReleased(KeyLetter('P'));
}

void EndOfSceneScreen() {
    TraceGame("screen endofscene");
    Picture *last = new Picture;
    last->GrabScreen();
    for (float alpha = 1;;) {
        Picture::SetClearColor(0, 0, 0, 1);
        Picture::SetView(0, 0, 0, 1, true);
        alpha -= 0.01f;
        if (alpha <= 0) break;
        last->BlitAlphaFx(0, 0, 800, 600, 0, 0, 0, 1, alpha, false, false);
        DrawDemoMark();
        FlipScreen(true, true);
        if (LeavingGame()) break;
    }
    delete last;

    game.sceneComplete = 1;
    PlayMusic("data\\audio\\congrats.ogg");
    static const char *const kWayPictures[] = {"data\\gfx\\eagle.bmp", "data\\gfx\\tiger.bmp", "data\\gfx\\dragon.bmp"};
    int32_t way = game.preferences.way;
    Picture *wayPicture = new Picture;
    if (way >= 1 && way <= 3) wayPicture->LoadPicture(GetDataPath(kWayPictures[way - 1]), true, false);
    Picture *text = new Picture;
    text->LoadPicture(GetDataPath("data\\gfx\\congratext.tga"), true, true);
    int16_t textX = way == 1 ? 280 : 20;  // the eagle's picture leaves room on the right

    WaitWhile(FireHeld);
    while (!FireHeld() && !LeavingGame()) {
        Picture::ResetView();
        wayPicture->Blit(0, 0, 800, 600, 0, 0, false, false);
        text->BlitAlpha(0, 0, text->GetImageWidth(), text->GetImageHeight(), textX, 10, false, false);
        DrawDemoMark();
        FlipScreen(true, true);
    }
    DeleteMusic();
    delete wayPicture;
    delete text;
}
