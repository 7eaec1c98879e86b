// IniFile: byte-exact look-ups over one small catalogue, and loading rules.
#include "files.h"
#include "fixture_file.h"
#include "ini.h"
#include "platform/headless.h"
#include "util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

void WriteFile(const std::string &path, const std::string &bytes) { WriteFixture(path, bytes.data(), bytes.size()); }

const char kCatalogue[] =
    "[EARLY]\r\nONLYEARLY=1\r\n"
    "[DATA]\r\nL10=ten\r\nL1=data\\levels\\a.lev\r\nD1=400\r\nD2= 400\r\nD3 =400\r\nE1=\r\n"
    "BIG=99999999999\r\nNEG=-99999999999\r\nMIX=12abc\r\nPLUS=+12\r\nWORD=abc\r\n"
    "[LATER]\r\nXL1=wrong\r\nONLYLATER=yes\r\nLAST=tail";

const std::string kLongName(300, 'K');

class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramFolder();
        WriteFile("ini_fixture/levels.ini", kCatalogue);
        ASSERT_TRUE(ini.Load("ini_fixture/levels.ini"));
    }
    IniFile ini;
};

TEST_F(IniTest, LookUps) {
    struct Case {
        const char *section, *key;
        uint32_t outSize;
        bool found;
        const char *value;
        int32_t number;
    };
    const Case cases[] = {
        {"DATA", "L1", 256, true, "data\\levels\\a.lev", 0},
        {"DATA", "D1", 256, true, "400", 400},
        {"DATA", "D2", 256, true, " 400", 400},          // nothing is trimmed
        {"DATA", "D3", 256, false, "", 0},               // "D3 =" is not "D3="
        {"DATA", "E1", 256, true, "", 0},                // empty value
        {"DATA", "L1", 5, true, "data", 0},              // cut to outSize - 1
        {"DATA", "L10", 256, true, "ten", 0},            // numbered keys do not run into each other
        {"DATA", kLongName.c_str(), 256, false, "", 0},  // the pattern is cut, never overflows
        {"DATA", "BIG", 256, true, "99999999999", INT32_MAX},
        {"DATA", "NEG", 256, true, "-99999999999", INT32_MIN},
        {"DATA", "MIX", 256, true, "12abc", 12},
        {"DATA", "PLUS", 256, true, "+12", 12},
        {"DATA", "WORD", 256, true, "abc", 0},
        {"LATER", "LAST", 256, true, "tail", 0},      // last line without a line end
        {"LATER", "L1", 256, true, "wrong", 0},       // plain substring: the end of XL1
        {"LATER", "ONLYEARLY", 256, false, "", 0},    // an earlier section is never searched
        {"EARLY", "ONLYLATER", 256, true, "yes", 0},  // a later one is
        {"NONE", "D1", 256, false, "", 0},
        {"data", "D1", 256, false, "", 0},  // names are case-sensitive
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char out[256];
        memset(out, 'x', sizeof out);
        EXPECT_EQ(ini.GetString(c.section, c.key, out, c.outSize), c.found);
        EXPECT_STREQ(out, c.value);
        for (uint32_t i = strlen(c.value); i < c.outSize; i++) ASSERT_EQ(out[i], 0) << "byte " << i << " not cleared";
        EXPECT_EQ(ini.GetInt(c.section, c.key), c.number);
    }
}

TEST_F(IniTest, TinyBufferIsNotTouched) {
    char out[2] = {'x', 'y'};
    EXPECT_FALSE(ini.GetString("DATA", "D1", out, 1));
    EXPECT_FALSE(ini.GetString("DATA", "D1", out, 0));
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(out[1], 'y');
}

