// The front-end pictures: title logo, menu strip, maker and library logos, options screen,
// way choice (and its dark twin), game over, end-of-scene pictures and text, the driver
// page and the launcher picture. Labels sit exactly over the areas the game clicks.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace palette;

namespace {

const Rgb kWhite = {1, 1, 1};

// Adds the outline to the current path without clearing it, so whatever path is still pending gets
// painted with it. The new sub-path keeps a line from being drawn from the old point to the first
// arc; cairo_arc then joins the four corner arcs with the straight sides. r must not exceed half
// the shorter side, or the corners overlap.
void RoundRect(cairo_t *cr, double x1, double y1, double x2, double y2, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x2 - r, y1 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x2 - r, y2 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x1 + r, y2 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x1 + r, y1 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A raised button or panel: gradient face, light top-right edge, dark outline.
void Panel(cairo_t *cr, double x1, double y1, double x2, double y2, Rgb face, double radius = 6) {
    RoundRect(cr, x1, y1, x2, y2, radius);
    // Both ends share x = 0, so the colour changes with y alone, from the lightened face at y1 to
    // the darkened one at y2.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, y1, 0, y2);
    Rgb top = Shade(face, 1.35), low = Shade(face, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    // Preserve keeps the path alive for the stroke below.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source pattern, so ours can be released here.
    cairo_pattern_destroy(g);
    SetColour(cr, Shade(face, 1.9), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// An empty slot the game fills with its grey marker square (x, y = the marker's corner).
void MarkerSlot(cairo_t *cr, double x, double y) {
    // The half-pixel corner puts the 1 px edge on whole pixels when x and y are whole. For x = 359
    // the edge is centred on 356.5, covers the column 356 to 357 and leaves 14 clear pixels
    // inside.
    cairo_rectangle(cr, x - 2.5, y - 2.5, 15, 15);
    SetColour(cr, Hex(0x05070e));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0xa8b8d8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Words wrapped into the box, centred, lines spaced by the font size × 1.25; the size
// shrinks until the lines leave a few pixels free above and below.
void WrapText(cairo_t *cr, const std::string &text, Rect box, double size, Rgb colour, Face face = Face::Sans) {
    std::vector<std::string> lines;
    // Breaks the text afresh at each size, half a point smaller per round, because a smaller face
    // can also need fewer lines. In a box 78 high, 70 is usable: four lines at 15 take 75 and at
    // 14.5 take 72.5, but at 14 exactly 70, which passes.
    for (;; size -= 0.5) {
        SetFace(cr, face, size);
        lines.clear();
        std::istringstream words(text);
        std::string word, line;
        while (words >> word) {
            std::string tried = line.empty() ? word : line + " " + word;
            // The 10 px held back leave 5 on each side of the centred line. The test for an empty
            // line gives a word wider than the box a line of its own instead of pushing a blank
            // one first.
            if (TextWidth(cr, tried) > box.Width() - 10 && !line.empty()) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
        }
        // The last line is still pending when the words run out; empty text leaves no lines and
        // draws nothing.
        if (!line.empty()) lines.push_back(line);
        // Size 9 or less ends the search even if the lines are still too tall, so very long text
        // can run out of the box. Without that floor the size could shrink on past zero.
        if (size * 1.25 * lines.size() <= box.Height() - 8 || size <= 9) break;
    }
    double lineHeight = size * 1.25;
    // Half the spare height plus one size gives the first baseline before it is lifted by 0.15 of
    // the size. Three lines at 15 in a box from y 495 to 573 give 495 + 10.875 + 15 = 520.875,
    // drawn at 518.625.
    double top = box.y1 + (box.Height() - lineHeight * lines.size()) / 2 + size;
    for (size_t i = 0; i < lines.size(); ++i)
        PlainText(cr, lines[i], (box.x1 + box.x2) / 2.0, top + i * lineHeight - size * 0.15, 0.5, colour);
}

// The face at size, or smaller so that text fits in width; returns the size set.
double FitFace(cairo_t *cr, Face face, double size, const std::string &text, double width) {
    // Measures once and scales by the ratio, taking text width as proportional to size: 120 wide
    // at size 25 with 104 allowed gives 25 × 104 / 120, about 21.7. Text that fits, or is empty,
    // keeps the size asked for. The face stays set on cr, which some callers rely on and others
    // must undo with their own SetFace.
    SetFace(cr, face, size);
    double w = TextWidth(cr, text);
    if (w > width) SetFace(cr, face, size *= width / w);
    return size;
}

void StarField(cairo_t *cr, int w, int h, uint32_t seed, int count, double alpha) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        // One draw sets both radius and brightness, so big stars are also the bright ones.
        // Squaring s keeps most of them small: s = 0.5 gives radius 1.425 and 0.7 of alpha, while
        // s near 1 gives 3.3 and full alpha.
        double s = random.Uniform();
        Glow(cr, random.Range(0, w), random.Range(0, h), 0.8 + s * s * 2.5, kWhite, Hex(0x90b0ff),
             alpha * (0.4 + s * 0.6));
    }
}

// Covers the area from the origin with opaque colour, so it has to come before anything else on
// the picture. It respects the current clip, which the driver page uses to repaint just its button
// areas.
void SpaceGradient(cairo_t *cr, int w, int h, Rgb top, Rgb bottom) {
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// ---- the three way emblems (eagle, tiger, dragon), drawn in a 200-unit box about (0, 0) ----

void EagleEmblem(cairo_t *cr) {
    Rgb feather = Hex(0x8a5a2a), gold = Hex(0xf0c040);
    // Wings: five long feathers each side, spread upwards.
    for (int side = -1; side <= 1; side += 2)
        for (int f = 4; f >= 0; --f) {
            // Feathers go from f = 4 down to 0, so the short outer ones (71 long, turned 1.23 rad)
            // lie under the long inner ones (95 long, turned 0.35 rad). The translate puts the
            // pivot at the shoulder.
            cairo_save(cr);
            cairo_translate(cr, side * 18, -10);
            cairo_rotate(cr, side * (0.35 + f * 0.22));
            cairo_new_path(cr);
            SymmetricPath(cr, 0, {{0, -95.0 + f * 6}, {9, -80}, {11, -30}, {7, 0}, {0, 4}}, true);
            // Cairo has already transformed the path points, so the feather stays where it was
            // turned. Restoring before the fill keeps the light direction the same for feathers at
            // different angles.
            cairo_restore(cr);
            ShadedFill(cr, Mix(feather, gold, f * 0.12), kLightShip, 2);
        }
    // Tail fan.
    for (int f = -2; f <= 2; ++f) {
        cairo_save(cr);
        cairo_translate(cr, 0, 40);
        cairo_rotate(cr, f * 0.22);
        cairo_new_path(cr);
        SymmetricPath(cr, 0, {{0, 0}, {8, 10}, {9, 48}, {0, 58}}, true);
        cairo_restore(cr);
        ShadedFill(cr, Shade(feather, 0.9), kLightShip, 2);
    }
    cairo_new_path(cr);
    // The body comes after wings and tail to cover the roots where they meet.
    SymmetricPath(cr, 0, {{0, -40}, {20, -25}, {24, 10}, {14, 48}, {0, 56}}, true);
    ShadedFill(cr, Hex(0x6a4020), kLightShip, 2);
    // Head with a white crown and a gold beak, looking right.
    Ellipse(cr, 4, -52, 19, 17);
    ShadedFill(cr, Hex(0xf4f0e4), kLightShip, 2);
    cairo_new_path(cr);
    PolyPath(cr, {{16, -60}, {38, -52}, {30, -40}, {16, -44}});
    ShadedFill(cr, gold, kLightShip, 1.5);
    Ellipse(cr, 10, -56, 3.5, 3.5);
    SetColour(cr, Hex(0x101010));
    cairo_fill(cr);
}

// Paints from back to front: ears, head, clipped stripes, cheeks, eyes and brows, nose, mouth,
// teeth. Later shapes hide the edges of earlier ones, so the order matters. Paired features use
// side = -1 and 1 as a mirror factor on x.
void TigerEmblem(cairo_t *cr) {
    // A snarling head, as fierce as the eagle and the dragon beside it: ears laid back, a
    // spiked ruff, eyes narrowed under heavy brows and the fangs bared.
    Rgb fur = Hex(0xe07818), ink = Hex(0x140804);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        PolyPath(cr, {{side * 34.0, -62}, {side * 76.0, -98}, {side * 72.0, -44}});
        ShadedFill(cr, fur, kLightShip, 2);
        cairo_new_path(cr);
        PolyPath(cr, {{side * 44.0, -60}, {side * 70.0, -84}, {side * 67.0, -52}});
        SetColour(cr, Hex(0x3a1408));
        cairo_fill(cr);
    }
    // Right half of the outline as offsets from the axis, used twice below: once to fill the head
    // and once to clip the stripes, so the two cannot drift apart. The widest point, 100, makes
    // the head span the full 200 units.
    const std::vector<Pt> head = {{0, -80},  {32, -76}, {58, -60}, {72, -38}, {96, -26}, {80, -10},
                                  {100, 10}, {80, 22},  {92, 44},  {64, 52},  {44, 80},  {0, 92}};
    cairo_new_path(cr);
    SymmetricPath(cr, 0, head, false);
    ShadedFill(cr, fur, kLightShip, 2.5);
    // Stripes: tapering black wedges, sharp like claw marks.
    cairo_save(cr);
    cairo_new_path(cr);
    SymmetricPath(cr, 0, head, false);
    // The wedges start at x 104, outside the head, and the clip trims them along its outline.
    cairo_clip(cr);
    SetColour(cr, ink);
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 4; ++i) {
            // Each cheek stripe sits 20 units lower and reaches 3 units further in: the tips are
            // at x 62, 59, 56 and 53.
            double y = -40 + i * 20;
            cairo_new_path(cr);
            PolyPath(cr, {{side * 104.0, y - 7}, {side * (62.0 - i * 3), y + 4}, {side * 104.0, y + 6}});
            cairo_fill(cr);
        }
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            PolyPath(cr, {{side * (10.0 + i * 14), -82},
                          {side * (15.0 + i * 12), -50.0 + i * 6},
                          {side * (20.0 + i * 16), -80}});
            cairo_fill(cr);
        }
    }
    cairo_new_path(cr);
    // The middle stripe lies on the axis, so it is drawn once, outside the mirrored loop.
    PolyPath(cr, {{-5, -82}, {0, -44}, {5, -82}});
    cairo_fill(cr);
    // The clip must end here, since the whiskers reach x 92 at y 20, where the head is only about
    // 83 wide.
    cairo_restore(cr);
    // White cheeks and chin round the snarl.
    for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, side * 22, 34, 26, 20);
        ShadedFill(cr, Hex(0xfff4e4), kLightShip, 0);
    }
    Ellipse(cr, 0, 70, 24, 14);
    ShadedFill(cr, Hex(0xf4e8d8), kLightShip, 0);
    for (int side = -1; side <= 1; side += 2) {
        // Narrowed eyes under a brow that slants down to the nose.
        cairo_new_path(cr);
        PolyPath(cr, {{side * 12.0, -18}, {side * 30.0, -30}, {side * 48.0, -26}, {side * 32.0, -14}});
        SetColour(cr, Hex(0xffc020));
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Ellipse(cr, side * 30, -22, 2.2, 6);
        SetColour(cr, ink);
        cairo_fill(cr);
        cairo_new_path(cr);
        // Drawn after the eye and pupil so that it cuts into both. At x 30 the eye's upper edge is
        // at y -30 and the brow's lower edge at about -23.7, which gives the narrowed look.
        PolyPath(cr, {{side * 6.0, -26}, {side * 52.0, -40}, {side * 50.0, -30}, {side * 12.0, -18}});
        SetColour(cr, ink);
        cairo_fill(cr);
        // Wrinkles of the snarl on the bridge of the nose.
        for (int w = 0; w < 2; ++w) {
            // These strokes take their colour from the ink set for the brow just above; the
            // whiskers that follow switch to their own.
            cairo_new_path(cr);
            cairo_move_to(cr, side * 4, -8 + w * 7);
            cairo_line_to(cr, side * 16, -4 + w * 7);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        // Stiff whiskers.
        for (int w = 0; w < 3; ++w) {
            cairo_new_path(cr);
            cairo_move_to(cr, side * 36, 30 + w * 7);
            cairo_line_to(cr, side * 92, 20 + w * 14);
            SetColour(cr, Hex(0xfff4e4), 0.9);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
    PolyPath(cr, {{-15, 8}, {15, 8}, {0, 24}});
    ShadedFill(cr, Hex(0x9a3a3a), kLightShip, 1.5);
    // The open mouth with its fangs.
    cairo_new_path(cr);
    // The mouth overlaps the cheeks and chin, the tongue lies on it, and the fangs come last.
    SymmetricPath(cr, 0, {{0, 32}, {20, 34}, {30, 44}, {22, 60}, {0, 66}}, true);
    SetColour(cr, Hex(0x5a0a10));
    cairo_fill_preserve(cr);
    SetColour(cr, ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    Ellipse(cr, 0, 58, 12, 6);
    SetColour(cr, Hex(0xc04050));
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        // The upper fang points down to y 54 and the lower one up to y 48, so their tips pass each
        // other, side by side at x 15 and x 12.
        PolyPath(cr, {{side * 11.0, 34}, {side * 15.0, 54}, {side * 20.0, 35}});
        ShadedFill(cr, Hex(0xfffaf0), kLightShip, 1);
        cairo_new_path(cr);
        PolyPath(cr, {{side * 9.0, 63}, {side * 12.0, 48}, {side * 16.0, 61}});
        ShadedFill(cr, Hex(0xfffaf0), kLightShip, 1);
    }
}

void DragonEmblem(cairo_t *cr) {
    Rgb scale = Hex(0xc0282a);
    // Horns sweeping back.
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        // Out along one curve to the tip and back along the other. For i = 0 the horn runs from
        // (-20, -40) to its tip at (-95, -95) and returns to (-2, -28). The head painted next
        // covers the roots.
        cairo_move_to(cr, -20 + i * 22, -40);
        cairo_curve_to(cr, -50 + i * 20, -70, -80 + i * 15, -80, -95 + i * 10, -95 + i * 8);
        cairo_curve_to(cr, -70 + i * 15, -60, -45 + i * 20, -40, -2 + i * 22, -28);
        cairo_close_path(cr);
        ShadedFill(cr, Hex(0xe8d8b0), kLightShip, 2);
    }
    // Head in profile, snout to the right, jaw open.
    cairo_new_path(cr);
    SmoothPath(cr, {{-70, -20},
                    {-30, -48},
                    {20, -42},
                    {70, -30},
                    {95, -18},
                    {92, -4},
                    {40, 2},
                    {0, 20},
                    {-40, 60},
                    {-80, 70},
                    {-90, 30}});
    ShadedFill(cr, scale, kLightShip, 2.5);
    // The lower jaw is a separate, darker shape painted over the head, so the gap between the two
    // reads as the open mouth.
    cairo_new_path(cr);
    SmoothPath(cr, {{0, 22}, {40, 14}, {82, 18}, {78, 30}, {30, 40}, {-20, 60}});
    ShadedFill(cr, Shade(scale, 0.8), kLightShip, 2.5);
    for (int i = 0; i < 5; ++i) {
        cairo_new_path(cr);
        // Teeth 8 wide at a step of 12, so 4 units stay open between neighbours, from x 30 to 86.
        double x = 30 + i * 12;
        PolyPath(cr, {{x, 0}, {x + 4, 12}, {x + 8, 0}});
        SetColour(cr, kWhite);
        cairo_fill(cr);
    }
    // Spines down the neck.
    for (int i = 0; i < 5; ++i) {
        cairo_new_path(cr);
        // Steps 10 left and 20 down each time, from (-40, -38) to (-80, 42), following the back of
        // the head outline.
        double x = -40 - i * 10, y = -38 + i * 20;
        PolyPath(cr, {{x, y}, {x - 22, y - 4}, {x - 6, y + 12}});
        ShadedFill(cr, Hex(0xf0a030), kLightShip, 1.5);
    }
    Ellipse(cr, 20, -26, 10, 7);
    SetColour(cr, Hex(0xffe040));
    cairo_fill(cr);
    Ellipse(cr, 20, -26, 2.5, 6);
    SetColour(cr, Hex(0x050505));
    cairo_fill(cr);
    // The glow reaches x 128, past the 100 of the emblem box. Callers that place this emblem need
    // room for it on the right.
    Glow(cr, 104, 10, 24, Hex(0xfff0a0), kEnemyGlow, 0.9);
}

// Draws emblem way (0 to 2) s pixels wide and high about (cx, cy); another number draws nothing.
// The translate precedes the scale, so cx and cy stay in the caller's units. Outlines scale too:
// at s = 230 a width of 2 becomes 2.3.
void Emblem(cairo_t *cr, int way, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 200, s / 200);
    if (way == 0) EagleEmblem(cr);
    if (way == 1) TigerEmblem(cr);
    if (way == 2) DragonEmblem(cr);
    cairo_restore(cr);
}

