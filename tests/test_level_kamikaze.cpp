// Kamikaze paths: numbering, short files and the range-checked point look-up.
#include "fixture_file.h"
#include "game.h"
#include "levels/kamikaze.h"
#include "platform/headless.h"
#include "util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A path record with one straight segment from (0, 0) to (dx, dy).
std::vector<uint8_t> StraightPath(double dx, double dy) {
    // The layer starts zeroed, so the segment begins at (0, 0). With its inner points at one and
    // two thirds, a cubic Bezier moves at constant speed: for dy = 100 they lie at 33.3 and 66.7,
    // and y is 100t.
    LevelLayer layer = {};
    layer.segmentCount = 1;
    PathSegment &s = layer.segments[0];
    s.p3x = dx, s.p3y = dy;
    s.p1x = dx / 3, s.p1y = dy / 3, s.p2x = 2 * dx / 3, s.p2y = 2 * dy / 3;
    std::vector<uint8_t> bytes(sizeof layer);
    // The fixture is the raw memory image of a LevelLayer, so it follows the struct's layout on
    // the building platform.
    std::memcpy(bytes.data(), &layer, sizeof layer);
    return bytes;
}

std::string Write(const std::string &folder, const std::string &name, const std::vector<uint8_t> &bytes) {
    std::string path = folder + "/" + name;
    WriteFixture(path, bytes.data(), bytes.size());
    return path;
}

class KamikazeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = HeadlessPlatform();
        HeadlessReset();
        // Named after the running test, so fixtures of different tests do not mix.
        folder = std::string(GetProgramFolder()) + "/kamikaze_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // The loaded paths outlive the fixture object, so they are released after each test.
    void TearDown() override { FreeKamikazePaths(); }
    std::string folder;
};

TEST_F(KamikazeTest, NumberingStopsAtTheFirstGap) {
    std::string data = std::string(GetProgramFolder()) + "/data/kamikaze";
    // A leftover kami5.spl would close the gap this test relies on.
    std::filesystem::remove_all(data);
    // Each length differs, so a point count tells which file was read: kami4 is 14 long and gives
    // 14 points.
    for (int i : {0, 1, 2, 3, 4, 6}) Write(data, "kami" + std::to_string(i) + ".spl", StraightPath(0, 10 + i));
    LoadKamikazePaths();
    EXPECT_EQ(KamikazePathCount(), 5);
    EXPECT_EQ(KamikazePointCount(4), 14);
    EXPECT_EQ(KamikazePointCount(5), 0);

    std::filesystem::remove_all(data);
    LoadKamikazePaths();
    EXPECT_EQ(KamikazePathCount(), 0);
    EXPECT_EQ(KamikazePointCount(0), 0);  // the old tables are gone too
}

TEST_F(KamikazeTest, StraightDiveDownTheScreen) {
    ASSERT_TRUE(LoadKamikazePath(0, Write(folder, "down.spl", StraightPath(0, 100)).c_str()));
    // Loading a single slot skips the numbering scan, so the test sets the count itself.
    game.kamikazePathCount = 1;
    ASSERT_EQ(KamikazePointCount(0), 100);
    int32_t x, y, angle;
    ASSERT_TRUE(KamikazePoint(0, 0, &x, &y, &angle));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(angle, 224);  // measured from (-1000, -1000)
    // Later points head straight down at 179. Point 0 is left out because its diagonal approach
    // reads 45 more, 224.
    for (int j = 1; j < 100; j++) {
        ASSERT_TRUE(KamikazePoint(0, j, &x, &y, &angle));
        EXPECT_EQ(y, j);
        EXPECT_EQ(angle, 179);
    }
}

TEST_F(KamikazeTest, ShortFilesAndOutOfRangeLookUps) {
    // 100 bytes: no segment count reached, so a path without points that still counts.
    std::vector<uint8_t> full = StraightPath(0, 100);
    std::vector<uint8_t> hundred(full.begin(), full.begin() + 100);
    ASSERT_TRUE(LoadKamikazePath(0, Write(folder, "short.spl", hundred).c_str()));
    ASSERT_TRUE(LoadKamikazePath(1, Write(folder, "two.spl", StraightPath(2, 0)).c_str()));
    EXPECT_FALSE(LoadKamikazePath(2, (folder + "/none.spl").c_str()));
    // This file exists and loaded into slot 1 above, so only the slot number can cause the
    // refusal.
    EXPECT_FALSE(LoadKamikazePath(100, (folder + "/two.spl").c_str()));
    game.kamikazePathCount = 2;
    EXPECT_EQ(KamikazePointCount(0), 0);
    EXPECT_EQ(KamikazePointCount(1), 2);

    struct Case {
        int32_t path, point;
        bool found;
    };
    // Path 0 counts but has no points, so even its point 0 fails. Path 99 is below the refused
    // slot 100 yet past the count of 2.
    const Case cases[] = {
        {0, 0, false}, {1, 0, true},   {1, 1, true},        {1, 2, false},       {1, -1, false},
        {2, 0, false}, {-1, 0, false}, {INT_MAX, 0, false}, {1, INT_MIN, false}, {99, 0, false},
    };
    for (const Case &c : cases) {
        int32_t x = -7, y = -7, angle = -7;
        EXPECT_EQ(KamikazePoint(c.path, c.point, &x, &y, &angle), c.found) << c.path << "," << c.point;
        if (!c.found) {
            // Three outputs preset to -7 sum to -21, so one changed value shows.
            EXPECT_EQ(x + y + angle, -21) << "outputs untouched";
        }
    }
}

}  // namespace
