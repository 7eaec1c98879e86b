// The player's pictures: the ship's three frames, the power bar, the pointer, the eight
// pickups and the program icon. The ship is silver with cyan energy, lit from the upper right.
#include "art.h"

#include <cmath>

using namespace palette;

const char *const kPickupFiles[8] = {"shield.tga",   "speedup.tga",   "powerup.tga",  "bonus1000.tga",
                                     "maxpower.tga", "smartbomb.tga", "autofire.tga", "electro.tga"};

namespace {

const int kPickupSize = 28;

// One side of the ship (side = +1 right, -1 left); span scales the wing for banking.
void Wing(cairo_t *cr, int side, double span, Rgb colour) {
    double cx = 23;
    auto X = [&](double dx) { return cx + side * dx * span; };
    cairo_new_path(cr);
    PolyPath(cr, {{cx + side * 5, 20}, {X(12), 24}, {X(20), 33}, {X(19.5), 44}, {X(12), 46}, {cx + side * 6, 52}});
    ShadedFill(cr, colour, kLightShip, 1.0);
    // Wing gun at the tip (pellets leave at x ≈ 5 and 41, y ≈ 26).
    cairo_rectangle(cr, X(18) - 1.5, 24, 3, 10);
    SetColour(cr, Hex(0x3a4a60));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, X(9), 30);
    cairo_line_to(cr, X(17), 38);
    SetColour(cr, kPlayerGlow, 0.9);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

}  // namespace

void DrawPlayerShip(cairo_t *cr, int frame) {
    double bank = frame == 1 ? 1 : frame == 2 ? -1 : 0;  // +1 = banking right
    double cx = 23;
    // The wing on the side the ship rolls towards is foreshortened.
    Rgb wingColour = Hex(0x8d9cb8);
    Wing(cr, 1, 1.0 - 0.38 * std::max(0.0, bank),
         bank > 0   ? Shade(wingColour, 0.7)
         : bank < 0 ? Shade(wingColour, 1.25)
                    : wingColour);
    Wing(cr, -1, 1.0 - 0.38 * std::max(0.0, -bank),
         bank < 0   ? Shade(wingColour, 0.7)
         : bank > 0 ? Shade(wingColour, 1.25)
                    : wingColour);
    // Front guns (shots leave at x ≈ 16 and 30, from y 5).
    for (double x : {16.0, 30.0}) {
        cairo_rectangle(cr, x - 1.7 + bank * 1.2, 3.5, 3.4, 16);
        ShadedFill(cr, Hex(0x5a6a80), kLightShip, 0.8);
        Glow(cr, x + bank * 1.2, 4.5, 2.2, {1, 1, 1}, kPlayerGlow, 0.8);
    }
    // Fuselage: nose at y ≈ 8, engines at the back.
    double shift = bank * 2.2;
    cairo_new_path(cr);
    SymmetricPath(cr, cx + shift, {{0, 8}, {4, 14}, {7, 26}, {8, 44}, {7.5, 58}, {4, 64}, {0, 62}}, true);
    ShadedFill(cr, kHull, kLightShip, 1.1);
    // Panel lines and the cyan spine.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + shift, 30);
    cairo_line_to(cr, cx + shift, 58);
    SetColour(cr, kPlayerGlow, 0.85);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + shift + side * 5.5, 34);
        cairo_line_to(cr, cx + shift + side * 5.5, 54);
        SetColour(cr, Hex(0x3a4a66), 0.7);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx + shift + side * 5 - 2.5, 58, 5, 5);
        SetColour(cr, Hex(0x2a3344));
        cairo_fill(cr);
    }
    Dome(cr, cx + shift + bank * 1.3, 22, 3.6 - std::fabs(bank) * 0.6, 6.5, Hex(0x2a9ad8), kLightShip);
    // The exhaust over the nozzles' ends: a yellow flame round a white-hot core (drawn under
    // the hull, it showed only as a brown rim).
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + shift + side * 5;
        cairo_save(cr);
        cairo_translate(cr, ex, 64.5);
        cairo_scale(cr, 1, 1.5);
        Glow(cr, 0, 0, 3, {1, 1, 0.85}, Hex(0xffc030), 1);
        cairo_restore(cr);
        Ellipse(cr, ex, 63.8, 1.5, 2.2);
        SetColour(cr, {1, 1, 0.92});
        cairo_fill(cr);
    }
}