// Takes the name without folder or extension, since both outputs add their own. The cells go to
// the contact sheet alone and leave the game's bitmap untouched. The BMP is 24-bit, so image
// should be opaque by now.
void SaveBmpWithSheet(const ArtPaths &paths, Image &image, const std::string &name,
                      const std::vector<NamedRect> &cells) {
    WriteBmp(image, paths.data + "/gfx/" + name + ".bmp");
    WriteContactSheet(paths.contact + "/" + name + ".png", image, cells, 1);
}

void MakeLogo(const ArtPaths &paths) {
    Image logo(641, 241);  // the last row and column are never drawn
    cairo_t *cr = logo.cr;
    logo.Fill(kWhite);
    // A swoosh behind the title, like a ship's trail.
    cairo_new_path(cr);
    // Two curves that share their end points, out and back, enclose the thin swoosh. The gradient
    // takes its opacity from 0 at the left end to 1 at the right.
    cairo_move_to(cr, 30, 190);
    cairo_curve_to(cr, 200, 120, 420, 230, 610, 60);
    cairo_curve_to(cr, 430, 200, 220, 150, 30, 190);
    cairo_pattern_t *g = cairo_pattern_create_linear(30, 0, 610, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, kGold.r, kGold.g, kGold.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, kGold.r, kGold.g, kGold.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    SetFace(cr, Face::SansBold, 128);
    FancyText(cr, "Talvane", 320, 168, 0.5, Hex(0x7ae8ff), Hex(0x1a3aa0), kInk, 4);
    // Saved so that the ship's turn and scale do not carry over to the subtitle. The ship is
    // scaled, then rotated about its own origin, then moved to (585, 22).
    cairo_save(cr);
    cairo_translate(cr, 585, 22);
    cairo_rotate(cr, 0.5);
    cairo_scale(cr, 0.9, 0.9);
    DrawPlayerShip(cr, 0);
    cairo_restore(cr);
    SetFace(cr, Face::SansBold, 17);
    PlainText(cr, "A   S H O O T - T H E M - U P", 320, 222, 0.5, Hex(0x3a4a7a));
    SaveBmpWithSheet(paths, logo, "logo1", {});
}

void MakeMenuStrip(const ArtPaths &paths) {
    Image strip(112, 96);
    cairo_t *cr = strip.cr;
    strip.Fill(kWhite);
    struct Entry {
        const char *text;
        Rect rows;
    } entries[] = {{"Play", {0, 0, 112, 37}}, {"Options", {0, 38, 112, 65}}, {"Quit", {0, 66, 112, 96}}};
    std::vector<NamedRect> cells;
    // One size for the three words: the largest at which each fits its width and the
    // shortest row.
    double size = 25;
    // FitFace restarts from 25 for every word, so their order does not matter. The rows are 37, 27
    // and 30 high, so 0.8 × 27 caps the size at 21.6 however narrow the words are.
    for (auto &e : entries)
        size = std::min({size, FitFace(cr, Face::SansBold, 25, e.text, 104), double(e.rows.Height()) * 0.8});
    for (auto &e : entries) {
        // Needed again, because the fitting loop leaves the face at the size of its last word.
        SetFace(cr, Face::SansBold, size);
        // Eight pixels below the middle of the row: 26.5, 59.5 and 89 for the three words.
        double baseline = e.rows.y1 + e.rows.Height() * 0.5 + 8;
        FancyText(cr, e.text, 56, baseline, 0.5, Hex(0x3a7aff), Hex(0x0a1a5a), Hex(0xffffff), 0);
        cells.push_back({e.text, e.rows});
    }
    SaveBmpWithSheet(paths, strip, "plopq", cells);
}

void MakeMakerLogos(const ArtPaths &paths) {
    Image maker(230, 58);
    cairo_t *cr = maker.cr;
    maker.Fill(kWhite);
    // A quill: the maker's mark.
    cairo_new_path(cr);
    // Up one side of the feather to the tip at (48, 4) and down the other, ending just beside the
    // start; the close makes the blunt end.
    cairo_move_to(cr, 10, 52);
    cairo_curve_to(cr, 18, 30, 30, 12, 48, 4);
    cairo_curve_to(cr, 44, 22, 34, 38, 12, 50);
    cairo_close_path(cr);
    ShadedFill(cr, Hex(0x2a5ab0), kLightShip, 1);
    cairo_new_path(cr);
    cairo_move_to(cr, 10, 53);
    cairo_line_to(cr, 42, 12);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    SetFace(cr, Face::SerifBold, 34);
    PlainText(cr, "Quillon", 56, 38, 0, kInk);
    SetFace(cr, Face::Sans, 10);
    PlainText(cr, "G A M E   W O R K S", 58, 52, 0, Hex(0x5a6a8a));
    SaveBmpWithSheet(paths, maker, "quillon", {});

    Image library(170, 62);
    // From here cr draws on the second picture. A cairo context keeps its own face and colour, so
    // nothing set for the first one carries over.
    cr = library.cr;
    library.Fill(kWhite);
    cairo_new_path(cr);
    // A hexagon of radius 22 about (30, 31). With the path empty, the first line_to acts as a
    // move_to. The offset of 30 degrees puts corners at the top and bottom: i = 0 lands at about
    // (49, 42), i = 1 at (30, 53).
    for (int i = 0; i < 6; ++i)
        cairo_line_to(cr, 30 + 22 * std::cos(i * M_PI / 3 + M_PI / 6), 31 + 22 * std::sin(i * M_PI / 3 + M_PI / 6));
    cairo_close_path(cr);
    ShadedFill(cr, Hex(0x3a4a6a), kLightShip, 1.5);
    SetFace(cr, Face::SansBold, 26);
    PlainText(cr, "V", 30, 41, 0.5, kWhite);
    SetFace(cr, Face::SansBold, 32);
    PlainText(cr, "Vexa", 60, 43, 0, Hex(0x2a3a5a));
    SaveBmpWithSheet(paths, library, "vexa", {});
}

void MakeOptions(const ArtPaths &paths) {
    Image options(800, 600);
    cairo_t *cr = options.cr;
    SpaceGradient(cr, 800, 600, Hex(0x101a3a), kSpace);
    StarField(cr, 800, 600, 3, 160, 0.8);
    cairo_save(cr);
    cairo_translate(cr, 70, 150);
    cairo_scale(cr, 3.2, 3.2);
    DrawPlayerShip(cr, 2);
    cairo_restore(cr);
    SetFace(cr, Face::SansBold, 52);
    FancyText(cr, "Options", 460, 110, 0.5, Hex(0xfff0a0), Hex(0xd08010), kInk, 3);
    std::vector<NamedRect> cells;
    SetFace(cr, Face::SansBold, 22);
    // Volume tracks: handles run from x 350 to 555, centred on y 177 and 239.
    struct Track {
        const char *label;
        double y;
        // The click area, used here just to mark the contact sheet; the drawn bar follows y.
        Rect zone;
    } tracks[] = {{"Music", 177, {350, 166, 553, 191}}, {"Sound", 239, {350, 227, 553, 254}}};
    for (auto &t : tracks) {
        SetFace(cr, Face::SansBold, 22);
        FancyText(cr, t.label, 332, t.y + 8, 1, kWhite, Hex(0xa0c0ff), kInk, 2);
        // Four pixels longer at each end than the handle run of 350 to 555. The radius is half the
        // 16 px height, so the ends are half circles.
        RoundRect(cr, 346, t.y - 8, 559, t.y + 8, 8);
        SetColour(cr, Hex(0x05070e));
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x8aa0d0));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_pattern_t *g = cairo_pattern_create_linear(350, 0, 555, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.5, 1, 0.15);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.9, 1, 0.6);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 350, t.y - 3, 205, 6);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cells.push_back({t.label, t.zone});
    }
    // Buttons fill their click areas; the grey marker goes into the slot at their foot.
    struct Button {
        const char *label;
        Rect zone;
        // Corner of the marker as the game places it, not of the slot, which starts 2.5 px further
        // out.
        double markerX, markerY;
    } buttons[] = {{"Easy", {344, 350, 384, 413}, 359, 406},
                   {"Normal", {434, 350, 480, 413}, 452, 406},
                   {"Hard", {531, 350, 574, 413}, 548, 406},
                   {"Scene 1", {342, 471, 444, 520}, 390, 515},
                   {"Scene 2", {466, 471, 574, 520}, 510, 515}};
    SetFace(cr, Face::SansBold, 22);
    FancyText(cr, "Difficulty", 332, 388, 1, kWhite, Hex(0xa0c0ff), kInk, 2);
    FancyText(cr, "Scene", 332, 503, 1, kWhite, Hex(0xa0c0ff), kInk, 2);
    // One size per row of buttons: the largest at which every label of the row fits.
    auto rowSize = [&](bool narrow) {
        // A width under 60 tells the two rows apart: the difficulty buttons are 40 to 46 wide, the
        // scene buttons 102 and 108. Each fit starts from the size found so far, so the result can
        // only shrink and ends at the smallest the row needs. The 8 px held back leave 4 beside
        // each label.
        double size = narrow ? 14 : 18;
        for (auto &b : buttons)
            if ((b.zone.Width() < 60) == narrow)
                size = std::min(size, FitFace(cr, Face::CondensedBold, size, b.label, b.zone.Width() - 8));
        return size;
    };
    // Both sizes are settled before drawing, since measuring changes the face on cr; the loop
    // below sets it again per button.
    const double narrowSize = rowSize(true), wideSize = rowSize(false);
    for (auto &b : buttons) {
        Panel(cr, b.zone.x1 + 1, b.zone.y1 + 1, b.zone.x2 - 1, b.zone.y2 - 1, Hex(0x2a4a8a));
        bool narrow = b.zone.Width() < 60;
        SetFace(cr, Face::CondensedBold, narrow ? narrowSize : wideSize);
        // High enough to clear the slot below: baseline 384 with the slot from 403.5 in the narrow
        // row, 500 with the slot from 512.5 in the wide one.
        double baseline = narrow ? b.zone.y1 + 34 : b.zone.y1 + 29;
        PlainText(cr, b.label, (b.zone.x1 + b.zone.x2) / 2.0, baseline, 0.5, kWhite);
        // After the panel, because the slot overlaps its lower edge: for a marker at y 406 it
        // spans 403.5 to 418.5, while the panel ends at 412.
        MarkerSlot(cr, b.markerX, b.markerY);
        cells.push_back({b.label, b.zone});
    }
    Panel(cr, 686, 516, 788, 584, Hex(0x8a2a2a), 10);
    SetFace(cr, Face::SansBold, 26);
    FancyText(cr, "Back", 737, 560, 0.5, kWhite, Hex(0xffc0a0), Hex(0x3a0a0a), 2);
    // Records the whole click area, which is larger than the painted button (686 to 788 by 516 to
    // 584).
    cells.push_back({"Back", {674, 500, 800, 600}});
    SetFace(cr, Face::Sans, 13);
    // Centred left of the Back button's click area (x 674 on).
    PlainText(cr, "Click, or use the arrows and Return. Settings are kept for your next game.", 410, 590, 0.5,
              Hex(0x8a9ac0));
    SaveBmpWithSheet(paths, options, "options", cells);
}

