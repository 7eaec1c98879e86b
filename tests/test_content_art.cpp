// The picture set of data/ against what the game draws: every picture exists, decodes and
// is big enough; every cell the code draws is inside its picture and shows something;
// margins of turned or zoomed cells are clear; glyphs stay inside their boxes; labels,
// click areas and descriptions are not blank; backdrops tile; sprites.ini is well formed.
#include "../tools/art/csv.h"
#include "font.h"
#include "glyph_tables.h"
#include "graphic.h"
#include "platform/common_image.h"
#include "platform/headless.h"
#include "window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kData = std::string(TALVANE_BUILD_DIR) + "/data/";
const std::string kSource = std::string(TALVANE_SOURCE_DIR) + "/content/art/";

struct Box {
    int x1, y1, x2, y2;  // x2, y2 exclusive
};

class Decoded {
public:
    explicit Decoded(const std::string &path) { loaded = CommonDecodeImage(path.c_str(), &image); }
    ~Decoded() { CommonFreeImage(&image); }
    Decoded(const Decoded &) = delete;
    Decoded &operator=(const Decoded &) = delete;

    bool loaded;
    DecodedImage image;
    const uint8_t *At(int x, int y) const { return image.rgba + ((size_t)y * image.width + x) * 4; }
    int Alpha(int x, int y) const { return At(x, y)[3]; }
    double Luma(int x, int y) const {
        const uint8_t *p = At(x, y);
        return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    }
};

std::vector<std::vector<std::string>> ReadCsv(const std::string &path) {
    std::ifstream in(path);
    return ReadCsvRows(in);
}

// What one check asks of a rectangle of a picture.
enum class Ask {
    Ink,          // some pixel visible (alpha > 0, and not black when additive)
    Lit,          // additive cell: some pixel with colour × alpha well above black
    ClearMargin,  // the outermost ring of the rectangle nearly transparent
    Marked,       // opaque picture: text or a drawing shows (enough contrast)
    Plain,        // opaque picture: kept calm for what the game writes there
    Opaque,       // every alpha 255
    SomeClear,    // at least a few fully transparent pixels (holes, overlays)
    TilesDown,    // top and bottom rows of the box continue into each other
    TilesAcross,  // left and right columns of the box continue into each other
    White,        // every inked pixel white (the game tints it)
    Glyphs,       // ink in every glyph box, none outside the boxes
    Button,       // opaque picture: a button 8 px inside the area, its light label 8 px inside its rim
    TextInside,   // opaque picture: light text in the box, none in its outer 3 px (what covers the box hides it all)
};

struct Check {
    Ask ask;
    Box box;
    std::string what;
    const GlyphEntry *glyphs = nullptr;
};

struct PictureEntry {
    std::string path;  // under data/
    int width, height;
    bool exact;  // size exactly width × height (else at least)
    std::vector<Check> checks;
};

// Mean absolute difference of two pixel lines of the box (rows a and b, or columns).
double LineDifference(const Decoded &p, const Box &box, bool rows, int a, int b) {
    int from = rows ? box.x1 : box.y1, to = rows ? box.x2 : box.y2;
    double sum = 0;
    for (int i = from; i < to; ++i) {
        const uint8_t *pa = rows ? p.At(i, a) : p.At(a, i), *pb = rows ? p.At(i, b) : p.At(b, i);
        for (int c = 0; c < 4; ++c) sum += std::abs(pa[c] - pb[c]);
    }
    return sum / (to - from);
}

// A glyph fitted to its box rather than cut by it: a letter or digit in a wide box spans
// nearly all of it, and only bar-shaped characters have a body (bright, mostly opaque
// pixels; an outline is dark) that fills its bounding rectangle.
std::string GlyphShapeProblem(const Decoded &p, const GlyphEntry &g) {
    int boxW = g.x2 - g.x1 + 1;
    int inkLeft = boxW, inkRight = -1, bodyX1 = g.x2, bodyX2 = -1, bodyY1 = g.y2, bodyY2 = -1, body = 0;
    for (int y = g.y1; y <= g.y2; ++y)
        for (int x = g.x1; x <= g.x2; ++x) {
            if (p.Alpha(x, y) > 0) inkLeft = std::min(inkLeft, x - g.x1), inkRight = std::max(inkRight, x - g.x1);
            if (p.Alpha(x, y) >= 128 && p.Luma(x, y) >= 110) {
                ++body;
                bodyX1 = std::min(bodyX1, x), bodyX2 = std::max(bodyX2, x);
                bodyY1 = std::min(bodyY1, y), bodyY2 = std::max(bodyY2, y);
            }
        }
    std::string name = std::string(" '") + (char)g.character + "'";
    if (std::isalnum(g.character) && boxW >= 6 && inkRight - inkLeft + 1 < boxW - 3)
        return name + " spans " + std::to_string(inkRight - inkLeft + 1) + " of its " + std::to_string(boxW) +
               " columns;";
    bool bar = std::string("Iil.,-!|'").find((char)g.character) != std::string::npos;
    if (!bar && body > 0 && body >= 0.95 * (bodyX2 - bodyX1 + 1) * (bodyY2 - bodyY1 + 1))
        return name + " is a plain bar;";
    return "";
}

