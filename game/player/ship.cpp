// The player's ship: its pictures, controls and movement, the shield, the power
// gauge that picks the weapon, the loss of the ship and the game-over screen with
// its continue (the level loop restarts the level). The level loop calls it every
// frame; weapons.cpp fires for it.
#include "player/ship.h"

#include "effects/effects.h"
#include "font.h"
#include "game.h"
#include "graphic.h"
#include "input.h"
#include "mathutil.h"
#include "player/capture.h"
#include "services/soundbank.h"
#include "services/trace.h"
#include "shell/demo.h"
#include "util.h"
#include "window.h"

#include <GL/gl.h>

#include <initializer_list>

namespace {

constexpr int32_t kLowGauge = 141;  // below it the alarm repeats
constexpr int32_t kAlarmFrames = 131;
constexpr int32_t kMaxPowerEnds = 663;
constexpr int32_t kGameOverFrame = 100;  // death frames before the game-over screen
constexpr int32_t kDigitFrames = 200;    // each countdown digit

// Which pickup a dead wanderer leaves, by rand() % 50: mostly points, rarely full power.
void FillDropTable(int32_t (&table)[kDropTableSize]) {
    struct Run {
        int32_t count, kind;
    };
    static const Run kRuns[] = {{5, 0}, {5, 2}, {5, 1}, {5, 5}, {5, 7}, {5, 6}, {19, 3}, {1, 4}};
    int i = 0;
    for (const Run &run : kRuns)
        for (int n = 0; n < run.count; n++) table[i++] = run.kind;
}

Picture *LoadDataPicture(const char *path) {
    Picture *picture = new Picture();
    picture->LoadPicture(GetDataPath(path), true, true);
    return picture;
}

// Source row of the ship frame for a sideways speed: level, banking right, banking left.
float FrameTop(float vx) {
    if (vx > 0) return kShipFrameHeight;
    if (vx < 0) return 2 * kShipFrameHeight;
    return 0;
}

// One axis of the keyboard and pad velocity: a step of 1 towards the pressed side up
// to the limit, or back towards 0 when neither side is held.
void Steer(float *v, bool minus, bool plus, float limit) {
    if (minus) {
        *v -= 1;
        if (*v < -limit) *v = -limit;
    }
    if (plus) {
        *v += 1;
        if (*v > limit) *v = limit;
    }
    if (!minus && !plus) *v = *v > 1 ? *v - 1 : (*v < -1 ? *v + 1 : 0);
}

bool ShieldHeld() {
    if (IsKeyDown(KeyLeftShift) || IsKeyDown(KeyLetter('X')) || IsKeyDown(KeyLetter('B'))) return true;
    return PadInUse() && (IsJoystickButtonDown(0, 4) || IsJoystickButtonDown(0, 8));
}

// Back to the running level's volume for the wave shot's sample, which the
// game-over screen muted with the loops.
void RestoreWaveShotVolume() { SetSoundVolume(SoundTir2, kSoundBank[SoundTir2].volume); }

}  // namespace

// Rows are tried in order; each row reaches up to the next row's start.
const GaugeRow kGaugeTable[kGaugeRowCount] = {
    {0, 0, 0, 4},    {63, 0, 0, 4},   {141, 0, 0, 4}, {150, 0, 0, 6}, {165, 0, 0, 9},  {175, 0, 0, 10},
    {185, 0, 1, 11}, {195, 0, 1, 12}, {207, 1, 0, 8}, {220, 1, 0, 9}, {250, 1, 1, 12}, {280, 1, 2, 14},
    {300, 1, 2, 16}, {301, 3, 0, 3},  {320, 3, 0, 4}, {340, 3, 1, 5}, {360, 3, 2, 5},  {400, 3, 2, 6},
    {401, 4, 0, 2},  {430, 4, 1, 3},  {450, 4, 2, 4}, {485, 4, 2, 5}, {524, 4, 2, 6},  {525, 2, 0, 2},
    {560, 2, 0, 3},  {585, 2, 1, 4},  {620, 2, 2, 6}, {663, 2, 2, 9}, {782, 5, 2, 6},
};

constexpr int32_t kGaugeTableEnd = 1000;  // the last row's upper bound

