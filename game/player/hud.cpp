// The two indicators of a level: the power bar along the bottom (drawn by the
// ship's gauge check) and the score at the top (drawn by the level loop).
#include "player/hud.h"

#include "font.h"
#include "game.h"
#include "graphic.h"
#include "player/ship.h"

#include <GL/gl.h>

#include <cstdio>

void PlayerShip::DrawPowerBar() {
    Picture::ResetView();  // the screen shake must not move the bar
    barPicture->BlitAlpha(0, 60, 800, 120, 0, 540, false, false);
    // 8 pixels per unit of power; full from 98.75 on.
    float fill = power * 8;
    if (fill < 1) fill = 1;
    if (fill > 790) fill = 790;
    // A fill left of the cell's own left edge would come out mirrored: show it empty.
    if (fill > 4) barPicture->BlitAlpha(4, 20, fill, 60, 4, 560, false, false);
}

void SetRingColour(float alpha) { glColor4f(0, 0, 0, alpha); }

void DrawScore(int32_t score, float *fade) {
    // Hidden at 0, so it fades in with the first points and out again after a continue.
    if (score < 1) {
        *fade -= 0.1f;
        if (*fade < 0) *fade = 0;
    } else {
        *fade += 0.01f;
        if (*fade > 1) *fade = 1;
    }
    if (game.levelFont) {
        char text[16];
        std::snprintf(text, sizeof text, "-%d-", score);
        DrawRing(*fade / 2, [&](int dx, int dy) { game.levelFont->DrawTextCentred(text, dx, 800 + dx, 2 + dy, 1); });
        glColor4f(0, 0, 0, *fade / 2);
        game.levelFont->DrawTextCentred(text, 0, 799, 3, 1);
        glColor4f(1, 1, 0.96f, *fade);
        game.levelFont->DrawTextCentred(text, 0, 800, 2, 1);
    }
    glColor4f(1, 1, 1, 1);
}