std::string RunCheck(const Decoded &p, const Check &check) {
    const Box &b = check.box;
    if (b.x1 < 0 || b.y1 < 0 || b.x2 > p.image.width || b.y2 > p.image.height || b.x1 >= b.x2 || b.y1 >= b.y2)
        return "outside the picture";
    auto each = [&](const std::function<void(int, int)> &f) {
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x) f(x, y);
    };
    switch (check.ask) {
    case Ask::Ink: {
        int count = 0;
        each([&](int x, int y) { count += p.Alpha(x, y) > 0; });
        return count > 0 ? "" : "empty";
    }
    case Ask::Lit: {
        double best = 0;
        each([&](int x, int y) {
            const uint8_t *q = p.At(x, y);
            best = std::max(best, std::max({q[0], q[1], q[2]}) * q[3] / 255.0);
        });
        return best >= 64 ? "" : "too dark to show when added";
    }
    case Ask::ClearMargin: {
        int worst = 0;
        each([&](int x, int y) {
            if (x == b.x1 || y == b.y1 || x == b.x2 - 1 || y == b.y2 - 1) worst = std::max(worst, p.Alpha(x, y));
        });
        return worst <= 24 ? "" : "edge pixel alpha " + std::to_string(worst);
    }
    case Ask::Marked:
    case Ask::Plain: {
        std::vector<double> luma;
        each([&](int x, int y) { luma.push_back(p.Luma(x, y)); });
        std::nth_element(luma.begin(), luma.begin() + luma.size() / 2, luma.end());
        double median = luma[luma.size() / 2];
        int far = 0;
        for (double l : luma) far += std::fabs(l - median) > 64;
        if (check.ask == Ask::Marked) return far >= 20 ? "" : "blank (" + std::to_string(far) + " marked pixels)";
        return far == 0 ? "" : "not plain (" + std::to_string(far) + " marked pixels)";
    }
    case Ask::Button: {
        std::vector<double> luma;
        each([&](int x, int y) { luma.push_back(p.Luma(x, y)); });
        std::nth_element(luma.begin(), luma.begin() + luma.size() / 2, luma.end());
        double median = luma[luma.size() / 2];
        Box button = {b.x2, b.y2, -1, -1}, label = button;
        auto grow = [](Box &r, int x, int y) {
            r = {std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x + 1), std::max(r.y2, y + 1)};
        };
        each([&](int x, int y) {
            if (std::fabs(p.Luma(x, y) - median) > 64) grow(button, x, y);
        });
        if (button.x2 < 0) return "no button";
        // The label: light pixels inside the button's light rim (3 px, rounded corners 10 px).
        for (int y = button.y1 + 3; y < button.y2 - 3; ++y)
            for (int x = button.x1 + 3; x < button.x2 - 3; ++x) {
                bool corner =
                    (x < button.x1 + 10 || x >= button.x2 - 10) && (y < button.y1 + 10 || y >= button.y2 - 10);
                if (!corner && p.Luma(x, y) > 200) grow(label, x, y);
            }
        if (label.x2 < 0) return "no label";
        auto inset = [](Box outer, Box inner) {
            return std::min({inner.x1 - outer.x1, inner.y1 - outer.y1, outer.x2 - inner.x2, outer.y2 - inner.y2});
        };
        if (inset(b, button) < 8) return "button " + std::to_string(inset(b, button)) + " px from the area's edge";
        if (inset(button, label) < 8)
            return "label " + std::to_string(inset(button, label)) + " px from the button's edge";
        return "";
    }
    case Ask::TextInside: {
        int inside = 0, edge = 0;
        each([&](int x, int y) {
            if (p.Luma(x, y) <= 200) return;
            bool ring = x < b.x1 + 3 || y < b.y1 + 3 || x >= b.x2 - 3 || y >= b.y2 - 3;
            (ring ? edge : inside) += 1;
        });
        if (inside < 20) return "no text";
        return edge == 0 ? "" : std::to_string(edge) + " text pixels at the box's edge";
    }
    case Ask::Opaque: {
        int count = 0;
        each([&](int x, int y) { count += p.Alpha(x, y) < 255; });
        return count == 0 ? "" : std::to_string(count) + " see-through pixels";
    }
    case Ask::SomeClear: {
        int count = 0;
        each([&](int x, int y) { count += p.Alpha(x, y) == 0; });
        return count >= 100 ? "" : "no transparent pixels";
    }
    case Ask::TilesDown:
    case Ask::TilesAcross: {
        // The seam (last line against the first) against neighbouring lines inside the box.
        bool rows = check.ask == Ask::TilesDown;
        int first = rows ? b.y1 : b.x1, last = (rows ? b.y2 : b.x2) - 1, third = first + (last - first) / 3,
            half = first + (last - first) / 2;
        double seam = LineDifference(p, b, rows, last, first);
        double inside = (LineDifference(p, b, rows, third, third + 1) + LineDifference(p, b, rows, half, half + 1)) / 2;
        return seam <= inside * 2.5 + 4 ? "" : "seam " + std::to_string(seam) + " vs " + std::to_string(inside);
    }
    case Ask::White: {
        int count = 0;
        each([&](int x, int y) {
            const uint8_t *q = p.At(x, y);
            count += q[3] > 0 && (q[0] < 250 || q[1] < 250 || q[2] < 250);
        });
        return count == 0 ? "" : std::to_string(count) + " tinted pixels";
    }
    case Ask::Glyphs: {
        std::string problems;
        std::vector<uint8_t> inside(p.image.width * p.image.height, 0);
        for (const GlyphEntry *g = check.glyphs; g->character; ++g) {
            if (g->x2 >= p.image.width || g->y2 >= p.image.height) return "glyph box outside the picture";
            int ink = 0;
            for (int y = g->y1; y <= g->y2; ++y)
                for (int x = g->x1; x <= g->x2; ++x) {
                    inside[y * p.image.width + x] = 1;
                    ink += p.Alpha(x, y) > 0;
                }
            if (g->character == ' ' ? ink != 0 : ink < 4)
                problems += std::string(" '") + (char)g->character + "' has " + std::to_string(ink) + " inked pixels;";
            if (g->character != ' ') problems += GlyphShapeProblem(p, *g);
        }
        int stray = 0;
        for (int y = 0; y < p.image.height; ++y)
            for (int x = 0; x < p.image.width; ++x) stray += p.Alpha(x, y) > 0 && !inside[y * p.image.width + x];
        if (stray) problems += " " + std::to_string(stray) + " inked pixels outside the boxes";
        return problems;
    }
    }
    return "unknown check";
}

