// Bitmap font text: a glyph picture and a static table of where each character sits.
#pragma once

#include "glyph_tables.h"

class Picture;

class BitmapFont {
public:
    BitmapFont(const char *picturePath, const GlyphEntry *table);
    ~BitmapFont();
    BitmapFont(const BitmapFont &) = delete;
    BitmapFont &operator=(const BitmapFont &) = delete;

    void SetAlpha(float alpha);  // opacity of the following draws
    void DrawText(const char *text, int x, int y, int spacing);
    void DrawTextCentred(const char *text, int left, int right, int y, int spacing);
    int MeasureText(const char *text, int spacing) const;  // -1: nothing to measure
    void DrawNumber(int value, int x, int y, int spacing);
    Picture *GetPicture() const { return picture; }

private:
    const GlyphEntry *FindGlyph(unsigned char c) const;

    Picture *picture = nullptr;
    const GlyphEntry *table = nullptr;
    float alpha = 1.0f;
};
