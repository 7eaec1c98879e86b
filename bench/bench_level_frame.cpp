// One level frame on the headless back end, for each backdrop: the backdrop, the
// ship with its shield, a full allowance of weapon-4 beams and needles, the score
// and the power bar; once with the game's own per-frame calls, once with only the
// drawing calls of such a frame. Run it with LP_NUM_THREADS=1, 2 or unset to pick
// the rasteriser threads.
#include "effects/effects.h"
#include "enemies/world.h"
#include "font.h"
#include "game.h"
#include "graphic.h"
#include "levels/catalogue.h"
#include "levels/kamikaze.h"
#include "levels/levelstore.h"
#include "levels/sprites.h"
#include "mathutil.h"
#include "platform/headless.h"
#include "player/hud.h"
#include "player/ship.h"
#include "shell/levelloop.h"
#include "util.h"
#include "window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr float kWeapon4Power = 60;  // gauge 480: beams with needles, four shots a ship

bool OpenGame() {
    static bool open = false;
    if (open) return true;
    platform = HeadlessPlatform();
    HeadlessReset();
    HeadlessSetProgramFolder(TALVANE_BUILD_DIR);
    InitProgramFolder();
    game.window = new GameWindow();
    if (!game.window->Create(800, 600, 16, true, "bench")) return false;
    Picture::SetTextureQuality(true);
    game.levelFont = new BitmapFont(GetDataPath("data\\gfx\\trebuchet.tga"), kTrebuchetGlyphs);
    game.effects = new EffectsManager;
    game.player = new PlayerShip(1);
    game.bannerX = -800;  // the banner has gone
    open = true;
    return true;
}

// Shows the backdrop kind steadily, and weapon 4 with its shots all out.
bool Prepare(benchmark::State &state, int32_t kind) {
    if (!OpenGame()) {
        state.SkipWithError("no headless window");
        return false;
    }
    PlayerShip *ship = game.player;
    ship->fadeState = 0;
    for (int i = 0; i < 200 && !(ship->backdropType == kind && ship->fadeState == 2); i++) ship->SetBackdrop(kind, 1);
    ship->power = kWeapon4Power;
    ship->score = 123450;
    ship->CheckShip();
    for (int i = 0; i < 60; i++) {
        ship->FireWeapon();
        ship->UpdateShots();
    }
    return true;
}

