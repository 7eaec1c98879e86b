// The serpents of the effects object: started by the water layer and by the aiming
// alien, then moved and drawn each frame by the backdrop (under the water) or at the
// end of UpdateDebris (on land, with a shadow).
#include "effects/effects.h"

#include "game.h"
#include "graphic.h"
#include "mathutil.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"
#include "util.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

namespace {

struct Cell {
    float x1, y1, x2, y2;  // on the weapons sheet
};
constexpr Cell kTailCell = {363, 168, 418, 231};
constexpr Cell kBodyCell = {363, 250, 416, 309};
constexpr Cell kClosedHeadCell = {363, 327, 418, 391};
constexpr Cell kOpenHeadCell = {418, 327, 473, 391};

constexpr float kScreenBottom = 600;
constexpr float kEggLine = 450;      // the tail lays only above this
constexpr float kPointStep = 0.03f;  // path parameter between two body points
constexpr int kEggsPerLay = 6;
constexpr float kMouthOpenUntil = 200;  // mouthTimer gains 4 a frame: about 50 frames

bool WaterLayerOn() { return game.player && game.player->waterLayer; }

// A start or end x away from the screen's edges, by the same two corrections.
float KeepOnScreen(float x) {
    if (x <= 20) x = static_cast<float>(std::rand() % 150 + 20);
    if (x >= 800) x -= 150;
    return x;
}

// The way from a body point back to the one before it, as a sprite angle. 6.28 for a
// turn and 57.3248 = 360 / 6.28, the aliens' aim's constants, so both skew alike.
float Heading(float dx, float dy) {
    float d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) d = 1;
    float c = dy / d;
    // Rounding must not push acos outside its domain: a NaN angle draws a broken quad.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    float turn = dx > 0 ? std::acos(c) : 6.28f - std::acos(c);
    return turn * 57.3248f;
}

void DrawCell(Picture *sheet, const Cell &cell, const SerpentRecord &s, int32_t point) {
    sheet->BlitAlphaFx(cell.x1, cell.y1, cell.x2, cell.y2, ScreenPixel(s.segX[point]), ScreenPixel(s.segY[point]),
                       s.segAngle[point], 1, 1, false, false);
}

// Tail at point 0, then the body from the neck back to point 1. The blit leaves the
// colour white, so a shadow sets its black again for every cell.
void DrawTailAndBody(Picture *sheet, const SerpentRecord &s, int32_t last, bool shadow) {
    if (shadow) glColor4f(0, 0, 0, 0.2f);
    DrawCell(sheet, kTailCell, s, 0);
    for (int32_t point = last - 1; point >= 1; point--) {
        if (shadow) glColor4f(0, 0, 0, 0.2f);
        DrawCell(sheet, kBodyCell, s, point);
    }
}

}  // namespace

void EffectsManager::SpawnSerpent() {
    for (SerpentRecord &s : serpents) {
        if (s.active) continue;
        s.active = 1;
        s.mouthTimer = 0;
        s.length = static_cast<float>(std::rand() % 10) / 100 + 0.35f;
        s.tailT = s.headT = s.phase = 0;
        s.phaseStep = static_cast<float>(std::rand() % 25) / 100 + 0.1f;
        s.startX = static_cast<float>(std::rand() % 800);
        s.startY = -400;
        s.bendX = KeepOnScreen(s.startX + static_cast<float>(std::rand() % 300 - 150));
        s.bendY = 150;
        // Out of the water a serpent makes for the ship.
        float endX = WaterLayerOn() || !game.player ? static_cast<float>(std::rand() % 800) : game.player->x;
        s.endX = KeepOnScreen(endX);
        s.endY = 620;
        s.lastSegment = 0;
        TraceGame("serpent");
        return;
    }
}

void EffectsManager::UpdateSerpent(int index) {
    if (index < 0 || index >= kSerpentCount) return;
    SerpentRecord &s = serpents[index];
    if (!s.active) return;
    busyCount += 1;
    s.phase += 0.05f;
    s.headT = s.length + s.tailT;
    s.tailT += 0.004f;
    if (s.headT >= 1) s.headT = 1;

    bool water = WaterLayerOn();
    if (spriteSheet) spriteSheet->SetAlphaMode(true);

    Point2d start = {s.startX, s.startY};
    Point2d end = {s.endX, s.endY};
    float prevX = s.bendX, prevY = s.bendY;
    float heading = 0;  // the one computed at the point before; the first two are never stored
    float phi = s.phase;
    int32_t n = 0;
    for (float t = s.tailT; t <= s.headT; t += kPointStep, phi += s.phaseStep) {
        n++;
        Point2d bend = {s.bendX + 100 * std::cos(phi), s.bendY};
        Point2d p;
        QuadraticBezierPoint(&p, &end, &bend, &start, t);
        auto px = static_cast<float>(p.x), py = static_cast<float>(p.y);
        if (n <= 2) {
            if (py >= kScreenBottom) {
                // Gone off the bottom: nothing of it is drawn again.
                s.active = 0;
                if (spriteSheet) spriteSheet->SetAlphaMode(false);
                return;
            }
        } else {
            int32_t point = n - 3;
            if (point >= kSerpentPoints) break;
            s.segX[point] = px;
            s.segY[point] = py;
            s.segAngle[point] = heading + 180;
            s.lastSegment = static_cast<float>(point);
            if (point == 0 && !water && !IsSoundPlaying(SoundOeuf)) {
                // The sound is the clutch's clock: a new one only once the last has ended.
                PlaySound(SoundOeuf);
                if (py < kEggLine)
                    for (int egg = 0; egg < kEggsPerLay; egg++) {
                        float dy = static_cast<float>(std::rand() % 30);
                        float dx = static_cast<float>(std::rand() % 30);
                        SpawnProjectile(px + dx, py + dy, 0, 0, Egg);
                    }
            }
        }
        heading = Heading(prevX - px, prevY - py);
        prevX = px;
        prevY = py;
        if (py > kScreenBottom) break;
    }

    // A record set up by hand may carry any value here; the points stay in the arrays.
    int32_t last = TruncToInt(s.lastSegment);
    if (last < 0) last = 0;
    if (last >= kSerpentPoints) last = kSerpentPoints - 1;

    if (spriteSheet && !water) {
        // A shift of the whole view, whose y points up: down and left, where every
        // other shadow of the game falls.
        Picture::SetView(-37.5f, -12, 0, 1, false);
        DrawTailAndBody(spriteSheet, s, last, true);
        glColor4f(0, 0, 0, 0.2f);
        DrawCell(spriteSheet, kClosedHeadCell, s, last);
        Picture::ResetView();
        glColor4f(1, 1, 1, 1);
    }
    if (spriteSheet) DrawTailAndBody(spriteSheet, s, last, false);

    s.mouthTimer += 4;
    if (s.mouthTimer < kMouthOpenUntil) {
        if (spriteSheet) DrawCell(spriteSheet, kOpenHeadCell, s, last);
        // A quotient of 0 or 1 never spits: rand() % 1 is never 1, and RandMod(0) is 0.
        if (RandMod(game.BaseFireDelay / 10) == 1) {
            PlaySound(SoundLaserGunTiny2);
            float vx = static_cast<float>(std::rand() % 100 - 50) / 22;
            SpawnProjectile(s.segX[last] + 20, s.segY[last] + 30, vx, 2.2f, Pellet);
        }
    } else if (spriteSheet) {
        DrawCell(spriteSheet, kClosedHeadCell, s, last);
    }

    if (spriteSheet) spriteSheet->SetAlphaMode(false);
}
