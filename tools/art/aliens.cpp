// The 39 alien sprites and sprites.ini. Aliens are drawn nose-up (front at the top of the
// file) and lit from the file's lower left, which is the upper right on screen while they
// hover turned towards the player. One hue family per type; bosses are larger and darker.
#include "art.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace {

using namespace palette;

// One row of sprites.csv. LoadSprites fills it by position, so the field order must match the
// column order: the first five are all int, and swapping two of them would still compile and
// quietly mix up sizes, types or frames.
struct SpriteInfo {
    int sprite, type, frame, width, height;
    // Appended unchanged to the sprites folder for the picture and written unchanged into
    // sprites.ini, so both name the same file.
    std::string file;
};
// Filled once by LoadSprites and left alone afterwards. MakeAliens and WriteAlienTypeSheet keep
// pointers to its elements, which adding a row while they run could leave dangling.
std::vector<SpriteInfo> sprites;
// A repeated type in alien_types.csv replaces the earlier entry, since rows are stored with
// operator[].
std::map<int, std::pair<std::string, int>> typeNames;  // type -> name, life

// The direction shared by the raised shapes. Parts that should look sunken are filled with {-L.x,
// -L.y} instead, which puts their shadow on the lit side.
const Light L = kLightAlien;

// The points give one half of the outline: x is the distance from the axis cx, y is a plain file
// coordinate. {9, 14} with cx 16 therefore stands for x 7 and x 25 at y 14. The lists start and
// end at x 0 so that the two halves meet on the axis. Sharp differs only in the last flag given to
// SymmetricPath.
void Body(cairo_t *cr, double cx, const std::vector<Pt> &right, Rgb colour, double outline = 1.0) {
    cairo_new_path(cr);
    SymmetricPath(cr, cx, right, true);
    ShadedFill(cr, colour, L, outline);
}

// Takes the same half outline as Body. The new path matters in both: cairo keeps adding to the
// current path, so leftovers from an earlier shape would be filled along with this one.
void Sharp(cairo_t *cr, double cx, const std::vector<Pt> &right, Rgb colour, double outline = 1.0) {
    cairo_new_path(cr);
    SymmetricPath(cr, cx, right, false);
    ShadedFill(cr, colour, L, outline);
}

// A gun barrel (x its centre line, from top down length) with a dark mouth; the caller
// adds the muzzle's glow.
void Barrel(cairo_t *cr, double x, double top, double width, double length, Rgb metal, double mouthY, double mouthRx,
            double mouthRy) {
    // The rectangle is centred on x, while mouthY is a file coordinate and not an offset from top.
    // Sweeper passes top 28 and mouthY 31, which sets the mouth 3 px below the barrel's end.
    cairo_rectangle(cr, x - width / 2, top, width, length);
    ShadedFill(cr, metal, L);
    Ellipse(cr, x, mouthY, mouthRx, mouthRy);
    SetColour(cr, Hex(0x050505));
    cairo_fill(cr);
}

// Three layers, back to front: a dark socket of radius r, a glow of 0.85 r that leaves a dark rim,
// and a white glint. With r 5.5 the glow reaches 4.675.
void Eye(cairo_t *cr, double cx, double cy, double r, Rgb colour) {
    Ellipse(cr, cx, cy, r, r);
    SetColour(cr, Hex(0x0a0a12));
    cairo_fill(cr);
    Glow(cr, cx, cy, r * 0.85, Shade(colour, 1.7), colour, 1.0);
    // y grows downwards, so minus x and plus y put the glint at the lower left, the side the
    // aliens are lit from.
    Ellipse(cr, cx - r * 0.3, cy + r * 0.3, r * 0.25, r * 0.25);
    SetColour(cr, {1, 1, 1}, 0.8);
    cairo_fill(cr);
}

void Engine(cairo_t *cr, double cx, double cy, double r, Rgb colour) { Glow(cr, cx, cy, r, {1, 1, 1}, colour, 0.9); }

// ---- small aliens (32×32) ----

void Beetle(cairo_t *cr, int frame) {  // type 11
    // Magenta: the commonest early alien stands out from the green canopy below it.
    Rgb c = Hex(0xc8309a);
    // Legs go down before the body, which then hides their roots at 6 px from the axis under its 9
    // px half width.
    for (int side = -1; side <= 1; side += 2)
        for (int leg = 0; leg < 3; ++leg) {
            // Neighbouring legs swing opposite ways and the two frames are opposites: frame 0
            // gives +2, -2, +2 and frame 1 gives -2, +2, -2. Both sides share the value, so the
            // picture stays symmetric.
            double y = 11 + leg * 6, swing = (frame ? 2 : -2) * (leg % 2 ? 1 : -1);
            cairo_new_path(cr);
            cairo_move_to(cr, 16 + side * 6, y);
            cairo_line_to(cr, 16 + side * 13, y + swing - 2);
            cairo_line_to(cr, 16 + side * 14.5, y + swing + 3);
            SetColour(cr, Hex(0x2a0c20));
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
    Body(cr, 16, {{0, 4}, {5, 6}, {9, 14}, {9, 24}, {0, 29}}, c);
    // The seam down the back starts at y 10, where the head drawn next ends, so the head has to
    // come after it.
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 10);
    cairo_line_to(cr, 16, 28);
    SetColour(cr, Hex(0x2a0c20), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Body(cr, 16, {{0, 2}, {4.5, 3.5}, {5, 8}, {0, 10}}, Hex(0x7a1a5a));
    Eye(cr, 13.5, 5.5, 1.6, Hex(0xffe040));
    Eye(cr, 18.5, 5.5, 1.6, Hex(0xffe040));
}

void Wasp(cairo_t *cr, int frame) {  // type 13
    Rgb c = Hex(0xf0b020);
    // Wing angle in radians, about 11 degrees in frame 0 and 32 in any other frame.
    double spread = frame ? 0.55 : 0.2;
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        // The origin moves to the wing's root before the turn, so the wing pivots there. Its
        // ellipse is centred 6.5 px out with a radius of 6.5, so its inner end touches the root at
        // either angle. Multiplying by side mirrors both the offset and the turn.
        cairo_translate(cr, 16 + side * 3, 12);
        cairo_rotate(cr, side * spread);
        Ellipse(cr, side * 6.5, 1, 6.5, 3.4);
        SetColour(cr, Hex(0xc8e8ff), 0.55);
        // Preserving the path lets the stroke below outline the very ellipse that was filled.
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x4a6a8a), 0.9);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    Body(cr, 16, {{0, 13}, {5, 16}, {6, 23}, {0, 31}}, c);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 10, 17 + i * 4, 12, 1.8);
    }
    // The stripes are clipped to the abdomen, so these points must stay equal to those of the Body
    // call above. A cairo clip can only shrink until it is restored; without the save and restore,
    // the head and eyes would be cut to the abdomen too.
    cairo_save(cr);
    cairo_new_path(cr);
    SymmetricPath(cr, 16, {{0, 13}, {5, 16}, {6, 23}, {0, 31}}, true);
    cairo_clip(cr);
    // Bars from x 9 to 23 are wider than the abdomen, which spans 10 to 22 at its broadest point,
    // so the clip alone shapes their ends.
    for (int i = 0; i < 3; ++i) cairo_rectangle(cr, 9, 17 + i * 4, 14, 1.8);
    SetColour(cr, Hex(0x201008), 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
    Body(cr, 16, {{0, 2}, {4, 4}, {4.5, 10}, {0, 13}}, Shade(c, 0.8));
    Eye(cr, 14, 5.5, 1.7, Hex(0xff3030));
    Eye(cr, 18, 5.5, 1.7, Hex(0xff3030));
}

