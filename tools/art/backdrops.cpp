// The four backdrops and their overlays. Every one tiles both ways: noise is periodic over
// the picture, and every shape near an edge is drawn again one period over.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace palette;

namespace {

const double kTau = 2 * M_PI;

// Sets every pixel from a function of (x, y) giving straight RGBA in 0..1.
void PerPixel(Image &image, const std::function<void(int, int, double &, double &, double &, double &)> &f) {
    for (int y = 0; y < image.height; ++y) {
        uint32_t *row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            double r = 0, g = 0, b = 0, a = 1;
            f(x, y, r, g, b, a);
            auto q = [](double v) { return (unsigned)std::lround(std::clamp(v, 0.0, 1.0) * 255); };
            unsigned A = q(a);
            row[x] = (A << 24) | (q(r * a) << 16) | (q(g * a) << 8) | q(b * a);
        }
    }
    image.MarkDirty();
}

// Calls draw at (x, y) and at the copies one period away, so shapes wrap across the edges.
void Wrapped(double x, double y, double margin, int w, int h, const std::function<void(double, double)> &draw) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            double px = x + dx * w, py = y + dy * h;
            if (px + margin < 0 || px - margin > w || py + margin < 0 || py - margin > h) continue;
            draw(px, py);
        }
}

void MakeJungle(const ArtPaths &paths) {
    Image jungle(800, 512);
    // Canopy and nothing else: one landmark in a tile of 512 rows would come back
    // every few seconds, and the eye learns the loop.
    PerPixel(jungle, [](int x, int y, double &r, double &g, double &b, double &) {
        double u = x / 800.0, v = y / 512.0;
        double n = TileFbm(u, v, 10, 6, 5, 11);
        double m = TileFbm(u, v, 25, 16, 3, 12);
        Rgb c = Mix(Hex(0x061509), Hex(0x153214), n);
        c = Mix(c, Hex(0x223a14), std::max(0.0, m - 0.55) * 1.5);
        r = c.r, g = c.g, b = c.b;
    });
    cairo_t *cr = jungle.cr;
    Random random(5);
    // Tree crowns, lit from the upper right with their shadows falling down-left.
    for (int i = 0; i < 300; ++i) {
        double x = random.Range(0, 800), y = random.Range(0, 512), rad = random.Range(14, 34);
        // Dark, dull green in low contrast: the green aliens and the olive boss must stand out.
        Rgb leaf = Mix(Hex(0x10301a), Hex(0x28482a), random.Uniform());
        uint32_t seed = random.Next();
        Wrapped(x, y, rad + 10, 800, 512, [&](double px, double py) {
            // A canopy of leafy lobes round a centre; the shadow falls down-left.
            Random leaves(seed);
            int lobes = 6 + (int)(leaves.Uniform() * 3);
            std::vector<Pt> centres = {{px, py}};
            std::vector<double> radii = {rad * 0.62};
            double turn = leaves.Range(0, kTau);
            for (int k = 0; k < lobes; ++k) {
                double a = turn + k * kTau / lobes, d = rad * leaves.Range(0.38, 0.5);
                centres.push_back({px + std::cos(a) * d, py + std::sin(a) * d});
                radii.push_back(rad * leaves.Range(0.42, 0.55));
            }
            cairo_new_path(cr);
            for (size_t k = 0; k < centres.size(); ++k) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, centres[k].x - 7, centres[k].y + 5, radii[k], 0, kTau);
            }
            SetColour(cr, {0, 0.02, 0}, 0.3);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
            // Lobes away from the light first, the lit ones on top.
            std::vector<size_t> order;
            for (size_t k = 0; k < centres.size(); ++k) order.push_back(k);
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return (centres[a].x - centres[a].y) < (centres[b].x - centres[b].y);
            });
            for (size_t k : order) {
                double lx = centres[k].x, ly = centres[k].y, lr = radii[k];
                Ellipse(cr, lx, ly, lr, lr);
                cairo_pattern_t *g = cairo_pattern_create_radial(lx + lr * 0.35, ly - lr * 0.35, 1, lx, ly, lr);
                AddShadeStops(g, leaf, 1.08, 0.6, 0.7);
                cairo_set_source(cr, g);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
            }
            // Leaf speckle.
            for (int k = 0; k < (int)(rad * 1.5); ++k) {
                double a = leaves.Range(0, kTau), d = std::sqrt(leaves.Uniform()) * rad * 0.85;
                double lx = px + std::cos(a) * d, ly = py + std::sin(a) * d;
                bool lit = (lx - px) - (ly - py) > 0;
                Ellipse(cr, lx, ly, 1.6, 1.1);
                SetColour(cr, lit ? Shade(leaf, 1.15) : Shade(leaf, 0.6), 0.2);
                cairo_fill(cr);
            }
        });
    }
    WriteTga(jungle, paths.data + "/gfx/jungle.tga", false);
    WriteContactSheet(paths.contact + "/jungle.png", jungle, {}, 1);
}

