// The per-user folder of an installed game: which of XDG_DATA_HOME, HOME and the
// program folder it is for each kind of value, and the folders it makes on the way.
#include "services/userfiles.h"
#include "util.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTempFolder();
        // Running as root, permissions prove nothing: a folder under a regular file cannot exist.
        ASSERT_TRUE(WriteBytes(folder + "/plain-file", {1}));
        installed = folder + "/plain-file/game/";
        for (const char *name : {"XDG_DATA_HOME", "HOME"}) {
            const char *value = getenv(name);
            saved.push_back(value ? std::string(value) : std::string());
            hadValue.push_back(value != nullptr);
        }
    }
    void TearDown() override {
        const char *names[] = {"XDG_DATA_HOME", "HOME"};
        for (int i = 0; i < 2; i++) {
            if (hadValue[i])
                setenv(names[i], saved[i].c_str(), 1);
            else
                unsetenv(names[i]);
        }
    }
    static void Set(const char *name, const std::string *value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::string folder, installed;
    std::vector<std::string> saved;
    std::vector<bool> hadValue;
};

}  // namespace

TEST_F(UserFilesTest, FolderFollowsXdgDataHomeThenHome) {
    const std::string home = folder + "/home";
    const std::string homeSlash = home + "//";
    const std::string xdg = folder + "/xdg";
    const std::string xdgSlash = xdg + "/";
    const std::string relative = "relative/xdg";
    const std::string empty;
    // Cut short to fit, either would have named some other folder.
    const std::string overlong = folder + "/" + std::string(kPathSize, 'a');
    const std::string homeDefault = home + "/.local/share/talvane/";
    const struct {
        const std::string *xdg, *home;
        std::string want;
    } rows[] = {
        {&xdg, &home, xdg + "/talvane/"},
        {&xdgSlash, &home, xdg + "/talvane/"},
        {&relative, &home, homeDefault},
        {&empty, &home, homeDefault},
        {&overlong, &home, homeDefault},
        {nullptr, &home, homeDefault},
        {nullptr, &homeSlash, homeDefault},
        // No usable home at all: the program folder, whose saves then fail and say so.
        {nullptr, &overlong, installed},
        {&relative, &relative, installed},
        {nullptr, nullptr, installed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "XDG_DATA_HOME=" << (row.xdg ? row.xdg->substr(0, 80) : "(unset)")
                                        << " HOME=" << (row.home ? row.home->substr(0, 80) : "(unset)"));
        Set("XDG_DATA_HOME", row.xdg);
        Set("HOME", row.home);
        EXPECT_FALSE(SelectUserFolder(installed.c_str()));
        EXPECT_EQ(std::string(GetUserFolder()), row.want);
        EXPECT_EQ(std::string(GetUserFilePath("data\\gamepad.stt")), row.want + "data/gamepad.stt");
    }
}

TEST_F(UserFilesTest, MadeFoldersAreTheOwnersOnly) {
    const std::string home = folder + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(chmod(home.c_str(), 0755), 0);  // whatever the umask
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);
    ASSERT_FALSE(SelectUserFolder(installed.c_str()));
    ASSERT_TRUE(WriteFileAtomically(GetUserFilePath("data\\fullscreen.stt"), "\1", 1));
    for (const char *made : {"/.local", "/.local/share", "/.local/share/talvane", "/.local/share/talvane/data"}) {
        struct stat st;
        ASSERT_EQ(stat((home + made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    // A folder that was there already keeps its mode.
    struct stat st;
    ASSERT_EQ(stat(home.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}