// The kWay tables run in parallel, indexed by way 0 to 2 in the same order as Emblem and the
// tables in MakeSceneEnd. Reorder them together.
const char *const kWayNames[3] = {"Eagle", "Tiger", "Dragon"};
const Rect kWayBoxes[3] = {{27, 494, 212, 588}, {323, 495, 498, 573}, {563, 493, 790, 573}};
const char *const kWayTexts[3] = {
    "Free flight over the whole screen. The way to learn the game.",
    "Ground run: the ship stays low and moves only left and right.",
    "Free flight through the fiercest scenes, for seasoned pilots.",
};
const Rgb kWayColours[3] = {{0.25, 0.55, 1.0}, {1.0, 0.55, 0.12}, {0.9, 0.15, 0.15}};

// Paints the whole page; dark lays a veil over the same drawing, so the two versions match pixel
// for pixel in layout.
void DrawWays(Image &ways, bool dark) {
    cairo_t *cr = ways.cr;
    ways.Fill({0, 0, 0});
    // Columns: way 1 left of x 247, way 2 up to 543, way 3 beyond.
    const double columns[4] = {0, 247, 543, 800};
    // Left edges of the score areas; they must agree with the "best" cells in MakeWays.
    const double scoreX[3] = {117, 366, 663};
    for (int way = 0; way < 3; ++way) {
        // Eight pixels off each side leave a gap of 16 between cards. The second card runs from
        // 255 to 535, with its centre at 395.
        double x1 = columns[way] + 8, x2 = columns[way + 1] - 8, cx = (x1 + x2) / 2;
        RoundRect(cr, x1, 34, x2, 478, 14);
        cairo_pattern_t *g = cairo_pattern_create_linear(0, 34, 0, 478);
        Rgb c = kWayColours[way];
        cairo_pattern_add_color_stop_rgb(g, 0, c.r * 0.35, c.g * 0.35, c.b * 0.35);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.02, 0.05);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        SetColour(cr, Shade(c, 1.2), 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        Glow(cr, cx, 220, 120, Shade(c, 0.8), Shade(c, 0.3), 0.35);
        // The third emblem moves left to make room for the glow at its snout. It is 211 px wide in
        // a card ending at x 792: the glow reaches about 135 px right of the emblem's centre at
        // 657.5, so it stops near the card's edge instead of well past it.
        Emblem(cr, way, way == 2 ? cx - 14 : cx, way == 2 ? 225 : 215, std::min(230.0, x2 - x1 - 30));
        SetFace(cr, Face::SansBold, 44);
        FancyText(cr, kWayNames[way], cx, 440, 0.5, kWhite, Shade(c, 1.3), kInk, 3);
        SetFace(cr, Face::CondensedBold, 13);
        PlainText(cr, "Way " + std::to_string(way + 1), cx, 465, 0.5, Shade(c, 1.5));
        // "Best" sits left of where the game writes the best score (y 3..23 kept free).
        SetFace(cr, Face::SansBold, 15);
        PlainText(cr, "Best", scoreX[way] - 8, 19, 1, kGold);
        // The description box, its edge inside it: the game covers exactly the box.
        Rect box = kWayBoxes[way];
        // Inset by 1 px, because the 1.2 px stroke spreads 0.6 to each side of the path and would
        // otherwise leave the box.
        RoundRect(cr, box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1, 6);
        SetColour(cr, Shade(c, 0.25));
        cairo_fill_preserve(cr);
        SetColour(cr, Shade(c, 1.1), 0.9);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        WrapText(cr, kWayTexts[way], box, 15, kWhite, Face::SansBold);
    }
    SetFace(cr, Face::Sans, 13);
    PlainText(cr, "Choose your way", 400, 490, 0.5, Hex(0x8a9ac0));
    // Black at 0.78 leaves 22 percent of each colour: a channel of 255 drops to about 56. It goes
    // last so that text and boxes dim as well.
    if (dark) {
        cairo_rectangle(cr, 0, 0, 800, 600);
        SetColour(cr, {0, 0, 0}, 0.78);
        cairo_fill(cr);
    }
}

