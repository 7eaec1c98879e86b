// The player's files: which folder they live in for each XDG_DATA_HOME and HOME, the
// folders made on the way, and saves that nothing can redirect, block or lose: links
// and FIFOs planted at the names, paths too long to hold, two games saving at once,
// and copies left in two places.
#include "game.h"
#include "services/preferences.h"
#include "services/userfiles.h"
#include "shell/launcher.h"
#include "util.h"

#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

Bytes ReadAll(const std::string &path) {
    Bytes b;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);  // a save gone wrong may leave a FIFO there
    if (fd < 0) return b;
    uint8_t buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) b.assign(buffer, buffer + n);
    close(fd);
    return b;
}

Bytes ImageOf(const Preferences &p) {
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(&p);
    return Bytes(raw, raw + sizeof p);
}

Preferences BlockOf(const Bytes &bytes) {
    Preferences p;
    memcpy(&p, bytes.data(), std::min(bytes.size(), sizeof p));
    return p;
}

bool IsRegular(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sets a file's modification time to `seconds` after 2020 began, to say which copy is newer.
void SetAge(const std::string &path, int seconds) {
    struct timeval times[2] = {{1577836800 + seconds, 0}, {1577836800 + seconds, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0) << path;
}

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadless();
        folder = MakeTempFolder();
        // Running as root, permissions prove nothing: a folder under a regular file cannot exist.
        ASSERT_TRUE(WriteBytes(folder + "/plain-file", {1}));
        installed = folder + "/plain-file/game/";
        for (const char *name : {"XDG_DATA_HOME", "HOME"}) {
            const char *value = getenv(name);
            saved.push_back(value ? std::string(value) : std::string());
            hadValue.push_back(value != nullptr);
        }
        game.preferences = Preferences();
        game.windowed = 1;
        game.useGamepad = 0;
    }
    void TearDown() override {
        const char *names[] = {"XDG_DATA_HOME", "HOME"};
        for (int i = 0; i < 2; i++) {
            if (hadValue[i])
                setenv(names[i], saved[i].c_str(), 1);
            else
                unsetenv(names[i]);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static void Set(const char *name, const std::string *value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Every entry under root, links and FIFOs included, as paths relative to it.
    static std::vector<std::string> Entries(const std::string &root) {
        std::vector<std::string> found;
        std::error_code error;
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            found.push_back(fs::relative(it->path(), root).string());
        std::sort(found.begin(), found.end());
        return found;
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
    // Folders that fit the buffer while the names in them do not: passed over whole.
    const std::string xdgNearLimit = folder + "/" + std::string(4075 - folder.size() - 1, 'x');
    const std::string homeNearLimit = folder + "/" + std::string(4065 - folder.size() - 1, 'h');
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
        {&xdgNearLimit, &home, homeDefault},
        {nullptr, &home, homeDefault},
        {nullptr, &homeSlash, homeDefault},
        // No usable home at all: the program folder, whose saves then fail and say so.
        {nullptr, &overlong, installed},
        {&xdgNearLimit, &homeNearLimit, installed},
        {&relative, &relative, installed},
        {nullptr, nullptr, installed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "XDG_DATA_HOME=" << (row.xdg ? row.xdg->substr(0, 80) : "(unset)")
                                        << " HOME=" << (row.home ? row.home->substr(0, 80) : "(unset)"));
        Set("XDG_DATA_HOME", row.xdg);
        Set("HOME", row.home);
        EXPECT_EQ(SelectPlayerFolder(installed.c_str()), row.want != installed);
        EXPECT_EQ(std::string(GetUserFolder()), row.want);
        EXPECT_EQ(std::string(GetUserFilePath("data\\fullscreen.stt")), row.want + "data/fullscreen.stt");
        // Nothing to move when the program folder is the one in use.
        EXPECT_EQ(GetOldUserFilePath("preferences.raw") != nullptr, row.want != installed);
    }
}

TEST_F(UserFilesTest, MadeFoldersAreTheOwnersOnly) {
    const std::string home = folder + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(chmod(home.c_str(), 0755), 0);  // whatever the umask
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);
    ASSERT_TRUE(SelectPlayerFolder(installed.c_str()));
    ASSERT_TRUE(WriteFileAtomically(GetUserFilePath("data\\fullscreen.stt"), "\1", 1));
    for (const char *made : {"/.local", "/.local/share", "/.local/share/talvane", "/.local/share/talvane/data"}) {
        struct stat st;
        ASSERT_EQ(stat((home + made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    struct stat st;
    ASSERT_EQ(stat((home + "/.local/share/talvane/data/fullscreen.stt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A folder that was there already keeps its mode.
    ASSERT_EQ(stat(home.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// A link another user planted at a name the save once wrote, or at a file itself:
// the save never writes through it, and the file ends up a regular file of ours.
TEST_F(UserFilesTest, SavesNeverWriteThroughALink) {
    const std::string saves = folder + "/saves";
    ASSERT_EQ(mkdir(saves.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((saves + "/data").c_str(), 0755), 0);
    ASSERT_TRUE(SelectUserFolder(saves.c_str()));
    const Bytes victimBytes = {'m', 'i', 'n', 'e'};
    const std::string victim = folder + "/victim";
    ASSERT_TRUE(WriteBytes(victim, victimBytes));
    for (const char *name :
         {"preferences.raw.tmp", "data/fullscreen.stt.tmp", "data/gamepad.stt.tmp", "data/gamepad.stt"})
        ASSERT_EQ(symlink(victim.c_str(), (saves + "/" + name).c_str()), 0) << name;

    LoadStartupSettings();  // a link at a file's own name is read through, as a player's own link
    EXPECT_EQ(game.useGamepad, 'm');
    game.preferences.bestScores[0][0][0] = 4321;
    game.windowed = 0;
    game.useGamepad = 1;
    EXPECT_TRUE(SavePreferences());
    SaveStartupSettings();

    EXPECT_EQ(ReadAll(victim), victimBytes);
    EXPECT_EQ(ReadAll(saves + "/preferences.raw"), ImageOf(game.preferences));
    EXPECT_EQ(ReadAll(saves + "/data/fullscreen.stt"), Bytes{0});
    EXPECT_TRUE(IsRegular(saves + "/data/gamepad.stt"));
    EXPECT_EQ(ReadAll(saves + "/data/gamepad.stt"), Bytes{1});
    struct stat st;
    ASSERT_EQ(stat((saves + "/preferences.raw").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A run killed between making its temporary file and the rename leaves that file;
// the next save clears such leftovers of its own name and nothing else.
TEST_F(UserFilesTest, LeftoversOfAKilledSaveAreCleared) {
    const std::string saves = folder + "/saves";
    fs::create_directories(saves + "/data");
    ASSERT_TRUE(SelectUserFolder(saves.c_str()));
    const std::string victim = folder + "/victim";
    ASSERT_TRUE(WriteBytes(victim, {'v'}));
    for (const char *name : {"preferences.raw.k1ll3d00.tmp", "data/fullscreen.stt.zzzzzzzz.tmp", "preferences.raw.tmp",
                             "preferences.raw.ABCDEFGH.tmp", "preferences.raw.short.tmp", "other.raw.abcdefgh.tmp"})
        ASSERT_TRUE(WriteBytes(saves + "/" + name, {'x'})) << name;
    ASSERT_EQ(symlink(victim.c_str(), (saves + "/preferences.raw.abcdefgh.tmp").c_str()), 0);
    EXPECT_TRUE(SavePreferences());
    SaveStartupSettings();
    EXPECT_EQ(Entries(saves),
              (std::vector<std::string>{"data", "data/fullscreen.stt", "data/gamepad.stt", "other.raw.abcdefgh.tmp",
                                        "preferences.raw", "preferences.raw.ABCDEFGH.tmp", "preferences.raw.short.tmp",
                                        "preferences.raw.tmp", "talvane.lock"}));
    EXPECT_EQ(ReadAll(victim), Bytes{'v'});
}

// Killed at any moment of a save, again and again: the file is always one whole block
// that some save wrote, and the next save leaves no temporary file behind.
TEST_F(UserFilesTest, KilledMidSaveLeavesAWholeFile) {
    const std::string saves = folder + "/saves";
    fs::create_directories(saves);
    ASSERT_TRUE(SelectUserFolder(saves.c_str()));
    // Every entry alike in every block saved, each block above the last: a torn one would show.
    auto setAll = [](int32_t value) {
        for (auto &scene : game.preferences.bestScores)
            for (auto &way : scene)
                for (int32_t &best : way) best = value;
    };
    setAll(0);
    ASSERT_TRUE(SavePreferences());
    const std::string path = saves + "/preferences.raw";
    srand(7);
    for (int round = 0; round < 100; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(2);  // a save cut by the lock's holder being killed may say so; not the point here
            for (int32_t v = round * 1000000 + 1;; v++) {
                setAll(v);
                SavePreferences();
            }
        }
        usleep(static_cast<useconds_t>(rand() % 4000));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        Bytes bytes = ReadAll(path);
        ASSERT_EQ(bytes.size(), 84u) << "round " << round;
        Preferences got = BlockOf(bytes);
        for (auto &scene : got.bestScores)
            for (auto &way : scene)
                for (int32_t best : way) ASSERT_EQ(best, got.bestScores[0][0][0]) << "round " << round;
    }
    EXPECT_TRUE(SavePreferences());
    EXPECT_EQ(Entries(saves), (std::vector<std::string>{"preferences.raw", "talvane.lock"}));
}

// A FIFO at any name the game reads or writes: nothing waits for a writer that never
// comes; it reads as missing, with a message, and the save replaces it.
TEST_F(UserFilesTest, FifosAtTheNamesNeitherHangNorCount) {
    const struct {
        const char *name;
        bool named;  // a name the game opens, so the message names it; a bygone temporary name is merely ignored
    } rows[] = {
        {"preferences.raw", true},      {"data/fullscreen.stt", true},      {"data/gamepad.stt", true},
        {"preferences.raw.tmp", false}, {"data/fullscreen.stt.tmp", false}, {"talvane.lock", true},
    };
    for (const auto &row : rows) {
        const char *name = row.name;
        SCOPED_TRACE(name);
        const std::string saves = folder + "/fifo-" + std::to_string(&row - rows);
        fs::create_directories(saves + "/data");
        ASSERT_EQ(mkfifo((saves + "/" + name).c_str(), 0600), 0);
        ASSERT_TRUE(SelectUserFolder(saves.c_str()));
        game.preferences = Preferences();
        game.windowed = 1;
        alarm(20);  // a hang ends the test instead of the run
        testing::internal::CaptureStderr();
        LoadPreferences();
        LoadStartupSettings();
        game.preferences.bestScores[1][1][1] = 777;
        EXPECT_TRUE(SavePreferences());
        SaveStartupSettings();
        std::string said = testing::internal::GetCapturedStderr();
        alarm(0);
        EXPECT_EQ(game.windowed, 1);
        EXPECT_EQ(game.preferences.difficulty, 2);
        EXPECT_EQ(said.find(saves + "/" + name) != std::string::npos, row.named) << said;
        EXPECT_EQ(ReadAll(saves + "/preferences.raw"), ImageOf(game.preferences));
        EXPECT_EQ(ReadAll(saves + "/data/fullscreen.stt"), Bytes{1});
    }
}

// A folder that fits the path buffer while the names in it do not: the save never
// opens a cut or empty name (which was "./.tmp" in the working folder).
TEST_F(UserFilesTest, PathsThatDoNotFitTouchNothingOutside) {
    const std::string work = folder + "/work";
    const std::string program = folder + "/program";
    fs::create_directories(work);
    fs::create_directories(program);
    const Bytes stranger = {'k', 'e', 'e', 'p'};
    ASSERT_TRUE(WriteBytes(work + "/.tmp", stranger));
    const fs::path before = fs::current_path();
    fs::current_path(work);

    const std::string xdg = folder + "/" + std::string(4075 - folder.size() - 1, 'x');
    const std::string home = folder + "/" + std::string(4065 - folder.size() - 1, 'h');
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    EXPECT_FALSE(SelectPlayerFolder(program.c_str()));
    game.preferences.bestScores[0][2][2] = 31337;
    EXPECT_TRUE(SavePreferences());  // beside the program, the one folder that holds the names
    SaveStartupSettings();
    EXPECT_EQ(BlockOf(ReadAll(program + "/preferences.raw")).bestScores[0][2][2], 31337);

    // A program folder that is itself too long: refused, with a message, and nothing written.
    const std::string deep = folder + "/" + std::string(4070 - folder.size() - 1, 'p');
    EXPECT_FALSE(SelectUserFolder(deep.c_str()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SavePreferences());
    SaveStartupSettings();
    LoadPreferences();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("does not fit"), std::string::npos) << said;

    fs::current_path(before);
    EXPECT_EQ(Entries(work), std::vector<std::string>{".tmp"});
    EXPECT_EQ(ReadAll(work + "/.tmp"), stranger);
}

// Two games saving at the same moment, again and again: neither says a word, neither
// loses the other's best, and the file is always whole.
TEST_F(UserFilesTest, TwoGamesSavingAtOnceKeepEveryBest) {
    const std::string saves = folder + "/saves";
    fs::create_directories(saves);
    const std::string path = saves + "/preferences.raw";
    for (int round = 0; round < 100; round++) {
        int gate[2], said[2];
        ASSERT_EQ(pipe(gate), 0);
        ASSERT_EQ(pipe(said), 0);
        pid_t children[2];
        for (int g = 0; g < 2; g++) {
            children[g] = fork();
            ASSERT_GE(children[g], 0);
            if (children[g] != 0) continue;
            // Each game loaded the file before either saved, then reached a best of its own.
            dup2(said[1], 2);
            close(gate[1]);
            SelectUserFolder(saves.c_str());
            LoadPreferences();
            game.preferences.bestScores[0][g][0] = 100000 + round * 10 + g;
            game.preferences.bestScores[1][2][2] = 5000 + round * 2 + g;  // both reached one here
            game.preferences.difficulty = static_cast<int16_t>(g + 1);
            char go;
            (void)!read(gate[0], &go, 1);  // both start their save together
            _exit(SavePreferences() ? 0 : 1);
        }
        close(gate[0]);
        close(said[1]);
        close(gate[1]);  // the gate opens for both at once
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        std::string messages;
        char buffer[512];
        for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;) messages.append(buffer, n);
        close(said[0]);
        EXPECT_EQ(messages, "") << "round " << round;
        Bytes bytes = ReadAll(path);
        ASSERT_EQ(bytes.size(), 84u) << "round " << round;
        Preferences got = BlockOf(bytes);
        EXPECT_EQ(got.bestScores[0][0][0], 100000 + round * 10) << "round " << round;
        EXPECT_EQ(got.bestScores[0][1][0], 100000 + round * 10 + 1) << "round " << round;
        EXPECT_EQ(got.bestScores[1][2][2], 5000 + round * 2 + 1) << "round " << round;
        EXPECT_TRUE(got.difficulty == 1 || got.difficulty == 2);  // whichever saved last
        if (HasFailure()) break;
    }
    // Only the saves and the lock are left: no temporary file behind.
    EXPECT_EQ(Entries(saves), (std::vector<std::string>{"preferences.raw", "talvane.lock"}));
}

// Copies in both places (an older version saved beside the program, or a run whose
// folder changed): both read once, merged, one written, and the old copy gone.
TEST_F(UserFilesTest, CopiesInTwoPlacesAreMergedIntoOne) {
    const std::string program = folder + "/program";
    const std::string xdg = folder + "/xdg";
    const std::string user = xdg + "/talvane";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    const struct {
        bool programCopy, userCopy;
        int programAge, userAge;  // the newer copy's settings win
        int16_t wantDifficulty;
        uint8_t wantWindowed;
    } rows[] = {
        {true, true, 10, 20, 3, 0},  // the per-user copy is the newer
        {true, true, 20, 10, 1, 1},  // the program folder's is (its folder was chosen last)
        {true, false, 10, 0, 1, 1},  // only beside the program: moved
        {false, true, 0, 10, 3, 0},  // nothing to move
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "program " << row.programCopy << "@" << row.programAge << ", user "
                                        << row.userCopy << "@" << row.userAge);
        fs::remove_all(program);
        fs::remove_all(xdg);
        fs::create_directories(program + "/data");
        fs::create_directories(user + "/data");
        Preferences programBlock, userBlock;
        programBlock.difficulty = 1;
        programBlock.bestScores[0][0][0] = 90;  // the newer best, reached in the program folder
        programBlock.bestScores[1][0][0] = 5;
        userBlock.difficulty = 3;
        userBlock.bestScores[0][0][0] = 50;
        userBlock.bestScores[1][0][0] = 7000;
        if (row.programCopy) {
            ASSERT_TRUE(WriteBytes(program + "/preferences.raw", ImageOf(programBlock)));
            ASSERT_TRUE(WriteBytes(program + "/data/fullscreen.stt", {1}));
            SetAge(program + "/preferences.raw", row.programAge);
            SetAge(program + "/data/fullscreen.stt", row.programAge);
        }
        if (row.userCopy) {
            ASSERT_TRUE(WriteBytes(user + "/preferences.raw", ImageOf(userBlock)));
            ASSERT_TRUE(WriteBytes(user + "/data/fullscreen.stt", {0}));
            SetAge(user + "/preferences.raw", row.userAge);
            SetAge(user + "/data/fullscreen.stt", row.userAge);
        }
        ASSERT_TRUE(SelectPlayerFolder(program.c_str()));
        game.preferences = Preferences();
        game.windowed = 1;
        LoadPreferences();
        LoadStartupSettings();

        Preferences want = row.wantDifficulty == 1 ? programBlock : userBlock;
        if (row.programCopy) KeepHigherBestScores(&want, programBlock);
        if (row.userCopy) KeepHigherBestScores(&want, userBlock);
        EXPECT_EQ(ImageOf(game.preferences), ImageOf(want));
        EXPECT_EQ(game.preferences.difficulty, row.wantDifficulty);
        EXPECT_EQ(game.windowed, row.wantWindowed);
        EXPECT_EQ(ReadAll(user + "/preferences.raw"), ImageOf(want));
        EXPECT_EQ(ReadAll(user + "/data/fullscreen.stt"), Bytes{row.wantWindowed});
        EXPECT_EQ(Entries(program), std::vector<std::string>{"data"});
    }
}