TEST(IniLoad, MissingEmptyAndReplaced) {
    InitProgramFolder();
    IniFile ini;
    char out[64];
    EXPECT_FALSE(ini.Load("ini_fixture/missing.ini"));
    EXPECT_FALSE(ini.GetString("A", "B", out, sizeof out));
    EXPECT_EQ(ini.GetInt("A", "B"), 0);

    WriteFile("ini_fixture/empty.ini", "");
    EXPECT_FALSE(ini.Load("ini_fixture/empty.ini"));

    WriteFile("ini_fixture/one.ini", "[S]\r\nK=first\r\n");
    WriteFile("ini_fixture/two.ini", "[S]\r\nJ=second\r\n");
    ASSERT_TRUE(ini.Load("ini_fixture/one.ini"));
    ASSERT_TRUE(ini.Load("ini_fixture/two.ini"));
    EXPECT_FALSE(ini.GetString("S", "K", out, sizeof out));
    EXPECT_TRUE(ini.GetString("S", "J", out, sizeof out));
    EXPECT_STREQ(out, "second");

    // A file of 2 GiB or more is not an INI file (sparse, so it costs no disk).
    WriteFile("ini_fixture/huge.ini", "[S]\r\nJ=big\r\n");
    std::filesystem::resize_file("ini_fixture/huge.ini", 0x80000000ull);
    EXPECT_FALSE(ini.Load("ini_fixture/huge.ini"));
    std::filesystem::remove("ini_fixture/huge.ini");

    // A failed load leaves the object empty, not holding the previous file.
    ASSERT_TRUE(ini.Load("ini_fixture/two.ini"));
    EXPECT_FALSE(ini.Load("ini_fixture/missing.ini"));
    EXPECT_FALSE(ini.GetString("S", "J", out, sizeof out));
}

// Catalogues name files in whatever case their authors typed.
TEST(IniLoad, NameFoundIgnoringCase) {
    platform = HeadlessPlatform();  // the program folder is the test's own, an absolute path
    InitProgramFolder();
    ASSERT_EQ(GetProgramFolder()[0], '/');
    WriteFile("ini_fixture/Levels/Scene1/LEVELS.ini", "[DATA]\r\nL1=x\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load("ini_fixture/levels/scene1/levels.INI"));
    EXPECT_EQ(ini.GetInt("DATA", "L1"), 0);
    char out[8];
    EXPECT_TRUE(ini.GetString("DATA", "L1", out, sizeof out));
    EXPECT_STREQ(out, "x");

    // Under the program folder an absolute path resolves the same way.
    std::string absolute = std::string(GetProgramFolder()) + "/INI_FIXTURE/levels/SCENE1/levels.ini";
    char resolved[kPathSize];
    ASSERT_TRUE(ResolveFilePath(absolute.c_str(), resolved, sizeof resolved));
    EXPECT_EQ(std::string(resolved), std::string(GetProgramFolder()) + "/ini_fixture/Levels/Scene1/LEVELS.ini");
    EXPECT_FALSE(ResolveFilePath("ini_fixture/levels/scene2/levels.ini", resolved, sizeof resolved));

    // The fallback never climbs out of the program folder, and a symlink loop just fails.
    std::string outside = std::string(GetProgramFolder()) + "/../ini_outside";
    WriteFile(outside + "/Secret.ini", "[S]\r\nK=v\r\n");
    std::string climbing = std::string(GetProgramFolder()) + "/ini_fixture/../../ini_outside/secret.ini";
    EXPECT_FALSE(ResolveFilePath(climbing.c_str(), resolved, sizeof resolved));
    EXPECT_FALSE(ini.Load(climbing.c_str()));
    EXPECT_TRUE(ResolveFilePath("ini_fixture/./LEVELS/scene1/levels.ini", resolved, sizeof resolved));
    EXPECT_STREQ(resolved, "ini_fixture/Levels/Scene1/LEVELS.ini");
    std::filesystem::remove("ini_fixture/loop");
    std::filesystem::create_symlink("loop", "ini_fixture/loop");
    EXPECT_FALSE(ResolveFilePath("ini_fixture/LOOP/levels.ini", resolved, sizeof resolved));
    EXPECT_FALSE(ResolveFilePath("ini_fixture/loop/loop/x", resolved, sizeof resolved));
}

}  // namespace