void DrawPickup(cairo_t *cr, int kind, int size) {
    static const uint32_t kRing[8] = {0x2ab8ff, 0x40e060, 0xff8a20, 0xffc830, 0xff3a6a, 0xd02020, 0xf0e040, 0xa060ff};
    double s = size / 28.0;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    Rgb ring = Hex(kRing[kind]);
    // Token: dark glass coin with a coloured bevelled rim, clear of the picture's edge.
    Ellipse(cr, 14, 14, 12.2, 12.2);
    ShadedFill(cr, ring, kLightShip, 1.0);
    Ellipse(cr, 14, 14, 9.6, 9.6);
    cairo_pattern_t *g = cairo_pattern_create_radial(17, 10, 1, 14, 14, 10);
    cairo_pattern_add_color_stop_rgb(g, 0, Shade(ring, 0.55).r, Shade(ring, 0.55).g, Shade(ring, 0.55).b);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.03, 0.04, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Rgb symbol = Shade(ring, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (kind) {
    case 0:  // shield: a heater shield
        cairo_new_path(cr);
        cairo_move_to(cr, 8.5, 8.5);
        cairo_line_to(cr, 19.5, 8.5);
        cairo_curve_to(cr, 19.5, 15, 18, 18.5, 14, 21);
        cairo_curve_to(cr, 10, 18.5, 8.5, 15, 8.5, 8.5);
        cairo_close_path(cr);
        SetColour(cr, symbol);
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x06304a));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, 14, 10);
        cairo_line_to(cr, 14, 19);
        SetColour(cr, Hex(0x0a5a8a));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        break;
    case 1:  // speed up: double chevron pointing up
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 8.5, 15 + i * 5);
            cairo_line_to(cr, 14, 9.5 + i * 5);
            cairo_line_to(cr, 19.5, 15 + i * 5);
            SetColour(cr, symbol);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
        }
        break;
    case 2:  // power up: a plus
        cairo_new_path(cr);
        cairo_move_to(cr, 14, 8);
        cairo_line_to(cr, 14, 20);
        cairo_move_to(cr, 8, 14);
        cairo_line_to(cr, 20, 14);
        SetColour(cr, symbol);
        cairo_set_line_width(cr, 3.6);
        cairo_stroke(cr);
        break;
    case 3:  // 1000 points: a gold coin with the figure
        Ellipse(cr, 14, 14, 9.4, 9.4);
        SetColour(cr, Hex(0xffd040));
        cairo_fill(cr);
        SetFace(cr, Face::CondensedBold, 8.2);
        PlainText(cr, "1000", 14, 17, 0.5, Hex(0x4a2a00));
        break;
    case 4:  // max power
        SetFace(cr, Face::CondensedBold, 9.5);
        PlainText(cr, "MAX", 14, 17.5, 0.5, symbol);
        break;
    case 5:  // smart bomb: a black bomb with a lit fuse
        Ellipse(cr, 13, 15.5, 6, 6);
        ShadedFill(cr, Hex(0x505058), kLightShip, 1.0);
        cairo_new_path(cr);
        cairo_move_to(cr, 16.5, 11);
        cairo_curve_to(cr, 18, 8.5, 19, 8, 20, 8);
        SetColour(cr, Hex(0xe0c080));
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
        Glow(cr, 20, 7.5, 3.2, {1, 1, 0.8}, Hex(0xff8020), 1);
        break;
    case 6:  // autofire: three bullets
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 9.5 + i * 4.5, 19.5);
            cairo_line_to(cr, 9.5 + i * 4.5, 10.5);
            SetColour(cr, symbol);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
        }
        break;
    case 7:  // electro blast: a lightning bolt
        cairo_new_path(cr);
        PolyPath(cr, {{17.5, 5}, {8, 15.5}, {13.2, 15.5}, {10.5, 23}, {20, 12}, {14.8, 12}});
        SetColour(cr, Hex(0xe8d0ff));
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x40106a));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        break;
    }
    // Glass highlight from the upper right.
    Ellipse(cr, 17.5, 8.5, 4, 2.2);
    SetColour(cr, {1, 1, 1}, 0.28);
    cairo_fill(cr);
    cairo_restore(cr);
}

