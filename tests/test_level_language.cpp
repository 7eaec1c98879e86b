// The level language: formations and path presets expand to the slots and segments
// a level file holds, give back the same bytes through decompile, and check names
// the line of a formation that puts an alien off screen or over another.
#include "fixture_file.h"
#include "levels/records.h"
#include "tool_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kHeader[] = "level\nname Shapes\nlength 900\nlayer\ntrigger 980\npraise 0\n";  // 6 lines

// Compiles header + body into a level; false (with the tool's words) when it fails.
bool Compile(const std::string &body, LevelStore *store, std::string *output) {
    // body is a std::string, which is what lets the character array before it be joined with +.
    std::string text = kHeader + body;
    WriteFixture(Scratch("shape.txt").string(), text.data(), text.size());
    ToolRun r = Tool("compile " + Scratch("shape.txt").string() + " " + Scratch("shape.lev").string());
    *output = r.output;
    // The output is stored before this return, so a caller that expects a refusal can still search
    // the tool's words.
    if (r.status != 0) return false;
    std::vector<uint8_t> bytes = Read(Scratch("shape.lev"));
    // The level file is taken as a raw image of LevelStore, so its size must match exactly before
    // the bytes are copied. A mismatch also returns false and leaves the store as it was.
    if (bytes.size() != sizeof *store) return false;
    std::memcpy(store, bytes.data(), sizeof *store);
    return true;
}

// One expected alien: its slot in the layer, its type and its hover point. For a gap, type 1, x
// and y are only fillers and are not compared.
struct Slot {
    int slot, type;
    float x, y;
};

