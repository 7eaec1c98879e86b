// The effects sheet weapons.tga: every shot, glow, debris and serpent cell at its rectangle.
// Additive cells are light on transparent black (they are added to the screen); the few
// normal cells (eggs, boss shots, serpent) are shaded shapes with clean alpha.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace palette;

const Rgb kWhite = {1, 1, 1};
const Rgb kBlueWhite = {0.75, 0.9, 1.0};
const Rgb kViolet = {0.65, 0.35, 1.0};
const Rgb kMagenta = {1.0, 0.3, 0.75};
const Rgb kRed = {1.0, 0.18, 0.12};
const Rgb kPlayerBlue = {0.29, 0.55, 1.0};
// Enemy fire keeps to the warm colours, the ship's to the cool ones, so they never share a look.
const Rgb kPink = {1.0, 0.3, 0.55};
const Rgb kYellow = {1.0, 0.86, 0.18};
const Rgb kTractor = {0.35, 1.0, 0.65};

// A soft vertical capsule of light: core colour in the middle, edge colour at the rim.
void Capsule(cairo_t *cr, double cx, double top, double bottom, double halfWidth, Rgb core, Rgb edge,
             double alpha = 1) {
    // Three passes go from wide and faint to narrow and bright: the half width is scaled by 1,
    // 0.67 and 0.34 while alpha climbs 0.35, 0.65, 0.95 and the colour runs from edge to core.
    // Later layers must come last, as they lie on top of the earlier ones.
    for (int layer = 0; layer < 3; ++layer) {
        double k = 1.0 - layer * 0.33;
        double hw = halfWidth * k;
        cairo_new_path(cr);
        // The cap centres stay put for all three layers, so the inner ones end short of top and
        // bottom as well as being narrower. The capsule must be at least twice halfWidth long, or
        // the two caps cross.
        cairo_move_to(cr, cx - hw, top + halfWidth);
        // With y pointing down, the arc from pi to two pi passes over the top, and the one from 0
        // to pi below passes under the bottom. Each starts where the previous line ends, so the
        // outline closes without a kink.
        cairo_arc(cr, cx, top + halfWidth, hw, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + hw, bottom - halfWidth);
        cairo_arc(cr, cx, bottom - halfWidth, hw, 0, M_PI);
        cairo_close_path(cr);
        Rgb c = Mix(edge, core, layer / 2.0);
        SetColour(cr, c, alpha * (0.35 + layer * 0.3));
        cairo_fill(cr);
    }
}

// Leaves a star outline as the current path and paints nothing; the caller sets a colour or
// shading and fills it. With turn at 0 the first tip points straight up, and a positive turn, in
// radians, rotates the star clockwise.
void Star(cairo_t *cr, double cx, double cy, int points, double outer, double inner, double turn) {
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Even steps are tips at the outer radius and odd steps are the valleys between them, so a
        // four-pointed star takes eight corners, 45 degrees apart.
        double r = (i % 2) ? inner : outer;
        double a = turn + i * M_PI / points;
        cairo_line_to(cr, cx + std::sin(a) * r, cy - std::cos(a) * r);
    }
    cairo_close_path(cr);
}

// Paints a soft ring that is strongest at radius and fades to nothing width pixels to either side.
// It starts no new path of its own, so callers must come with an empty one. The radius must not be
// smaller than width, since the gradient's inner circle starts at their difference.
void Ring(cairo_t *cr, double cx, double cy, double radius, double width, Rgb colour, double alpha) {
    cairo_pattern_t *g = cairo_pattern_create_radial(cx, cy, radius - width, cx, cy, radius + width);
    // A cairo gradient carries its end stop on beyond its circles, so the zero alpha here also
    // keeps the whole middle of the ring clear although the full disc is filled.
    cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, radius + width, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Down-pointing exhaust flame from the top of a w×h cell.
void Flame(cairo_t *cr, double w, double h, Rgb core, Rgb edge) {
    // Four nested flames share the same shoulder line at 0.22 of the height, each narrower,
    // shorter and more opaque than the one below it, so the hot core ends well above the outer
    // tip.
    for (int layer = 0; layer < 4; ++layer) {
        double k = 1.0 - layer * 0.22;
        // In a 10 by 20 cell the outer layer has a half width of 4.4 and its tip at 19; the
        // innermost has 1.1 and 5.8. A cell narrower than about 3.6 pixels would make the
        // innermost half width negative and turn that layer inside out.
        double hw = w * 0.5 * k - 0.6, len = h * k - 1;
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2 - hw, h * 0.22);
        cairo_curve_to(cr, w / 2 - hw, h * 0.05, w / 2 + hw, h * 0.05, w / 2 + hw, h * 0.22);
        cairo_curve_to(cr, w / 2 + hw * 0.9, len * 0.6, w / 2 + hw * 0.2, len * 0.85, w / 2, len);
        cairo_curve_to(cr, w / 2 - hw * 0.2, len * 0.85, w / 2 - hw * 0.9, len * 0.6, w / 2 - hw, h * 0.22);
        cairo_close_path(cr);
        SetColour(cr, Mix(edge, core, layer / 3.0), 0.3 + layer * 0.2);
        cairo_fill(cr);
    }
}

