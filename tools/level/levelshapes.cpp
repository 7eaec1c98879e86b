/*
 * Expands the words of a formation or path line into coordinates. ExpandFormation checks the
 * words, has Places add one entry per place in queue order, then marks the gaps by index.
 * ExpandPathPreset picks waypoints given as fractions, maps them to pixels for the chosen side and
 * joins them with cubic pieces. Both return false with a message in *error on a bad line and may
 * have changed *out by then, so its contents count after true alone. The preset table is the one
 * thing kept between calls.
 */
#include "levelshapes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The whole word has to be used up, so 12px fails. strtod also takes words like inf and nan, and
// turns 1e999 into infinity; isfinite refuses all of these.
bool Number(const std::string &word, double *out) {
    if (word.empty()) return false;
    char *end = nullptr;
    *out = std::strtod(word.c_str(), &end);
    return *end == 0 && std::isfinite(*out);
}

// Reads through Number, so 5.0 and 1e1 pass as 5 and 10 while 2.5 fails. The range is checked
// before the cast, which keeps the conversion to int within bounds.
bool Whole(const std::string &word, int low, int high, int *out) {
    double v;
    if (!Number(word, &v) || v != std::floor(v) || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

// Offsets of count places spread evenly about 0, spacing apart.
double Spread(int i, int count, double spacing) { return (i - (count - 1) / 2.0) * spacing; }

// Appends to *out without clearing it. count must be at least 1, and for a grid it must be a
// multiple of rows.
bool Places(const std::string &shape, double x, double y, int count, int rows, double size,
            std::vector<FormationPlace> *out, std::string *error) {
    auto put = [&](double px, double py) { out->push_back({px, py, false}); };
    if (shape == "row") {
        // Four places 50 apart get offsets -75, -25, 25 and 75, so X is the middle of the row.
        for (int i = 0; i < count; i++) put(x + Spread(i, count, size), y);
    } else if (shape == "column") {
        for (int i = 0; i < count; i++) put(x, y + Spread(i, count, size));
    } else if (shape == "v") {
        // X Y is the point of the V; its arms rise to either side.
        for (int i = 0; i < count; i++) {
            // o counts spacings from the middle. Five places give -2 to 2, with the ends 1.5
            // spacings above the point; an even count leaves the point itself empty.
            double o = Spread(i, count, 1);
            put(x + o * size, y - std::fabs(o) * size * 0.75);
        }
    } else if (shape == "stagger") {
        // Two rows, every other alien in the lower one.
        for (int i = 0; i < count; i++) put(x + Spread(i, count, size), y + (i % 2 ? 0.4 : -0.4) * size);
    } else if (shape == "arc") {
        // Half a circle about X Y, left to right over the top; a negative radius hangs it below.
        for (int i = 0; i < count; i++) {
            // A single place would divide by zero, so it goes to the top of the arc. Three places
            // land at the left end, the top and the right end.
            double a = count == 1 ? M_PI / 2 : M_PI - M_PI * i / (count - 1);
            // The sign of the radius is dropped for x but kept for y, so an arc hung below still
            // runs left to right.
            put(x + std::fabs(size) * std::cos(a), y - size * std::sin(a));
        }
    } else if (shape == "ring") {
        // Clockwise from the top.
        for (int i = 0; i < count; i++) {
            // Dividing by count, not count - 1, keeps the last place off the first: four places
            // sit at top, right, bottom and left.
            double a = 2 * M_PI * i / count;
            put(x + size * std::sin(a), y - size * std::cos(a));
        }
    } else if (shape == "diamond") {
        // Rows of 1, 2, .. k, .. 2, 1 aliens: count is k * k.
        int k = static_cast<int>(std::lround(std::sqrt(count)));
        // Rounding alone would let 8 pass as k = 3; squaring k again catches it.
        if (k * k != count) {
            *error = "a diamond holds a square number of aliens (1, 4, 9, 16, 25)";
            return false;
        }
        for (int row = 0; row < 2 * k - 1; row++) {
            // For k = 3 the rows hold 1, 2, 3, 2 and 1 aliens, with the widest row on Y.
            int across = row < k ? row + 1 : 2 * k - 1 - row;
            for (int i = 0; i < across; i++) put(x + Spread(i, across, size), y + Spread(row, 2 * k - 1, size * 0.6));
        }
    } else {  // grid
        int columns = count / rows;
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < columns; c++) put(x + Spread(c, columns, size), y + Spread(r, rows, size));
    }
    return true;
}

struct Waypoint {
    double u, v;  // u along the way in (0 where it enters, 1 across), v across it (0..1)
};

// Each preset as waypoints of a path entering from the left; the frames below turn
// it for the other sides. A smooth curve runs through them.
struct Preset {
    const char *name;
    std::vector<Waypoint> points;
};

// Starts at the top of the turn, as y grows downward, and moves a quarter turn per step while r
// falls from 0.45 to 0.1. The nine points make eight segments.
std::vector<Waypoint> SpiralPoints() {
    std::vector<Waypoint> p = {{0, 0.1}};
    for (int k = 0; k < 8; k++) {  // two turns in, clockwise, the radius shrinking
        double a = -M_PI / 2 + k * M_PI / 2, r = 0.45 * (1 - k / 9.0);
        p.push_back({0.55 + 0.5 * r * std::cos(a), 0.55 + r * std::sin(a)});
    }
    return p;
}

// n waypoints become n - 1 segments. The longest preset, eight, has 10 points and makes 9, within
// the 10 a path holds; one of more than 11 points could not be placed.
const std::vector<Preset> &Presets() {
    static const std::vector<Preset> presets = {
        {"swoop", {{0, 0.1}, {0.45, 0.6}, {0.6, 1}, {0.8, 0.7}, {0.7, 0.35}}},
        {"loop",
         {{0, 0.3},
          {0.35, 0.3},
          {0.55, 0.45},
          {0.6, 0.8},
          {0.45, 1},
          {0.3, 0.8},
          {0.35, 0.45},
          {0.55, 0.3},
          {0.8, 0.35}}},
        {"cross", {{0, 0.05}, {0.5, 0.5}, {0.95, 0.95}, {1, 0.7}, {0.85, 0.55}}},
        {"spiral", SpiralPoints()},
        {"zigzag", {{0, 0.1}, {0.2, 0.9}, {0.4, 0.1}, {0.6, 0.9}, {0.8, 0.1}, {1, 0.9}}},
        {"eight",
         {{0, 0.15},
          {0.35, 0.15},
          {0.2, 0.55},
          {0.35, 0.95},
          {0.5, 0.55},
          {0.65, 0.15},
          {0.8, 0.55},
          {0.65, 0.95},
          {0.5, 0.55},
          {0.35, 0.15}}},
    };
    return presets;
}

}  // namespace