void MakeSea(const ArtPaths &paths) {
    Image sea(800, 512);
    PerPixel(sea, [](int x, int y, double &r, double &g, double &b, double &) {
        double u = x / 800.0, v = y / 512.0;
        double n = TileFbm(u, v, 8, 5, 5, 21);
        double ridge = 1 - std::fabs(TileFbm(u, v, 20, 13, 3, 22) * 2 - 1);
        // Deep water in low contrast: the sea floor is only hinted at.
        Rgb c = Mix(Hex(0x051628), Hex(0x13363f), n);
        c = Mix(c, Hex(0x4a4838), std::max(0.0, n - 0.6) * 1.4);  // sand banks
        c = Shade(c, 0.9 + ridge * 0.18);
        r = c.r, g = c.g, b = c.b;
    });
    cairo_t *cr = sea.cr;
    Random random(31);
    // A few pebbles, small and dark, sunk into the floor: nothing there may look like a shot.
    for (int i = 0; i < 14; ++i) {
        double x = random.Range(0, 800), y = random.Range(0, 512), rad = random.Range(2.5, 6);
        Rgb rock = Mix(Hex(0x0e1a24), Hex(0x18262e), random.Uniform());
        bool coral = random.Uniform() < 0.35;
        Rgb coralColour = Mix(Hex(0x2e2628), Hex(0x2e2a24), random.Uniform());
        Wrapped(x, y, rad + 8, 800, 512, [&](double px, double py) {
            // Irregular stones, their shadows down-left.
            auto outline = [&](double ox, double oy) {
                Random shape((uint32_t)(x * 13 + y));
                std::vector<Pt> points;
                for (int k = 0; k < 9; ++k) {
                    double a = k * kTau / 9, rr = rad * shape.Range(0.75, 1.0);
                    points.push_back({ox + std::cos(a) * rr, oy + std::sin(a) * rr * 0.8});
                }
                cairo_new_path(cr);
                SmoothPath(cr, points);
            };
            outline(px - 3, py + 2);
            SetColour(cr, {0, 0, 0.05}, 0.25);
            cairo_fill(cr);
            outline(px, py);
            SetColour(cr, coral ? coralColour : rock, 0.85);  // no glint: a glint reads as a bullet
            cairo_fill(cr);
            if (coral)
                for (int k = 0; k < 5; ++k) {
                    double a = k * kTau / 5;
                    Ellipse(cr, px + std::cos(a) * rad * 0.5, py + std::sin(a) * rad * 0.4, 1.2, 1.2);
                    SetColour(cr, Shade(coralColour, 1.15), 0.6);
                    cairo_fill(cr);
                }
        });
    }
    WriteTga(sea, paths.data + "/gfx/marine.tga", false);
    WriteContactSheet(paths.contact + "/marine.png", sea, {}, 1);

    // The water: translucent caustic ripples over the sea floor (and over the serpents).
    Image water(800, 256);
    PerPixel(water, [](int x, int y, double &r, double &g, double &b, double &a) {
        double u = x / 800.0, v = y / 256.0;
        // Thin ridges of one coarse noise only: a few loose lines, not a web.
        auto ridge = [](double n) { return std::pow(std::max(0.0, 1 - std::fabs(n * 2 - 1) * 5), 3); };
        double line = ridge(TileFbm(u, v, 8, 3, 2, 41));
        // Faint and bluer than the player's cyan-white shots, which must stay on top.
        Rgb c = Mix(Hex(0x0a2a50), Hex(0x4a88b0), line);
        r = c.r, g = c.g, b = c.b;
        a = 0.1 + line * 0.16;
    });
    WriteTga(water, paths.data + "/gfx/water.tga", true);
    WriteContactSheet(paths.contact + "/water.png", water, {}, 1);
}