namespace {

// The fill colour along the bar: red when low, through gold and cyan to violet at max power.
Rgb GaugeColour(double x) {
    static const struct {
        double x;
        uint32_t colour;
    } kStops[] = {{0, 0xff2a2a},   {140, 0xff7a20}, {207, 0xffc030}, {301, 0xb0ff40},
                  {401, 0x30ffa0}, {525, 0x30d0ff}, {782, 0x6a8aff}, {790, 0xe0a0ff}};
    for (size_t i = 1; i < sizeof kStops / sizeof kStops[0]; ++i)
        if (x <= kStops[i].x)
            return Mix(Hex(kStops[i - 1].colour), Hex(kStops[i].colour),
                       (x - kStops[i - 1].x) / (kStops[i].x - kStops[i - 1].x));
    return Hex(0xe0a0ff);
}

void MakeBar(const ArtPaths &paths) {
    Image bar(800, 120);
    cairo_t *cr = bar.cr;
    // Frame (0,60)-(800,120): a steel ledge with a dark glass trough in rows 80..119.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 60, 0, 120);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.25, 0.35, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.18, 0.25, 0.3, 0.42, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 0.33, 0.55, 0.62, 0.75, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.12, 0.14, 0.2, 0.95);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 66, 800, 54);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, 3, 79, 788, 41);
    SetColour(cr, Hex(0x05070e), 0.92);
    cairo_fill(cr);
    cairo_rectangle(cr, 3.5, 79.5, 787, 41);
    SetColour(cr, Hex(0x8aa0c0), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Weapon zones: tick marks in the trough and their names on the ledge.
    static const struct {
        double from, to;
        const char *name;
    } kZones[] = {{4, 207, "pellets"}, {207, 301, "bolts"},    {301, 401, "waves"},
                  {401, 525, "beams"}, {525, 782, "missiles"}, {782, 790, "max"}};
    SetFace(cr, Face::CondensedBold, 10);
    for (auto &zone : kZones) {
        if (zone.from > 4) {
            cairo_new_path(cr);
            cairo_move_to(cr, zone.from + 0.5, 80);
            cairo_line_to(cr, zone.from + 0.5, 119);
            SetColour(cr, Hex(0x4a5a78), 0.9);
            cairo_stroke(cr);
        }
        if (zone.to - zone.from > 30) PlainText(cr, zone.name, (zone.from + zone.to) / 2, 77, 0.5, Hex(0xdde8ff));
    }
    PlainText(cr, "max", 790, 77, 1, Hex(0xe0a0ff));
    cairo_new_path(cr);
    cairo_move_to(cr, 140.5, 80);
    cairo_line_to(cr, 140.5, 119);
    SetColour(cr, Hex(0xff4040), 0.9);
    cairo_stroke(cr);
    // Fill (4,20)-(790,60): the glowing energy, bright along its upper edge.
    for (int x = 4; x < 790; ++x) {
        Rgb c = GaugeColour(x);
        cairo_pattern_t *f = cairo_pattern_create_linear(0, 20, 0, 60);
        Rgb top = Shade(c, 1.55), low = Shade(c, 0.55);
        cairo_pattern_add_color_stop_rgba(f, 0, top.r, top.g, top.b, 1);
        cairo_pattern_add_color_stop_rgba(f, 0.3, c.r, c.g, c.b, 0.95);
        cairo_pattern_add_color_stop_rgba(f, 1, low.r, low.g, low.b, 0.9);
        cairo_set_source(cr, f);
        cairo_rectangle(cr, x, 21, 1, 39);
        cairo_fill(cr);
        cairo_pattern_destroy(f);
    }
    for (int x = 10; x < 790; x += 16) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + 0.5, 24);
        cairo_line_to(cr, x + 0.5, 58);
        SetColour(cr, {0, 0, 0}, 0.18);
        cairo_stroke(cr);
    }
    WriteTga(bar, paths.data + "/gfx/bar1.tga", true);
    WriteContactSheet(paths.contact + "/bar1.png", bar, {{"fill", {4, 20, 790, 60}}, {"frame", {0, 60, 800, 120}}}, 1);
}