// Drawn back to front: hull, dark inlay, then the tail glow and the eye, which would be hidden if
// the inlay came later.
void Sparker(cairo_t *cr) {  // type 4
    Rgb c = Hex(0xd8324a);
    Sharp(cr, 16, {{0, 1}, {4, 12}, {14, 26}, {13, 29}, {5, 25}, {0, 27}}, c);
    Body(cr, 16, {{0, 7}, {2.6, 12}, {2.6, 19}, {0, 21}}, Hex(0x40101a));
    Engine(cr, 16, 26, 4, kEnemyGlow);
    Eye(cr, 16, 13, 2, Hex(0x60f0ff));
}

void Ringer(cairo_t *cr) {  // type 14
    Rgb c = Hex(0xff8a2a);
    Ellipse(cr, 16, 16, 14, 14);
    ShadedFill(cr, c, L);
    Ellipse(cr, 16, 16, 8.5, 8.5);
    // The reversed light makes the inner disc read as a hollow in the ring.
    ShadedFill(cr, Hex(0x5a2408), {-L.x, -L.y});
    for (int i = 0; i < 6; ++i) {
        // Sine for x and minus cosine for y start at the top of the file and go clockwise. A
        // radius of 11.2 puts the studs about midway between the hollow's edge at 8.5 and the rim
        // at 14.
        double a = i * M_PI / 3;
        Ellipse(cr, 16 + std::sin(a) * 11.2, 16 - std::cos(a) * 11.2, 1.4, 1.4);
        SetColour(cr, Hex(0xfff0a0));
        cairo_fill(cr);
    }
    Dome(cr, 16, 16, 5, 5, Hex(0xffd040), L);
}

void Trident(cairo_t *cr) {  // type 15
    Rgb c = Hex(0x8a4ae0);
    // The half outline makes three prongs: the middle tip at (16, 2) and, through the point {9,
    // 1}, the side tips at x 7 and x 25.
    Sharp(cr, 16, {{0, 2}, {2, 8}, {7, 10}, {9, 1}, {11, 12}, {8, 24}, {3, 30}, {0, 28}}, c);
    Dome(cr, 16, 17, 4.5, 6, Hex(0xe080ff), L);
    Engine(cr, 16, 29, 3, Hex(0xa060ff));
}

void Aimer(cairo_t *cr) {  // type 3
    Rgb c = Hex(0x40c8b0);
    // The feelers are drawn before the body, which covers their roots at y 16.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 16 + side * 6, 16);
        cairo_curve_to(cr, 16 + side * 14, 12, 16 + side * 13, 4, 16 + side * 8, 2);
        SetColour(cr, Shade(c, 0.45));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The same curve is stroked twice: 3 px dark, then 1.4 px light on top, leaving a dark
        // edge of 0.8 px on either side. Without the preserve the second stroke would have no
        // path.
        cairo_stroke_preserve(cr);
        SetColour(cr, Shade(c, 1.2));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    Body(cr, 16, {{0, 5}, {7, 9}, {8, 18}, {4, 28}, {0, 30}}, c);
    Eye(cr, 16, 13, 4, Hex(0xff4060));
}

void Needler(cairo_t *cr) {  // type 17
    Rgb c = Hex(0x3a7aff);
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        // Sixteen corners alternate between radius 14.5 and 9, which makes eight spikes. The first
        // is lengthened to 15.5, so the nose at y 0.5 shows which way the otherwise regular star
        // points.
        double a = i * M_PI / 8, r = (i % 2) ? 9 : 14.5;
        if (i == 0) r = 15.5;
        // After cairo_new_path there is no current point, so the first line_to acts as a move_to
        // and the loop needs no special start.
        cairo_line_to(cr, 16 + std::sin(a) * r, 16 - std::cos(a) * r);
    }
    cairo_close_path(cr);
    ShadedFill(cr, c, L);
    Dome(cr, 16, 16, 7, 7, Hex(0x80c0ff), L);
    Eye(cr, 16, 12, 2.2, Hex(0xffffff));
}

void Jelly(cairo_t *cr) {  // type 23
    Rgb c = Hex(0xff70b0);
    // Tentacles first: their upper ends at y 18 lie under the bell, which reaches down to about y
    // 20.
    for (int i = 0; i < 5; ++i) {
        double x = 8 + i * 4;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 18);
        // The end point drifts by (i - 2) * 0.8, from -1.6 px at the left to +1.6 at the right, so
        // the tentacles fan out while the middle one ends straight below its root.
        cairo_curve_to(cr, x - 3, 23, x + 3, 26, x + (i - 2) * 0.8, 30.5);
        SetColour(cr, Hex(0xffb0e0), 0.85);
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    Body(cr, 16, {{0, 2}, {8, 4}, {12, 11}, {12.5, 18}, {6, 20}, {0, 19}}, c);
    Glow(cr, 16, 11, 6, {1, 1, 1}, Hex(0xff80c0), 0.8);
}

void Watcher(cairo_t *cr) {  // type 24
    Rgb c = Hex(0xc09040);
    Sharp(cr, 16, {{0, 3}, {6, 3}, {13, 10}, {13, 22}, {6, 29}, {0, 29}}, c);
    Ellipse(cr, 16, 16, 8, 8);
    // Lit from the opposite side, so the eye appears to sit in a socket.
    ShadedFill(cr, Hex(0x403018), {-L.x, -L.y});
    Eye(cr, 16, 16, 5.5, Hex(0x40ff80));
    cairo_rectangle(cr, 14.5, 0.5, 3, 5);
    SetColour(cr, Hex(0x2a2010));
    cairo_fill(cr);
}

void Carrier(cairo_t *cr) {  // type 5
    Body(cr, 16, {{0, 2}, {6, 4}, {9, 12}, {9, 22}, {5, 29}, {0, 30}}, Hex(0xe8e0c8));
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        // Multiplying each x offset by side mirrors the pod. The corners then run the other way
        // round, which makes no difference to filling a single closed shape.
        PolyPath(cr, {{16 + side * 8.0, 12}, {16 + side * 14.5, 20}, {16 + side * 14.5, 26}, {16 + side * 8.0, 22}});
        ShadedFill(cr, kGold, L);
    }
    // The cargo: a bright gem, the hint that this one drops a pickup.
    cairo_new_path(cr);
    PolyPath(cr, {{16, 9}, {21, 15}, {16, 23}, {11, 15}});
    // The gradient runs between opposite corners of the gem's bounding box, x 11 to 21 and y 9 to
    // 23, so moving the gem means moving these numbers as well.
    cairo_pattern_t *g = cairo_pattern_create_linear(11, 9, 21, 23);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.4, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.4, 1, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.5, 0.4, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // cairo_set_source took its own reference, so this gives up only ours; leaving it out would
    // leak a pattern on each call.
    cairo_pattern_destroy(g);
    SetColour(cr, Hex(0x20102a));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    Glow(cr, 15, 14, 3, {1, 1, 1}, {1, 1, 1}, 0.8);
}