// Places draws a shape it does not recognise as a grid, so a name added here needs its own branch
// there.
bool IsFormation(const std::string &w) {
    return w == "row" || w == "column" || w == "v" || w == "arc" || w == "ring" || w == "diamond" || w == "grid" ||
           w == "stagger";
}

bool ExpandFormation(const std::vector<std::string> &w, Formation *out, std::string *error) {
    // Read before the size check, so the caller must pass at least the shape word.
    const std::string &shape = w[0];
    const char *size = shape == "arc" || shape == "ring" ? "RADIUS" : "SPACING";
    const char *count = shape == "grid" ? "COLUMNSxROWS" : "COUNT";
    std::string usage = shape + " X Y " + count + " " + size + " TYPE [gaps PATTERN] [insets L R T B]";
    if (w.size() < 6) {
        *error = usage;
        return false;
    }
    double x, y, spacing;
    int n, rows = 1;
    if (!Number(w[1], &x) || !Number(w[2], &y) || !Number(w[4], &spacing)) {
        *error = usage;
        return false;
    }
    if (shape == "grid") {
        // Splits at the first x: 8x4 gives 8 columns and 4 rows. A missing side is an empty word,
        // which Whole refuses.
        size_t by = w[3].find('x');
        int columns;
        if (by == std::string::npos || !Whole(w[3].substr(0, by), 1, 32, &columns) ||
            !Whole(w[3].substr(by + 1), 1, 32, &rows) || columns * rows > kSlotCount) {
            *error = "grid COLUMNSxROWS, at most 32 places: " + w[3];
            return false;
        }
        n = columns * rows;
    } else if (!Whole(w[3], 1, kSlotCount, &n)) {
        *error = "a formation holds 1 to 32 places: " + w[3];
        return false;
    }
    if (!Whole(w[5], 2, 25, &out->type)) {
        *error = "alien type 2 to 25: " + w[5];
        return false;
    }
    std::string pattern = "x";
    // gaps and insets may come in either order, and a repeated one replaces the earlier. Each
    // branch steps over its own words.
    for (size_t i = 6; i < w.size();) {
        if (w[i] == "gaps" && i + 1 < w.size()) {
            pattern = w[i + 1];
            if (pattern.find_first_not_of("x.") != std::string::npos) {
                *error = "a gap pattern is x (an alien) and . (a gap): " + pattern;
                return false;
            }
            i += 2;
        } else if (w[i] == "insets" && i + 4 < w.size()) {
            double v[4];
            for (int k = 0; k < 4; k++)
                if (!Number(w[i + 1 + k], &v[k])) {
                    *error = "not a number: " + w[i + 1 + k];
                    return false;
                }
            out->insets = true;
            out->insetLeft = static_cast<float>(v[0]), out->insetRight = static_cast<float>(v[1]);
            out->insetTop = static_cast<float>(v[2]), out->insetBottom = static_cast<float>(v[3]);
            i += 5;
        } else {
            *error = usage;
            return false;
        }
    }
    out->places.clear();
    if (!Places(shape, x, y, n, rows, spacing, &out->places, error)) return false;
    // The pattern repeats along the queue: xx. over 7 places makes indexes 2 and 5 gaps. It must
    // not be empty, or the modulo would divide by zero.
    for (size_t i = 0; i < out->places.size(); i++) out->places[i].gap = pattern[i % pattern.size()] == '.';
    return true;
}

