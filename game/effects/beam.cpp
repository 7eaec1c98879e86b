// The tractor beam: grown and shrunk, hummed and drawn for the captor that lowers it
// (aliens.cpp calls it every frame it beams), and the hand-over when it is pulled
// back in. One length, one shimmer phase and one retracting flag serve every captor.
#include "effects/beam.h"

#include "effects/effects.h"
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

constexpr float kShortest = 3;  // the stub under the captor
constexpr float kLongest = 20;
constexpr int32_t kBeamFrames = 600;  // beamTime at which the beam starts back in
constexpr float kTwoPi = 6.28f;

// The end of the beam: the captor keeps what it caught, or lets the ship go.
void EndBeam(AlienRecord &captor) {
    SetSoundVolume(SoundBeaming, 0);
    game.beamRetracting = 0;
    captor.beamLock = 0;
    captor.beamTime = 1001;  // past 1000: the captor leaves
    captor.carriesShip = captor.capturePending;
    PlayerShip *ship = game.player;
    if (!ship) return;
    ship->podShown = captor.capturePending;
    if (captor.capturePending) {
        // A fresh ship at the start; power and score carry on, as there are no lives.
        ship->x = 400;
        ship->y = kShipLowestY;
        ship->spin = 0;
        TraceGame("capture");
    } else {
        // Nothing taken: whatever the beam held flies again, and the others may fire,
        // unless the freeze belongs to a rescue that is docking.
        ship->spin = 0;
        if (!ship->dockingFlag) ship->captureFlag = 0;
    }
}

void DrawSegments(const AlienRecord &captor) {
    Picture *sheet = game.effects ? game.effects->spriteSheet : nullptr;
    if (!sheet) return;
    float phase = game.beamPhase;
    float scale = 1;
    glColor4f(1, 1, 1, 1);  // a segment at alpha 1 takes the current colour
    int32_t last = TruncToInt(game.beamLength);
    for (int32_t i = 3; i <= last; i++) {
        phase += 0.07f;
        if (phase > kTwoPi) phase = 0;
        scale += 0.1f;
        // Alpha rides between 0.3 and 1, so the beam shimmers down its length.
        float alpha = (std::cos(phase) * 0.7f + 0.7f) / 2 + 0.3f;
        sheet->BlitAlphaFx(45, 467, 89, 492, ScreenPixel(captor.x + 8), ScreenPixel(captor.y + 10.0f * i - 10), 0,
                           scale, alpha, false, false);
    }
}

}  // namespace

float DrawTractorBeam(AlienRecord &captor) {
    const PlayerShip *ship = game.player;
    // Up under the captor there is nothing left to lift: the beam starts back in.
    if (ship && ship->y <= kCaptureLineY && captor.beamTime <= kBeamFrames) captor.beamTime = kBeamFrames + 1;

    game.beamPhase += 0.05f;
    if (game.beamPhase > kTwoPi) game.beamPhase = 0;

    if (captor.beamLock == 1 && captor.beamTime < kBeamFrames) {
        game.beamLength += 0.5f;
        if (game.beamLength >= kLongest)
            game.beamLength = kLongest;
        else
            SetSoundVolume(SoundBeaming, TruncToInt(game.beamLength * 4));
    } else {
        game.beamLength -= 0.5f;
        if (game.beamLength > kShortest) {
            SetSoundVolume(SoundBeaming, TruncToInt(game.beamLength * 3));
            game.beamRetracting = 1;
        } else {
            // A beam cut short before it had grown ends here too; waiting for a
            // retraction that never comes would leave its captor parked for good.
            EndBeam(captor);
            game.beamLength = kShortest;
        }
    }

    DrawSegments(captor);
    return game.beamRetracting;
}