// ---- mid-size aliens ----

void Captor(cairo_t *cr) {  // type 2, 60×50
    Rgb c = Hex(0x7a3ac8);
    Body(cr, 30, {{0, 4}, {8, 6}, {20, 14}, {29, 24}, {27, 30}, {16, 28}, {11, 40}, {6, 47}, {0, 44}}, c);
    Body(cr, 30, {{0, 7}, {6, 10}, {8, 22}, {5, 36}, {0, 38}}, Shade(c, 0.7));
    for (int side = -1; side <= 1; side += 2) Eye(cr, 30 + side * 4, 11, 1.8, Hex(0xffe040));
    // Tractor lens on the beam axis (x 30).
    Ellipse(cr, 30, 27, 6.5, 6.5);
    SetColour(cr, Hex(0x102018));
    cairo_fill(cr);
    // The lens centre (30, 27) equals the "beam" anchor in kAnchors; the two have to move
    // together.
    Glow(cr, 30, 27, 6, {0.9, 1, 0.95}, Hex(0x40ff90), 1);
}

void EyeStalk(cairo_t *cr, int frame) {  // type 6, 33×62
    Rgb flesh = Hex(0xc04a5a);
    Body(cr, 16.5, {{0, 20}, {7, 28}, {8, 40}, {5, 52}, {2.5, 60}, {0, 61}}, flesh);
    // Creases across the stalk, each half a pixel shorter at both ends than the one above: 10 to
    // 23 for the first, 11.5 to 21.5 for the last.
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 10 + i * 0.5, 36 + i * 6);
        cairo_line_to(cr, 23 - i * 0.5, 36 + i * 6);
        SetColour(cr, Hex(0x501018), 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // The eyeball: the mine leaves through its pupil.
    Ellipse(cr, 16.5, 22, 13.5, 13.5);
    ShadedFill(cr, Hex(0xf2ece4), L, 1.3);
    // Frames 0, 1 and 2 look left, ahead and right: -3.5, 0 and +3.5 px. At the extremes the iris
    // of radius 7 still fits inside the eyeball of radius 13.5, so a larger step needs checking
    // against that edge.
    double look = (frame - 1) * 3.5;
    Ellipse(cr, 16.5 + look, 24, 7, 7);
    SetColour(cr, Hex(0x20a060));
    cairo_fill(cr);
    Glow(cr, 16.5 + look, 24, 6.5, Hex(0x90ffc0), Hex(0x108040), 0.9);
    // The "mine" anchor (16.5, 25.5) is the pupil's centre in frame 1; in the other frames the
    // pupil moves off it sideways.
    Ellipse(cr, 16.5 + look, 25.5, 3, 3);
    SetColour(cr, Hex(0x050505));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 5 + i * 2, 16 + i * 5);
        cairo_line_to(cr, 9 + i, 19 + i * 4);
        SetColour(cr, Hex(0xd04050), 0.6);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    }
}