void MakeWays(const ArtPaths &paths) {
    std::vector<NamedRect> cells;
    for (int way = 0; way < 3; ++way) cells.push_back({std::string(kWayNames[way]) + " text", kWayBoxes[way]});
    cells.push_back({"best 1", {117, 3, 190, 24}});
    cells.push_back({"best 2", {366, 3, 439, 24}});
    cells.push_back({"best 3", {663, 3, 736, 24}});
    Image ways(800, 600);
    DrawWays(ways, false);
    SaveBmpWithSheet(paths, ways, "ways", cells);
    Image dark(800, 600);
    DrawWays(dark, true);
    // Written directly, without a contact sheet, since its areas are those of the bright page.
    WriteBmp(dark, paths.data + "/gfx/waysblack.bmp");
}

void MakeGameOver(const ArtPaths &paths) {
    Image over(800, 600);
    cairo_t *cr = over.cr;
    // The inner circle sits 40 px higher than the outer one, which lifts the glow towards the
    // title. The picture's corners are 500 from (400, 300), inside the radius of 520, so the blend
    // covers the whole page.
    cairo_pattern_t *g = cairo_pattern_create_radial(400, 260, 40, 400, 300, 520);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.35, 0.05, 0.08);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.01, 0.03);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    StarField(cr, 800, 600, 9, 90, 0.5);
    SetFace(cr, Face::SansBold, 96);
    FancyText(cr, "Game Over", 400, 260, 0.5, Hex(0xffe0a0), Hex(0xd02020), Hex(0x200004), 4);
    SetFace(cr, Face::SansBold, 26);
    FancyText(cr, "Fire: continue", 400, 350, 0.5, kWhite, Hex(0xa0e0ff), kInk, 2);
    SetFace(cr, Face::Sans, 17);
    PlainText(cr, "The level starts again and the score goes back to zero.", 400, 378, 0.5, Hex(0xc0c8e0));
    SetFace(cr, Face::SansBold, 26);
    FancyText(cr, "Escape: quit", 400, 430, 0.5, kWhite, Hex(0xffb0a0), kInk, 2);
    // The countdown digit is written in black at (786, 586): a light corner for it.
    RoundRect(cr, 640, 572, 812, 612, 10);
    SetColour(cr, Hex(0xe8ecf4));
    cairo_fill(cr);
    SetFace(cr, Face::SansBold, 15);
    // Ends at x 776, 4 px before the countdown cell.
    PlainText(cr, "continue in", 776, 594, 1, Hex(0x3a4a6a));
    SaveBmpWithSheet(paths, over, "gameover", {{"countdown", {780, 580, 800, 600}}});
}