// A fuzzy puff of light built from overlapping glows (fire, smoke).
void Puff(cairo_t *cr, double w, double h, Rgb core, Rgb edge, uint32_t seed, int blobs) {
    // The seed comes from the caller, so each puff keeps its own arrangement of blobs. Changing
    // the seed, or the number or order of draws below, rearranges the picture.
    Random random(seed);
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    // One wide glow goes down first to tie the blobs together, so that gaps between them do not
    // show as holes.
    Glow(cr, cx, cy, r, Mix(core, edge, 0.3), edge, 0.8);
    for (int i = 0; i < blobs; ++i) {
        // Angle and distance are drawn in this order, as separate declarators are evaluated left
        // to right.
        double a = random.Range(0, 2 * M_PI), d = random.Range(0, r * 0.5);
        // A blob can reach 0.5 r plus 0.55 r from the centre, slightly past r. The pixel taken off
        // r above absorbs that up to an r of 20; beyond this the cell's clip cuts it.
        double br = random.Range(r * 0.3, r * 0.55);
        Glow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, br, core, edge, 0.45);
    }
}

// The egg is laid out in fixed pixels from y 1 to 22.8 and about 12.6 wide; only its centre line
// follows the cell. A cell of another height does not rescale it, which is why the height has no
// name.
void Egg(cairo_t *cr, double w, double) {
    cairo_new_path(cr);
    double cx = w / 2;
    SmoothPath(cr, {{cx, 1},
                    {cx + 4.6, 5},
                    {cx + 6.3, 14},
                    {cx + 4.5, 21.5},
                    {cx, 22.8},
                    {cx - 4.5, 21.5},
                    {cx - 6.3, 14},
                    {cx - 4.6, 5}});
    ShadedFill(cr, Hex(0xb9d98a), kLightShip, 0.9);
    Random random(77);
    for (int i = 0; i < 7; ++i) {
        Ellipse(cr, cx + random.Range(-3.5, 3.5), random.Range(6, 19), random.Range(0.7, 1.4), random.Range(0.7, 1.4));
        SetColour(cr, Hex(0x5d7a35), 0.8);
        cairo_fill(cr);
    }
    // The highlight goes on last so that no spot covers it.
    Ellipse(cr, cx + 2, 6, 1.5, 2.5);
    SetColour(cr, kWhite, 0.6);
    cairo_fill(cr);
}

// An enemy shot's light: a white-hot core and a strong rim of its colour out to the cell's
// edge, so that it reads on every backdrop (a soft glow fades into the jungle and the sea).
void HotShot(cairo_t *cr, double cx, double cy, double rx, double ry, Rgb rim) {
    // Scaling to the unit circle lets one round gradient serve as an ellipse. The radii must not
    // be zero, because cairo cannot invert such a scale and the context would go into its error
    // state. The restore at the end brings back the caller's coordinates.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t *g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    // A second white stop keeps the core flat white up to 0.45 of the radius instead of fading
    // from the centre: with a radius of 6.9 that is about 3.1 pixels.
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 1);
    Rgb warm = Mix(kWhite, rim, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.62, warm.r, warm.g, warm.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.8, rim.r, rim.g, rim.b, 1);
    // The rim ends at alpha 0.7 rather than 0, which gives the shot a definite edge.
    cairo_pattern_add_color_stop_rgba(g, 1, rim.r, rim.g, rim.b, 0.7);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// The glow laid under an enemy shot (normal blend): its colour, bright at the middle and