void Layer(cairo_t *cr, int frame, bool armoured) {  // types 7 and 20, 56×56
    Rgb c = armoured ? Hex(0xb05a28) : Hex(0x5a9a30);
    // Added to the abdomen's half width: 0 in frame 0, +1.5 in frame 1, back to 0 in frame 2 and
    // -1.5 in frame 3.
    double breathe = std::sin(frame * M_PI / 2) * 1.5;
    for (int side = -1; side <= 1; side += 2)
        for (int leg = 0; leg < 3; ++leg) {
            // Odd and even sums of frame and leg take turns, so each leg changes pose with every
            // frame and neighbours never match: frame 0 gives -2, 3, -2.
            double y = 20 + leg * 9, swing = ((frame + leg) % 2 ? 3 : -2);
            cairo_new_path(cr);
            cairo_move_to(cr, 28 + side * 12, y);
            cairo_line_to(cr, 28 + side * 22, y - 4 + swing);
            cairo_line_to(cr, 28 + side * 26, y + 3 + swing);
            SetColour(cr, Shade(c, 0.3));
            cairo_set_line_width(cr, 2.2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    // Abdomen at the back, head and egg tube at the front (egg exit ≈ (28.5, 4)).
    Body(cr, 28, {{0, 24}, {14 + breathe, 30}, {16 + breathe, 42}, {10, 52}, {0, 54}}, Shade(c, 0.85));
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        // cairo's angles grow clockwise on screen, so a quarter to three quarters of pi is the
        // lower arc. The radii shrink through 13, 11 and 9 as the centres move down, following the
        // taper of the abdomen.
        cairo_arc(cr, 28, 30 + i * 7, 13 - i * 2, 0.25 * M_PI, 0.75 * M_PI);
        SetColour(cr, Shade(c, 0.4), 0.7);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    Body(cr, 28, {{0, 8}, {8, 11}, {12, 20}, {9, 28}, {0, 30}}, c);
    if (armoured) {
        Sharp(cr, 28, {{0, 10}, {6, 13}, {10, 22}, {0, 26}}, Hex(0xd08040));
        cairo_rectangle(cr, 24.5, 2, 8, 10);  // mortar barrel
        ShadedFill(cr, Hex(0x504038), L);
        Glow(cr, 28.5, 8.5, 3.5, {1, 1, 0.8}, kEnemyGlow, 0.5 + 0.2 * frame);
    } else {
        Body(cr, 28, {{0, 1.5}, {3.5, 4}, {4, 10}, {0, 11}}, Hex(0xc8e090));
        // Sits on the "egg" anchor (28.5, 4) and brightens by 0.1 with each frame.
        Glow(cr, 28.5, 4, 3, {1, 1, 0.9}, Hex(0xb0ff60), 0.6 + 0.1 * frame);
    }
    Eye(cr, 22.5, 15, 2.6, armoured ? Hex(0xffe040) : Hex(0xff5030));
    Eye(cr, 33.5, 15, 2.6, armoured ? Hex(0xffe040) : Hex(0xff5030));
}

void Sighter(cairo_t *cr) {  // type 10, 56×60
    Rgb c = Hex(0xc02030);
    Sharp(cr, 28, {{0, 2}, {5, 14}, {26, 40}, {26, 47}, {10, 44}, {8, 56}, {0, 53}}, c, 1.2);
    Sharp(cr, 28, {{0, 10}, {3.5, 18}, {6, 40}, {0, 44}}, Hex(0x301014));
    Ellipse(cr, 28, 30, 7, 7);
    SetColour(cr, Hex(0x100808));
    cairo_fill(cr);
    Glow(cr, 28, 30, 6.5, Hex(0xffffff), Hex(0xff2020), 1);
    // Without a new path, cairo_arc would first draw a line from any current point to the start of
    // the circle.
    cairo_new_path(cr);
    cairo_arc(cr, 28, 30, 9.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0xffd0d0), 0.7);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    Engine(cr, 24, 51, 3, kEnemyGlow);
    Engine(cr, 32, 51, 3, kEnemyGlow);
}

void Launcher(cairo_t *cr, bool bombard) {  // types 12 and 21, 52×70
    // The flag changes the hull and the colours only. Tubes and gun keep their places, which is
    // why sprites 17 and 32 have the same coordinates in kAnchors.
    Rgb c = bombard ? Hex(0xa09a30) : Hex(0x5a7090);
    if (bombard)
        Sharp(cr, 26, {{0, 8}, {10, 14}, {25, 40}, {25, 58}, {12, 54}, {9, 68}, {0, 64}}, c, 1.2);
    else
        Body(cr, 26, {{0, 6}, {9, 12}, {14, 30}, {25, 46}, {24, 56}, {10, 60}, {6, 68}, {0, 66}}, c, 1.2);
    // Missile tubes along both sides, mouths at the front (flashes at y ≈ 5).
    for (int side = -1; side <= 1; side += 2) {
        // The tubes are not mirrored about the axis at x 26: the left one is 18.5 px away and the
        // right one 16.5. That is why x is picked by side here and not computed from it.
        double x = side < 0 ? 7.5 : 42.5;  // missile centres at x 7.5 and 42.5
        cairo_rectangle(cr, x - 4.5, 4, 9, 28);
        ShadedFill(cr, bombard ? Hex(0x605a20) : Hex(0x3a4658), L);
        Ellipse(cr, x, 6, 3.2, 2);
        SetColour(cr, Hex(0x0a0a0a));
        cairo_fill(cr);
        // Marks the missile's anchor height, y 24, not the tube's mouth at y 6.
        Glow(cr, x, 24, 3, {1, 1, 1}, kEnemyGlow, 0.35);
    }
    Dome(cr, 26, 26, 6, 9, bombard ? Hex(0xffb040) : Hex(0x60d0ff), L);
    // The spinning-shot gun at (37, 40).
    Ellipse(cr, 37, 40, 3, 3);
    SetColour(cr, Hex(0x101010));
    cairo_fill(cr);
    Glow(cr, 37, 40, 2.6, {1, 1, 1}, Hex(0xff60c0), 0.9);
    Engine(cr, 26, 64, 4, kEnemyGlow);
}

void Lancer(cairo_t *cr, int frame) {  // type 16, 58×62
    Rgb c = Hex(0x20a0b0);
    // The blades beat: spread, half folded, swept back along the body, so the slow
    // three-frame cycle shows in play.
    double sweep = frame * 5.5, reach = 28 - frame * 5;
    // The blade tips move inwards and back: frame 0 puts them 28 px out at y 34, frame 2 only 18
    // px out at y 45. Frame 0 already reaches x 1 and x 57 of the 58 px width, so there is no room
    // to spread further.
    Sharp(cr, 29,
          {{0, 3},
           {8, 8},
           {18, 16 + sweep * 0.5},
           {reach, 34 + sweep},
           {reach - 6, 44 + sweep * 0.8},
           {12, 40},
           {10, 58},
           {0, 54}},
          c, 1.2);
    // Running lights along the blades, one pair lit per frame.
    for (int side = -1; side <= 1; side += 2) {
        // Uses the same reach and sweep as the blades, so the lights ride along 8 px inside the
        // tips: 20 px out at y 36 in frame 0, 10 px out at about y 46 in frame 2.
        double lx = 29 + side * (reach - 8), ly = 36 + sweep * 0.9;
        Glow(cr, lx, ly, 3.2, {1, 1, 1}, Hex(0x40ffff), 0.4 + 0.3 * frame);
    }
    Sharp(cr, 29, {{0, 8}, {6, 14}, {7, 34}, {0, 38}}, Hex(0x0c3a44));
    // Laser crystal at the nose, brighter frame by frame while it charges.
    cairo_new_path(cr);
    PolyPath(cr, {{28.5, 0.5}, {33, 6}, {28.5, 14}, {24, 6}});
    SetColour(cr, Hex(0x90ffff));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x0a3040));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Over frames 0 to 2 the radius grows from 4 to 6.4 and the strength from 0.5 to 1. The centre
    // x 28.5 is that of the "laser" anchor, half a pixel left of the hull's axis.
    Glow(cr, 28.5, 5, 4 + frame * 1.2, {1, 1, 1}, Hex(0x40ffff), 0.5 + 0.25 * frame);
    Dome(cr, 28.5, 28, 4, 6, Hex(0xff5060), L);
}

void Warper(cairo_t *cr, bool ghost) {  // types 18 and 19, 96×96
    double cx = 48, cy = 48;
    Rgb c = ghost ? Hex(0xff3040) : Hex(0x4050c0);
    if (ghost) {
        // The halo comes first so that it lies behind the fins and the ring.
        Glow(cr, cx, cy, 44, {1, 0.85, 0.85}, c, 0.9);
    }
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * M_PI / 2 + M_PI / 4);
        cairo_new_path(cr);
        PolyPath(cr, {{-9, -44}, {9, -44}, {14, -22}, {-14, -22}});
        // The path is not part of cairo's saved state, so the turned fin survives the restore.
        // Shading it afterwards happens in unturned coordinates, which keeps the light on the same
        // side for all four fins; shading before the restore would turn the light with each fin.
        cairo_restore(cr);
        ShadedFill(cr, ghost ? Hex(0xff8080) : Hex(0x8a90a8), L);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 32, 0, 2 * M_PI);
    // The inner circle runs the opposite way, so under cairo's default winding rule it cancels the
    // outer one and leaves a hole. A second plain cairo_arc would fill the whole disc.
    cairo_arc_negative(cr, cx, cy, 21, 2 * M_PI, 0);
    ShadedFill(cr, c, L, 1.2);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Radius 26.5 is the middle of the ring, between 21 and 32.
        Ellipse(cr, cx + std::sin(a) * 26.5, cy - std::cos(a) * 26.5, 1.8, 1.8);
        SetColour(cr, ghost ? Hex(0xffffff) : Hex(0xa0c0ff));
        cairo_fill(cr);
    }
    // Radius 20 just fits the hole of radius 21, so the glow fills it without washing over the
    // ring.
    Glow(cr, cx, cy, 20, {1, 1, 1}, ghost ? Hex(0xff4040) : Hex(0xa040ff), 1);
    Glow(cr, cx, cy - 30, 5, {1, 1, 1}, ghost ? Hex(0xff4040) : Hex(0x60c0ff), 0.9);
}

// ---- bosses ----