// Rock plates on the torus of the picture: the nearest seed owns a pixel, and the distance
// to the bisector with the next seed is the distance to the plate's edge. Seeds keep their
// number in every copy one period over, so an edge is the same edge on both sides of a seam.
struct PlateSample {
    int plate, neighbour;     // seed numbers
    double edge;              // distance to the nearest edge, px
    double normalX, normalY;  // from the plate towards that edge
    int nextNeighbour;        // the seed across the second nearest edge
    double nextEdge;          // small near a corner of the plate
};

class Plates {
public:
    Plates(int width, int height, int count, uint32_t seed) {
        Random random(seed);
        std::vector<Pt> base;
        for (int i = 0; i < count; ++i) base.push_back({random.Range(0, width), random.Range(0, height)});
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                for (int i = 0; i < count; ++i) {
                    points.push_back({base[i].x + dx * width, base[i].y + dy * height});
                    ids.push_back(i);
                }
    }
    PlateSample At(double x, double y) const {
        size_t best = 0;
        double bestD = 1e18;
        for (size_t k = 0; k < points.size(); ++k) {
            double d = Squared(points[k].x - x, points[k].y - y);
            if (d < bestD) bestD = d, best = k;
        }
        PlateSample s = {ids[best], ids[best], 1e9, 0, 0, ids[best], 1e9};
        const Pt &a = points[best];
        double reach = std::sqrt(bestD) + 160;
        for (size_t k = 0; k < points.size(); ++k) {
            if (k == best || Squared(points[k].x - x, points[k].y - y) > reach * reach) continue;
            const Pt &b = points[k];
            double nx = b.x - a.x, ny = b.y - a.y, len = std::sqrt(nx * nx + ny * ny);
            nx /= len, ny /= len;
            double d = ((a.x + b.x) / 2 - x) * nx + ((a.y + b.y) / 2 - y) * ny;
            if (d < s.edge) {
                s = {ids[best], ids[k], d, nx, ny, s.neighbour, s.edge};
            } else if (d < s.nextEdge) {
                s.nextNeighbour = ids[k];
                s.nextEdge = d;
            }
        }
        return s;
    }

private:
    static double Squared(double dx, double dy) { return dx * dx + dy * dy; }
    std::vector<Pt> points;
    std::vector<int> ids;
};