Box Whole(int w, int h) { return {0, 0, w, h}; }
const Box kAll = {0, 0, 0, 0};  // the whole picture, whatever its size

std::vector<PictureEntry> PicturePack() {
    std::vector<PictureEntry> m;
    auto add = [&](std::string path, int w, int h, bool exact, std::vector<Check> checks) {
        m.push_back({std::move(path), w, h, exact, std::move(checks)});
    };
    // Fonts.
    add("gfx/trebuchet.tga", 254, 116, false,
        {{Ask::Glyphs, Whole(254, 116), "glyphs", kTrebuchetGlyphs}, {Ask::White, Whole(254, 116), "white"}});
    add("gfx/rotw.tga", 122, 32, false, {{Ask::Glyphs, Whole(122, 32), "glyphs", kRotwGlyphs}});
    add("gfx/fonte2.tga", 119, 122, false, {{Ask::Glyphs, Whole(119, 122), "glyphs", kFonte2Glyphs}});
    // Front end.
    add("gfx/mouse.tga", 16, 16, false, {{Ask::Ink, {0, 0, 2, 2}, "tip at the top-left pixel"}});
    add("gfx/plopq.bmp", 112, 96, false,
        {{Ask::Marked, {0, 0, 112, 37}, "Play"},
         {Ask::Marked, {0, 38, 112, 65}, "Options"},
         {Ask::Marked, {0, 66, 112, 96}, "Quit"}});
    add("gfx/logo1.bmp", 200, 60, false, {{Ask::Marked, kAll, "title"}});
    add("gfx/quillon.bmp", 40, 20, false, {{Ask::Marked, kAll, "maker logo"}});
    add("gfx/vexa.bmp", 40, 20, false, {{Ask::Marked, kAll, "library logo"}});
    add("gfx/options.bmp", 800, 600, true,
        {{Ask::Marked, {350, 166, 553, 191}, "music track"},
         {Ask::Marked, {350, 227, 553, 254}, "sound track"},
         {Ask::Marked, {344, 350, 384, 413}, "Easy"},
         {Ask::Marked, {434, 350, 480, 413}, "Normal"},
         {Ask::Marked, {531, 350, 574, 413}, "Hard"},
         {Ask::Marked, {342, 471, 444, 520}, "Scene 1"},
         {Ask::Marked, {466, 471, 574, 520}, "Scene 2"},
         {Ask::Marked, {674, 500, 800, 600}, "Back"}});
    for (const char *file : {"gfx/ways.bmp", "gfx/waysblack.bmp"}) {
        std::vector<Check> checks = {{Ask::Plain, {117, 3, 190, 24}, "best score 1"},
                                     {Ask::Plain, {366, 3, 439, 24}, "best score 2"},
                                     {Ask::Plain, {663, 3, 736, 24}, "best score 3"}};
        if (std::string(file) == "gfx/ways.bmp")
            for (Box box : {Box{27, 494, 212, 588}, Box{323, 495, 498, 573}, Box{563, 493, 790, 573}}) {
                checks.push_back({Ask::Marked, box, "way description"});
                checks.push_back({Ask::TextInside, box, "way description"});
                // The cover hides all of it: around the box only the black ground.
                for (Box ring :
                     {Box{box.x1 - 2, box.y1 - 2, box.x2 + 2, box.y1}, Box{box.x1 - 2, box.y2, box.x2 + 2, box.y2 + 2},
                      Box{box.x1 - 2, box.y1, box.x1, box.y2}, Box{box.x2, box.y1, box.x2 + 2, box.y2}})
                    checks.push_back({Ask::Plain, ring, "around a way description"});
            }
        add(file, 800, 600, true, checks);
    }
    add("gfx/gameover.bmp", 800, 600, true,
        {{Ask::Marked, {200, 150, 600, 450}, "game over text"},
         {Ask::Plain, {780, 580, 800, 600}, "countdown corner"}});
    for (const char *file : {"gfx/eagle.bmp", "gfx/tiger.bmp", "gfx/dragon.bmp"}) add(file, 800, 600, true, {});
    add("gfx/congratext.tga", 100, 40, false, {{Ask::Ink, kAll, "text"}, {Ask::ClearMargin, kAll, "text not cut"}});
    add("page1.jpg", 640, 480, true,
        {{Ask::Button, {334, 362, 460, 480}, "continue button"}, {Ask::Button, {504, 362, 639, 480}, "driver button"}});
    // In game.
    std::vector<Check> ship;
    for (int frame = 0; frame < 3; ++frame) {
        Box box = {0, frame * 70, 46, frame * 70 + 70};
        ship.push_back({Ask::Ink, box, "frame " + std::to_string(frame)});
        ship.push_back({Ask::ClearMargin, box, "frame " + std::to_string(frame)});
    }
    add("gfx/shippy.tga", 46, 210, true, ship);
    add("gfx/bar1.tga", 800, 120, false,
        {{Ask::Ink, {0, 60, 800, 120}, "frame"}, {Ask::Ink, {4, 21, 790, 60}, "fill"}});
    for (const char *file :
         {"shield", "speedup", "powerup", "bonus1000", "maxpower", "smartbomb", "autofire", "electro"})
        add(std::string("gfx/bonus/") + file + ".tga", 16, 16, false,
            {{Ask::Ink, kAll, "pickup"}, {Ask::ClearMargin, kAll, "pickup"}});
    // Backdrops tile both ways (planet1 is as wide as the screen and never repeats across).
    add("gfx/jungle.tga", 800, 64, false, {{Ask::TilesDown, kAll, ""}, {Ask::TilesAcross, kAll, ""}});
    add("gfx/marine.tga", 800, 64, false, {{Ask::TilesDown, kAll, ""}, {Ask::TilesAcross, kAll, ""}});
    add("gfx/water.tga", 800, 64, false, {{Ask::TilesDown, kAll, ""}, {Ask::TilesAcross, kAll, ""}});
    add("gfx/volcano.tga", 800, 64, false,
        {{Ask::TilesDown, kAll, ""}, {Ask::TilesAcross, kAll, ""}, {Ask::SomeClear, Whole(800, 64), "holes"}});
    add("gfx/lava.tga", 800, 64, false, {{Ask::TilesDown, kAll, ""}, {Ask::TilesAcross, kAll, ""}});
    add("gfx/planet1.tga", 800, 512, false,
        {{Ask::TilesDown, kAll, ""},
         {Ask::Opaque, {272, 0, 527, 512}, "slow centre strip"},
         {Ask::SomeClear, {0, 0, 255, 512}, "left strip"},
         {Ask::SomeClear, {545, 0, 800, 512}, "right strip"}});
    add("gfx/planet2.tga", 512, 512, false,
        {{Ask::TilesDown, kAll, ""},
         {Ask::Ink, {0, 0, 255, 512}, "strip 1"},
         {Ask::Ink, {256, 0, 512, 512}, "strip 2"}});

    // The effects sheet: every cell the code draws.
    std::vector<Check> sheet;
    std::vector<Box> boxes;
    for (auto &row : ReadCsv(kSource + "weapons_cells.csv"))
        boxes.push_back({std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4])});
    // A cell lying inside a bigger one shares its pixels (and cannot have a clear edge).
    auto nested = [&](Box b) {
        for (Box o : boxes)
            if ((o.x1 != b.x1 || o.y1 != b.y1 || o.x2 != b.x2 || o.y2 != b.y2) && o.x1 <= b.x1 && o.y1 <= b.y1 &&
                o.x2 >= b.x2 && o.y2 >= b.y2)
                return true;
        return false;
    };
    for (auto &row : ReadCsv(kSource + "weapons_cells.csv")) {
        Box box = {std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4])};
        bool additive = row[5] == "additive";
        sheet.push_back({additive ? Ask::Lit : Ask::Ink, box, row[0]});
        bool turned = row[6] == "1";
        bool tiny = box.x2 - box.x1 <= 4;
        if (turned && !tiny && !nested(box)) sheet.push_back({Ask::ClearMargin, box, row[0] + " margin"});
    }
    sheet.push_back({Ask::ClearMargin, {363, 327, 418, 391}, "closed head margin"});
    // The laser column is stacked every 51 rows: no faded ends, no step between copies.
    sheet.push_back({Ask::TilesDown, {222, 20, 252, 71}, "laser column"});
    sheet.push_back({Ask::Lit, {222, 20, 252, 21}, "laser column top row"});
    sheet.push_back({Ask::Lit, {222, 70, 252, 71}, "laser column bottom row"});
    sheet.push_back({Ask::ClearMargin, {418, 327, 473, 391}, "open head margin"});
    add("gfx/weapons.tga", 512, 512, true, sheet);

    // Alien sprites at exactly the sizes the levels store.
    for (auto &row : ReadCsv(kSource + "sprites.csv")) {
        int w = std::stoi(row[3]), h = std::stoi(row[4]);
        add("sprites/" + row[5], w, h, true,
            {{Ask::Ink, Whole(w, h), "sprite " + row[0]}, {Ask::ClearMargin, Whole(w, h), "sprite " + row[0]}});
    }
    return m;
}