void Spinner(cairo_t *cr) {  // type 8, 120×120, spins: radially symmetric
    double cx = 60, cy = 60;
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * M_PI / 4);
        cairo_new_path(cr);
        PolyPath(cr, {{-6, -56}, {10, -57}, {16, -30}, {-8, -30}});
        // Restored before the fill, as in Warper, so that all eight blades are lit from one side.
        // Their inner ends at radius 30 disappear under the disc of radius 42 drawn next.
        cairo_restore(cr);
        ShadedFill(cr, Hex(0xc8a040), L, 1.2);
    }
    Ellipse(cr, cx, cy, 42, 42);
    ShadedFill(cr, Hex(0xa01830), L, 1.4);
    Ellipse(cr, cx, cy, 30, 30);
    ShadedFill(cr, Hex(0x3a0810), {-L.x, -L.y}, 1.2);
    for (int i = 0; i < 8; ++i) {
        // The extra eighth of pi puts the lights halfway between the blades, and radius 36 centres
        // them in the band between the discs of 30 and 42.
        double a = i * M_PI / 4 + M_PI / 8;
        Glow(cr, cx + std::sin(a) * 36, cy - std::cos(a) * 36, 4, {1, 1, 0.9}, kEnemyGlow, 0.9);
    }
    Dome(cr, cx, cy, 17, 17, Hex(0xff4050), L);
    Eye(cr, cx, cy, 7, Hex(0xffd040));
}

void Sweeper(cairo_t *cr) {  // type 9, 108×129
    Rgb c = Hex(0x4a6a50);
    // Swept wings at the back, a long armoured hull with the guns forward.
    Sharp(cr, 54, {{0, 44}, {22, 52}, {52, 92}, {52, 108}, {36, 110}, {18, 104}, {0, 104}}, Shade(c, 0.8), 1.4);
    // The stripes start 26 px from the axis, just under the hull's edge there, so the hull has to
    // be drawn after them.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 54 + side * 26, 66);
        cairo_line_to(cr, 54 + side * 48, 98);
        SetColour(cr, Hex(0xffb040), 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    Sharp(cr, 54, {{0, 6}, {10, 10}, {24, 24}, {28, 60}, {24, 100}, {16, 120}, {0, 126}}, c, 1.5);
    Sharp(cr, 54, {{0, 14}, {6, 18}, {9, 60}, {6, 100}, {0, 104}}, Shade(c, 0.65), 1);
    // Twin cannons forward (muzzles at x 36 and 73, y ≈ 34).
    for (double x : {36.0, 73.0}) {
        // The barrels are 18 px left and 19 px right of the axis, following the "cannon" anchors
        // at x 36 and 73 and not the hull's symmetry.
        Barrel(cr, x, 28, 12, 36, Hex(0x30383a), 31, 4.5, 3);
        Glow(cr, x, 31, 4, {1, 1, 0.8}, kEnemyGlow, 0.45);
    }
    // Egg chute in the belly (49..78, 40..69).
    Ellipse(cr, 63.5, 55, 12, 12);
    ShadedFill(cr, Hex(0x283a2c), {-L.x, -L.y}, 1.2);
    // Centred on the "eggs" anchor, inside a hollow filled with reversed light.
    Glow(cr, 63.5, 55, 9, Hex(0xe8ffb0), Hex(0x70c030), 0.6);
    // Sweep gun and cockpit.
    Ellipse(cr, 53, 26, 4, 4);
    SetColour(cr, Hex(0x080808));
    cairo_fill(cr);
    Glow(cr, 53, 26, 3.5, {1, 1, 1}, kEnemyGlow, 0.8);
    Dome(cr, 54, 84, 6, 10, Hex(0x80e0ff), L);
    for (int side = -1; side <= 1; side += 2) Engine(cr, 54 + side * 10, 120, 5, kEnemyGlow);
}

void Colossus(cairo_t *cr, int frame) {  // type 22, 200×190; frames normal, charging, ghost, damaged
    Rgb c = frame == 3 ? Hex(0x601818) : Hex(0xa02030);
    // The ship is drawn on an image of its own so that the ghost frame can blur and tint it as a
    // whole before anything reaches cr.
    Image body(200, 190);
    cairo_t *b = body.cr;
    Sharp(b, 100,
          {{0, 6},
           {20, 10},
           {45, 24},
           {60, 8},
           {62, 30},
           {96, 70},
           {98, 120},
           {80, 150},
           {60, 150},
           {50, 186},
           {30, 170},
           {0, 184}},
          c, 1.8);
    // Armour plates: a gold trim inside the outline and panel seams across the hull.
    cairo_save(b);
    cairo_new_path(b);
    // The same outline as the Sharp call above; a change to one has to be made in the other, or
    // the trim leaves the edge of the hull.
    const std::vector<Pt> hull = {{0, 6},    {20, 10},  {45, 24},  {60, 8},   {62, 30},  {96, 70},
                                  {98, 120}, {80, 150}, {60, 150}, {50, 186}, {30, 170}, {0, 184}};
    SymmetricPath(b, 100, hull, false);
    cairo_clip(b);
    // Shrinks the outline to 88 % about the picture's centre (100, 95): the outermost point moves
    // from x 198 to about x 186. The stroke happens under the same scale, so the 2 px line comes
    // out at 1.76. The restore removes both the scale and the clip.
    cairo_translate(b, 100, 95);
    cairo_scale(b, 0.88, 0.88);
    cairo_translate(b, -100, -95);
    cairo_new_path(b);
    SymmetricPath(b, 100, hull, false);
    SetColour(b, kGold, 0.55);
    cairo_set_line_width(b, 2);
    cairo_stroke(b);
    cairo_restore(b);
    // Seams run from 34 to 84 px off the axis, dropping 12 px on the way. They begin outside the
    // central body, 30 px at its widest, and end before the hull's edge.
    for (double y : {50.0, 85.0, 120.0}) {
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(b);
            cairo_move_to(b, 100 + side * 34, y);
            cairo_line_to(b, 100 + side * 84, y + 12);
            SetColour(b, Shade(c, 0.35), 0.8);
            cairo_set_line_width(b, 1.2);
            cairo_stroke(b);
        }
    }
    for (int side = -1; side <= 1; side += 2) {
        Dome(b, 100 + side * 68, 104, 9, 9, Hex(0x8a8a9a), L);
        // Frame 1 doubles both the radius and the strength, like the emitters further down.
        Glow(b, 100 + side * 68, 104, frame == 1 ? 8 : 4, {1, 1, 1}, kEnemyGlow, frame == 1 ? 1 : 0.5);
    }
    if (frame == 1) {
        // Charging: power runs hot along the seams, so the two frames read apart in play.
        for (double y : {50.0, 85.0, 120.0})
            for (int side = -1; side <= 1; side += 2) {
                // Repeats the end points of the dark seams. Both loops must agree, so that the 2.2
                // px hot line fully covers the 1.2 px dark one.
                cairo_new_path(b);
                cairo_move_to(b, 100 + side * 34, y);
                cairo_line_to(b, 100 + side * 84, y + 12);
                SetColour(b, Hex(0xff6a3a), 0.9);
                cairo_set_line_width(b, 2.2);
                cairo_stroke(b);
            }
    }
    Body(b, 100, {{0, 16}, {18, 26}, {30, 70}, {26, 130}, {0, 150}}, Shade(c, 0.6), 1.4);
    // Twin laser emitters on the front edge (x 45..53 and 144..152).
    for (double x : {49.0, 148.0}) {
        // Centred on the "laser" anchors, which lie 51 px left and 48 px right of the axis, so the
        // pair is deliberately listed and not mirrored.
        Barrel(b, x, 2, 14, 40, Hex(0x3a3840), 6, 5, 3);
        Glow(b, x, 6, frame == 1 ? 9 : 4, {1, 1, 1}, Hex(0xff3060), frame == 1 ? 1 : 0.5);
    }
    // Nose gun at the top centre.
    Ellipse(b, 100, 10, 6, 5);
    SetColour(b, Hex(0x050505));
    cairo_fill(b);
    Glow(b, 100, 10, frame == 1 ? 8 : 5, {1, 1, 1}, kEnemyGlow, 0.9);
    Dome(b, 100, 60, 14, 18, Hex(0xff9040), L);
    for (int side = -1; side <= 1; side += 2) {
        Eye(b, 100 + side * 30, 95, 6, Hex(0xffe040));
        Engine(b, 100 + side * 22, 172, 8, kEnemyGlow);
    }
    Engine(b, 100, 178, 9, kEnemyGlow);
    if (frame == 3) {
        // The seed is a constant, so the cracks do not depend on the time or on what was drawn
        // before.
        Random random(22);
        for (int i = 0; i < 9; ++i) {
            // Start points stay well within the hull. Three steps of at most 9 px per axis can
            // take a crack no further than 27 px from its start in x or y.
            double x = random.Range(50, 150), y = random.Range(30, 150);
            cairo_new_path(b);
            cairo_move_to(b, x, y);
            for (int k = 0; k < 3; ++k) cairo_rel_line_to(b, random.Range(-9, 9), random.Range(-9, 9));
            SetColour(b, Hex(0x100404), 0.9);
            cairo_set_line_width(b, 1.5);
            cairo_stroke(b);
            Glow(b, x, y, 4, {1, 0.9, 0.6}, kEnemyGlow, 0.6);
        }
    }
    if (frame == 2) {
        // The ghost: a pale glowing copy (drawn half transparent by the game).
        Image glow(200, 190);
        // Copies the finished ship before it is tinted; the blur then spreads the copy past the
        // outline.
        glow.Paste(body, 0, 0);
        BoxBlur(glow, 3, 2);
        ColouriseAlpha(glow, Hex(0x90d0ff), 1.0);
        TintImage(body, Hex(0xb0e0ff), 0.65);
        // The blurred copy is painted first, so the tinted ship covers its middle and only a halo
        // shows around the edge.
        cairo_set_source_surface(cr, glow.surface, 0, 0);
        cairo_paint(cr);
    }
    // Every frame ends here. cr still carries the clip and the scale of DrawSprite, so the whole
    // image is shrunk to the margin in one go.
    cairo_set_source_surface(cr, body.surface, 0, 0);
    cairo_paint(cr);
}

