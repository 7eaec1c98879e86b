// The scrolling backdrop of the ship's record: the level loop calls SetBackdrop and
// then DrawBackdrop every frame, before the ship is drawn. Fades between kinds, the
// eased scroll speed, the red tint, and the lava, water and planet layers.
#include "player/ship.h"

#include "effects/effects.h"
#include "game.h"
#include "graphic.h"
#include "mathutil.h"
#include "util.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

namespace {

struct BackdropKind {
    const char *backdrop;
    const char *overlay;  // nullptr: the kind has no second layer
    uint8_t waterLayer, lavaLayer;
};

const BackdropKind kBackdropKinds[] = {
    {"data\\gfx\\jungle.tga", nullptr, 0, 0},
    {"data\\gfx\\marine.tga", "data\\gfx\\water.tga", 1, 0},
    {"data\\gfx\\volcano.tga", "data\\gfx\\lava.tga", 0, 1},
    {"data\\gfx\\planet1.tga", "data\\gfx\\planet2.tga", 0, 0},
};
constexpr int32_t kBackdropKindCount = sizeof kBackdropKinds / sizeof kBackdropKinds[0];

constexpr int32_t kScreenRight = 800;  // tiles start while x and y are within these
constexpr int32_t kScreenBottom = 600;
constexpr float kFadeStep = 0.05f;  // 20 frames each way
constexpr float kPlanetPeriod = 512;
// A level file may ask for any mode; a huge one must not stall the frame in the step loop.
constexpr int32_t kMaxPlanetExtraSteps = 512;

// name nullptr: the slot is left empty (an empty picture draws nothing).
void ReplacePicture(Picture **slot, const char *name) {
    if (!name) {
        if (*slot) (*slot)->FreePicture();
        return;
    }
    if (!*slot) *slot = new Picture();
    (*slot)->LoadPicture(GetDataPath(name), true, true);
}

bool HasImage(const Picture *picture) {
    return picture && picture->GetImageWidth() >= 1 && picture->GetImageHeight() >= 1;
}

// For a frame with nothing beneath it: the sprites of old frames must not smear.
void FillBlack() { Picture::DrawRect(0, 0, kScreenRight, kScreenBottom, 0, 0, 0, 1); }

int32_t ImageHeight(const Picture *picture) { return picture ? TruncToInt(picture->GetImageHeight()) : 0; }

// Whole copies across the screen from (0, top) on. Below 1 pixel either way there is
// nothing to tile: the loop would never advance.
void TilePicture(Picture *picture, int32_t top, bool blended) {
    if (!picture) return;
    int32_t w = TruncToInt(picture->GetImageWidth());
    int32_t h = TruncToInt(picture->GetImageHeight());
    if (w < 1 || h < 1) return;
    for (int32_t y = top; y <= kScreenBottom; y += h)
        for (int32_t x = 0; x <= kScreenRight; x += w) {
            auto dx = static_cast<int16_t>(x), dy = static_cast<int16_t>(y);
            if (blended)
                picture->BlitAlpha(0, 0, static_cast<float>(w), static_cast<float>(h), dx, dy, false, false);
            else
                picture->Blit(0, 0, static_cast<float>(w), static_cast<float>(h), dx, dy, false, false);
        }
}

void AdvanceWrapped(float *offset, float step) {
    *offset += step;
    if (*offset >= kPlanetPeriod) *offset = 0;
}

// The repeats sit exactly one period apart: truncating offset + 512 k instead would
// round some offsets up for one repeat only and open a one-pixel gap between two.
int16_t StripTop(float offset, int k) {
    return static_cast<int16_t>(TruncToInt(offset) + TruncToInt(kPlanetPeriod) * k);
}

}  // namespace

void PlayerShip::SetBackdrop(int32_t kind, int32_t mode) {
    // Never swap the picture under explosions, serpents or praise texts.
    if (game.effects && game.effects->busyCount > 0) return;
    scrollMode = static_cast<float>(mode);
    switch (fadeState) {
    case 0:
        scrollMode = 1;
        brightness -= kFadeStep;
        if (brightness > 0) break;
        // A level that asks again for the kind on show only fades back in; without
        // that the fade would wait for a change that never comes, on a black screen.
        if (kind != backdropType) {
            if (kind >= 0 && kind < kBackdropKindCount) {
                const BackdropKind &row = kBackdropKinds[kind];
                ReplacePicture(&backdropPicture, row.backdrop);
                ReplacePicture(&overlayPicture, row.overlay);
                waterLayer = row.waterLayer;
                lavaLayer = row.lavaLayer;
            } else {
                // An unknown kind shows nothing, and leaves no layer flag behind for
                // the serpents to read.
                ReplacePicture(&backdropPicture, nullptr);
                ReplacePicture(&overlayPicture, nullptr);
                waterLayer = 0;
                lavaLayer = 0;
            }
        }
        backdropType = kind;
        fadeState = 1;
        break;
    case 1:
        scrollMode = 1;
        brightness += kFadeStep;
        if (brightness >= 1) {
            brightness = 1;
            fadeState = 2;
        }
        break;
    default:
        break;
    }
}