TEST(ContentArt, EveryPictureOfThePack) {
    std::vector<PictureEntry> pack = PicturePack();
    ASSERT_GT(pack.size(), 70u) << "the cell and sprite tables in content/art were not read";
    for (const PictureEntry &entry : pack) {
        SCOPED_TRACE(entry.path);
        Decoded picture(kData + entry.path);
        ASSERT_TRUE(picture.loaded) << "missing or undecodable: " << kData + entry.path;
        if (entry.exact) {
            EXPECT_EQ(picture.image.width, entry.width);
            EXPECT_EQ(picture.image.height, entry.height);
        } else {
            EXPECT_GE(picture.image.width, entry.width);
            EXPECT_GE(picture.image.height, entry.height);
        }
        for (const Check &check : entry.checks) {
            Check sized = check;
            if (sized.box.x2 == 0) sized.box = Whole(picture.image.width, picture.image.height);
            std::string problem = RunCheck(picture, sized);
            if (!problem.empty()) ADD_FAILURE() << entry.path << " " << check.what << ": " << problem;
        }
    }
}

// The additive sheet stores black under every transparent pixel, and the planet keeps
// deep-space colour there (the whole picture is also drawn opaque as the base layer).
TEST(ContentArt, ColourUnderTransparentPixels) {
    Decoded sheet(kData + "gfx/weapons.tga");
    ASSERT_TRUE(sheet.loaded);
    int coloured = 0;
    for (int y = 0; y < sheet.image.height; ++y)
        for (int x = 0; x < sheet.image.width; ++x) {
            const uint8_t *p = sheet.At(x, y);
            coloured += p[3] == 0 && (p[0] || p[1] || p[2]);
        }
    EXPECT_EQ(coloured, 0);

    Decoded planet(kData + "gfx/planet1.tga");
    ASSERT_TRUE(planet.loaded);
    int hidden = 0, black = 0;
    for (int y = 0; y < planet.image.height; ++y)
        for (int x = 0; x < 255; ++x) {
            const uint8_t *p = planet.At(x, y);
            if (p[3] != 0) continue;
            ++hidden;
            black += !(p[0] || p[1] || p[2]);
        }
    EXPECT_GT(hidden, 1000);
    EXPECT_LT(black, hidden / 20);
}

