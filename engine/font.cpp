// Bitmap font text: each byte is looked up in the font's glyph table and copied
// from the glyph picture; bytes without a glyph are skipped and take no space.
#include "font.h"

#include "graphic.h"

#include <GL/gl.h>

#include <cstdio>

// Draws and measures text from one owned picture and a borrowed glyph table that ends at character
// 0 and must outlive the font. DrawText and MeasureText advance by the same rule, so centring
// agrees with what is drawn.
BitmapFont::BitmapFont(const char *picturePath, const GlyphEntry *glyphTable) {
    picture = new Picture();
    picture->LoadPicture(picturePath, true, true);
    table = glyphTable;
    alpha = 1.0f;
}

BitmapFont::~BitmapFont() { delete picture; }

void BitmapFont::SetAlpha(float newAlpha) { alpha = newAlpha; }

const GlyphEntry *BitmapFont::FindGlyph(unsigned char c) const {
    if (!table) return nullptr;
    for (const GlyphEntry *g = table; g->character != 0; g++)
        if (g->character == c) return g;
    return nullptr;
}

void BitmapFont::DrawText(const char *text, int x, int y, int spacing) {
    if (!picture || !text || !*text) return;
    if (alpha != 1) glColor4f(1, 1, 1, alpha);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        const GlyphEntry *g = FindGlyph(*p);
        if (!g) continue;
        // Table corners are inclusive while BlitAlpha's far corner is exclusive, hence the + 1:
        // columns 10 to 17 are passed as 10 to 18, 8 pixels wide.
        picture->BlitAlpha(g->x1, g->y1, g->x2 + 1, g->y2 + 1, static_cast<int16_t>(x), static_cast<int16_t>(y), false,
                           false);
        x += spacing + g->advance;
    }
    glColor4f(1, 1, 1, 1);
}

// Spacing is counted after the last glyph too: two glyphs of advance 8 with spacing 1 give 18.
// Text without any known glyph gives 0.
int BitmapFont::MeasureText(const char *text, int spacing) const {
    if (!picture || !text || !table || !*text) return -1;
    int width = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
        if (const GlyphEntry *g = FindGlyph(*p)) width += spacing + g->advance;
    return width;
}

void BitmapFont::DrawTextCentred(const char *text, int left, int right, int y, int spacing) {
    if (!picture || !text || !table) return;
    int w = MeasureText(text, spacing);
    if (w <= 0) return;
    // With left 0, right 100 and width 18, drawing starts at 41.
    DrawText(text, left + (right - left - w) / 2, y, spacing);
}

void BitmapFont::DrawNumber(int value, int x, int y, int spacing) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    DrawText(text, x, y, spacing);
}