void MakeSceneEnd(const ArtPaths &paths) {
    // End pictures: the way's emblem over a sky, the corner where the text goes kept calm.
    const uint32_t skies[3][2] = {{0x2a5ab0, 0xf0c080}, {0x3a1a40, 0xff8a30}, {0x100408, 0xa02010}};
    // File names by way, in the order of the kWay tables.
    const char *files[3] = {"eagle", "tiger", "dragon"};
    for (int way = 0; way < 3; ++way) {
        Image end(800, 600);
        cairo_t *cr = end.cr;
        SpaceGradient(cr, 800, 600, Hex(skies[way][0]), Hex(skies[way][1]));
        StarField(cr, 800, 250, 20 + way, 60, way == 0 ? 0.2 : 0.6);
        // Hills along the bottom.
        Random random(40 + way);
        // The three layers draw from one random source, 21 values each, so a change to the step or
        // the first layer reshapes the later ones. The ridges stay within 370 to 430, 440 to 485
        // and 510 to 540, so no layer is hidden by the next, and each is darker than the one
        // behind.
        for (int layer = 0; layer < 3; ++layer) {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 600);
            double base = 430 + layer * 55;
            for (int x = 0; x <= 800; x += 40) cairo_line_to(cr, x, base - random.Range(0, 60 - layer * 15));
            cairo_line_to(cr, 800, 600);
            cairo_close_path(cr);
            Rgb hill = Mix(Hex(skies[way][0]), {0, 0, 0}, 0.45 + layer * 0.2);
            SetColour(cr, hill);
            cairo_fill(cr);
        }
        bool left = way == 0;  // way 1's text sits at x 280, the others' at x 20
        // The emblem takes the side away from the text. At 270 px about y 350 its box spans 215 to
        // 485, below the text area that ends at 180.
        double cx = left ? 150 : 650;
        Glow(cr, cx, 360, 200, Shade(kWayColours[way], 1.3), kWayColours[way], 0.45);
        Emblem(cr, way, cx, 350, 270);
        SetFace(cr, Face::SansBold, 40);
        FancyText(cr, std::string("The ") + kWayNames[way] + " way", left ? 540 : 260, 300, 0.5, kWhite,
                  Shade(kWayColours[way], 1.4), kInk, 3);
        SaveBmpWithSheet(paths, end, files[way],
                         {{"text area", left ? Rect{280, 10, 800, 180} : Rect{20, 10, 540, 180}}});
    }
    // Left transparent, unlike the other pictures here, and written as TGA because a 24-bit BMP
    // could not carry the alpha.
    Image text(500, 170);
    cairo_t *cr = text.cr;
    // The returned size is not needed; the call matters for the face it leaves set on cr. The
    // limit of 470 keeps 15 px free at each side of the 500.
    FitFace(cr, Face::SansBold, 54, "Congratulations!", 470);
    FancyText(cr, "Congratulations!", 250, 70, 0.5, Hex(0xfff4b0), Hex(0xe08a10), kInk, 3);
    SetFace(cr, Face::SansBold, 26);
    FancyText(cr, "Scene complete", 250, 118, 0.5, kWhite, Hex(0xa0d8ff), kInk, 2);
    SetFace(cr, Face::Sans, 18);
    FancyText(cr, "The skies are safe again, pilot.", 250, 152, 0.5, kWhite, Hex(0xd0d8f0), kInk, 1.5);
    WriteTga(text, paths.data + "/gfx/congratext.tga", true);
    WriteContactSheet(paths.contact + "/congratext.png", text, {}, 1);
}