bool ExpandPathPreset(const std::vector<std::string> &w, std::vector<PathSegment> *out, std::string *error) {
    const char *usage = "path swoop|loop|cross|spiral|zigzag|eight left|right|top [DEPTH] [mirror]";
    if (w.size() < 3 || w.size() > 5) {
        *error = usage;
        return false;
    }
    const Preset *preset = nullptr;
    for (const Preset &p : Presets())
        if (w[1] == p.name) preset = &p;
    const std::string &side = w[2];
    if (!preset || (side != "left" && side != "right" && side != "top")) {
        *error = usage;
        return false;
    }
    double depth = 300;
    bool mirror = false;
    // A depth counts just as the first optional word, so "200 mirror" is accepted and "mirror 200"
    // is not.
    for (size_t i = 3; i < w.size(); i++) {
        if (w[i] == "mirror" && !mirror) {
            mirror = true;
        } else if (i == 3 && Number(w[i], &depth)) {
            if (depth < 120 || depth > 560) {
                *error = "a path's depth is 120 to 560 (the lowest y it reaches): " + w[i];
                return false;
            }
        } else {
            *error = usage;
            return false;
        }
    }
    // From the side: entering 80 px off the edge, across y 40..depth. From the top:
    // entering 80 px above it, down to depth, across x 80..720. mirror turns it about
    // its way of travel.
    std::vector<Waypoint> p = preset->points;
    // With depth 300, the point (0.45, 0.6) from the left becomes x 280, y 196; mirror turns v
    // into 0.4 and y into 144.
    auto place = [&](const Waypoint &q, double *x, double *y) {
        double v = mirror ? 1 - q.v : q.v;
        if (side == "top") {
            *x = 80 + v * 640;
            *y = -80 + q.u * (depth + 80);
        } else {
            *x = side == "left" ? -80 + q.u * 800 : 880 - q.u * 800;
            *y = 40 + v * (depth - 40);
        }
    };
    size_t n = p.size();
    std::vector<double> xs(n), ys(n);
    for (size_t i = 0; i < n; i++) place(p[i], &xs[i], &ys[i]);
    // A Catmull-Rom curve through the waypoints, as cubic Bezier pieces.
    out->clear();
    for (size_t i = 0; i + 1 < n; i++) {
        // The first and last waypoints have no neighbour beyond them, so each stands in for its
        // own.
        size_t before = i == 0 ? 0 : i - 1, after = i + 2 < n ? i + 2 : n - 1;
        PathSegment s = {};
        s.p0x = xs[i], s.p0y = ys[i];
        // Each control point lies a sixth of the distance between the waypoints on either side, so
        // adjoining pieces share a direction where they meet.
        s.p1x = xs[i] + (xs[i + 1] - xs[before]) / 6, s.p1y = ys[i] + (ys[i + 1] - ys[before]) / 6;
        s.p2x = xs[i + 1] - (xs[after] - xs[i]) / 6, s.p2y = ys[i + 1] - (ys[after] - ys[i]) / 6;
        s.p3x = xs[i + 1], s.p3y = ys[i + 1];
        // Whole pixels: the text a decompile writes back stays short.
        for (double *c : {&s.p0x, &s.p0y, &s.p1x, &s.p1y, &s.p2x, &s.p2y, &s.p3x, &s.p3y}) *c = std::round(*c);
        // Rounding opens no seam: one piece's end and the next one's start are rounded from the
        // same waypoint.
        out->push_back(s);
    }
    return true;
}

// For other types the four outputs are left as they were.
bool UsualInsets(int type, float *left, float *right, float *top, float *bottom) {
    if (type == 16) {
        *left = *right = 8, *top = *bottom = 6;
        return true;
    }
    if (type == 18 || type == 19) {
        *left = *right = *top = *bottom = 20;
        return true;
    }
    return false;
}