TEST(LevelLanguage, FormationsPlaceHoverPointsInQueueOrder) {
    struct Case {
        const char *body;
        std::vector<Slot> aliens;  // every filled slot of layer 0; type 1 is a gap
    };
    // Rows and columns are centred on X Y: three places 60 apart around 400 give 340, 400 and 460,
    // and four give 310 to 490. A v has its tip at Y and rises 0.75 of the spacing per place, so
    // 40 apart is 30 higher, and with two aliens each is half a place out, 15 higher. An arc runs
    // left to right over the top, or under the centre with a negative radius. A ring starts at the
    // top and goes clockwise. The gap pattern x. repeats over four places as x.x. and leaves gaps
    // in slots 1 and 3.
    const Case cases[] = {
        {"row 400 100 3 60 11\n", {{0, 11, 340, 100}, {1, 11, 400, 100}, {2, 11, 460, 100}}},
        {"column 400 200 3 50 3\n", {{0, 3, 400, 150}, {1, 3, 400, 200}, {2, 3, 400, 250}}},
        {"v 400 300 3 40 17\n", {{0, 17, 360, 270}, {1, 17, 400, 300}, {2, 17, 440, 270}}},
        {"v 400 300 2 40 17\n", {{0, 17, 380, 285}, {1, 17, 420, 285}}},
        {"stagger 400 200 4 50 11\n", {{0, 11, 325, 180}, {1, 11, 375, 220}, {2, 11, 425, 180}, {3, 11, 475, 220}}},
        {"arc 400 300 3 100 11\n", {{0, 11, 300, 300}, {1, 11, 400, 200}, {2, 11, 500, 300}}},
        {"arc 400 300 3 -100 11\n", {{0, 11, 300, 300}, {1, 11, 400, 400}, {2, 11, 500, 300}}},
        {"ring 400 300 4 100 11\n", {{0, 11, 400, 200}, {1, 11, 500, 300}, {2, 11, 400, 400}, {3, 11, 300, 300}}},
        {"diamond 400 300 4 60 11\n", {{0, 11, 400, 264}, {1, 11, 370, 300}, {2, 11, 430, 300}, {3, 11, 400, 336}}},
        {"grid 400 300 2x2 80 11\n", {{0, 11, 360, 260}, {1, 11, 440, 260}, {2, 11, 360, 340}, {3, 11, 440, 340}}},
        {"row 400 100 4 60 11 gaps x.\n", {{0, 11, 310, 100}, {1, 1, 0, 0}, {2, 11, 430, 100}, {3, 1, 0, 0}}},
        // Several share a layer, after the slots already given.
        {"alien 0 12  100 300  52 70\nrow 400 100 2 100 11\ncolumn 700 300 2 80 3\n",
         {{0, 12, 100, 300}, {1, 11, 350, 100}, {2, 11, 450, 100}, {3, 3, 700, 260}, {4, 3, 700, 340}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        // Being static, the store keeps the previous case's level, but a successful Compile
        // overwrites every byte of it.
        static LevelStore store;
        std::string output;
        ASSERT_TRUE(Compile(std::string("segment 400 -80  400 0  400 100  400 200\n") + c.body, &store, &output))
            << output;
        const LevelLayer &layer = store.layers[0];
        size_t filled = 0;
        // Gaps count as filled too. Since this total must equal the table's size and each listed
        // slot must be active, no slot outside the table can be in use.
        for (const AlienRecord &a : layer.aliens) filled += a.active != 0;
        EXPECT_EQ(filled, c.aliens.size());
        for (const Slot &want : c.aliens) {
            const AlienRecord &a = layer.aliens[want.slot];
            EXPECT_EQ(a.active, 1) << "slot " << want.slot;
            EXPECT_EQ(a.type, want.type) << "slot " << want.slot;
            if (want.type == 1) continue;
            // The float comparison allows a few units in the last place, so rounding in a computed
            // position does not fail the case.
            EXPECT_FLOAT_EQ(a.targetX, want.x) << "slot " << want.slot;
            EXPECT_FLOAT_EQ(a.targetY, want.y) << "slot " << want.slot;
        }
        // Sizes from the sprite table, and decompile gives a source of the same bytes.
        if (c.aliens[0].type == 11) {
            // The formation line names no size, so the 32 has to be filled in by the tool from the
            // type alone.
            EXPECT_EQ(layer.aliens[0].width, 32.0f);
        }
        ToolRun d = Tool("decompile " + Scratch("shape.lev").string() + " > " + Scratch("back.txt").string());
        ASSERT_EQ(d.status, 0) << d.output;
        ASSERT_EQ(Tool("compile " + Scratch("back.txt").string() + " " + Scratch("back.lev").string()).status, 0);
        EXPECT_TRUE(Read(Scratch("back.lev")) == Read(Scratch("shape.lev")));
    }

    // Types that read their insets from the file get the campaign's, or the line's own.
    static LevelStore store;
    std::string output;
    // The first row takes slots 0 and 1 and the second takes slot 2, so aliens[1] is of type 16
    // with default insets and aliens[2] is of type 18 with its own. The order on the line is left,
    // right, top, bottom, which makes left 1 and bottom 4.
    ASSERT_TRUE(Compile("row 400 100 2 100 16\nrow 400 300 1 100 18 insets 1 2 3 4\n", &store, &output)) << output;
    const AlienRecord &lancer = store.layers[0].aliens[1], &warper = store.layers[0].aliens[2];
    EXPECT_EQ(lancer.width, 58.0f);
    EXPECT_EQ(lancer.height, 62.0f);
    EXPECT_EQ(lancer.insetLeft, 8.0f);
    EXPECT_EQ(lancer.insetBottom, 6.0f);
    EXPECT_EQ(warper.insetLeft, 1.0f);
    EXPECT_EQ(warper.insetBottom, 4.0f);
}

TEST(LevelLanguage, PathPresetsGiveSegmentsFromTheirSide) {
    // An end of 0, 0 means that the end point is not compared, as for the spiral.
    struct Case {
        const char *body;
        int segments;
        double startX, startY, endX, endY;
    };
    // Paths start 80 pixels outside the 800 by 600 screen. The right side reflects the left one
    // across the width: -80 becomes 880 and 480 becomes 320. The word mirror flips the other axis:
    // from the left, y 66 becomes 274 and 131 becomes 209, each pair adding up to 340, while from
    // the top x 144 becomes 656.
    const Case cases[] = {
        {"path swoop left\n", 4, -80, 66, 480, 131},
        {"path swoop right\n", 4, 880, 66, 320, 131},
        {"path swoop left 300 mirror\n", 4, -80, 274, 480, 209},
        {"path swoop top 400\n", 4, 144, -80, 304, 256},
        {"path swoop top 400 mirror\n", 4, 656, -80, 496, 256},
        {"path loop left\n", 8, -80, 118, 560, 131},
        {"path cross right 500\n", 4, 880, 63, 200, 293},
        {"path spiral left\n", 8, -80, 66, 0, 0},
        {"path zigzag top 400\n", 5, 144, -80, 656, 400},
        {"path eight left 560\n", 9, -80, 118, 200, 118},
        // A preset and free segments share the path.
        {"path cross left\nsegment 600 183  580 183  540 183  520 183\n", 5, -80, 53, 520, 183},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        static LevelStore store;
        std::string output;
        ASSERT_TRUE(Compile(c.body, &store, &output)) << output;
        const LevelLayer &layer = store.layers[0];
        // This has to stop the test on a mismatch, because the expected count is used as an index
        // for the last segment below.
        ASSERT_EQ(layer.segmentCount, c.segments);
        EXPECT_EQ(layer.segments[0].p0x, c.startX);
        EXPECT_EQ(layer.segments[0].p0y, c.startY);
        const PathSegment &last = layer.segments[c.segments - 1];
        if (c.endX != 0 || c.endY != 0) {
            EXPECT_EQ(last.p3x, c.endX);
            EXPECT_EQ(last.p3y, c.endY);
        }
        // The joints are compared exactly, so a rounding difference between one segment's end and
        // the next one's start fails. The loop stops before the last segment, whose end is covered
        // by the table instead, except for the spiral.
        for (int s = 0; s + 1 < c.segments; s++) {  // one unbroken path, on screen after its entry
            EXPECT_EQ(layer.segments[s].p3x, layer.segments[s + 1].p0x);
            EXPECT_EQ(layer.segments[s].p3y, layer.segments[s + 1].p0y);
            EXPECT_GE(layer.segments[s].p3x, 0);
            EXPECT_LE(layer.segments[s].p3x, 800);
            EXPECT_LE(layer.segments[s].p3y, 600);
        }
    }
}

TEST(LevelLanguage, MistakesAreRefusedWithTheirLine) {
    std::string many = "row 400 100 20 30 11\nrow 400 300 12 30 11\n";
    struct Case {
        std::string body;
        const char *message;
    };
    // Messages are searched for as substrings, so some entries hold just the start of a longer
    // text. The numbers sit just past a limit or well over it: type 26 after 25, 8x5 for 40
    // places, and nine segments of an eight plus four of a swoop for 13 where 10 fit.
    const Case cases[] = {
        {"row 400 100 0 60 11\n", "line 7: a formation holds 1 to 32 places: 0"},
        {"row 400 100 3 60\n", "line 7: row X Y COUNT SPACING TYPE [gaps PATTERN] [insets L R T B]"},
        {"ring 400 100 3 x 11\n", "line 7: ring X Y COUNT RADIUS TYPE"},
        {"diamond 400 300 5 60 11\n", "line 7: a diamond holds a square number of aliens"},
        {"grid 400 300 8x5 40 11\n", "line 7: grid COLUMNSxROWS, at most 32 places: 8x5"},
        {"grid 400 300 8 40 11\n", "line 7: grid COLUMNSxROWS"},
        {"row 400 100 3 60 26\n", "line 7: alien type 2 to 25: 26"},
        {"row 400 100 3 60 11 gaps xo\n", "line 7: a gap pattern is x (an alien) and . (a gap): xo"},
        {"row 400 100 3 60 11 insets 1 2 3\n", "line 7: row X Y"},
        {many + "row 400 500 1 30 11\n", "line 9: the layer has no free slot left for this row"},
        {"path swoop down\n", "line 7: path swoop|loop|cross|spiral|zigzag|eight left|right|top"},
        {"path curl left\n", "line 7: path swoop|loop"},
        {"path swoop left 50\n", "line 7: a path's depth is 120 to 560"},
        {"path swoop left 300 mirror mirror\n", "line 7: path swoop"},
        {"path eight left\npath swoop left\n", "line 8: this path takes 4 segments; a path holds at most 10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        static LevelStore store;
        std::string output;
        EXPECT_FALSE(Compile(c.body, &store, &output));
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    const char *kamikaze = "kamikaze\npath swoop left\n";
    WriteFixture(Scratch("k.txt").string(), kamikaze, std::strlen(kamikaze));
    ToolRun r = Tool("compile " + Scratch("k.txt").string() + " " + Scratch("k.spl").string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("line 2: unknown statement: path"), std::string::npos) << r.output;
}

// check on a source: an alien off screen or over another of its layer, with the line.
TEST(LevelLanguage, CheckNamesTheLineOfABadFormation) {
    const char *path = "path swoop left\n";
    struct Case {
        std::string body;
        const char *message;  // nullptr: passes
    };
    // A hover box is centred on its point. For type 11, 32 by 32, a row of three 60 apart around x
    // 60 starts at x 0, so its first box begins at -16,84. Spacing 20 is less than the width of 32
    // and overlaps. In the ring of eight, slot 4 is at the bottom, y 590, and its box reaches 606,
    // past the 600 of the screen.
    const Case cases[] = {
        {"row 400 100 5 60 11\nring 400 350 6 120 3\n", nullptr},
        {"grid 400 200 3x2 70 12\n", nullptr},  // the boxes touch, no more
        {"row 400 100 3 20 11\n", "line 8: row puts slot 1 of layer 0 (type 11) over slot 0 (line 8)"},
        {"alien 0 11  400 100  32 32\nrow 430 110 1 10 3\n",
         "line 9: row puts slot 1 of layer 0 (type 3) over slot 0 (line 8): their hover boxes overlap"},
        {"row 60 100 3 60 11\n", "line 8: row puts slot 0 of layer 0 (type 11) off screen: its hover box -16,84"},
        {"ring 400 300 8 290 11\n", "line 8: ring puts slot 4 of layer 0 (type 11) off screen"},
        {"v 400 50 5 60 17\n", "line 8: v puts slot 0 of layer 0 (type 17) off screen"},
        {"row 400 100 2 60 11\nlayer\ntrigger 500\npraise 0\npath swoop right\nrow 400 100 2 60 11\n",
         nullptr},  // other layers may use the same places
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        std::string text = kHeader + std::string(path) + c.body;
        WriteFixture(Scratch("check.txt").string(), text.data(), text.size());
        ToolRun r = Tool("check --builtin " + Scratch("check.txt").string());
        if (!c.message) {
            EXPECT_EQ(r.status, 0) << r.output;
            // A good formation must not raise even a warning, so the exit status alone is not
            // enough.
            EXPECT_NE(r.output.find(": 0 errors, 0 warnings"), std::string::npos) << r.output;
            continue;
        }
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

}  // namespace