void MakeDriverPage(const ArtPaths &paths) {
    Image page(640, 480);
    cairo_t *cr = page.cr;
    SpaceGradient(cr, 640, 480, Hex(0x1a2a5a), kSpace);
    StarField(cr, 640, 480, 12, 80, 0.6);
    SetFace(cr, Face::SansBold, 40);
    FancyText(cr, "Talvane", 320, 70, 0.5, Hex(0x7ae8ff), Hex(0x1a3aa0), kInk, 3);
    SetFace(cr, Face::SansBold, 22);
    FancyText(cr, "No accelerated video driver found", 320, 140, 0.5, Hex(0xfff0a0), Hex(0xf0a020), kInk, 2);
    WrapText(cr,
             "This computer draws with the slow software renderer, so the game may run very slowly. "
             "Installing the video driver for your graphics card usually fixes this.",
             {40, 160, 600, 260}, 17, Hex(0xd8e0f0));
    WrapText(cr, "Continue anyway, or get a driver (the game then closes).", {40, 270, 600, 320}, 15, Hex(0xa0b0d0));
    // The areas the game tests (x 334..459 and 504..638, y 362..479) hold nothing but their
    // button, 10 px inside, and each label keeps 10 px from its button's edges; both
    // labels share one size.
    const Rect areas[2] = {{334, 362, 460, 480}, {504, 362, 639, 480}};
    // Wipes the stars out of the two areas by painting the background again through a clip. The
    // gradient must use the full page height, or its colours would not meet those around the
    // areas.
    cairo_save(cr);
    for (const Rect &area : areas) cairo_rectangle(cr, area.x1, area.y1, area.Width(), area.Height());
    cairo_clip(cr);
    SpaceGradient(cr, 640, 480, Hex(0x1a2a5a), kSpace);
    // Drops the clip before the panels and labels are drawn.
    cairo_restore(cr);
    const char *labels[2] = {"Continue", "Get a driver"};
    const Rgb faces[2] = {Hex(0x2a6a3a), Hex(0x2a4a9a)};
    double size = 19;
    for (int i = 0; i < 2; ++i) {
        // Each fit starts from the size already reached, so the second label can only lower it.
        // The 40 held back are 10 px outside and 10 px inside the button on both sides, leaving 86
        // and 95 for the labels.
        size = FitFace(cr, Face::SansBold, size, labels[i], areas[i].Width() - 40);
    }
    for (int i = 0; i < 2; ++i) {
        const Rect &a = areas[i];
        Panel(cr, a.x1 + 10, a.y1 + 28, a.x2 - 10, a.y1 + 88, faces[i], 10);
        SetFace(cr, Face::SansBold, size);
        // The button's middle is 58 below the area's top. Capitals are about 0.73 of the size
        // high, so a baseline 0.36 of the size lower centres them.
        PlainText(cr, labels[i], (a.x1 + a.x2) / 2.0, a.y1 + 58 + size * 0.36, 0.5, kWhite);
    }
    WriteJpeg(page, paths.data + "/page1.jpg", 92);
    WriteContactSheet(paths.contact + "/page1.png", page, {{"continue", areas[0]}, {"get a driver", areas[1]}}, 1);
}