// The game steps the pen by each glyph's advance, which can be shorter than its box: every
// glyph keeps the column before the next pen position clear, so neighbours never touch, and
// leaves at most three blank columns in its step, so none stands apart either.
TEST(ContentArt, FontGlyphsKeepEvenGaps) {
    struct FontFile {
        const char *path;
        const GlyphEntry *table;
    };
    for (const FontFile &font : {FontFile{"gfx/trebuchet.tga", kTrebuchetGlyphs}, FontFile{"gfx/rotw.tga", kRotwGlyphs},
                                 FontFile{"gfx/fonte2.tga", kFonte2Glyphs}}) {
        SCOPED_TRACE(font.path);
        Decoded picture(kData + font.path);
        ASSERT_TRUE(picture.loaded);
        for (const GlyphEntry *g = font.table; g->character; ++g) {
            if (g->character == ' ') continue;
            int inkLeft = -1, inkRight = -1;
            for (int x = g->x1; x <= g->x2; ++x)
                for (int y = g->y1; y <= g->y2; ++y)
                    if (picture.Alpha(x, y) > 0) {
                        if (inkLeft < 0) inkLeft = x - g->x1;
                        inkRight = x - g->x1;
                    }
            ASSERT_GE(inkLeft, 0) << "'" << g->character << "' has no ink";
            int rightGap = g->advance - 1 - inkRight;
            EXPECT_GE(rightGap, 1) << "'" << g->character << "' touches the glyph after it";
            EXPECT_LE(inkLeft + rightGap, 3)
                << "'" << g->character << "' leaves " << inkLeft << " + " << rightGap << " blank columns";
        }
    }
}

// The backdrops as the game lays them, layers at their starting offsets: the sea under its
// water, the lava (at its brightest pulse, 0.9) under the rock plates, the planet's base with
// the planets and the edge strips over it. Fills luma in 0..1, rows top down.
std::vector<double> PlayfieldLuma(const std::string &kind, int &w, int &h) {
    auto luma = [](double r, double g, double b) { return (0.3 * r + 0.59 * g + 0.11 * b) / 255; };
    std::vector<double> out;
    std::string base = kind == "sea"       ? "marine"
                       : kind == "volcano" ? "volcano"
                       : kind == "planet"  ? "planet1"
                                           : "jungle";
    Decoded picture(kData + "gfx/" + base + ".tga");
    if (!picture.loaded) return out;
    w = picture.image.width, h = picture.image.height;
    std::vector<double> rgb((size_t)w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) rgb[((size_t)y * w + x) * 3 + c] = picture.At(x, y)[c];
    auto blend = [&](int x, int y, const uint8_t *p) {
        for (int c = 0; c < 3; ++c) {
            double &d = rgb[((size_t)y * w + x) * 3 + c];
            d = d * (1 - p[3] / 255.0) + p[c] * p[3] / 255.0;
        }
    };
    if (kind == "sea" || kind == "volcano") {
        Decoded layer(kData + (kind == "sea" ? "gfx/water.tga" : "gfx/lava.tga"));
        if (!layer.loaded) return out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t *l = layer.At(x % layer.image.width, y % layer.image.height);
                if (kind == "sea") {
                    blend(x, y, l);
                } else {
                    // Lava below, the plates over it where they are opaque.
                    for (int c = 0; c < 3; ++c) rgb[((size_t)y * w + x) * 3 + c] = l[c] * 0.9;
                    blend(x, y, picture.At(x, y));
                }
            }
    }
    if (kind == "planet") {
        Decoded planets(kData + "gfx/planet2.tga");
        if (!planets.loaded) return out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 512; ++x) {
                int to = x < 255 ? x + 100 : x >= 256 ? x - 256 + 444 : -1;
                if (to >= 0 && to < w) blend(to, y, planets.At(x, y % planets.image.height));
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < 255 || x >= 545) blend(x, y, picture.At(x, y));
    }
    for (size_t i = 0; i < (size_t)w * h; ++i) out.push_back(luma(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]));
    return out;
}

// The backdrops stay behind the play: dark on average, their detail in low contrast.
// An earlier jungle measured 0.22, the sea 0.36 and the planet's walls a spread of 0.15.
TEST(ContentArt, BackdropsStayDarkAndCalm) {
    for (const char *kind : {"jungle", "sea", "volcano", "planet"}) {
        SCOPED_TRACE(kind);
        int w = 0, h = 0;
        std::vector<double> luma = PlayfieldLuma(kind, w, h);
        ASSERT_EQ(luma.size(), (size_t)w * h) << "a layer is missing";
        ASSERT_GT(luma.size(), 0u);
        double sum = 0, squares = 0;
        for (double l : luma) sum += l, squares += l * l;
        double mean = sum / luma.size(), spread = std::sqrt(squares / luma.size() - mean * mean);
        EXPECT_LE(mean, 0.2) << "mean brightness";
        EXPECT_GE(mean, 0.05) << "mean brightness: a backdrop, not a black screen";
        EXPECT_LE(spread, 0.11) << "standard deviation of brightness";
    }
}

// planet1 is drawn opaque as the base layer and again in strips at other speeds. Where the
// slow centre strip meets the base the space is one flat colour, and every row of the edge
// strips has the same see-through columns, so the base's copy of a rim lies under the
// strip's own rim.
TEST(ContentArt, PlanetLayersMeetWithoutSeams) {
    Decoded planet(kData + "gfx/planet1.tga");
    ASSERT_TRUE(planet.loaded);
    for (int border : {272, 527}) {
        int worst = 0;
        for (int y = 0; y < planet.image.height; ++y)
            for (int x = border - 9; x < border + 9; ++x)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(planet.At(x, y)[c] - planet.At(border, 0)[c]));
        EXPECT_LE(worst, 3) << "colour varies near the centre strip's border at x " << border;
    }
    int differing = 0;
    for (int y = 1; y < planet.image.height; ++y)
        for (int x = 0; x < planet.image.width; ++x)
            if (x < 255 || x >= 545) differing += planet.Alpha(x, y) != planet.Alpha(x, 0);
    EXPECT_EQ(differing, 0) << "edge strip pixels whose see-through differs from the first row";
}

