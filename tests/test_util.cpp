// Paths, the clock, the desktop's open action and the Bezier evaluators.
#include "platform/common_os.h"
#include "platform/headless.h"
#include "util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// These tests feed fixed inputs to the path, curve, number and clock helpers, and start real child
// scripts to see what the desktop's open action hands over. The fixture tests share two
// process-wide things, the platform pointer and the program folder. SetUp resets the headless back
// end and points the platform at it again, and TearDown drops the folder override before computing
// the folder anew, so a folder set by one test doesn't reach the next. The open tests change PATH
// instead, put it back themselves and poll for a file that the script writes.
class Util : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        platform = HeadlessPlatform();
    }
    void TearDown() override {
        HeadlessSetProgramFolder(nullptr);
        InitProgramFolder();
        HeadlessReset();
    }
};

TEST_F(Util, DataPathsAreRelativeToTheProgramFolderWithSlashes) {
    HeadlessSetProgramFolder("/games/Tal vane");
    InitProgramFolder();
    EXPECT_STREQ(GetProgramFolder(), "/games/Tal vane");
    struct Case {
        const char *relative;
        const char *expected;
    };
    // A colon in second place marks a full path, which gets no prefix but still has its slashes
    // turned. One leading slash, backslash or colon is dropped before joining. The one-character
    // and empty inputs have no second character to look at.
    const Case cases[] = {
        {"data/audio/shot.wav", "/games/Tal vane/data/audio/shot.wav"},
        {"data\\gfx\\ship.tga", "/games/Tal vane/data/gfx/ship.tga"},
        {"\\data\\gfx\\ship.tga", "/games/Tal vane/data/gfx/ship.tga"},
        {"/data/gfx/ship.tga", "/games/Tal vane/data/gfx/ship.tga"},
        {"D:\\music\\a.ogg", "D:/music/a.ogg"},
        {":x", "/games/Tal vane/x"},
        {"a", "/games/Tal vane/a"},
        {"", "/games/Tal vane/"},
        {"\\", "/games/Tal vane/"},
    };
    char *first = GetDataPath("x");
    for (const Case &c : cases) {
        char *result = GetDataPath(c.relative);
        EXPECT_EQ(result, first) << "one shared buffer, overwritten by every call";
        EXPECT_STREQ(result, c.expected) << c.relative;
    }
}

TEST_F(Util, AnOverlongDataPathIsCutToTheBuffer) {
    HeadlessSetProgramFolder("/games");
    InitProgramFolder();
    // Twice the buffer size overflows it whatever the folder's length; the cut keeps the front of
    // the path and one byte for the terminator.
    std::string name(2 * kPathSize, 'n');
    char *result = GetDataPath(name.c_str());
    EXPECT_EQ(strlen(result), static_cast<size_t>(kPathSize - 1));
    EXPECT_EQ(std::string(result, 7), "/games/");
}

TEST_F(Util, ProgramFolderIsCutAtTheLastSlash) {
    HeadlessSetProgramFolder("/");
    InitProgramFolder();
    EXPECT_STREQ(GetProgramFolder(), "/");
    // The root folder already ends in its slash, so joining must not double it.
    EXPECT_STREQ(GetDataPath("data\\x.ini"), "/data/x.ini");
}

TEST(Bezier, CurvesRunFromStartToEnd) {
    const Point2d start = {10, 20}, end = {90, -40}, c1 = {30, 80}, c2 = {70, 0};
    struct Case {
        double t;
        Point2d cubic;
        Point2d quadratic;  // with c1 as the control point
    };
    // At t = 0.5 the cubic weights are 1, 3, 3, 1 over 8, giving (50, 27.5); the quadratic ones
    // are 1, 2, 1 over 4, giving (40, 35).
    const Case cases[] = {
        {0, start, start},
        {1, end, end},
        {0.5,
         {(10 + 3 * 30 + 3 * 70 + 90) / 8.0, (20 + 3 * 80 + 3 * 0 - 40) / 8.0},
         {(10 + 2 * 30 + 90) / 4.0, (20 + 2 * 80 - 40) / 4.0}},
    };
    for (const Case &c : cases) {
        // No expected point has a -1, so an evaluator that writes nothing fails.
        Point2d p = {-1, -1};
        CubicBezierPoint(&p, start, end, c1, c2, c.t);
        EXPECT_DOUBLE_EQ(p.x, c.cubic.x) << "t=" << c.t;
        EXPECT_DOUBLE_EQ(p.y, c.cubic.y) << "t=" << c.t;
        // The point reached at t = 1 comes first, the one at t = 0 last.
        QuadraticBezierPoint(&p, &end, &c1, &start, c.t);
        EXPECT_DOUBLE_EQ(p.x, c.quadratic.x) << "t=" << c.t;
        EXPECT_DOUBLE_EQ(p.y, c.quadratic.y) << "t=" << c.t;
    }
    // A null output is accepted; getting past these calls without a crash is the whole check.
    CubicBezierPoint(nullptr, start, end, c1, c2, 0.5);
    QuadraticBezierPoint(nullptr, &end, &c1, &start, 0.5);
}