// soft to the edge, inside a faint dark rim, so it lifts the shot off dark ground and
// still parts it from bright ground, lava and the red alarm alike.
void ShotHalo(cairo_t *cr, double w, double h, Rgb colour) {
    // The halo is a circle fitted to the shorter side, so a cell that is not square keeps clear
    // bands at two of its sides.
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    Rgb light = Mix(colour, kWhite, 0.35), dark = Shade(colour, 0.18);
    cairo_pattern_t *g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.35, colour.r, colour.g, colour.b, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 0.62, colour.r, colour.g, colour.b, 0.55);
    // The dark rim peaks at 0.82 of the radius and is gone at the edge: in a 32 pixel cell it is
    // strongest about 13 pixels from the centre and fades out by 16.
    cairo_pattern_add_color_stop_rgba(g, 0.82, dark.r, dark.g, dark.b, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Normal-blend shot: the same hot light, blended instead of added.
void Orb(cairo_t *cr, double w, double h, Rgb colour) {
    // Unlike the elliptical enemy bullets, this takes one radius from the shorter side and stays
    // round, with 0.2 pixels left clear for the smoothed edge.
    double r = std::min(w, h) / 2 - 0.2;
    HotShot(cr, w / 2, h / 2, r, r, colour);
}

// An alien's silhouette pulled towards one colour: after-images and hit flashes.
void TintedAlien(cairo_t *cr, double w, double h, int sprite, Rgb colour, double amount) {
    // The sprite is drawn and tinted in an image of its own, since tinting works on an image as a
    // whole and on the sheet it would reach the other cells. The result is then painted at the
    // origin, which the caller has moved to the cell's corner.
    Image copy((int)w, (int)h);
    DrawAlienSprite(copy.cr, sprite);
    TintImage(copy, colour, amount);
    cairo_set_source_surface(cr, copy.surface, 0, 0);
    cairo_paint(cr);
}

// The sweeping boss's trail: a streak of light along the rim of its hull, from the
// sprite's own outline, added to the screen. The game draws it turned half round, so
// it is painted upside down to land on the hull.
void HullStreak(cairo_t *cr, double w, double h, int sprite, Rgb colour) {
    const int iw = (int)w, ih = (int)h;
    Image copy(iw, ih);
    DrawAlienSprite(copy.cr, sprite);
    // Three row by row maps of the sprite, with values from 0 to 1: ink is its alpha, rim the
    // outline found in it, and glow the final brightness. They are kept apart because each pass
    // reads neighbours that must still hold the previous pass's values.
    std::vector<double> ink(iw * ih), rim(iw * ih), glow(iw * ih);
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) ink[y * iw + x] = (copy.Row(y)[x] >> 24) / 255.0;
    // Anything outside the image reads as empty, so a hull that touches the cell's border still
    // gets a rim there, and the loops below need no edge cases.
    auto at = [&](const std::vector<double> &v, int x, int y) {
        return x < 0 || y < 0 || x >= iw || y >= ih ? 0.0 : v[y * iw + x];
    };
    // The rim: ink whose neighbours two pixels away are not all ink.
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) {
            // The minimum covers a 5 by 5 block that includes the pixel itself, so the difference
            // is never negative. Deep inside solid ink it is 0; within two pixels of a clear one
            // it is the pixel's own alpha. A straight solid edge thus gets a rim two pixels wide.
            double inner = 1;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) inner = std::min(inner, at(ink, x + dx, y + dy));
            rim[y * iw + x] = ink[y * iw + x] - inner;
        }
    // Softened a little, over a faint sheen of the whole hull.
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x) {
            double sum = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) sum += at(rim, x + dx, y + dy);
            // The average of 25 neighbours softens the rim, the second term keeps it crisp and the
            // third is the sheen. On the outermost row of a straight solid edge this is 0.56 + 0.6
            // + 0.15, capped at 1; deep inside only 0.15 is left. Just outside the hull the
            // average alone still gives 0.56, so the light spills two pixels beyond it.
            glow[y * iw + x] = std::min(1.0, sum / 25 * 1.4 + rim[y * iw + x] * 0.6 + ink[y * iw + x] * 0.15);
        }
    Image out(iw, ih);
    for (int y = 0; y < ih; ++y) {
        uint32_t *row = out.Row(y);
        for (int x = 0; x < iw; ++x) {
            // Reading from the opposite corner in both directions is a half turn, not a mirror
            // image: output pixel 0, 0 takes the last pixel of the last row.
            double a = glow[(ih - 1 - y) * iw + (iw - 1 - x)];
            // The brightest rim runs to white.
            Rgb c = Mix(colour, kWhite, std::max(0.0, a - 0.6) * 2);
            // Cairo's 32-bit format stores colours already multiplied by alpha, so each value is
            // scaled by a. Passing 1 therefore yields the alpha byte itself, and no colour byte
            // can exceed it: with a at 0.5 alpha is 128 and a colour value of 0.5 becomes 64.
            auto channel = [&](double v) { return (uint32_t)std::lround(std::clamp(v * a, 0.0, 1.0) * 255); };
            row[x] = channel(1) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before the image is used
    // as a source.
    out.MarkDirty();
    cairo_set_source_surface(cr, out.surface, 0, 0);
    cairo_paint(cr);
}

// Draws one link of the serpent, either the tapering tail or a body piece. Both share the shading,
// belly, scales and ridge, so that links look alike where they meet. Parts of the outline are in
// fixed pixels and the rest follows w and h, so a resized cell needs its points checked.
void SerpentSegment(cairo_t *cr, double w, double h, bool tail) {
    Rgb scale = Hex(0x2f9e8a), belly = Hex(0xd9c25a);
    double cx = w / 2;
    cairo_new_path(cr);
    if (tail) {
        // Tapers upwards (the serpent swims down: the tail is the top end).
        SymmetricPath(cr, cx, {{0, 2}, {5, 10}, {11, 28}, {17, 46}, {18, h - 4}, {0, h - 1}}, true);
    } else {
        // Points are offsets from the centre line paired with heights, given for one half only.
        // The body is widest just above the middle, two pixels short of the cell's sides.
        SymmetricPath(cr, cx, {{0, 1}, {14, 4}, {w / 2 - 2, h * 0.45}, {18, h - 5}, {0, h - 1}}, true);
    }
    ShadedFill(cr, scale, kLightShip, 1.2);
    // Belly band, scales and a dorsal ridge.
    cairo_save(cr);
    // The details are laid over the shaded body in order: belly first, then scales, then the
    // ridge, which has to cover both.
    cairo_new_path(cr);
    Ellipse(cr, cx - 3, h * 0.58, w * 0.22, h * 0.3);
    SetColour(cr, belly, 0.35);
    cairo_fill(cr);
    for (int row = 0; row < 4; ++row) {
        double y = h * (0.22 + row * 0.18);
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            // Stopping 0.2 radians short at each end leaves the lower part of a circle, so each
            // scale is a shallow cup with its rim below.
            cairo_arc(cr, cx + side * 8, y, 5, 0.2, M_PI - 0.2);
            SetColour(cr, Shade(scale, 0.45), 0.7);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    }
    for (int i = 0; i < (tail ? 4 : 3); ++i) {
        // The tail carries four spines starting at y 14, 25, 36 and 47, the body three at 8, 24
        // and 40. Each is 7 pixels tall with its tip towards the top, the serpent's rear.
        double y = (tail ? 14 : 8) + i * (tail ? 11 : 16);
        cairo_new_path(cr);
        PolyPath(cr, {{cx - 3, y + 7}, {cx, y}, {cx + 3, y + 7}});
        SetColour(cr, Hex(0xf06a3a));
        // The path is kept after the fill so that the dark outline can be stroked along the same
        // triangle.
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x5a1a0a));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Draws the head seen from above with the mouth shut or open. Only the mouth differs between the
// two; outline, eyes and spines use the same numbers, so a change to any of those moves both
// frames together.
void SerpentHead(cairo_t *cr, double w, double h, bool open) {
    Rgb scale = Hex(0x2f9e8a);
    double cx = w / 2 - 0.5;
    // One outline for both: the open head is the closed one with its jaw dropped, so the
    // bite does not jump.
    cairo_new_path(cr);
    SymmetricPath(cr, cx, {{0, 1}, {15, 6}, {w / 2 - 2, 24}, {19, 44}, {10, 58}, {0, h - 2}}, true);
    ShadedFill(cr, scale, kLightShip, 1.2);
    if (open) {
        // The gullet between the upper jaw and the dropped lower one, fangs hanging into it.
        cairo_new_path(cr);
        // The gullet starts at y 44, below the eyes, and stops three pixels short of the chin at h
        // - 2, leaving a strip of jaw around it.
        SymmetricPath(cr, cx, {{0, 44}, {11, 47}, {13, 53}, {8, h - 7}, {0, h - 5}}, true);
        SetColour(cr, Hex(0x6a0c18));
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x1a0306));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // The throat light goes on before the fangs, so they stand out against it.
        Glow(cr, cx, 53, 7, Hex(0xffd070), Hex(0xff4010), 0.9);
        for (int side = -1; side <= 1; side += 2) {
            for (int t = 0; t < 3; ++t) {
                // Three fangs on each side sit 3, 6.2 and 9.4 pixels from the centre, each
                // starting 1.5 lower than the last to follow the jaw. The outermost is the long
                // one and reaches y 55.
                double fx = cx + side * (3 + t * 3.2), fy = 46 + t * 1.5;
                cairo_new_path(cr);
                PolyPath(cr, {{fx - 1.4, fy}, {fx, fy + (t == 2 ? 6 : 3.5)}, {fx + 1.4, fy}});
                SetColour(cr, Hex(0xfff4e0));
                cairo_fill(cr);
            }
        }
    } else {
        cairo_new_path(cr);
        // The shut mouth is a single curve that starts at y 53 and sags to about 56.8 in the
        // middle.
        cairo_move_to(cr, cx - 9, 53);
        cairo_curve_to(cr, cx - 4, 58, cx + 4, 58, cx + 9, 53);
        SetColour(cr, Hex(0x0b2a24));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    // Eyes face the front (down), lit yellow.
    for (int side = -1; side <= 1; side += 2) {
        // Each eye is stacked from back to front: dark socket, yellow iris, then a slit pupil, so
        // the order of the three fills matters. The socket ends at y 41.2, clear of the open
        // gullet.
        double ex = cx + side * 11, ey = 38;
        Ellipse(cr, ex, ey, 4.2, 3.2);
        SetColour(cr, Hex(0x101010));
        cairo_fill(cr);
        Ellipse(cr, ex, ey, 3.2, 2.4);
        SetColour(cr, Hex(0xffe030));
        cairo_fill(cr);
        Ellipse(cr, ex, ey, 0.9, 2.2);
        SetColour(cr, Hex(0x101010));
        cairo_fill(cr);
    }
    // Nostril spines.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        PolyPath(cr, {{cx + side * 10, 14}, {cx + side * 17, 4}, {cx + side * 14, 16}});
        SetColour(cr, Hex(0xf06a3a));
        cairo_fill(cr);
    }
}