TEST(ContentArt, SpriteCatalogue) {
    std::ifstream in(kData + "sprites/sprites.ini", std::ios::binary);
    ASSERT_TRUE(in) << "no sprites.ini";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF at byte " << start;
        std::string line = text.substr(start, end - start);
        ASSERT_EQ(line.find('\n'), std::string::npos) << "bare LF in: " << line;
        if (!line.empty() && line[0] != '[') {
            size_t eq = line.find('=');
            ASSERT_NE(eq, std::string::npos) << line;
            ASSERT_EQ(line.find(' '), std::string::npos) << "blank in: " << line;
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        start = end + 2;
    }
    for (int n = 1; n <= 39; ++n) {
        std::string file = values["A" + std::to_string(n)];
        ASSERT_FALSE(file.empty()) << "A" << n;
        Decoded picture(kData + "sprites/" + file);
        EXPECT_TRUE(picture.loaded) << file;
    }
    for (int type = 2; type <= 25; ++type) {
        EXPECT_TRUE(values.count("SP" + std::to_string(type))) << "SP" << type;
        EXPECT_GT(std::atoi(values["LIFE" + std::to_string(type)].c_str()), 0) << "LIFE" << type;
    }
    // The bosses' phases are set by their hit points.
    EXPECT_GT(std::atoi(values["LIFE8"].c_str()), 600);
    EXPECT_GE(std::atoi(values["LIFE9"].c_str()), 800);
    EXPECT_GT(std::atoi(values["LIFE22"].c_str()), 1700);
    EXPECT_GE(std::atoi(values["LIFE25"].c_str()), 2500);
}

// The art as the engine draws it: backdrop, logo, effects sheet (added), sprites turned
// towards the player, the ship with its shield, the power bar and text in the three fonts.
// Writes BUILD/tests/art_showcase.png for a look.
TEST(ContentArt, ShowcaseDrawnByTheEngine) {
    platform = HeadlessPlatform();
    HeadlessReset();
    GameWindow window;
    ASSERT_TRUE(window.Create(800, 600, 16, true, "art showcase"));
    Picture::SetTextureQuality(true);
    Picture::SetClearColor(0, 0, 0, 1);
    Picture::SetView(0, 0, 0, 1, true);
    std::vector<Picture *> loaded;
    auto load = [&](const std::string &path, bool additive) {
        Picture *p = new Picture();
        loaded.push_back(p);
        EXPECT_TRUE(p->LoadPicture((kData + path).c_str(), true, true)) << path;
        if (additive) p->SetAlphaMode(false);
        return p;
    };
    Picture *jungle = load("gfx/jungle.tga", false);
    Picture *logo = load("gfx/logo1.bmp", false);
    Picture *sheet = load("gfx/weapons.tga", true);
    Picture *ship = load("gfx/shippy.tga", false);
    Picture *bar = load("gfx/bar1.tga", false);
    ASSERT_EQ(sheet->GetImageWidth(), 512);

    for (int y = 0; y < 600; y += (int)jungle->GetImageHeight())
        jungle->Blit(0, 0, 800, jungle->GetImageHeight(), 0, (int16_t)y, false, false);
    Picture::DrawRect(0, 0, 330, 540, 0, 0, 0, 0.75f);
    sheet->BlitAlphaFx(0, 0, 512, 512, -91, 14, 0, 0.62f, 1, false, false);
    logo->BlitAlphaFx(0, 0, logo->GetImageWidth() - 1, logo->GetImageHeight() - 1, 330, -50, 0, 0.62f, 1, false, false);

    // A row of small aliens and the bosses, hovering (turned 180°).
    int x = 340;
    for (int sprite : {1, 3, 7, 10, 11, 12, 13, 14, 17, 18, 19, 20, 22, 25, 27, 29, 32, 37, 38}) {
        Picture *p = load("sprites/a" + std::string(sprite < 10 ? "0" : "") + std::to_string(sprite) + ".tga", false);
        float w = p->GetImageWidth(), h = p->GetImageHeight();
        float zoom = std::min(1.0f, 44 / std::max(w, h));
        int px = x - (int)(w * (1 - zoom) / 2), py = 150 - (int)(h * (1 - zoom) / 2);
        p->BlitAlphaFx(0, 0, w, h, (int16_t)px, (int16_t)(py + (x / 44 % 2) * 48), 180, zoom, 1, false, false);
        x += 24;
    }
    int bx = 340;
    for (int sprite : {15, 16, 39, 33}) {
        Picture *p = load("sprites/a" + std::to_string(sprite) + ".tga", false);
        float w = p->GetImageWidth(), h = p->GetImageHeight();
        p->BlitAlphaFx(0, 0, w, h, (int16_t)(bx - w * 0.2f), (int16_t)(250 - h * 0.2f), 180, 0.6f, 1, false, false);
        bx += (int)(w * 0.6f) + 8;
    }
    // The ship with its shield, a few shots and a praise text.
    ship->BlitAlpha(0, 0, 46, 70, 540, 430, false, false);
    ship->BlitAlpha(0, 70, 46, 140, 620, 440, false, false);
    ship->BlitAlpha(0, 140, 46, 210, 460, 440, false, false);
    sheet->BlitAlphaFx(313, 89, 381, 161, 530, 430, 30, 1, 0.5f, false, false);
    sheet->BlitAlphaFx(397, 20, 477, 101, 526, 425, 60, 1, 0.8f, false, false);
    for (int i = 0; i < 4; ++i) {
        sheet->BlitAlpha(5, 33, 11, 43, 553, (int16_t)(400 - i * 40), false, false);
        sheet->BlitAlpha(5, 33, 11, 43, 567, (int16_t)(400 - i * 40), false, false);
    }
    sheet->BlitAlpha(88, 7, 119, 77, 632, 360, false, false);
    sheet->BlitAlpha(166, 4, 176, 175, 476, 270, false, false);
    bar->BlitAlpha(0, 60, 800, 120, 0, 540, false, false);
    bar->BlitAlpha(4, 20, 420, 60, 4, 560, false, false);

    BitmapFont trebuchet((kData + "gfx/trebuchet.tga").c_str(), kTrebuchetGlyphs);
    BitmapFont rotw((kData + "gfx/rotw.tga").c_str(), kRotwGlyphs);
    BitmapFont fonte2((kData + "gfx/fonte2.tga").c_str(), kFonte2Glyphs);
    glColor4f(0, 0, 0, 0.6f);
    trebuchet.DrawTextCentred("Level 7 - The Green Canopy", 331, 801, 321, 0);
    glColor4f(1, 1, 0.94f, 1);
    trebuchet.DrawTextCentred("Level 7 - The Green Canopy", 330, 800, 320, 0);
    trebuchet.DrawText("-12345-  Paused  abcdefghijklmnopqrstuvwxyz 0123456789 *<>+-@&$,;!/.", 336, 340, 0);
    glColor4f(1, 1, 1, 1);
    rotw.DrawNumber(1234567890, 600, 370, 0);
    fonte2.DrawText("Awesome! Good Job! Holala! WoooO!", 340, 396, 0);
    fonte2.DrawText("Terrific! Well done! 0123456789?@/.", 340, 410, 0);

    const int w = 800, h = 600;
    std::vector<uint8_t> bottomUp(w * h * 3), rgb(w * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < h; ++y) std::copy_n(&bottomUp[(size_t)(h - 1 - y) * w * 3], w * 3, &rgb[(size_t)y * w * 3]);
    // The best-score digits are gold, the banner near white: both must be on the frame.
    auto count = [&](int x1, int y1, int x2, int y2, const std::function<bool(const uint8_t *)> &is) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += is(&rgb[((size_t)y * w + x) * 3]);
        return n;
    };
    EXPECT_GT(count(600, 370, 720, 400, [](const uint8_t *p) { return p[0] > 200 && p[1] > 120 && p[2] < 140; }), 100);
    EXPECT_GT(count(400, 320, 740, 330, [](const uint8_t *p) { return p[0] > 220 && p[1] > 220 && p[2] > 200; }), 100);
    EXPECT_TRUE(
        HeadlessSavePng((std::string(TALVANE_BUILD_DIR) + "/tests/art_showcase.png").c_str(), rgb.data(), w, h));
    for (Picture *p : loaded) delete p;
}