TEST(TruncToInt, TowardZeroAndDefinedForEveryInput) {
    const double inf = std::numeric_limits<double>::infinity();
    // In C++ a plain cast of NaN or of a value outside the int range is undefined, so the rule
    // here is zero for NaN and the nearest limit for the rest.
    const struct {
        double value;
        int32_t want;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.5, 0},
        {-0.5, 0},
        {std::nan(""), 0},
        {inf, INT32_MAX},
        {-inf, INT32_MIN},
        {1e30, INT32_MAX},
        {-1e30, INT32_MIN},
        {2147483647.0, INT32_MAX},
        {2147483646.9, 2147483646},
        {-2147483648.0, INT32_MIN},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TruncToInt(c.value), c.want) << c.value;
        float f = static_cast<float>(c.value);
        // Only values that a float holds exactly keep their expected result: 2147483646.9 becomes
        // 2147483648 as a float, which saturates instead. NaN never equals itself and needs its
        // own test.
        if (static_cast<double>(f) == c.value || std::isnan(c.value)) {
            EXPECT_EQ(TruncToInt(f), c.want) << f;
        }
    }
    EXPECT_EQ(TruncToInt(2147483520.0f), 2147483520);  // the largest float below 2^31
    EXPECT_EQ(TruncToInt(2147483648.0f), INT32_MAX);
}

TEST(Clock, MillisecondsAreExactForAnyCounter) {
    struct Case {
        uint64_t counter, frequency;
        uint32_t expected;
    };
    // The result is counter * 1000 / frequency rounded down, then its low 32 bits. Multiplying
    // first would overflow 64 bits for the two largest counters. In the wrapping case (2^32 * 1000
    // + 5000) / 1000 is 2^32 + 5, which leaves 5. A zero frequency gives 0 rather than a division
    // by zero.
    const Case cases[] = {
        {0, 1000000000, 0},
        {1999999, 1000000000, 1},
        {INT64_MAX, 1000000000, static_cast<uint32_t>(9223372036854ULL)},  // 292 years of nanoseconds
        {UINT64_MAX, 1000, static_cast<uint32_t>(UINT64_MAX)},
        {(1ULL << 32) * 1000 + 5000, 1000000, static_cast<uint32_t>((1ULL << 32) + 5)},  // wraps
        {5, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MillisecondsFromCounter(c.counter, c.frequency), c.expected) << c.counter << " / " << c.frequency;
}

TEST_F(Util, WithoutACounterTheClockUsesTheTicks) {
    // A changed copy leaves the shared headless table intact. The platform pointer must leave this
    // local before the test returns.
    PlatformApi noCounter = *HeadlessPlatform();
    noCounter.CounterFrequency = [] { return uint64_t(0); };
    noCounter.Ticks = [] { return uint32_t(4000000123u); };
    platform = &noCounter;
    EXPECT_EQ(GetMilliseconds(), 4000000123u);
    platform = HeadlessPlatform();
    HeadlessSetClock(123456);
    EXPECT_EQ(GetMilliseconds(), 123456u);
}

// The desktop's handler gets the target as one argument, and no shell ever sees it.
TEST(OpenDocument, TargetArrivesAsOneArgumentWithoutAShell) {
    fs::path dir = fs::temp_directory_path() / ("talvane-open-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    fs::path args = dir / "args.txt";
    {
        std::ofstream script(dir / "bin" / "xdg-open");
        // The script writes the argument count, then each argument on its own line. The final
        // rename makes the finished file appear at once, so the polling loop can't read half of
        // it.
        script << "#!/bin/sh\n"
               << "out='" << args.string() << "'\n"
               << "printf '%s\\n' \"$#\" > \"$out.part\"\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
               << "mv \"$out.part\" \"$out\"\n";
    }
    fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);

    std::string marker = (dir / "ran").string();
    // Spaces, quotes, a wildcard and separators would split or change the target in a shell, and
    // either touch would create the marker.
    std::string target = (dir / "my help; echo $(touch ").string() + marker + ") `touch " + marker + "` & |x'\"*.html";
    const char *oldPath = getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    // The script's folder comes first so that it wins over an installed xdg-open; the old PATH
    // stays behind it because the script needs mv.
    setenv("PATH", ((dir / "bin").string() + ":" + savedPath).c_str(), 1);
    OsOpenDocument(target.c_str());
    setenv("PATH", savedPath.c_str(), 1);

    // The handler runs as a separate process, so wait for its file, at most 500 * 10 ms = 5
    // seconds.
    for (int i = 0; i < 500 && !fs::exists(args); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(args);
    std::stringstream seen;
    seen << in.rdbuf();
    EXPECT_EQ(seen.str(), "1\n" + target + "\n");
    EXPECT_FALSE(fs::exists(marker)) << "a shell ran the target";
    fs::remove_all(dir);
}

// Nothing to open, or no handler on the PATH: nothing starts, and a later call
// with a handler still reaches it.
TEST(OpenDocument, AMissingHandlerIsIgnored) {
    fs::path dir = fs::temp_directory_path() / ("talvane-nohandler-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    fs::path calls = dir / "calls.txt";
    {
        std::ofstream script(dir / "bin" / "xdg-open");
        // Appending keeps a line for every start, so a handler run for the null or empty target
        // would show up beside the expected one.
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << calls.string() << "'\n";
    }
    fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
    const char *oldPath = getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    std::string withHandler = (dir / "bin").string() + ":" + savedPath;

    setenv("PATH", withHandler.c_str(), 1);
    OsOpenDocument(nullptr);
    OsOpenDocument("");
    setenv("PATH", "/nonexistent", 1);
    OsOpenDocument("/tmp/whatever.html");
    setenv("PATH", withHandler.c_str(), 1);
    // A start that must not happen can't be waited for, so this last, valid call supplies the
    // output to poll for.
    OsOpenDocument("last.html");
    setenv("PATH", savedPath.c_str(), 1);

    std::string seen;
    for (int i = 0; i < 500 && seen.empty(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(calls);
        std::stringstream text;
        text << in.rdbuf();
        seen = text.str();
    }
    EXPECT_EQ(seen, "last.html\n");
    fs::remove_all(dir);
}

}  // namespace