void Faller(cairo_t *cr) {  // type 25, 160×160
    double cx = 80;
    Rgb c = Hex(0xc9d3df);  // pale steel: reads light against the dark canopy and the sea
    // Side flame guns at (18, 90) and (155, 90) — the left one sits 3 px further in.
    for (double x : {18.0, 150.0}) {
        // Gun boxes go down before the round hull, which covers their inner sides.
        cairo_rectangle(cr, x - 10, 78, 20, 24);
        ShadedFill(cr, Hex(0x504030), L);
        Glow(cr, x > 80 ? 155 : 18, 90, 5, {1, 1, 0.8}, kEnemyGlow, 0.7);
    }
    Ellipse(cr, cx, 80, 66, 70);
    ShadedFill(cr, c, L, 1.8);
    for (int i = 0; i < 8; ++i) {
        // Seams lie at odd multiples of an eighth of pi and end at 64 by 68, just inside the
        // hull's radii of 66 by 70.
        double a = i * M_PI / 4 + M_PI / 8;
        cairo_new_path(cr);
        cairo_move_to(cr, cx + std::sin(a) * 48, 82 - std::cos(a) * 52);
        cairo_line_to(cr, cx + std::sin(a) * 64, 80 - std::cos(a) * 68);
        SetColour(cr, Shade(c, 0.35), 0.9);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    Ellipse(cr, cx, 84, 48, 52);
    ShadedFill(cr, Shade(c, 0.75), L, 1.2);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        // The six lights sit between the dome of radius 24 and the edge of the inner plate, 48 by
        // 52.
        Glow(cr, cx + std::sin(a) * 37, 84 - std::cos(a) * 40, 3.5, {1, 1, 0.9}, Hex(0xffa040), 0.8);
    }
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        // Rivets run between the inner plate and the rim. Every second one shares its angle with a
        // seam and so lies on it; changing either count breaks that.
        Ellipse(cr, cx + std::sin(a) * 58, 80 - std::cos(a) * 62, 2.2, 2.2);
        SetColour(cr, Hex(0x2a1a0a));
        cairo_fill(cr);
    }
    // Bomb bays (36, 10) and (140, 10), thrusters at (27, 3) and (132, 3).
    for (double x : {36.0, 140.0}) {
        Ellipse(cr, x, 14, 9, 7);
        ShadedFill(cr, Hex(0x302418), {-L.x, -L.y});
        Glow(cr, x, 13, 5, {1, 1, 0.8}, kEnemyGlow, 0.6);
    }
    for (double x : {27.0, 132.0}) Engine(cr, x, 4, 3.5, Hex(0x60c0ff));
    Dome(cr, cx, 84, 24, 24, Hex(0xffb060), L);
    Eye(cr, cx, 84, 9, Hex(0xff3030));
}