// The ship's fire is cool (white, cyan, blue) and the aliens' warm (red, orange, pink,
// yellow), glows included, so that neither is ever taken for the other: the colour
// of each cell, weighted by how much light it gives, leans to blue or to red.
TEST(ContentArt, ShipFireCoolEnemyFireWarm) {
    Decoded sheet(kData + "gfx/weapons.tga");
    ASSERT_TRUE(sheet.loaded);
    std::map<std::string, Box> cells;
    for (auto &row : ReadCsv(kSource + "weapons_cells.csv"))
        cells[row[0]] = {std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4])};
    const char *cool[] = {"shot_pellet", "shot_bolt",   "shot_wave", "shot_missile",
                          "shot_beam",   "shot_needle", "arc_dot"};
    const char *warm[] = {"proj2_bullet", "proj4",         "proj5_spinner", "proj6_missile", "proj7_bullet",
                          "proj9_spore",  "proj10_mortar", "proj14",        "proj15",        "proj16",
                          "halo_red",     "halo_orange",   "halo_pink",     "halo_yellow"};
    struct Mean {
        double r = 0, g = 0, b = 0;
    };
    auto mean = [&](const std::string &name) {
        const Box &box = cells.at(name);
        Mean m;
        for (int y = box.y1; y < box.y2; ++y)
            for (int x = box.x1; x < box.x2; ++x) {
                const uint8_t *p = sheet.At(x, y);
                double light = p[3] / 255.0 * (p[0] + p[1] + p[2]);
                m.r += light * p[0], m.g += light * p[1], m.b += light * p[2];
            }
        return m;
    };
    for (const char *name : cool) {
        Mean m = mean(name);
        EXPECT_GT(m.b, 1.05 * m.r) << name << " should be cool";
    }
    // Warm: red leads blue, and green never leads red (a lime shot is not warm).
    for (const char *name : warm) {
        Mean m = mean(name);
        EXPECT_GT(m.r, 1.15 * m.b) << name << " should be warm";
        EXPECT_GE(m.r, 0.95 * m.g) << name << " should be warm, not green";
    }
}