void MakeLauncher(const ArtPaths &paths) {
    Image art(196, 195);
    cairo_t *cr = art.cr;
    SpaceGradient(cr, 196, 195, Hex(0x1a2a5a), kSpace);
    StarField(cr, 196, 195, 14, 40, 0.8);
    Glow(cr, 140, 60, 50, Hex(0xfff0c0), kEnemyGlow, 0.35);
    cairo_save(cr);
    // Puts x = 23 of the ship's own coordinates at 98, the middle of the picture: 98 - 36.8 = 61.2
    // is where its origin goes.
    cairo_translate(cr, 98 - 23 * 1.6, 56);
    cairo_scale(cr, 1.6, 1.6);
    DrawPlayerShip(cr, 0);
    cairo_restore(cr);
    SetFace(cr, Face::SansBold, 36);
    FancyText(cr, "Talvane", 98, 44, 0.5, Hex(0x7ae8ff), Hex(0x1a3aa0), kInk, 2);
    // Goes to the resources folder, unlike the other pictures of the front end, which go under
    // data.
    WriteBmp(art, paths.resources + "/launcher.bmp");
    WriteContactSheet(paths.contact + "/launcher.png", art, {}, 1);
}

}  // namespace

// The steps share no picture, context or random source, so their order does not affect the bytes
// and one can change without altering the others. The text needs LoadFaces to have run before.
void MakeFrontEnd(const ArtPaths &paths) {
    MakeLogo(paths);
    MakeMenuStrip(paths);
    MakeMakerLogos(paths);
    MakeOptions(paths);
    MakeWays(paths);
    MakeGameOver(paths);
    MakeSceneEnd(paths);
    MakeDriverPage(paths);
    MakeLauncher(paths);
}
