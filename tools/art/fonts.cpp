// The three font pictures, drawn with FreeType from the glyph tables the game uses.
// The game draws every glyph top-aligned, so each glyph's baseline sits at the same row
// below its box top (trebuchet 8, rotw 18, fonte2 9). Each glyph is fitted to its box
// (narrowed, or widened by at most a third; a tail squeezed up rather than cut), and
// nothing is ever drawn outside a box.
#include "art.h"
#include "engine/glyph_tables.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

using namespace palette;

namespace {

struct FontStyle {
    const char *file;  // under data/gfx
    const GlyphEntry *table;
    int width, height;
    int baseline;  // rows from the box top to the baseline row
    Face face;
    double capHeight;  // rows the capitals fill
    bool outlined;     // a 1 px dark edge (and a gradient fill) inside the box
    bool shadowOnly;   // the edge only down-left, where small glyphs keep their holes open
    Rgb top, bottom, outline;
    double embolden;         // pixels added to every stroke, so small text holds up on a busy ground
    int lineStep;            // rows between sample lines
    const char *samples[4];  // lines for the sample sheet
};

// Coverage of one glyph in its box (0..1 per pixel, box-sized), from the outline.
std::vector<double> RenderGlyph(FT_Face face, const GlyphEntry &g, const FontStyle &style) {
    int boxW = g.x2 - g.x1 + 1, boxH = g.y2 - g.y1 + 1;
    int margin = style.outlined ? 1 : 0;
    // A drop shadow falls down-left only: no outline column on the right.
    int marginRight = style.shadowOnly ? 0 : margin;
    std::vector<double> coverage(boxW * boxH, 0.0);
    // Pixel size from the capital height of the face.
    double pixelSize = style.capHeight / 0.729;
    FT_Set_Char_Size(face, (FT_F26Dot6)std::lround(pixelSize * 64), 0, 72, 72);
    FT_UInt index = FT_Get_Char_Index(face, g.character);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return coverage;
    if (style.embolden > 0) {
        FT_Pos strength = (FT_Pos)std::lround(style.embolden * 64);
        FT_Outline_EmboldenXY(&face->glyph->outline, strength, strength);
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    double inkLeft = box.xMin / 64.0, inkRight = box.xMax / 64.0;
    double inkTop = box.yMax / 64.0, inkBottom = box.yMin / 64.0;  // y up from the baseline
    // Baseline as a pixel edge: the baseline row is the last row above it.
    double baselineY = style.baseline + 1 - margin;
    // The pen steps by the glyph's advance, which can be a column or two short of its box:
    // every column from the advance on and the one before it stay clear (outline included),
    // so each glyph keeps one free column from the next, the full stop and "I" too.
    int gap = boxW > 1 ? boxW - g.advance + 1 : 0;
    double roomW = boxW - margin - marginRight - gap, roomAbove = baselineY - margin,
           roomBelow = boxH - margin - baselineY;
    // Widen a glyph a little towards a box drawn wider than our face's letter (never
    // more than a third), narrow it to a smaller one.
    // A slash may lean further and fill its wide box, or it stands apart from its neighbours.
    double widest = g.character == '/' ? 3.0 : 4.0 / 3.0;
    double sx = std::min(widest, roomW / std::max(0.01, inkRight - inkLeft));
    double sy = inkTop > 0 ? std::min(1.0, roomAbove / inkTop) : 1.0;
    // A full stop squeezed to one column grows a little upwards to stay a visible dot.
    if (g.character == '.' && roomW < 2) sy *= 1.4;
    // A tail below the baseline (J, Q, @) in a box with little room under it: keep the
    // top where it is and squeeze the whole glyph down to the box bottom, so the tail
    // shows instead of being cut off.
    if (inkBottom < -1.0) {
        double underBaseline = roomBelow > 0 ? roomBelow / -inkBottom : 0;
        if (underBaseline < sy * 0.8) {
            double top = baselineY - inkTop * sy;
            sy = (boxH - margin - top) / (inkTop - inkBottom);
            baselineY = top + inkTop * sy;
        } else {
            sy = std::min(sy, underBaseline);
        }
    }
    // Centre the ink horizontally in the box.
    double penX = (margin + boxW - gap - marginRight) / 2.0 - (inkLeft + inkRight) / 2.0 * sx;
    FT_Matrix matrix = {(FT_Fixed)std::lround(sx * 65536), 0, 0, (FT_Fixed)std::lround(sy * 65536)};
    FT_Outline_Transform(&face->glyph->outline, &matrix);
    FT_Outline_Translate(&face->glyph->outline, (FT_Pos)std::lround(penX * 64),
                         (FT_Pos)std::lround((boxH - baselineY) * 64));
    // Render into a box-sized bitmap whose origin is the box's bottom-left corner.
    std::vector<unsigned char> pixels(boxW * boxH, 0);
    FT_Bitmap bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    bitmap.rows = boxH;
    bitmap.width = boxW;
    bitmap.pitch = boxW;
    bitmap.buffer = pixels.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Get_Bitmap(face->glyph->library, &face->glyph->outline, &bitmap);
    for (int i = 0; i < boxW * boxH; ++i) coverage[i] = pixels[i] / 255.0;
    // Keep the outline's pixel free around the edge.
    if (margin)
        for (int y = 0; y < boxH; ++y)
            for (int x = 0; x < boxW; ++x)
                if (x < margin || y < margin || x >= boxW - gap - marginRight || y >= boxH - margin)
                    coverage[y * boxW + x] = 0;
    return coverage;
}

// One line of text laid out as the game does: each glyph's box top at y, the pen
// stepping by the glyph's advance; characters missing from the table are skipped.
void SampleLine(Image &sheet, Image &font, const GlyphEntry *table, const std::string &text, int x, int y) {
    for (char c : text) {
        const GlyphEntry *g = table;
        while (g->character && g->character != (uint8_t)c) ++g;
        if (!g->character) continue;
        cairo_save(sheet.cr);
        cairo_rectangle(sheet.cr, x, y, g->x2 - g->x1 + 1, g->y2 - g->y1 + 1);
        cairo_clip(sheet.cr);
        cairo_set_source_surface(sheet.cr, font.surface, x - g->x1, y - g->y1);
        cairo_paint(sheet.cr);
        cairo_restore(sheet.cr);
        x += g->advance;
    }
}

void MakeFont(const ArtPaths &paths, FT_Library library, const FontStyle &style, Image &samples, int sampleY) {
    FT_Face face;
    std::string facePath = FacePath(style.face);
    if (FT_New_Face(library, facePath.c_str(), 0, &face)) {
        std::fprintf(stderr, "art: cannot open the font %s\n", facePath.c_str());
        std::exit(1);
    }
    Image picture(style.width, style.height);
    std::vector<NamedRect> cells;
    for (const GlyphEntry *g = style.table; g->character; ++g) {
        std::string name(1, (char)g->character);
        cells.push_back({name == " " ? "space" : name, {g->x1, g->y1, g->x2 + 1, g->y2 + 1}});
        if (g->character == ' ') continue;  // the space box is drawn too: keep it empty
        int boxW = g->x2 - g->x1 + 1, boxH = g->y2 - g->y1 + 1;
        std::vector<double> c = RenderGlyph(face, *g, style);
        for (int y = 0; y < boxH; ++y) {
            uint32_t *row = picture.Row(g->y1 + y);
            for (int x = 0; x < boxW; ++x) {
                double fill = c[y * boxW + x], edge = 0;
                if (style.outlined) {
                    for (int dy = -1; dy <= (style.shadowOnly ? -1 : 1); ++dy)
                        for (int dx = style.shadowOnly ? 1 : -1; dx <= 1; ++dx) {
                            int nx = x + dx, ny = y + dy;
                            if (nx >= 0 && ny >= 0 && nx < boxW && ny < boxH) edge = std::max(edge, c[ny * boxW + nx]);
                        }
                }
                if (style.shadowOnly) edge *= 0.85;
                double alpha = fill + edge * (1 - fill);
                if (alpha <= 0) continue;
                Rgb colour = Mix(style.top, style.bottom, double(y) / std::max(1, boxH - 1));
                if (style.outlined) colour = Mix(style.outline, colour, fill / alpha);
                unsigned A = (unsigned)std::lround(std::min(1.0, alpha) * 255);
                auto q = [&](double v) { return (unsigned)std::lround(std::clamp(v, 0.0, 1.0) * A); };
                row[g->x1 + x] = (A << 24) | (q(colour.r) << 16) | (q(colour.g) << 8) | q(colour.b);
            }
        }
        picture.MarkDirty();
    }
    FT_Done_Face(face);
    for (size_t i = 0; i < std::size(style.samples) && style.samples[i]; ++i)
        SampleLine(samples, picture, style.table, style.samples[i], 4, sampleY + 4 + (int)i * (style.lineStep));
    std::string name = style.file;
    WriteTga(picture, paths.data + "/gfx/" + name, true);
    WriteContactSheet(paths.contact + "/" + name.substr(0, name.size() - 4) + ".png", picture, cells,
                      style.width < 200 ? 6 : 4);
}

}  // namespace

void MakeFonts(const ArtPaths &paths) {
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "art: FreeType does not start\n");
        std::exit(1);
    }
    const Rgb white = {1, 1, 1};
    // trebuchet is white so the game can tint it; rotw and fonte2 carry their own colours.
    const FontStyle styles[] = {
        {"trebuchet.tga",
         kTrebuchetGlyphs,
         256,
         128,
         8,
         Face::SansBold,
         9,
         false,
         false,
         white,
         white,
         white,
         0.45,
         14,
         {"Level 7 - The Green Canopy   -1234560-   Paused", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
          "abcdefghijklmnopqrstuvwxyz  , ; ! / - . < > @ * + $ &"}},
        {"rotw.tga",
         kRotwGlyphs,
         128,
         32,
         18,
         Face::SansBold,
         17,
         true,
         false,
         Hex(0xfff4b0),
         Hex(0xe07a10),
         kInk,
         1.0,
         24,
         {"1234567890"}},
        {"fonte2.tga",
         kFonte2Glyphs,
         128,
         128,
         9,
         Face::SansBold,
         8.5,
         true,
         true,
         Hex(0xffffc0),
         Hex(0xff9a20),
         Hex(0x401000),
         0,
         15,
         {"Cool! Yeah! Awesome! WOW! WoooO! Great! Good Job!", "Perfect! Brilliant! Well done! Fantastic!",
          "Super! Terrific! Holala! ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz 0123456789 ? @ / ."}},
    };
    // The sample sheet: each font's lines on the dark ground of the game, as the game lays
    // them out, then enlarged three times.
    Image samples(420, 150);
    samples.Fill(kNight);
    int sampleY = 0;
    for (const FontStyle &style : styles) {
        MakeFont(paths, library, style, samples, sampleY);
        int lines = 0;
        while (lines < 4 && style.samples[lines]) ++lines;
        sampleY += lines * style.lineStep + 6;
    }
    FT_Done_FreeType(library);
    Image enlarged(samples.width * 3, samples.height * 3);
    PaintEnlarged(enlarged.cr, samples, 0, 0, 3);
    WritePng(enlarged, paths.contact + "/font_samples.png");
}