void Crab(cairo_t *cr, int frame) {  // type 20, 56×56: armoured egg layer with a mortar
    Rgb c = Hex(0xb05a28);
    double open = 0.15 + 0.12 * frame;
    for (int side = -1; side <= 1; side += 2) {
        for (int leg = 0; leg < 3; ++leg) {
            // Opposite poses for neighbouring legs, swapped with each frame: frame 0 gives -2, 2,
            // -2.
            double y = 30 + leg * 7, swing = ((frame + leg) % 2 ? 2 : -2);
            cairo_new_path(cr);
            cairo_move_to(cr, 28 + side * 16, y);
            cairo_line_to(cr, 28 + side * 24, y + 2 + swing);
            cairo_line_to(cr, 28 + side * 26, y + 9 + swing);
            SetColour(cr, Shade(c, 0.35));
            cairo_set_line_width(cr, 2.4);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
        // Claws forward, opening frame by frame.
        cairo_save(cr);
        cairo_translate(cr, 28 + side * 15, 20);
        for (int jaw = -1; jaw <= 1; jaw += 2) {
            cairo_save(cr);
            cairo_rotate(cr, side * jaw * open);
            cairo_new_path(cr);
            SymmetricPath(cr, jaw * 2.5, {{0, -17}, {3, -12}, {3.5, -2}, {0, 1}}, true);
            // Restored before the fill for the same reason as the fins in Warper: the shading must
            // not turn with the jaw.
            cairo_restore(cr);
            ShadedFill(cr, Shade(c, 1.15), L, 1);
        }
        cairo_restore(cr);
    }
    Ellipse(cr, 28, 34, 20, 15);
    ShadedFill(cr, c, L, 1.3);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        // Ridges along the lower part of the shell: radii 16, 13 and 10 with centres 5 px apart,
        // so their lowest points, y 40, 42 and 44, crowd together towards the rear.
        cairo_arc(cr, 28, 24 + i * 5, 16 - i * 3, 0.15 * M_PI, 0.85 * M_PI);
        SetColour(cr, Shade(c, 0.45), 0.8);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    // Mortar between the claws, its mouth at (28.5, 8.5).
    cairo_rectangle(cr, 24.5, 6, 8, 16);
    ShadedFill(cr, Hex(0x504038), L);
    Ellipse(cr, 28.5, 8.5, 3, 2);
    SetColour(cr, Hex(0x080505));
    cairo_fill(cr);
    // On the "mortar" anchor; the strength goes 0.5, 0.7, 0.9 over frames 0 to 2.
    Glow(cr, 28.5, 8.5, 3.5, {1, 1, 0.8}, kEnemyGlow, 0.5 + 0.2 * frame);
    Eye(cr, 21, 27, 2.4, Hex(0xffe040));
    Eye(cr, 35, 27, 2.4, Hex(0xffe040));
}

// Draws at full file size, with no margin; go through DrawSprite for a finished picture. Only
// types 6, 7, 11, 13, 16, 20 and 22 look at the frame, so several frames of another type would
// come out identical.
void DrawSpriteArt(cairo_t *cr, const SpriteInfo &s) {
    switch (s.type) {
    case 2:
        Captor(cr);
        break;
    case 3:
        Aimer(cr);
        break;
    case 4:
        Sparker(cr);
        break;
    case 5:
        Carrier(cr);
        break;
    case 6:
        EyeStalk(cr, s.frame);
        break;
    case 7:
        Layer(cr, s.frame, false);
        break;
    case 8:
        Spinner(cr);
        break;
    case 9:
        Sweeper(cr);
        break;
    case 10:
        Sighter(cr);
        break;
    case 11:
        Beetle(cr, s.frame);
        break;
    case 12:
        Launcher(cr, false);
        break;
    case 13:
        Wasp(cr, s.frame);
        break;
    case 14:
        Ringer(cr);
        break;
    case 15:
        Trident(cr);
        break;
    case 16:
        Lancer(cr, s.frame);
        break;
    case 17:
        Needler(cr);
        break;
    case 18:
        Warper(cr, false);
        break;
    case 19:
        Warper(cr, true);
        break;
    case 20:
        Crab(cr, s.frame);
        break;
    case 21:
        Launcher(cr, true);
        break;
    case 22:
        Colossus(cr, s.frame);
        break;
    case 23:
        Jelly(cr);
        break;
    case 24:
        Watcher(cr);
        break;
    case 25:
        Faller(cr);
        break;
    default:
        // Also reached by a type outside 2 to 25, which therefore gives this picture and no error.
        Needler(cr);
        break;  // the unused slot holds a copy of a real sprite
    }
}

// Sprites are turned by the game: keep 1.5 px clear all round so filtering has no edge.
void DrawSprite(cairo_t *cr, const SpriteInfo &s) {
    cairo_save(cr);
    double w = s.width, h = s.height;
    // Set before the scale, so it is in true file pixels: the outermost pixel on each side stays
    // empty even where a stroke or glow overhangs.
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_clip(cr);
    cairo_translate(cr, w / 2, h / 2);
    // The three calls together shrink the art about its centre. For a width of 60 the factor is
    // 57/60: x 0 lands on 1.5, x 30 stays and x 60 lands on 58.5. Details near an edge thus end up
    // as much as 1.5 px from the coordinates written in the drawing functions.
    cairo_scale(cr, (w - 3) / w, (h - 3) / h);
    cairo_translate(cr, -w / 2, -h / 2);
    DrawSpriteArt(cr, s);
    cairo_restore(cr);
}

// Reads both tables once. A later call returns at once, even with another source folder, so
// LoadAlienTable and MakeAliens can be called in either order without doubling the rows.
void LoadSprites(const std::string &source) {
    if (!sprites.empty()) return;
    std::string path = source + "/sprites.csv";
    for (auto &row : ReadCsv(path, 6))
        sprites.push_back({CsvInt(row, 0, path), CsvInt(row, 1, path), CsvInt(row, 2, path), CsvInt(row, 3, path),
                           CsvInt(row, 4, path), row[5]});
    path = source + "/alien_types.csv";
    for (auto &row : ReadCsv(path, 3)) typeNames[CsvInt(row, 0, path)] = {row[1], CsvInt(row, 2, path)};
}

// A marker on the contact sheet. Coordinates are those of the drawing functions, before the shrink
// in DrawSprite. Moving one changes the circle on the sheet, not the sprite.
struct Anchor {
    int sprite;
    double x, y;
    const char *what;
};
// Where the game fires from, in file pixels (see the sprite functions above).
const Anchor kAnchors[] = {
    {10, 30, 27, "beam"},      {10, 27, 25, "orbit"},  {7, 16.5, 25.5, "mine"},  {3, 28.5, 4, "egg"},
    {29, 28.5, 8.5, "mortar"}, {14, 28, 30, "sight"},  {15, 60, 60, "centre"},   {16, 73, 34, "cannon"},
    {16, 36, 34, "cannon"},    {16, 53, 29, "gun"},    {16, 63.5, 55, "eggs"},   {17, 7.5, 24, "missile"},
    {17, 42.5, 24, "missile"}, {17, 37, 40, "gun"},    {32, 7.5, 24, "missile"}, {32, 42.5, 24, "missile"},
    {32, 37, 40, "gun"},       {22, 28.5, 3, "laser"}, {22, 28, 32, "gun"},      {33, 148, 3, "laser"},
    {33, 49, 3, "laser"},      {33, 98.5, 1, "gun"},   {39, 18, 90, "flame"},    {39, 155, 90, "flame"},
    {39, 140, 10, "bomb"},     {39, 36, 10, "bomb"},   {39, 132, 3, "thrust"},   {39, 27, 3, "thrust"},
};

}  // namespace