// Every enemy shot over a strip of each backdrop, drawn by the engine as the game draws them
// (its glow blended under it, additive cells added, the others blended), with the ship beside them. A shot reads when
// its core turns white and its colour changes most of its cell. Writes
// BUILD/tests/shots_on_backdrops.png for a look.
TEST(ContentArt, EnemyShotsReadOnEveryBackdrop) {
    platform = HeadlessPlatform();
    HeadlessReset();
    GameWindow window;
    ASSERT_TRUE(window.Create(800, 600, 16, true, "shots on backdrops"));
    Picture::SetTextureQuality(true);
    Picture::SetClearColor(0, 0, 0, 1);
    Picture::SetView(0, 0, 0, 1, true);
    std::map<std::string, Picture *> pictures;
    auto load = [&](const std::string &file) {
        Picture *&p = pictures[file];
        if (!p) {
            p = new Picture();
            EXPECT_TRUE(p->LoadPicture((kData + file).c_str(), true, true)) << file;
        }
        return p;
    };
    Picture *added = new Picture();
    ASSERT_TRUE(added->LoadPicture((kData + "gfx/weapons.tga").c_str(), true, true));
    added->SetAlphaMode(false);
    Picture *blended = load("gfx/weapons.tga");
    Picture *ship = load("gfx/shippy.tga");
    struct Cell {
        Box box;
        bool additive, turned;
    };
    std::map<std::string, Cell> cells;
    for (auto &row : ReadCsv(kSource + "weapons_cells.csv"))
        cells[row[0]] = {{std::stoi(row[1]), std::stoi(row[2]), std::stoi(row[3]), std::stoi(row[4])},
                         row[5] == "additive",
                         row[6] == "1"};
    const char *shots[] = {"proj2_bullet", "proj4",         "proj5_spinner", "proj6_missile", "proj7_bullet",
                           "proj9_spore",  "proj10_mortar", "proj14",        "proj15",        "proj16"};

    // Bands of 150 rows from the middle of each backdrop, layered as in play.
    for (int band = 0; band < 4; ++band) {
        int16_t top = (int16_t)(band * 150);
        glColor4f(1, 1, 1, 1);
        if (band == 0) load("gfx/jungle.tga")->Blit(0, 200, 800, 350, 0, top, false, false);
        if (band == 1) {
            load("gfx/marine.tga")->Blit(0, 200, 800, 350, 0, top, false, false);
            load("gfx/water.tga")->BlitAlpha(0, 50, 800, 200, 0, top, false, false);
        }
        if (band == 2) {
            glColor4f(0.9f, 0.9f, 0.9f, 1);
            load("gfx/lava.tga")->Blit(0, 50, 800, 200, 0, top, false, false);
            glColor4f(1, 1, 1, 1);
            load("gfx/volcano.tga")->BlitAlpha(0, 200, 800, 350, 0, top, false, false);
        }
        if (band == 3) {
            Picture *planet = load("gfx/planet1.tga");
            planet->Blit(0, 200, 800, 350, 0, top, false, false);
            load("gfx/planet2.tga")->BlitAlpha(256, 200, 512, 350, 444, top, false, false);
            planet->BlitAlpha(0, 200, 255, 350, 0, top, false, false);
            planet->BlitAlpha(545, 200, 800, 350, 545, top, false, false);
        }
    }
    const int w = 800, h = 600;
    auto readFrame = [&]() {
        std::vector<uint8_t> bottomUp(w * h * 3), rgb(w * h * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
        for (int y = 0; y < h; ++y) std::copy_n(&bottomUp[(size_t)(h - 1 - y) * w * 3], w * 3, &rgb[(size_t)y * w * 3]);
        return rgb;
    };
    std::vector<uint8_t> before = readFrame();
    // Shots spread over the band, on plain ground and on the busiest patches alike.
    struct Placed {
        std::string name;
        int band, x, y;
    };
    std::vector<Placed> placed;
    for (int band = 0; band < 4; ++band) {
        int x = 14, row = 0;
        for (const char *name : shots) {
            for (int copy = 0; copy < 5; ++copy) {
                placed.push_back({name, band, x, band * 150 + 12 + row * 34});
                row = (row + 1) % 4;
                x += x + 13 >= 380 && x < 460 ? 93 : 13;  // the ship's place
            }
        }
        ship->BlitAlpha(0, 0, 46, 70, 400, (int16_t)(band * 150 + 40), false, false);
    }
    // The glow the game lays under each, in the shot's colour family and at its width.
    const std::map<std::string, std::pair<std::string, float>> glows = {
        {"proj2_bullet", {"halo_orange", 26}},  {"proj4", {"halo_yellow", 44}},
        {"proj5_spinner", {"halo_pink", 44}},   {"proj6_missile", {"halo_red", 40}},
        {"proj7_bullet", {"halo_red", 26}},     {"proj9_spore", {"halo_yellow", 40}},
        {"proj10_mortar", {"halo_orange", 44}}, {"proj14", {"halo_red", 46}},
        {"proj15", {"halo_pink", 40}},          {"proj16", {"halo_orange", 34}},
    };
    for (const Placed &s : placed) {
        const Cell &cell = cells[s.name];
        const Box &box = cell.box;
        const auto &[haloName, haloWidth] = glows.at(s.name);
        const Box &halo = cells.at(haloName).box;
        float hw = (float)(halo.x2 - halo.x1), hh = (float)(halo.y2 - halo.y1);
        float cx = s.x + (box.x2 - box.x1) / 2.0f, cy = s.y + (box.y2 - box.y1) / 2.0f;
        blended->BlitAlphaFx(halo.x1, halo.y1, halo.x2, halo.y2, (int16_t)(cx - hw / 2), (int16_t)(cy - hh / 2), 0,
                             haloWidth / hw, 1, false, false);
        (cell.additive ? added : blended)
            ->BlitAlpha(box.x1, box.y1, box.x2, box.y2, (int16_t)s.x, (int16_t)s.y, false, false);
    }
    std::vector<uint8_t> after = readFrame();
    for (const Placed &s : placed) {
        const Cell &cell = cells[s.name];
        const Box &box = cell.box;
        int cw = box.x2 - box.x1, ch = box.y2 - box.y1, changed = 0, white = 0;
        for (int y = s.y; y < s.y + ch; ++y)
            for (int x = s.x; x < s.x + cw; ++x) {
                const uint8_t *p = &after[((size_t)y * w + x) * 3], *q = &before[((size_t)y * w + x) * 3];
                // Brighter or another hue: red on the teal planet counts as much as white on black.
                changed += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) >= 80;
                white += std::min({p[0], p[1], p[2]}) >= 225;
            }
        // Small bullets need a core of at least 2 × 2; big shots a tenth of their cell.
        int core = std::max(4, cw * ch / 10);
        EXPECT_GE(white, core) << s.name << " on band " << s.band << " at " << s.x << "," << s.y << ": white-hot core";
        // A round shot fills 79 % of its cell; a turned cell keeps a clear margin as well.
        EXPECT_GE(changed, cw * ch * (cell.turned ? 40 : 45) / 100)
            << s.name << " on band " << s.band << " at " << s.x << "," << s.y
            << ": stands out over too little of its cell";
    }
    EXPECT_TRUE(HeadlessSavePng((std::string(TALVANE_BUILD_DIR) + "/tests/shots_on_backdrops.png").c_str(),
                                after.data(), w, h));
    delete added;
    for (auto &entry : pictures) delete entry.second;
}

}  // namespace