const GaugeRow &GaugeRowFor(float gauge) {
    for (int i = 0; i < kGaugeRowCount; i++) {
        float upper = static_cast<float>(i + 1 < kGaugeRowCount ? kGaugeTable[i + 1].from : kGaugeTableEnd);
        if (static_cast<float>(kGaugeTable[i].from) <= gauge && gauge <= upper) return kGaugeTable[i];
    }
    return gauge < 0 ? kGaugeTable[0] : kGaugeTable[kGaugeRowCount - 1];
}

bool FireKeyDown() {
    static constexpr uint8_t kFireKeys[] = {KeySpace, KeyLetter('Z'), KeyLeftControl};
    for (uint8_t key : kFireKeys)
        if (IsKeyDown(key)) return true;
    return false;
}

bool FireHeld() {
    if (IsMouseButtonDown() || FireKeyDown()) return true;
    return PadInUse() && (IsJoystickButtonDown(0, 1) || IsJoystickButtonDown(0, 2));
}

PlayerShip::PlayerShip(int16_t startWay) {
    FillDropTable(dropTable);
    barPicture = LoadDataPicture("data\\gfx\\bar1.tga");
    shipPicture = LoadDataPicture("data\\gfx\\shippy.tga");
    weaponsPicture = LoadDataPicture("data\\gfx\\weapons.tga");
    weaponsPicture->SetAlphaMode(false);
    if (game.effects) game.effects->SetSpriteSheet(weaponsPicture);

    backdropType = -1;
    fadeState = 0;
    brightness = 0;
    spin = 0;
    SetBackdrop(0, 0);
    if (game.effects) game.effects->ResetEffects();
    ResetShip(startWay);
}

PlayerShip::~PlayerShip() {
    // The effects object outlives us by a moment and must not keep our sheet.
    if (game.effects && game.effects->spriteSheet == weaponsPicture) game.effects->spriteSheet = nullptr;
    for (Picture **picture : {&shipPicture, &backdropPicture, &overlayPicture, &weaponsPicture, &barPicture}) {
        delete *picture;
        *picture = nullptr;
    }
}

void PlayerShip::ResetShip(int16_t startWay) {
    autofire = 0;
    spin = 0;
    power = game.preferences.difficulty == 1 ? 30.0f : 20.0f;
    scrollSpeed = 0.4f;
    fadeState = 1;  // the backdrop fades in
    brightness = 0;
    tint = 1;
    tintRate = 0;
    score = 0;
    x = 400;
    y = startWay == 2 ? kShipLowestY : 430;
    vx = vy = 0;
    maxVx = maxVy = 3;
    maxShots = 4;
    maxPowerMode = 0;
    shotCount = 0;
    weapon = 0;
    weaponLevel = 0;
    shield = 0;
    podShown = 0;
    shipCount = 1;
    dockingFlag = 0;
    captureFlag = 0;
    twinDocked = 0;
    way = startWay;
    SetMousePosition(400, 300);
    ClearShots();
}

void PlayerShip::UpdateControls() {
    if (power <= 0 || spin != 0 || (dockingFlag && captureFlag)) return;

    // Cheat keys: Shift with keypad plus or minus trims the power (the tourist autopilot holds them).
    if (IsKeyDown(KeyLeftShift)) {
        if (IsKeyDown(KeyPadAdd)) power += 0.5f;
        if (IsKeyDown(KeyPadSubtract)) power -= 0.5f;
    }

    bool pad = PadInUse();
    bool left = IsKeyDown(KeyLeft) || (pad && IsJoystickLeft(0));
    bool right = IsKeyDown(KeyRight) || (pad && IsJoystickRight(0));
    bool up = IsKeyDown(KeyUp) || (pad && IsJoystickUp(0));
    bool down = IsKeyDown(KeyDown) || (pad && IsJoystickDown(0));
    bool fire = FireHeld();

    // A moving mouse places the ship itself and lets the keys go twice as fast this frame.
    float factor = 1;
    int mouseX = GetMouseX(), mouseY = GetMouseY();
    if (mouseX != lastMouseX || mouseY != lastMouseY) {
        factor = 2;
        int keptX = mouseX < 0 ? 0 : (mouseX > 798 ? 799 : mouseX);
        int keptY = mouseY < 0 ? 0 : (mouseY > 598 ? 599 : mouseY);
        if (keptX != mouseX || keptY != mouseY) SetMousePosition(keptX, keptY);
        x = static_cast<float>(keptX);
        if (way != 2) y = static_cast<float>(keptY);
        lastMouseX = keptX;
        lastMouseY = keptY;
    }

    // Holding fire repeats every 21 frames (11 with autofire); a new press fires at once.
    if (fire && !fireLatch) FireWeapon();
    bool latch = fire;
    if (fire) {
        fireHoldFrames++;
        if (fireHoldFrames > (autofire ? 10 : 20)) {
            fireHoldFrames = 0;
            latch = false;
        }
    } else {
        fireHoldFrames = 0;
    }
    fireLatch = latch;

    Steer(&vx, left, right, maxVx * factor);
    Steer(&vy, up, down, maxVy * factor);

    x += vx;
    if (way != 2) {
        y += vy;
        if (y < 0) y = 0;
        if (y > kShipLowestY) y = kShipLowestY;
    }
    float rightEdge = 800 - shipPicture->GetImageWidth() - (twinDocked ? kTwinOffset : 0);
    if (x > rightEdge) x = rightEdge;
    if (x < 0) x = 0;
}