void PlayerShip::DrawBackdrop() {
    if (scrollMode == 1) {
        if (scrollSpeed < 4)
            scrollSpeed += 0.025f;
        else if (scrollSpeed > 4)
            scrollSpeed -= 0.005f;
    } else if (scrollMode == 2) {
        if (scrollSpeed < 8) scrollSpeed += 0.025f;
    } else if (scrollMode == 0) {
        if (scrollSpeed > 0.4f) {
            scrollSpeed -= 0.01f;
            if (scrollSpeed < 0.4f) scrollSpeed = 0.4f;
        }
    }

    // The tint also drives the aliens' fire rate, so it must return to 1 even when
    // there is no picture to colour.
    tint += tintRate;
    if (tint < 0.5f) tint = 0.5f;
    if (tint > 1) tint = 1;

    if (!HasImage(backdropPicture)) {
        FillBlack();
        return;
    }
    int32_t h = ImageHeight(backdropPicture);
    mainOffset += scrollSpeed;
    if (mainOffset > static_cast<float>(h)) mainOffset = 0;

    float red = brightness, green = brightness, blue = brightness;
    if (tint != 1) {
        red = 1;
        green = tint;
        blue = tint;
    }
    glColor4f(red, green, blue, 1);
    int32_t top = TruncToInt(mainOffset) - h;

    if (backdropType == 2) {
        lavaPhase += 0.05f;
        if (lavaPhase > 6.28f) lavaPhase = 0;
        // The glow takes the backdrop's colour too, so the volcano fades and turns red
        // with the other kinds instead of staying lit through both.
        float glow = std::sin(lavaPhase) * 0.1f + 0.8f;
        glColor4f(glow * red, glow * green, glow * blue, 1);
        int32_t lavaH = ImageHeight(overlayPicture);
        lavaOffset += scrollSpeed * 1.5f;
        if (lavaOffset > static_cast<float>(lavaH)) lavaOffset = 0;
        if (HasImage(overlayPicture))
            TilePicture(overlayPicture, TruncToInt(lavaOffset - static_cast<float>(lavaH)), false);
        else
            FillBlack();
        glColor4f(red, green, blue, 1);
        TilePicture(backdropPicture, top, true);
    } else {
        TilePicture(backdropPicture, top, false);
    }

    if (backdropType == 1) {
        // The serpents belong here, drawn before the water that covers them. They end
        // in white; the water takes the backdrop's fade and tint again.
        if (game.effects) {
            for (int i = 0; i < kSerpentCount; i++) game.effects->UpdateSerpent(i);
            glColor4f(red, green, blue, 1);
        }
        waterLayer = 1;
        int32_t waterH = ImageHeight(overlayPicture);
        waterOffset += scrollSpeed * 1.5f;
        if (waterOffset > static_cast<float>(waterH)) {
            waterOffset = 0;
            // Without a water picture the offset wraps every frame: no sea, no serpents.
            if (waterH >= 1 && std::rand() % 35 == 1 && game.effects) game.effects->SpawnSerpent();
        }
        TilePicture(overlayPicture, TruncToInt(waterOffset - static_cast<float>(waterH)), true);
    }

    if (backdropType == 3) {
        // One step a frame and one more per unit of the mode; a negative mode adds none.
        int32_t extra = TruncToInt(scrollMode);
        if (extra < 0) extra = 0;
        if (extra > kMaxPlanetExtraSteps) extra = kMaxPlanetExtraSteps;
        for (int32_t step = 0; step <= extra; step++) {
            AdvanceWrapped(&planetOffsetA, 1);
            AdvanceWrapped(&planetOffsetB, 0.2f);
            AdvanceWrapped(&planetOffsetC, 0.5f);
        }
        // Slow centre, medium planets, fast edges: each layer at all three repeats
        // before the next goes on top.
        for (int k = -1; k <= 1; k++)
            backdropPicture->Blit(272, 0, 527, 512, 272, StripTop(planetOffsetB, k), false, false);
        if (overlayPicture)
            for (int k = -1; k <= 1; k++) {
                overlayPicture->BlitAlpha(0, 0, 255, 512, 100, StripTop(planetOffsetC, k), false, false);
                overlayPicture->BlitAlpha(256, 0, 512, 512, 444, StripTop(planetOffsetC, k), false, false);
            }
        for (int k = -1; k <= 1; k++) {
            backdropPicture->BlitAlpha(0, 0, 255, 512, 0, StripTop(planetOffsetA, k), false, false);
            backdropPicture->BlitAlpha(545, 0, 800, 512, 545, StripTop(planetOffsetA, k), false, false);
        }
    }

    glColor4f(1, 1, 1, 1);
}