uint32_t PairHash(int a, int b) {
    uint32_t h = (uint32_t)std::min(a, b) * 73856093u ^ (uint32_t)std::max(a, b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

void MakeVolcano(const ArtPaths &paths) {
    // Hard-edged plates of dark basalt; some edges are open channels onto the lava below
    // (transparent), the rest thin dark cracks. Rock next to a channel glows.
    Image rock(800, 512);
    Plates plates(800, 512, 64, 57);
    PerPixel(rock, [&](int x, int y, double &r, double &g, double &b, double &a) {
        double u = x / 800.0, v = y / 512.0;
        PlateSample s = plates.At(x + 0.5, y + 0.5);
        auto isChannel = [](int a, int b) { return PairHash(a, b) % 100 < 38; };
        uint32_t edgeHash = PairHash(s.plate, s.neighbour);
        bool channel = isChannel(s.plate, s.neighbour);
        double halfWidth = 2.5 + (edgeHash >> 8) % 5;
        // The channel's width wanders a little along the edge, and it narrows to a crack
        // where it meets a closed edge instead of ending square.
        halfWidth *= 0.75 + 0.5 * TileFbm(u, v, 24, 16, 2, 58);
        if (!isChannel(s.plate, s.nextNeighbour)) halfWidth *= std::clamp(s.nextEdge / 14, 0.0, 1.0);
        if (halfWidth < 0.7) channel = false;
        if (!channel) halfWidth = 0.7;
        double into = s.edge - halfWidth;  // > 0 on the rock
        Random tone((uint32_t)s.plate * 7919u + 3u);
        Rgb c = Mix(Hex(0x1a1412), Hex(0x2e2420), tone.Uniform());
        double grit = TileFbm(u, v, 80, 51, 2, 54);
        c = Shade(c, 0.93 + grit * 0.14);
        // A bevel 2 px wide: edges facing the light (upper right) lit, the others shaded.
        if (into < 2.5) {
            double facing = s.normalX * kLightShip.x + s.normalY * kLightShip.y;
            c = Shade(c, facing > 0 ? 1.0 + 0.12 * facing : 1.0 + 0.35 * facing);
        }
        if (channel) {
            double heat = std::pow(std::clamp(1 - into / 7, 0.0, 1.0), 2);
            c = Mix(c, Hex(0xd0501a), heat * 0.8);
            a = std::clamp(into + 0.5, 0.0, 1.0);
        } else {
            c = Mix(Hex(0x080506), c, std::clamp(into + 0.5, 0.0, 1.0));
            a = 1;
        }
        r = c.r, g = c.g, b = c.b;
    });
    WriteTga(rock, paths.data + "/gfx/volcano.tga", true);
    WriteContactSheet(paths.contact + "/volcano.png", rock, {}, 1);

    Image lava(800, 256);
    PerPixel(lava, [](int x, int y, double &r, double &g, double &b, double &) {
        double u = x / 800.0, v = y / 256.0;
        double n = TileFbm(u, v, 10, 4, 4, 61);
        double streak = std::pow(1 - std::fabs(TileFbm(u, v, 6, 10, 3, 62) * 2 - 1), 6);
        // Red and bright, with hot streaks flowing down; enemy fire is whiter still.
        Rgb c = Mix(Hex(0x8a1a06), Hex(0xd8420e), n);
        c = Mix(c, Hex(0xff9a3a), streak * 0.7);
        r = c.r, g = c.g, b = c.b;
    });
    WriteTga(lava, paths.data + "/gfx/lava.tga", false);
    WriteContactSheet(paths.contact + "/lava.png", lava, {}, 1);
}

// The slow centre strip of planet1 scrolls past the rest of the picture: along its
// borders both sides must look alike, plain space without nebula or stars.
const double kCentreBorders[2] = {272, 527};

double DistanceToCentreBorder(double x) {
    return std::min(std::fabs(x - kCentreBorders[0]), std::fabs(x - kCentreBorders[1]));
}

void Stars(cairo_t *cr, int x1, int x2, int h, uint32_t seed, int count) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        double x = random.Range(x1, x2), y = random.Range(0, h), s = random.Uniform();
        Rgb c = Mix(Hex(0xa0c0ff), Hex(0xfff0d0), random.Uniform());
        if (DistanceToCentreBorder(x) < 14) continue;
        Wrapped(x, y, 4, 800, h, [&](double px, double py) {
            if (px < x1 || px >= x2) return;
            Glow(cr, px, py, 0.8 + s * s * 2.8, {1, 1, 1}, c, 0.5 + s * 0.5);
        });
    }
}