namespace {

// One cell per alien type a level may place, 2 to 25: its first picture with the
// name and life of alien_types.csv; the level makers' README shows it.
void WriteAlienTypeSheet(const std::string &path) {
    const int columns = 6, cellWidth = 212, cellHeight = 250;
    // Six columns by four rows is exactly the 24 types from 2 to 25. A wider range of types needs
    // more rows here, or its cells fall outside the sheet.
    Image sheet(columns * cellWidth, 4 * cellHeight);
    sheet.Fill(Hex(0x202430));
    for (int type = 2; type <= 25; type++) {
        // Ends as the sprite with the lowest frame number of this type; on a tie the earlier row
        // wins, because the comparison is strict.
        const SpriteInfo *first = nullptr;
        for (auto &s : sprites)
            if (s.type == type && (!first || s.frame < first->frame)) first = &s;
        auto name = typeNames.find(type);
        // Ends the whole program, before the sheet is written, so a gap in either table cannot
        // pass as an empty cell.
        if (!first || name == typeNames.end()) {
            std::fprintf(stderr, "art: type %d has no sprite or no name\n", type);
            std::exit(1);
        }
        int cell = type - 2;
        // Type 25 is cell 23: column 5, row 3, so x 1060 and y 750. The row relies on integer
        // division.
        double x = (cell % columns) * cellWidth, y = (cell / columns) * cellHeight;
        // The largest whole factor up to 3 that fits the longer side into 196 px: 32 px gives 3,
        // 96 gives 2 and 120 gives 1. At 200 px the division gives 0, which the lower bound raises
        // to 1; that still fits the 212 px cell.
        int scale = std::max(1, std::min(3, 196 / std::max(first->width, first->height)));
        // Drawn at file size and then enlarged, so the sheet shows the sprite's own pixels and not
        // a finer redrawing.
        Image picture(first->width, first->height);
        DrawSprite(picture.cr, *first);
        cairo_t *cr = sheet.cr;
        cairo_save(cr);
        cairo_rectangle(cr, x + 4, y + 4, cellWidth - 8, cellHeight - 8);
        SetColour(cr, Hex(0x2c3444));
        cairo_fill(cr);
        double w = first->width * scale, h = first->height * scale;
        // Centres the picture in the area from 34 to 230 px down the cell, between the name at 24
        // and the size line at 238.
        PaintEnlarged(cr, picture, x + (cellWidth - w) / 2, y + 34 + (196 - h) / 2, scale);
        SetFace(cr, Face::SansBold, 15);
        PlainText(cr, std::to_string(type) + "  " + name->second.first, x + cellWidth / 2.0, y + 24, 0.5,
                  Hex(0xffe080));
        SetFace(cr, Face::CondensedBold, 11);
        char line[80];
        // The string built for the scale note lives until the end of this statement, so its
        // c_str() is valid during the call. Keeping that pointer in a variable beforehand would
        // leave it dangling.
        std::snprintf(line, sizeof line, "%d x %d, life %d%s", first->width, first->height, name->second.second,
                      scale > 1 ? (" (drawn x" + std::to_string(scale) + ")").c_str() : "");
        PlainText(cr, line, x + cellWidth / 2.0, y + cellHeight - 12, 0.5, Hex(0xc8d0e0));
        cairo_restore(cr);
    }
    WritePng(sheet, path);
}

}  // namespace

// Gives a zero size for an unknown number, and for every number while the table has not been
// loaded, so LoadAlienTable or MakeAliens has to run first.
Rect AlienSpriteSize(int sprite) {
    for (auto &s : sprites)
        if (s.sprite == sprite) return {0, 0, s.width, s.height};
    return {0, 0, 0, 0};
}

// Draws at the origin of cr, so the caller translates beforehand. An unknown number, or a table
// not yet loaded, draws nothing and reports nothing.
void DrawAlienSprite(cairo_t *cr, int sprite) {
    for (auto &s : sprites)
        if (s.sprite == sprite) {
            cairo_save(cr);
            DrawSprite(cr, s);
            cairo_restore(cr);
            return;
        }
}

// Lets a caller use the two functions above without making all the files.
void LoadAlienTable(const std::string &source) { LoadSprites(source); }

// Works in two passes, because the sheet's height is known only once every sprite has a place: the
// first loop lays out rows, the second draws each sprite, saves it and pastes it on the sheet. The
// type sheet and sprites.ini follow from the same tables.
void MakeAliens(const ArtPaths &paths) {
    LoadSprites(paths.source);
    std::string folder = paths.data + "/sprites/";
    // Contact sheet: every sprite at twice its size with its anchors.
    const int scale = 2, columnWidth = 420;
    int x = 0, y = 0, rowHeight = 0;
    std::vector<std::pair<Pt, const SpriteInfo *>> placed;
    for (auto &s : sprites) {
        // A 32 px sprite needs 64 px but gets 96, and the next starts 108 px on, so eleven of them
        // fit into the 1260 px width and a twelfth wraps.
        int slot = std::max(s.width * scale, 96);  // room for the label above
        if (x + slot + 8 > columnWidth * 3) {
            x = 0;
            y += rowHeight + 24;
            // Reset with each new row; otherwise one tall boss would stretch all the rows after
            // it.
            rowHeight = 0;
        }
        placed.push_back({{double(x), double(y)}, &s});
        x += slot + 12;
        rowHeight = std::max(rowHeight, s.height * scale);
    }
    // After the loop rowHeight still belongs to the last row, which y does not include yet, so it
    // is added here.
    Image sheet(columnWidth * 3, y + rowHeight + 40);
    sheet.Fill(Hex(0x202430));
    for (auto &[at, s] : placed) {
        // One picture serves both the saved file and the sheet, so the sheet shows exactly what
        // was written.
        Image picture(s->width, s->height);
        DrawSprite(picture.cr, *s);
        WriteTga(picture, folder + s->file, true);
        cairo_t *cr = sheet.cr;
        cairo_save(cr);
        // The 18 px offset leaves room for the label, which is written at y -4 in these shifted
        // coordinates.
        cairo_translate(cr, at.x + 4, at.y + 18);
        cairo_rectangle(cr, 0, 0, s->width * scale, s->height * scale);
        SetColour(cr, Hex(0x2c3444));
        cairo_fill(cr);
        PaintEnlarged(cr, picture, 0, 0, scale);
        for (const Anchor &a : kAnchors)
            if (a.sprite == s->sprite) {
                cairo_new_path(cr);
                // Anchors are scaled by the sheet's factor but not by the margin shrink, so near
                // an edge a circle can sit up to 3 sheet pixels away from the detail it marks.
                cairo_arc(cr, a.x * scale, a.y * scale, 3, 0, 2 * M_PI);
                cairo_set_source_rgb(cr, 0, 1, 0.3);
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
        SetFace(cr, Face::CondensedBold, 10);
        char label[64];
        std::snprintf(label, sizeof label, "%d: type %d %dx%d", s->sprite, s->type, s->width, s->height);
        PlainText(cr, label, 0, -4, 0, Hex(0xffe080));
        cairo_restore(cr);
    }
    WritePng(sheet, paths.contact + "/aliens.png");
    WriteAlienTypeSheet(paths.contact + "/alien_types.png");

    // sprites.ini: CR LF, no blanks, contiguous numbers.
    std::string ini = "[ALIENSGFX]\r\n";
    // Lines come out in the row order of sprites.csv, without sorting.
    for (auto &s : sprites) ini += "A" + std::to_string(s.sprite) + "=" + s.file + "\r\n";
    ini += "[SPRITES]\r\n";
    for (int type = 2; type <= 25; ++type) {
        auto it = typeNames.find(type);
        // The check has to come before it->second is read, because dereferencing end() is
        // undefined.
        if (it == typeNames.end()) {
            std::fprintf(stderr, "art: alien_types.csv has no type %d\n", type);
            std::exit(1);
        }
        ini += "SP" + std::to_string(type) + "=" + it->second.first + "\r\n";
        ini += "LIFE" + std::to_string(type) + "=" + std::to_string(it->second.second) + "\r\n";
    }
    MakeFolders(folder);
    // Binary mode keeps the line ends as built; in text mode Windows would turn each CR LF into CR
    // CR LF.
    std::ofstream out(folder + "sprites.ini", std::ios::binary);
    out << ini;
}