using Painter = std::function<void(cairo_t *, double, double)>;

// Builds the table from cell name to the function that paints it. The keys must match the names in
// the cell table exactly, since MakeWeapons stops the program on a name it cannot find. A painter
// gets the cell's width and height, with the origin at its top left corner, and relies on the
// caller for clipping and for saving the context.
std::map<std::string, Painter> Painters() {
    std::map<std::string, Painter> p;
    p["shield_outer"] = [](cairo_t *cr, double w, double h) {
        double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
        Ring(cr, cx, cy, r, 4, kPlayerGlow, 0.6);
        Glow(cr, cx, cy, r, {0, 0, 0}, Shade(kPlayerGlow, 0.4), 0.35);
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            // The three arcs start a third of a turn apart (2.094 radians) and are 1.1 long, so a
            // little over half of the ring is lit hot.
            cairo_arc(cr, cx, cy, r, i * 2.094, i * 2.094 + 1.1);
            SetColour(cr, kPlayerHot, 0.9);
            cairo_set_line_width(cr, 2.2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    };
    p["shield_inner"] = [](cairo_t *cr, double w, double h) {
        double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 5;
        Ring(cr, cx, cy, r, 5, Mix(kPlayerGlow, kViolet, 0.3), 0.55);
        for (int i = 0; i < 8; ++i) {
            cairo_new_path(cr);
            // Eight dashes start 45 degrees apart; each covers 0.45 of the 0.785 radians
            // available, which leaves gaps between them.
            cairo_arc(cr, cx, cy, r - 2, i * M_PI / 4, i * M_PI / 4 + 0.45);
            SetColour(cr, kBlueWhite, 0.85);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        Ring(cr, cx, cy, r * 0.62, 3, kPlayerGlow, 0.25);
    };
    p["shot_pellet"] = [](cairo_t *cr, double w, double h) {
        Capsule(cr, w / 2, 0.5, h - 0.5, w / 2 - 0.3, kWhite, kPlayerGlow);
    };
    p["shot_bolt"] = [](cairo_t *cr, double w, double) {
        // The bolt ends at a fixed 17.5 whatever the cell's height, so any rows below that stay
        // clear.
        Capsule(cr, w / 2, 0.5, 17.5, w / 2 - 0.3, kWhite, Hex(0x3a8cff));
    };
    p["shot_wave"] = [](cairo_t *cr, double w, double h) {
        // A crescent head with fading echoes below it.
        for (int i = 4; i >= 0; --i) {
            // The loop runs backwards so that the head, step 0, is painted last and on top. The
            // crests sit at y 6, 19, 32, 45 and 58, and the last one reaches down to 67.
            double y = 6 + i * 13;
            // The head is solid, then the echoes jump to 0.45 and fall by 0.1 each, down to 0.15
            // for the lowest.
            double a = i == 0 ? 1.0 : 0.55 - i * 0.1;
            cairo_new_path(cr);
            cairo_move_to(cr, 1.5, y + 9);
            cairo_curve_to(cr, 6, y - 4, w - 6, y - 4, w - 1.5, y + 9);
            cairo_curve_to(cr, w - 7, y + 3, 7, y + 3, 1.5, y + 9);
            cairo_close_path(cr);
            SetColour(cr, i == 0 ? kPlayerHot : kPlayerGlow, a);
            cairo_fill(cr);
        }
        Glow(cr, w / 2, 8, 12, kWhite, kPlayerGlow, 0.7);
        (void)h;
    };
    p["shot_missile"] = [](cairo_t *cr, double w, double h) {
        // The flame goes first because the missile's body has to cover its upper part.
        Flame(cr, w, h, kPlayerHot, kPlayerBlue);
        cairo_new_path(cr);
        SymmetricPath(cr, w / 2, {{0, 0.5}, {3, 4}, {3.3, 15}, {0, 16}}, true);
        SetColour(cr, kWhite, 0.95);
        cairo_fill(cr);
        Glow(cr, w / 2, 8, 7, kWhite, kPlayerGlow, 0.8);
    };
    p["shot_beam"] = [](cairo_t *cr, double w, double h) {
        // Uniform along its length (it is cropped from the bottom), head at the top.
        cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.5, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.3, 0.3, 0.7, 1, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.7, 0.3, 0.7, 1, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.5, 1, 0);
        cairo_set_source(cr, g);
        // The column starts at y 5, at the centre of the round glow drawn below, which hides its
        // blunt end. The colour changes only across the width, so cropping the length leaves no
        // visible seam.
        cairo_rectangle(cr, 0, 5, w, h - 5);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        Glow(cr, w / 2, 5, 5, kWhite, kPlayerGlow, 1);
    };
    p["shot_needle"] = [](cairo_t *cr, double w, double h) {
        Capsule(cr, w / 2, 0.5, h - 0.5, w / 2 - 0.5, kWhite, kPlayerBlue);
    };
    p["arc_dot"] = [](cairo_t *cr, double w, double h) {
        Glow(cr, w / 2, h / 2, std::min(w, h) / 2 - 0.5, kWhite, Hex(0x5aa0ff));
    };
    p["charge_glow"] = [](cairo_t *cr, double w, double h) {
        Glow(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, kWhite, kMagenta, 0.9);
        Star(cr, w / 2, h / 2, 4, std::min(w, h) / 2 - 2, 2.5, 0.3);
        SetColour(cr, Hex(0xffd0f0), 0.7);
        cairo_fill(cr);
    };
    p["cannon_glow"] = [](cairo_t *cr, double w, double h) {
        // One flare for three users: cannon glow, cannon blast and the expanding death ring.
        double cx = w / 2, cy = h / 2 - 0.5, r = std::min(w, h) / 2 - 2.5;
        Ring(cr, cx, cy, r - 3, 3, kEnemyGlow, 0.7);
        Glow(cr, cx, cy, r - 2, kWhite, kEnemyGlow, 0.95);
        Star(cr, cx, cy, 6, r - 3, 2.2, 0.2);
        SetColour(cr, kEnemyHot, 0.6);
        cairo_fill(cr);
    };
    p["laser_column"] = [](cairo_t *cr, double w, double h) {
        // Tiles every 51 rows: the bands repeat three times per cell.
        for (int y = 0; y < (int)h; ++y) {
            // The brightness swings between 0.6 and 1 with a period of a third of the cell, so the
            // row after the last would match the first. With h at 153 that period is 51 rows.
            double pulse = 0.8 + 0.2 * std::cos(y * 2 * M_PI * 3 / h);
            // The colour varies across and the pulse varies down, which a single linear gradient
            // cannot do, so each pixel row gets its own.
            cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, w, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.1, 0.2, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.25, 1, 0.15, 0.3, 0.6 * pulse);
            cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.95, 0.95, pulse);
            cairo_pattern_add_color_stop_rgba(g, 0.75, 1, 0.15, 0.3, 0.6 * pulse);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.1, 0.2, 0);
            cairo_set_source(cr, g);
            cairo_rectangle(cr, 0, y, w, 1);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    };
    p["proj2_bullet"] = [](cairo_t *cr, double w, double h) { HotShot(cr, w / 2, h / 2, w / 2, h / 2, kEnemyGlow); };
    p["proj4"] = [](cairo_t *cr, double w, double h) { HotShot(cr, w / 2, h / 2, w / 2 - 0.3, h / 2 - 0.3, kYellow); };
    p["proj5_spinner"] = [](cairo_t *cr, double w, double h) {
        // Three pink blades turn round the core.
        Star(cr, w / 2, h / 2, 3, 7, 3.5, 0);
        SetColour(cr, kPink, 0.9);
        cairo_fill(cr);
        HotShot(cr, w / 2, h / 2, 6.9, 6.9, kPink);
        Ellipse(cr, w / 2, h / 2, 3, 3);
        SetColour(cr, kWhite);
        cairo_fill(cr);
    };
    p["proj6_missile"] = [](cairo_t *cr, double w, double h) {
        // The light is centred below the middle and spans from a tenth of the height to the
        // bottom, behind the tail rather than the nose. Flame and body are then laid over it.
        HotShot(cr, w / 2, h * 0.55, w / 2, h * 0.45, kRed);
        Flame(cr, w, h, kEnemyHot, kRed);
        cairo_new_path(cr);
        SymmetricPath(cr, w / 2, {{0, 0.5}, {2.5, 3}, {2.6, 12}, {0, 13}}, true);
        SetColour(cr, kWhite);
        cairo_fill(cr);
    };
    p["proj7_bullet"] = [](cairo_t *cr, double w, double h) { HotShot(cr, w / 2, h / 2, w / 2, h / 2, kRed); };
    p["proj8_egg"] = [](cairo_t *cr, double w, double h) { Egg(cr, w, h); };
    // Uses the same painter as the egg, fixed seed included, so the two outlines match.
    p["egg_shadow"] = [](cairo_t *cr, double w, double h) { Egg(cr, w, h); };
    p["proj9_spore"] = [](cairo_t *cr, double w, double h) {
        // The star's tips reach 6.3 pixels and the light over it only 5.8, so just the points show
        // round the edge.
        Star(cr, w / 2, h / 2, 6, 6.3, 3.5, 0);
        SetColour(cr, kYellow, 0.9);
        cairo_fill(cr);
        HotShot(cr, w / 2, h / 2, 5.8, 5.8, kYellow);
    };
    p["proj10_mortar"] = [](cairo_t *cr, double w, double h) {
        HotShot(cr, w / 2, h / 2, 6.8, 6.8, kEnemyGlow);
        cairo_new_path(cr);
        // Both bars go into one path and one stroke. Stroked separately at alpha 0.8, they would
        // build up to a brighter square where they cross.
        cairo_move_to(cr, 3, h / 2);
        cairo_line_to(cr, w - 3, h / 2);
        cairo_move_to(cr, w / 2, 3);
        cairo_line_to(cr, w / 2, h - 3);
        SetColour(cr, kWhite, 0.8);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    };
    p["proj13_trail"] = [](cairo_t *cr, double w, double h) { HullStreak(cr, w, h, 16, Hex(0xffb060)); };
    p["proj14"] = [](cairo_t *cr, double w, double h) { Orb(cr, w, h, Hex(0xff3a2a)); };
    p["proj15"] = [](cairo_t *cr, double w, double h) {
        // Drawn at half size: a fat star, most of it hot.
        Star(cr, w / 2, h / 2, 4, w / 2 - 0.5, 8.5, 0.4);
        ShadedFill(cr, kPink, kLightShip, 1.5);
        // The light's radius of 11.5 covers the star's valleys at 8.5, so only the outer parts of
        // the four points keep the pink shading.
        HotShot(cr, w / 2, h / 2, 11.5, 11.5, kPink);
    };
    p["proj16"] = [](cairo_t *cr, double w, double h) { Orb(cr, w, h, Hex(0xff8a1a)); };
    p["halo_red"] = [](cairo_t *cr, double w, double h) { ShotHalo(cr, w, h, kRed); };
    p["halo_orange"] = [](cairo_t *cr, double w, double h) { ShotHalo(cr, w, h, kEnemyGlow); };
    p["halo_pink"] = [](cairo_t *cr, double w, double h) { ShotHalo(cr, w, h, kPink); };
    p["halo_yellow"] = [](cairo_t *cr, double w, double h) { ShotHalo(cr, w, h, kYellow); };
    p["halo10"] = [](cairo_t *cr, double w, double h) { Flame(cr, w, h, kEnemyHot, kEnemyGlow); };
    p["halo12"] = [](cairo_t *cr, double w, double h) { Flame(cr, w, h, Hex(0xfff6c0), Hex(0xff7a20)); };
    p["halo16"] = [](cairo_t *cr, double w, double h) {
        cairo_save(cr);
        cairo_scale(cr, 1, 1);
        Ellipse(cr, w / 2, h * 0.42, w / 2 - 1, h * 0.42);
        cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 0, h);
        // The ellipse ends at 0.84 of the height while the gradient runs the full height, so the
        // shape still has an alpha of about 0.16 at its lower end.
        cairo_pattern_add_color_stop_rgba(g, 0, 0.8, 0.95, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 0.3, 0.7, 1, 0.5);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.4, 1, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    };
    p["halo26"] = [](cairo_t *cr, double w, double h) {
        Glow(cr, w / 2, h / 2, w / 2 - 0.5, kEnemyHot, kEnemyGlow, 0.9);
    };
    p["spark"] = [](cairo_t *cr, double w, double h) {
        Glow(cr, w / 2, h / 2, 3.3, kWhite, kEnemyHot);
        Star(cr, w / 2, h / 2, 4, 3.4, 0.8, 0);
        SetColour(cr, kWhite, 0.9);
        cairo_fill(cr);
    };
    p["debris0"] = [](cairo_t *cr, double w, double h) { Glow(cr, w / 2, h / 2, 4.3, kEnemyHot, kEnemyGlow); };
    p["debris1"] = [](cairo_t *cr, double w, double h) {
        Glow(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, kWhite, Hex(0xffc040), 0.9);
        Star(cr, w / 2, h / 2, 8, std::min(w, h) / 2 - 1.5, 3, 0);
        SetColour(cr, Hex(0xfff0c0), 0.5);
        cairo_fill(cr);
    };
    p["debris4"] = [](cairo_t *cr, double w, double h) { Puff(cr, w, h, Hex(0xffb050), Hex(0x803010), 4, 6); };
    p["debris5"] = [](cairo_t *cr, double, double) {
        // Its 3×3 centre (pixels 2..4) is the arc-hit spark: keep the core there.
        Glow(cr, 3.5, 3.5, 3.6, kWhite, kBlueWhite);
        cairo_rectangle(cr, 2, 2, 3, 3);
        SetColour(cr, kBlueWhite, 0.8);
        cairo_fill(cr);
    };
    p["debris7"] = [](cairo_t *cr, double, double) {
        // This square covers the middle pixel fully and its neighbours only in part, giving a soft
        // 3 by 3 dot whose centre is then made white.
        cairo_rectangle(cr, 0.5, 0.5, 2, 2);
        SetColour(cr, kEnemyHot);
        cairo_fill(cr);
        cairo_rectangle(cr, 1, 1, 1, 1);
        SetColour(cr, kWhite);
        cairo_fill(cr);
    };
    p["debris9"] = [](cairo_t *cr, double w, double h) { Puff(cr, w, h, kEnemyHot, kEnemyGlow, 9, 5); };
    p["debris10"] = [](cairo_t *cr, double w, double h) {
        cairo_save(cr);
        // Moving down by h and flipping y turns the flame over inside the same cell, so that it
        // points up.
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
        Flame(cr, w, h, kEnemyHot, kEnemyGlow);
        cairo_restore(cr);
    };
    p["debris12"] = [](cairo_t *cr, double w, double h) { TintedAlien(cr, w, h, 7, Hex(0xe0c0ff), 0.7); };
    p["debris13"] = [](cairo_t *cr, double, double) {
        cairo_new_path(cr);
        PolyPath(cr, {{8, 1}, {15, 6}, {13, 16}, {5, 13}, {2, 5}});
        SetColour(cr, Hex(0x7a90b0), 0.7);
        cairo_fill(cr);
        cairo_new_path(cr);
        PolyPath(cr, {{8, 2.5}, {13.5, 6.5}, {8.5, 9}});
        SetColour(cr, kWhite, 0.9);
        cairo_fill(cr);
    };
    p["debris14"] = [](cairo_t *cr, double w, double h) {
        // Its centre (the cell of the falling boss's exhaust puff) must read on its own.
        double cx = 19.5, cy = 19.5;
        // Both glows are centred on pixel 19. The wide, faint one comes first, and the small,
        // bright one on top keeps the middle strong when it is cut out alone.
        Glow(cr, cx, cy, 19, Hex(0xfff0d0), kEnemyGlow, 0.55);
        Glow(cr, cx, cy, 13.5, kWhite, Hex(0xffa040), 0.9);
        (void)w, (void)h;
    };
    p["debris16"] = [](cairo_t *cr, double w, double h) {
        // Two rings share one radius: the wide green one makes the haze and the thin white one its
        // bright line.
        Ring(cr, w / 2, h / 2, std::min(w, h) / 2 - 4, 3.5, Hex(0xa0ff80), 0.9);
        Ring(cr, w / 2, h / 2, std::min(w, h) / 2 - 4, 1.2, kWhite, 0.8);
    };
    p["debris18"] = [](cairo_t *cr, double w, double h) {
        double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
        Glow(cr, cx, cy, r, Hex(0x402060), Hex(0x200830), 0.6);
        // The rings lie at 0.35, 0.57 and 0.79 of r and get thinner outwards, 5, 4 and 3, while
        // the colour shifts from violet to the player's glow.
        for (int i = 0; i < 3; ++i)
            Ring(cr, cx, cy, r * (0.35 + i * 0.22), 5 - i, Mix(kViolet, kPlayerGlow, i / 2.0), 0.7);
        Random random(18);
        for (int i = 0; i < 24; ++i) {
            // The 24 rays stand 15 degrees apart. The jitter of 0.1 radians is less than half that
            // spacing, so neighbours cannot swap places or cross.
            double a = i * M_PI / 12 + random.Range(-0.1, 0.1), len = random.Range(0.55, 0.9) * r;
            cairo_new_path(cr);
            cairo_move_to(cr, cx + std::cos(a) * r * 0.2, cy + std::sin(a) * r * 0.2);
            cairo_line_to(cr, cx + std::cos(a) * len, cy + std::sin(a) * len);
            SetColour(cr, kBlueWhite, 0.35);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        // Drawn last, this glow of 0.3 r covers the inner ends of the rays, which start at 0.2 r.
        Glow(cr, cx, cy, r * 0.3, kWhite, kViolet, 0.9);
    };
    p["serpent_tail"] = [](cairo_t *cr, double w, double h) { SerpentSegment(cr, w, h, true); };
    p["serpent_body"] = [](cairo_t *cr, double w, double h) { SerpentSegment(cr, w, h, false); };
    p["serpent_head_closed"] = [](cairo_t *cr, double w, double h) { SerpentHead(cr, w, h, false); };
    p["serpent_head_open"] = [](cairo_t *cr, double w, double h) { SerpentHead(cr, w, h, true); };
    p["tractor_beam"] = [](cairo_t *cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // The unit circle is stretched to the cell less two pixels on each side, so the cell must
        // be more than 4 pixels wide and high.
        cairo_scale(cr, (w / 2 - 2), (h / 2 - 2));
        // The gradient starts at 0.55 of the radius, and everything inside that keeps its first
        // stop's faint 0.1. The brightest line lies at 0.55 + 0.6 * 0.45 = 0.82, which makes a
        // hollow oval.
        cairo_pattern_t *g = cairo_pattern_create_radial(0, 0, 0.55, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(g, 0, kTractor.r, kTractor.g, kTractor.b, 0.1);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 0.8, 1, 0.9, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, kTractor.r, kTractor.g, kTractor.b, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    };
    return p;
}

// Cells whose pixels belong to a bigger cell painted for both.
const std::set<std::string> kPaintedByOthers = {"debris11", "debris15", "halo25", "debris17", "proj12_cannon_blast"};

}  // namespace

