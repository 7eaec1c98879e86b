// The ship's side of a capture: the pull up the tractor beam, the captive circling its
// captor, the rescue, the flight home to dock as the twin and the twin's loss. The
// captor (aliens.cpp), the beam (beam.cpp), the shadow pass, hits and arcs call in;
// DrawShip runs the docking step.
#include "player/capture.h"

#include "game.h"
#include "graphic.h"
#include "levels/records.h"
#include "mathutil.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr float kShipHalf = kShipFrameWidth / 2;  // from the ship's left edge to its centre
constexpr float kPullReach = 15;                  // how far aside the beam still takes hold
constexpr float kDockShipX = 354;
constexpr float kDockTwinX = kDockShipX + kTwinOffset;

// Where the captive hangs, 30 pixels out from its captor along the captor's heading.
void PodPlace(float cx, float cy, float angle, float *px, float *py) {
    float r = angle / 57.2958f;
    *px = std::sin(r) * 30 + cx + 10;
    *py = std::cos(r) * 30 + cy - 10;
}

// The level frame turned about its centre, in whatever colour is set; ends in white.
void DrawShipFrame(const PlayerShip &ship, float x, float y, float angle) {
    if (ship.shipPicture)
        ship.shipPicture->BlitAlphaFx(0, 0, kShipFrameWidth, kShipFrameHeight, ScreenPixel(x), ScreenPixel(y), angle, 1,
                                      1, false, false);
    glColor4f(1, 1, 1, 1);  // a missing picture must not leave the shadow colour behind
}

void DrawWithShadow(const PlayerShip &ship, float x, float y, float angle) {
    glColor4f(0, 0, 0, 0.2f);
    DrawShipFrame(ship, x - 25, y + 12, angle);
    DrawShipFrame(ship, x, y, angle);
}

// One step of `step` towards target, landing on it exactly rather than passing it.
void StepTowards(float *value, float target, float step) {
    if (*value < target) {
        *value += step;
        if (*value > target) *value = target;
    } else if (*value > target) {
        *value -= step;
        if (*value < target) *value = target;
    }
}

}  // namespace

void LoseTwin() {
    PlayerShip *ship = game.player;
    if (!ship) return;
    ship->twinDocked = 0;
    ship->podShown = 0;
    ship->shipCount = 1;
    ship->dockingFlag = 0;
    ship->captureFlag = 0;
    ship->ExplodeShip(true);  // at the twin's place; the power stays as it was
    TraceGame("twin lost");
}

void StartRescue(PlayerShip &ship) {
    // A second shot in the same frame finds the rescue under way already.
    if (ship.dockingFlag && ship.captureFlag) return;
    // Both flags together run the docking step and lock the controls until it is done;
    // the ship flies home from wherever the captor last held it, turned as it hung
    // there (half a turn from the captor's heading) so it does not flip over at once.
    ship.dockingFlag = 1;
    ship.captureFlag = 1;
    ship.podAngle = std::fmod(ship.podAngle + 180, 360.0f);
    if (ship.podAngle < 0) ship.podAngle += 360;
    TraceGame("rescue");
}

float PullIntoBeam(AlienRecord &captor) {
    PlayerShip *ship = game.player;
    if (!ship) return 0;
    float c = captor.x + captor.width / 2;
    float s = ship->x + kShipHalf;
    if (std::fabs(s - c) > kPullReach) return 0;

    // Drawn in under the beam's centre a quarter pixel a frame, never past it.
    if (s < c) {
        ship->x += 0.25f;
        if (ship->x > c - kShipHalf) ship->x = c - kShipHalf;
    } else if (s > c) {
        ship->x -= 0.25f;
        if (ship->x < c - kShipHalf) ship->x = c - kShipHalf;
    }
    ship->captureFlag = 1;
    for (int i = 0; i < 2; i++)
        if (ship->spin < 180) ship->spin += 1;

    // Exact on purpose: y only ever sits on the half-pixel grid, so a ship pulled up
    // from below lands on 391, while one that was already higher is held there untaken.
    ship->y -= 0.5f;
    if (ship->y == kCaptureLineY) {
        captor.capturePending = 1;
        PlaySound(SoundWorm);
    }
    if (ship->y < kCaptureLineY) ship->y = kCaptureLineY;
    return ship->spin;
}

void DrawCapturedShip(float x, float y, float angle) {
    PlayerShip *ship = game.player;
    if (!ship) return;
    PodPlace(x, y, angle, &ship->podX, &ship->podY);
    ship->podAngle = angle;  // where a rescue will start from
    glColor4f(1, 1, 1, 1);
    DrawShipFrame(*ship, ship->podX, ship->podY, angle + 180);
}

void DrawCapturedShadow(float x, float y, float angle) {
    const PlayerShip *ship = game.player;
    if (!ship || ship->podShown != 1) return;
    float px, py;
    PodPlace(x, y, angle, &px, &py);
    glColor4f(0, 0, 0, 0.2f);
    DrawShipFrame(*ship, px - 25, py + 12, angle + 180);
}

void UpdateDocking(PlayerShip &ship) {
    if (!ship.dockingFlag || !ship.captureFlag) return;
    SetSoundVolume(SoundTchoo, 50);

    // The freed ship drops towards the ship's row, turning upright as it comes.
    ship.podY += 2;
    if (ship.podAngle > 0) {
        ship.podAngle -= 4;
        if (ship.podAngle < 0) ship.podAngle = 0;
    }
    if (ship.podY > kShipLowestY) ship.podY = kShipLowestY;
    StepTowards(&ship.podX, kDockTwinX, 1);
    DrawWithShadow(ship, ship.podX, ship.podY, ship.podAngle);

    // Meanwhile the ship makes room at its side of the dock.
    StepTowards(&ship.x, kDockShipX, 2);

    // The steps land on their targets exactly, so these compare exactly.
    if (ship.podX != kDockTwinX || ship.podY < kShipLowestY || ship.x != kDockShipX) return;
    SetSoundVolume(SoundTchoo, 0);
    PlaySound(SoundWorm);
    ship.twinDocked = 1;
    ship.dockingFlag = 0;
    ship.captureFlag = 0;
    ship.shipCount = 2;
    ship.y = kShipLowestY;
    TraceGame("twin docked");
}