void MakeMouse(const ArtPaths &paths) {
    Image mouse(32, 32);
    cairo_t *cr = mouse.cr;
    // The tip is pixel (0,0): the game draws the picture's top-left at the mouse.
    cairo_new_path(cr);
    PolyPath(cr, {{0.6, 0.6}, {20, 14}, {11.5, 15}, {16, 25}, {12, 27}, {7.8, 17.5}, {0.6, 23}});
    ShadedFill(cr, Hex(0xe8f4ff), kLightShip, 1.4);
    cairo_new_path(cr);
    cairo_move_to(cr, 3, 5);
    cairo_line_to(cr, 3, 18);
    SetColour(cr, kPlayerGlow, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    WriteTga(mouse, paths.data + "/gfx/mouse.tga", true);
}

// The ship on its night sky, drawn for a square of SIZE pixels (64 is the design size).
void DrawIcon(const std::string &path, int size) {
    Image icon(size, size);
    cairo_t *cr = icon.cr;
    cairo_scale(cr, size / 64.0, size / 64.0);
    cairo_pattern_t *g = cairo_pattern_create_radial(40, 22, 4, 32, 32, 46);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.2, 0.3, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 1, kSpace.r, kSpace.g, kSpace.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_translate(cr, 32 - 23 * 0.82, 3);
    cairo_scale(cr, 0.82, 0.82);
    DrawPlayerShip(cr, 0);
    cairo_restore(cr);
    WriteBmp(icon, path);
}

// The window's icon, and a large one the desktop's icons are made from.
void MakeIcon(const ArtPaths &paths) {
    DrawIcon(paths.resources + "/icon.bmp", 64);
    DrawIcon(paths.resources + "/icon256.bmp", 256);
}

}  // namespace

void MakeShipPictures(const ArtPaths &paths) {
    Image ship(46, 210);
    std::vector<NamedRect> frames;
    const char *names[3] = {"level", "banking right", "banking left"};
    for (int frame = 0; frame < 3; ++frame) {
        cairo_save(ship.cr);
        cairo_rectangle(ship.cr, 0, frame * 70, 46, 70);
        cairo_clip(ship.cr);
        cairo_translate(ship.cr, 0, frame * 70);
        DrawPlayerShip(ship.cr, frame);
        cairo_restore(ship.cr);
        frames.push_back({names[frame], {0, frame * 70, 46, frame * 70 + 70}});
    }
    WriteTga(ship, paths.data + "/gfx/shippy.tga", true);
    WriteContactSheet(paths.contact + "/shippy.png", ship, frames, 4);

    Image all(8 * 36, 36);
    std::vector<NamedRect> cells;
    for (int kind = 0; kind < 8; ++kind) {
        Image pickup(kPickupSize, kPickupSize);
        DrawPickup(pickup.cr, kind, kPickupSize);
        WriteTga(pickup, paths.data + "/gfx/bonus/" + kPickupFiles[kind], true);
        all.Paste(pickup, kind * 36 + 4, 4);
        std::string name = kPickupFiles[kind];
        cells.push_back({name.substr(0, name.size() - 4), {kind * 36 + 4, 4, kind * 36 + 32, 32}});
    }
    WriteContactSheet(paths.contact + "/pickups.png", all, cells, 3);

    MakeBar(paths);
    MakeMouse(paths);
    MakeIcon(paths);
}