// Reads the cell table into a list in the order of its rows, which MakeWeapons relies on when
// names share a rectangle. The columns are name, x1, y1, x2, y2, blend and turned; a blend other
// than "additive" counts as normal, and a turned value other than "1" as not turned.
std::vector<SheetCell> LoadSheetCells(const std::string &csvPath) {
    std::vector<SheetCell> cells;
    for (auto &row : ReadCsv(csvPath, 7))
        cells.push_back(
            {row[0],
             {CsvInt(row, 1, csvPath), CsvInt(row, 2, csvPath), CsvInt(row, 3, csvPath), CsvInt(row, 4, csvPath)},
             row[5] == "additive",
             row[6] == "1"});
    return cells;
}

// Paints each distinct rectangle of the table once into a single 512 by 512 image, then writes the
// game's texture and a labelled contact sheet from it. An unknown cell name ends the program
// before either is written, so a half-painted sheet does not replace the old one.
void MakeWeapons(const ArtPaths &paths) {
    std::vector<SheetCell> cells = LoadSheetCells(paths.source + "/weapons_cells.csv");
    Image sheet(512, 512);
    std::map<std::string, Painter> painters = Painters();
    std::set<std::tuple<int, int, int, int>> done;
    std::vector<NamedRect> labels;
    for (const SheetCell &cell : cells) {
        // Labels are taken before the skip below, so names that share a rectangle or are painted
        // by another cell still appear on the contact sheet.
        labels.push_back({cell.name, cell.rect});
        // Several names may use one rectangle. The first in the table paints it and the rest are
        // skipped; painting it again would pile translucent light on top of itself.
        auto key = std::make_tuple(cell.rect.x1, cell.rect.y1, cell.rect.x2, cell.rect.y2);
        if (done.count(key) || kPaintedByOthers.count(cell.name)) continue;
        done.insert(key);
        auto painter = painters.find(cell.name);
        if (painter == painters.end()) {
            std::fprintf(stderr, "art: no painter for the sheet cell %s\n", cell.name.c_str());
            std::exit(1);
        }
        Rect area = cell.rect;
        // Only the painted area changes here; the label and the key above keep the rectangle from
        // the table.
        if (cell.name == "cannon_glow") area = {117, 76, 157, 118};  // shared with the death ring
        cairo_t *cr = sheet.cr;
        // Clip and transform are set anew for each cell and undone by the matching restore.
        // Without that, clips would intersect from cell to cell and soon leave nothing to draw on.
        cairo_save(cr);
        // The clip rectangle is in sheet coordinates, so it has to be set before the origin moves
        // to the cell's corner. It keeps glows that overshoot out of neighbouring cells.
        cairo_rectangle(cr, area.x1, area.y1, area.Width(), area.Height());
        cairo_clip(cr);
        cairo_translate(cr, area.x1, area.y1);
        if (cell.turned) {
            // Turned or zoomed cells keep 1.5 px clear all round, or filtering pulls in neighbours.
            double w = area.Width(), h = area.Height();
            cairo_rectangle(cr, 1, 1, w - 2, h - 2);
            cairo_clip(cr);
            cairo_translate(cr, w / 2, h / 2);
            // Scaling about the centre shrinks the picture by three pixels in each direction: a 40
            // pixel cell is drawn 37 wide, with 1.5 free on either side. The clip one pixel in
            // catches what a painter draws beyond its cell.
            cairo_scale(cr, (w - 3) / w, (h - 3) / h);
            cairo_translate(cr, -w / 2, -h / 2);
        }
        // The painter still gets the full size, as the shrinking is done by the transform; it need
        // not know whether its cell is turned.
        painter->second(cr, area.Width(), area.Height());
        cairo_restore(cr);
    }
    // The wave's last corner pixel is the flare's first one: keep it dark.
    sheet.Row(76)[118] = 0;
    sheet.MarkDirty();
    WriteTga(sheet, paths.data + "/gfx/weapons.tga", true);
    WriteContactSheet(paths.contact + "/weapons.png", sheet, labels, 2);
}