void PlayerShip::DrawShip() {
    if (power <= 0) return;
    UpdateDocking(*this);  // a rescued ship flying in to dock

    if (spin == 0) {
        float top = FrameTop(vx);
        glColor4f(0, 0, 0, 0.2f);
        shipPicture->BlitAlpha(0, top, kShipFrameWidth, top + kShipFrameHeight, ScreenPixel(x - 25),
                               ScreenPixel(y + 12), false, false);
        if (twinDocked)
            shipPicture->BlitAlpha(0, top, kShipFrameWidth, top + kShipFrameHeight, ScreenPixel(x - 25 + kTwinOffset),
                                   ScreenPixel(y + 12), false, false);
        glColor4f(1, 1, 1, 1);
        shipPicture->BlitAlpha(0, top, kShipFrameWidth, top + kShipFrameHeight, ScreenPixel(x), ScreenPixel(y), false,
                               false);
        if (twinDocked)
            shipPicture->BlitAlpha(0, top, kShipFrameWidth, top + kShipFrameHeight, ScreenPixel(x + kTwinOffset),
                                   ScreenPixel(y), false, false);
    } else {
        // Alpha 1 keeps the shadow colour set here; the call ends in white.
        glColor4f(0, 0, 0, 0.2f);
        shipPicture->BlitAlphaFx(0, 0, kShipFrameWidth, kShipFrameHeight, ScreenPixel(x - 25), ScreenPixel(y + 12),
                                 spin, 1, 1, false, false);
        shipPicture->BlitAlphaFx(0, 0, kShipFrameWidth, kShipFrameHeight, ScreenPixel(x), ScreenPixel(y), spin, 1, 1,
                                 false, false);
    }

    // Holding the shield builds it to 1 at a small cost in power; a pickup's 150 is
    // cut back to 1 by the same keys.
    if (ShieldHeld()) {
        shield += 0.05f;
        power -= 0.005f;
        if (shield > 1) shield = 1;
    } else {
        shield -= 0.1f;
        if (shield < 0) shield = 0;
    }

    if (shield > 0) {
        if (!shieldHumOn) {
            SetSoundVolume(SoundElectric, 70);
            shieldHumOn = 1;
        }
        // Two rings turning against each other: the faint single one and the bright double one.
        shieldAngleOuter -= 6;
        if (shieldAngleOuter < 0) shieldAngleOuter += 360;
        shieldAngleInner += 8;
        if (shieldAngleInner > 360) shieldAngleInner -= 360;
        weaponsPicture->BlitAlphaFx(313, 89, 381, 161, ScreenPixel(x - 10), ScreenPixel(y), shieldAngleOuter, 1,
                                    shield * 0.2f, false, false);
        weaponsPicture->BlitAlphaFx(397, 20, 477, 101, ScreenPixel(x - 14), ScreenPixel(y - 5), shieldAngleInner, 1,
                                    shield * 0.8f, false, false);
    } else if (shieldHumOn) {
        SetSoundVolume(SoundElectric, 0);
        shieldHumOn = 0;
    }
}