void BM_LevelFrame(benchmark::State &state) {
    int32_t kind = static_cast<int32_t>(state.range(0));
    if (!Prepare(state, kind)) return;
    PlayerShip *ship = game.player;
    float fade = 1;
    for (auto _ : state) {
        ship->shield = 1;
        ship->SetBackdrop(kind, 1);
        ship->UpdateControls();
        Picture::ResetView();
        ship->DrawBackdrop();
        ship->DrawShip();
        UpdateWorld(TruncToInt(game.bannerX));
        ship->FireWeapon();
        ship->UpdateShots();
        ship->UpdateArcs(false);
        DrawScore(ship->score, &fade);
        ship->CheckShip();
        UpdateLevelBanner();
        FlipScreen(false, true);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Whole copies of the picture over the screen from (0, top - height), as the backdrop tiles.
void Tile(Picture *picture, int top, bool blended) {
    int w = static_cast<int>(picture->GetImageWidth()), h = static_cast<int>(picture->GetImageHeight());
    if (w < 1 || h < 1) return;
    for (int y = top - h; y <= 600; y += h)
        for (int x = 0; x <= 800; x += w) {
            if (blended)
                picture->BlitAlpha(0, 0, static_cast<float>(w), static_cast<float>(h), static_cast<int16_t>(x),
                                   static_cast<int16_t>(y), false, false);
            else
                picture->Blit(0, 0, static_cast<float>(w), static_cast<float>(h), static_cast<int16_t>(x),
                              static_cast<int16_t>(y), false, false);
        }
}

void DrawPool(Picture *sheet, const ShotRecord *pool, int count) {
    for (int i = 0; i < count; i++) {
        const ShotRecord &s = pool[i];
        if (s.active)
            sheet->BlitAlpha(s.cellX1, s.cellY1, s.cellX2, s.cellY2, static_cast<int16_t>(s.x),
                             static_cast<int16_t>(s.y), false, false);
    }
}

// The same frame's pictures, drawn where the game left them, with no game logic.
void BM_LevelFrameDrawingOnly(benchmark::State &state) {
    int32_t kind = static_cast<int32_t>(state.range(0));
    if (!Prepare(state, kind)) return;
    PlayerShip *ship = game.player;
    Picture *backdrop = ship->backdropPicture, *overlay = ship->overlayPicture;
    Picture *sheet = ship->weaponsPicture, *bar = ship->barPicture;
    const int16_t x = static_cast<int16_t>(ship->x), y = static_cast<int16_t>(ship->y);
    char score[16];
    snprintf(score, sizeof score, "-%d-", ship->score);
    for (auto _ : state) {
        Picture::ResetView();
        glColor4f(1, 1, 1, 1);
        // Backdrop: the main picture tiled, with the kind's second layer.
        if (kind == 2) Tile(overlay, -13, false);
        Tile(backdrop, -17, kind == 2);
        if (kind == 1) Tile(overlay, -29, true);
        if (kind == 3)
            for (int k = -1; k <= 1; k++) {
                int16_t ty = static_cast<int16_t>(512 * k + 40);
                backdrop->Blit(272, 0, 527, 512, 272, ty, false, false);
                overlay->BlitAlpha(0, 0, 255, 512, 100, ty, false, false);
                overlay->BlitAlpha(256, 0, 512, 512, 444, ty, false, false);
                backdrop->BlitAlpha(0, 0, 255, 512, 0, ty, false, false);
                backdrop->BlitAlpha(545, 0, 800, 512, 545, ty, false, false);
            }
        // Ship, shadow and shield.
        glColor4f(0, 0, 0, 0.2f);
        ship->shipPicture->BlitAlpha(0, 0, 46, 70, static_cast<int16_t>(x - 25), static_cast<int16_t>(y + 12), false,
                                     false);
        glColor4f(1, 1, 1, 1);
        ship->shipPicture->BlitAlpha(0, 0, 46, 70, x, y, false, false);
        sheet->BlitAlphaFx(313, 89, 381, 161, static_cast<int16_t>(x - 10), y, 30, 1, 0.2f, false, false);
        sheet->BlitAlphaFx(397, 20, 477, 101, static_cast<int16_t>(x - 14), static_cast<int16_t>(y - 5), 60, 1, 0.8f,
                           false, false);
        // Shots, score, power bar.
        DrawPool(sheet, ship->mainShots, kMainShotCount);
        DrawPool(sheet, ship->missiles, kMissileCount);
        DrawPool(sheet, ship->beams, kBeamCount);
        DrawPool(sheet, ship->needles, kNeedleCount);
        game.levelFont->DrawTextCentred(score, 0, 800, 2, 1);
        bar->BlitAlpha(0, 60, 800, 120, 0, 540, false, false);
        bar->BlitAlpha(4, 20, 480, 60, 4, 560, false, false);
        FlipScreen(false, true);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelFrameDrawingOnly)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// ---- frames of the campaign itself ----
// The eagle's way of scene 1 on the middle difficulty, started as the level loop
// starts it, played for a while with fire held and the ship sweeping (its power
// kept up so it never dies), then timed: the level's real backdrop, its waves with
// their shots and debris, and on levels 4 and 6 the bosses.
// Without a boss the timing starts at the level's heaviest moment: the frame of
// its first 2,400 with the most aliens on screen, found by a first play-through.
// A way of the campaign, BENCH_WAY="SCENE WAY" (default "1 1": the eagle's way of scene 1).
struct CampaignWay {
    int32_t scene = 1, way = 1;
};
CampaignWay ChosenWay() {
    CampaignWay w;
    if (const char *text = std::getenv("BENCH_WAY")) std::sscanf(text, "%d %d", &w.scene, &w.way);
    return w;
}
constexpr int32_t kCampaignLevels = 12;

// The boss a level holds, the final boss first: its fight is what is timed; 0: none.
int32_t LevelBoss() {
    static const int32_t kBosses[] = {22, 25, 9, 8};
    for (int32_t type : kBosses)
        for (const LevelLayer &layer : game.levelStore.layers)
            for (const AlienRecord &a : layer.aliens)
                if (a.active == 1 && a.type == type) return type;
    return 0;
}
constexpr int kSearchFrames = 4800;
constexpr int kTimedFrames = 300;

int AliensOnScreen() {
    int n = 0;
    for (const LevelLayer &layer : game.levelStore.layers)
        for (const AlienRecord &a : layer.aliens) n += a.active != 0 && CornerOnScreen(a);
    return n;
}

void HoldKey(const char *name, bool down) { HeadlessSetKey(HeadlessScancodeForName(name), down); }

// One frame as the level loop draws it (no pause, give-up or debug keys).
void CampaignFrame(int frame, float *scoreFade) {
    PlayerShip *ship = game.player;
    bool left = frame / 45 % 2 == 0;
    HoldKey("LEFT", left);
    HoldKey("RIGHT", !left);
    ship->power = kWeapon4Power;
    ship->SetBackdrop(game.levelBackdrop, game.levelScrollMode);
    ship->UpdateControls();
    Picture::ResetView();
    ship->DrawBackdrop();
    Picture::ResetView();
    ship->DrawShip();
    if (UpdateWorld(TruncToInt(game.bannerX))) BeginNextLevel();
    ship->UpdateShots();
    ship->UpdateArcs(false);
    DrawScore(ship->score, scoreFade);
    ship->CheckShip();
    UpdateLevelBanner();
    FlipScreen(false, true);
}

bool BossOnScreen(int32_t type) {
    const AlienRecord *boss = FindLayerAlien(type);
    return boss && CornerOnScreen(*boss);
}

void RestartLevel(int32_t level) {
    std::srand(1);
    UnloadLevel(true);
    delete game.effects;
    delete game.player;
    game.effects = new EffectsManager;
    game.player = new PlayerShip(1);
    game.player->ResetShip(1);
    game.bannerX = 800;
    game.sceneComplete = 0;
    ClearSpareLayer();
    game.levelCounter = level;  // as the level loop counts them
    BeginLevel(level);
    HoldKey("SPACE", true);
}

bool StartCampaign(benchmark::State &state, int32_t level, int32_t *bossType) {
    if (!OpenGame()) {
        state.SkipWithError("no headless window");
        return false;
    }
    static bool loaded = false;
    if (!loaded) {
        CampaignWay w = ChosenWay();
        game.preferences.scene = w.scene;
        game.preferences.way = w.way;
        game.preferences.difficulty = 2;
        LoadSpriteCatalogue();
        LoadKamikazePaths();
        loaded = true;
    }
    float fade = 0;
    int start = 0;
    RestartLevel(level);
    if (game.levelCounter != level || game.levelStore.layerCount <= 0) {
        state.SkipWithError("no such level in the way");
        return false;
    }
    *bossType = LevelBoss();
    if (*bossType) {
        for (; !BossOnScreen(*bossType) && game.levelCounter == level && start < 20000; start++)
            CampaignFrame(start, &fade);
        if (!BossOnScreen(*bossType) || game.levelCounter != level) {
            state.SkipWithError("the boss never came");
            return false;
        }
        start += 120;
    } else {
        // The timed frames must still be in the level: the peak is taken where it
        // goes on for at least that long.
        static int onScreen[kSearchFrames + kTimedFrames];
        int frames = 0;
        for (; frames < kSearchFrames + kTimedFrames && game.levelCounter == level; frames++) {
            CampaignFrame(frames, &fade);
            onScreen[frames] = AliensOnScreen();
        }
        int most = -1;
        for (int frame = 0; frame + kTimedFrames < frames; frame++)
            if (onScreen[frame] > most) most = onScreen[frame], start = frame;
        if (most < 0) {
            state.SkipWithError("the level is too short to time");
            return false;
        }
    }
    RestartLevel(level);
    fade = 0;
    for (int frame = 0; frame <= start; frame++) CampaignFrame(frame, &fade);
    glFinish();
    // BENCH_SHOTS=DIR keeps the first timed frame of each case, to see what was measured.
    if (const char *dir = std::getenv("BENCH_SHOTS"))
        HeadlessSaveFramePng((std::string(dir) + "/campaign-level" + std::to_string(level) + ".png").c_str());
    return true;
}

void BM_CampaignFrame(benchmark::State &state) {
    int32_t level = static_cast<int32_t>(state.range(0)), bossType = 0;
    if (!StartCampaign(state, level, &bossType)) return;
    float fade = 1;
    int frame = 100000;
    double onScreen = 0;
    for (auto _ : state) {
        CampaignFrame(frame++, &fade);
        glFinish();
        onScreen += AliensOnScreen();
    }
    if (game.levelCounter != level) state.SkipWithError("the level ended while it was timed");
    state.counters["aliens"] = onScreen / std::max<double>(1, static_cast<double>(state.iterations()));
    if (bossType) state.counters["boss"] = BossOnScreen(bossType);
    HoldKey("SPACE", false);
    HoldKey("LEFT", false);
    HoldKey("RIGHT", false);
    state.SetLabel("level " + std::to_string(level) + (bossType ? ", boss " + std::to_string(bossType) : ""));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Each case takes a minute to set up: one timed run of a fixed length each.
BENCHMARK(BM_CampaignFrame)
    ->DenseRange(1, kCampaignLevels)
    ->Iterations(kTimedFrames)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