// Space with a soft nebula: the colour of every hidden pixel of planet1.
void SpaceColour(Image &image, uint32_t seed) {
    PerPixel(image, [&](int x, int y, double &r, double &g, double &b, double &) {
        double u = x / double(image.width), v = y / double(image.height);
        double n = TileFbm(u, v, 6, 4, 5, seed);
        double m = TileFbm(u, v, 9, 6, 4, seed + 7);
        // Nebula only well inside the slow centre strip: flat space where the layers meet.
        bool centre = x >= kCentreBorders[0] && x < kCentreBorders[1];
        double calm = centre ? std::clamp((DistanceToCentreBorder(x) - 12) / 50, 0.0, 1.0) : 0;
        Rgb c = Mix(kSpace, Hex(0x2a1050), std::max(0.0, n - 0.45) * 1.6 * calm);
        c = Mix(c, Hex(0x104a6a), std::max(0.0, m - 0.55) * 1.4 * calm);
        r = c.r, g = c.g, b = c.b;
    });
}

void MakePlanet(const ArtPaths &paths) {
    Image colour(800, 512), mask(800, 512);
    SpaceColour(colour, 71);
    Stars(colour.cr, 0, 800, 512, 72, 260);
    // Centre strip (272..527): the slow far layer, opaque.
    cairo_rectangle(mask.cr, 272, 0, 255, 512);
    SetColour(mask.cr, {1, 1, 1});
    cairo_fill(mask.cr);
    // Fast edge strips (0..255, 545..800): canyon walls of red rock plates. The whole picture
    // is also the opaque base layer at another speed and shows through the strips' clear
    // parts, so the walls end in straight rims: the base's copy of a rim lies exactly under
    // the strip's own and cannot show twice.
    const double kLeftRim = 112, kRightRim = 688;
    Image walls(800, 512);
    Plates wallPlates(800, 512, 40, 84);
    PerPixel(walls, [&](int x, int y, double &r, double &g, double &b, double &a) {
        double u = x / 800.0, v = y / 512.0;
        double left = kLeftRim - (x + 0.5), right = (x + 0.5) - kRightRim;  // > 0 inside a wall
        double inside = std::max(left, right);
        bool strip = x < 255 || x >= 545;
        a = strip ? std::clamp(inside + 0.5, 0.0, 1.0) : 0;
        PlateSample s = wallPlates.At(x + 0.5, y + 0.5);
        Random tone((uint32_t)s.plate * 104729u + 7u);
        Rgb c = Mix(Hex(0x2a1410), Hex(0x48261a), tone.Uniform());
        c = Shade(c, 0.9 + TileFbm(u, v, 100, 64, 2, 82) * 0.2);
        if (s.edge < 2.5) {
            double facing = s.normalX * kLightShip.x + s.normalY * kLightShip.y;
            c = Shade(c, facing > 0 ? 1.0 + 0.1 * facing : 1.0 + 0.3 * facing);
        }
        c = Mix(Hex(0x0d0706), c, std::clamp(s.edge - 0.2, 0.0, 1.0));  // the cracks
        // Rims: the left wall faces the light, the right one turns away from it.
        if (inside < 3) c = left > right ? Mix(c, Hex(0x8a5036), 0.6) : Shade(c, 0.55);
        r = c.r, g = c.g, b = c.b;
    });
    // The walls carry their own colour; elsewhere the space shows.
    for (int y = 0; y < 512; ++y) {
        uint32_t *c = colour.Row(y), *w = walls.Row(y), *m = mask.Row(y);
        for (int x = 0; x < 800; ++x) {
            unsigned a = w[x] >> 24;
            if (!(x < 255 || x >= 545)) continue;
            // Opaque colour under the wall: blend the wall over space, keep its alpha apart.
            auto ch = [&](int shift) {
                unsigned wc = (w[x] >> shift) & 255, sc = (c[x] >> shift) & 255;
                return (wc + sc * (255 - a) / 255) & 255;
            };
            c[x] = 0xff000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
            m[x] = a << 24;
        }
    }
    colour.MarkDirty();
    mask.MarkDirty();
    WriteTgaWithMask(colour, mask, paths.data + "/gfx/planet1.tga");
    WriteContactSheet(
        paths.contact + "/planet1.png", colour,
        {{"fast left", {0, 0, 255, 512}}, {"slow centre", {272, 0, 527, 512}}, {"fast right", {545, 0, 800, 512}}}, 1);

    // planet2: medium-speed planets and rocks in two strips, transparent around them.
    Image planets(512, 512);
    cairo_t *cr = planets.cr;
    auto planet = [&](double cx, double cy, double rad, Rgb base, bool ringed, uint32_t seed) {
        Wrapped(cx, cy, rad * 2, 512, 512, [&](double px, double py) {
            cairo_save(cr);
            cairo_rectangle(cr, cx < 256 ? 0 : 256, 0, 255, 512);
            cairo_clip(cr);
            if (ringed) {
                Ellipse(cr, px, py, rad * 1.9, rad * 0.45);
                cairo_set_line_width(cr, 5);
                SetColour(cr, Shade(base, 1.4), 0.55);
                cairo_stroke(cr);
            }
            Ellipse(cr, px, py, rad, rad);
            cairo_pattern_t *g = cairo_pattern_create_radial(px + rad * 0.4, py - rad * 0.4, rad * 0.1, px, py, rad);
            AddShadeStops(g, base, 1.2, 0.5, 0.15);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            Random bands(seed);
            cairo_save(cr);
            Ellipse(cr, px, py, rad, rad);
            cairo_clip(cr);
            for (int k = 0; k < 5; ++k) {
                double by = py - rad + bands.Range(0, 2 * rad);
                cairo_rectangle(cr, px - rad, by, 2 * rad, bands.Range(2, rad * 0.2));
                SetColour(cr, Shade(base, bands.Range(0.6, 1.3)), 0.35);
                cairo_fill(cr);
            }
            cairo_restore(cr);
            if (ringed) {
                // The front half of the ring passes over the planet.
                cairo_save(cr);
                cairo_rectangle(cr, px - rad * 2, py, rad * 4, rad);
                cairo_clip(cr);
                Ellipse(cr, px, py, rad * 1.9, rad * 0.45);
                cairo_set_line_width(cr, 5);
                SetColour(cr, Shade(base, 1.5), 0.8);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
            cairo_restore(cr);
        });
    };
    planet(128, 150, 58, Shade(Hex(0xc07a40), 0.7), true, 91);
    planet(70, 400, 20, Shade(Hex(0x6a8ac0), 0.7), false, 92);
    planet(380, 330, 70, Shade(Hex(0x4a9a8a), 0.6), false, 93);
    planet(460, 90, 16, Shade(Hex(0xd0c0a0), 0.7), false, 94);
    Random rocks(95);
    for (int i = 0; i < 14; ++i) {
        double x = rocks.Uniform() < 0.5 ? rocks.Range(15, 240) : rocks.Range(271, 497);
        double y = rocks.Range(0, 512), rad = rocks.Range(3, 8);
        Wrapped(x, y, rad + 2, 512, 512, [&](double px, double py) {
            cairo_new_path(cr);
            Random shape((uint32_t)(x * 7));
            for (int k = 0; k < 7; ++k) {
                double a = k * kTau / 7, rr = rad * shape.Range(0.7, 1.0);
                cairo_line_to(cr, px + std::cos(a) * rr, py + std::sin(a) * rr);
            }
            cairo_close_path(cr);
            ShadedFill(cr, Hex(0x7a6a60), kLightShip, 0.8);
        });
    }
    // Column 255 belongs to no strip: keep it empty.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 255, 0, 1, 512);
    cairo_fill(cr);
    cairo_restore(cr);
    WriteTga(planets, paths.data + "/gfx/planet2.tga", true);
    WriteContactSheet(paths.contact + "/planet2.png", planets,
                      {{"strip at x 100", {0, 0, 255, 512}}, {"strip at x 444", {256, 0, 512, 512}}}, 1);
}

}  // namespace

void MakeBackdrops(const ArtPaths &paths) {
    MakeJungle(paths);
    MakeSea(paths);
    MakeVolcano(paths);
    MakePlanet(paths);
}