ShipFate PlayerShip::CheckShip() {
    if (power > 100) power = 100;
    float gauge = power * 8;
    if (gauge < 1) gauge = 1;
    if (gauge > 799) gauge = 799;

    if (gauge < kLowGauge) {
        lowPowerFrames++;
        if (!IsSoundPlaying(SoundAlert) && lowPowerFrames >= kAlarmFrames) {
            lowPowerFrames = 0;
            PlaySound(SoundAlert);
        }
    }

    if (gauge <= kMaxPowerEnds) maxPowerMode = 0;
    const GaugeRow &row = GaugeRowFor(gauge);
    weapon = row.weapon;
    weaponLevel = row.level;
    maxShots = row.maxShots;
    if (weapon == 5) maxPowerMode = 1;

    DrawPowerBar();

    if (power <= 0) {
        int32_t count = deathFrames++;
        if (count == 0) TraceGame("ship lost score=%d", score);
        if (count <= 25 && count % 5 == 0) ExplodeShip(false);
        if (count == kGameOverFrame) return GameOverScreen();
    } else {
        deathFrames = 0;
    }

    if (maxPowerMode) power -= 0.01f;
    return ShipFate::Flying;
}

ShipFate PlayerShip::GameOverScreen() {
    TraceGame("screen gameover");
    RecordBestScore();
    Picture *lastFrame = new Picture();
    lastFrame->GrabScreen();
    Picture *gameOver = LoadDataPicture("data\\gfx\\gameover.bmp");
    for (SoundId hum : {SoundElectric, SoundOctopus, SoundBeaming, SoundPump, SoundTir2}) SetSoundVolume(hum, 0);

    WaitWhile(FireHeld);
    PlaySound(SoundGameOver);

    int32_t n = 9;
    int32_t i = 0;
    float a = 0;
    while (!LeavingGame()) {
        lastFrame->Blit(0, 0, 800, 600, 0, 0, false, false);
        a += 0.05f;
        if (a > 1) {
            a = 1;
            SetMusicVolume(0);
            if (++i >= kDigitFrames) {
                i = 0;
                n--;
            }
        } else {
            SetMusicVolume(TruncToInt(100 - a * 100));
        }
        if (n == 0) break;  // digit 1 has had its 200 frames; 0 is never shown
        gameOver->BlitAlphaFx(0, 0, 800, 600, 0, 0, 0, 2 - a, a, false, false);
        if (a >= 1 && game.levelFont) {
            glColor4f(0, 0, 0, 0.6f);
            game.levelFont->DrawNumber(n, 786, 586, 0);
            glColor4f(1, 1, 1, 1);
        }
        DrawDemoMark();
        if (IsKeyDown(KeyEscape)) break;
        if (FireHeld()) {
            TraceGame("continue n=%d", n);
            StopSound(SoundGameOver);
            SetMusicVolume(100);
            RestoreWaveShotVolume();
            ResetShip(way);
            delete lastFrame;
            delete gameOver;
            return ShipFate::Continued;
        }
        FlipScreen(true, true);
    }

    delete lastFrame;
    delete gameOver;
    StopSound(SoundGameOver);
    DeleteMusic();
    RestoreWaveShotVolume();
    return ShipFate::GameOver;
}

void PlayerShip::RecordBestScore() {
    if (SavesNothing()) return;  // a tried level or the demo is not a real game
    const Preferences &prefs = game.preferences;
    int32_t scene = prefs.scene, difficulty = prefs.difficulty;
    // Only scenes 1 and 2 have a table; a stray value from the file stores nothing.
    if (scene < 1 || scene > 2 || way < 1 || way > 3 || difficulty < 1 || difficulty > 3) return;
    int32_t &best = game.preferences.bestScores[scene - 1][way - 1][difficulty - 1];
    if (score <= best) return;
    best = score;
    TraceGame("best score scene=%d way=%d difficulty=%d score=%d", scene, way, difficulty, score);
}

void PlayerShip::ExplodeShip(bool atTwin) {
    float px = x + 15 + (atTwin ? kTwinOffset : 0);
    float py = y + 25;
    PlayUnlessPlaying(SoundExploWolf);
    PlayUnlessPlaying(SoundExploWe);
    EffectsManager *effects = game.effects;
    if (!effects) return;
    for (int i = 0; i < 11; i++) {
        effects->SpawnDebris(px, py, 10);
        effects->SpawnDebris(px, py, 9);
    }
    for (int i = 0; i < 4; i++) effects->SpawnDebris(px, py, 9);
    effects->SpawnDebris(px, py, 14);
}
