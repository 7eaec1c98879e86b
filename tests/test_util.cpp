// Paths, the clock, the desktop's open action and the Bezier evaluators.
#include "platform/common_os.h"
#include "platform/headless.h"
#include "util.h"

#include <fcntl.h>
#include <unistd.h>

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
    std::string name(2 * kPathSize, 'n');
    char *result = GetDataPath(name.c_str());
    EXPECT_EQ(strlen(result), static_cast<size_t>(kPathSize - 1));
    EXPECT_EQ(std::string(result, 7), "/games/");
}

TEST_F(Util, ProgramFolderIsCutAtTheLastSlash) {
    HeadlessSetProgramFolder("/");
    InitProgramFolder();
    EXPECT_STREQ(GetProgramFolder(), "/");
    EXPECT_STREQ(GetDataPath("data\\x.ini"), "/data/x.ini");
}

TEST(Bezier, CurvesRunFromStartToEnd) {
    const Point2d start = {10, 20}, end = {90, -40}, c1 = {30, 80}, c2 = {70, 0};
    struct Case {
        double t;
        Point2d cubic;
        Point2d quadratic;  // with c1 as the control point
    };
    const Case cases[] = {
        {0, start, start},
        {1, end, end},
        {0.5,
         {(10 + 3 * 30 + 3 * 70 + 90) / 8.0, (20 + 3 * 80 + 3 * 0 - 40) / 8.0},
         {(10 + 2 * 30 + 90) / 4.0, (20 + 2 * 80 - 40) / 4.0}},
    };
    for (const Case &c : cases) {
        Point2d p = {-1, -1};
        CubicBezierPoint(&p, start, end, c1, c2, c.t);
        EXPECT_DOUBLE_EQ(p.x, c.cubic.x) << "t=" << c.t;
        EXPECT_DOUBLE_EQ(p.y, c.cubic.y) << "t=" << c.t;
        // The point reached at t = 1 comes first, the one at t = 0 last.
        QuadraticBezierPoint(&p, &end, &c1, &start, c.t);
        EXPECT_DOUBLE_EQ(p.x, c.quadratic.x) << "t=" << c.t;
        EXPECT_DOUBLE_EQ(p.y, c.quadratic.y) << "t=" << c.t;
    }
    CubicBezierPoint(nullptr, start, end, c1, c2, 0.5);
    QuadraticBezierPoint(nullptr, &end, &c1, &start, 0.5);
}

TEST(TruncToInt, TowardZeroAndDefinedForEveryInput) {
    const double inf = std::numeric_limits<double>::infinity();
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
        script << "#!/bin/sh\n"
               << "out='" << args.string() << "'\n"
               << "printf '%s\\n' \"$#\" > \"$out.part\"\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
               << "mv \"$out.part\" \"$out\"\n";
    }
    fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);

    std::string marker = (dir / "ran").string();
    std::string target = (dir / "my help; echo $(touch ").string() + marker + ") `touch " + marker + "` & |x'\"*.html";
    const char *oldPath = getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", ((dir / "bin").string() + ":" + savedPath).c_str(), 1);
    OsOpenDocument(target.c_str());
    setenv("PATH", savedPath.c_str(), 1);

    for (int i = 0; i < 500 && !fs::exists(args); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(args);
    std::stringstream seen;
    seen << in.rdbuf();
    EXPECT_EQ(seen.str(), "1\n" + target + "\n");
    EXPECT_FALSE(fs::exists(marker)) << "a shell ran the target";
    fs::remove_all(dir);
}

// xdg-open's answer decides: a failure comes back as its status, a handler still
// busy (a browser it keeps running) as success, and none of its noise reaches our
// terminal.
TEST(OpenDocument, TheHandlersAnswerComesBackAndItsNoiseStaysOut) {
    fs::path dir = fs::temp_directory_path() / ("talvane-answer-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    struct Case {
        const char *script;  // the body of a fake xdg-open; empty: there is none
        int expected;
    } cases[] = {
        {"exit 0", 0},
        {"echo 'w3m: not found'; echo 'xdg-open: no method available' >&2; exit 3", 3},
        {"echo noise >&2; exit 4", 4},
        {"sleep 4; exit 3", 0},  // still running when the wait is over
        {"kill -9 $$", kOpenNotStarted},
        {"", kOpenNotStarted},
    };
    const char *oldPath = getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    fs::path heard = dir / "heard.txt";
    for (const Case &c : cases) {
        fs::remove(dir / "bin" / "xdg-open");
        if (*c.script) {
            std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\n" << c.script << "\n";
            fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
        }
        // Our own stdout and stderr go to a file for the length of the call.
        fflush(stdout);
        fflush(stderr);
        int savedOut = dup(1), savedErr = dup(2);
        int file = open(heard.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        dup2(file, 1);
        dup2(file, 2);
        setenv("PATH", ((dir / "bin").string() + ":/bin:/usr/bin").c_str(), 1);
        if (!*c.script) setenv("PATH", (dir / "bin").c_str(), 1);
        int status = OsOpenDocument("/tmp/whatever.html");
        setenv("PATH", savedPath.c_str(), 1);
        dup2(savedOut, 1);
        dup2(savedErr, 2);
        close(file);
        close(savedOut);
        close(savedErr);
        EXPECT_EQ(status, c.expected) << (*c.script ? c.script : "no xdg-open");
        EXPECT_EQ(fs::file_size(heard), 0u) << c.script;
    }
    EXPECT_EQ(OsOpenDocument(nullptr), kOpenNotStarted);
    EXPECT_EQ(OsOpenDocument(""), kOpenNotStarted);
    fs::remove_all(dir);
}

}  // namespace
