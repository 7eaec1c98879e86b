// The replay stream and the replay file's header: answers come back exactly, in
// order, however the stream ends; a header that is not ours says why.
#include "game.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "replay.h"
#include "services/replays.h"
#include "services/userfiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> written;

bool ToMemory(void *, const uint8_t *data, size_t size) {
    written.insert(written.end(), data, data + size);
    return true;
}

// One question of a scripted game, with the answer the outside gave.
enum class Ask { Key, Sound, Quit, Mouse, Seed, FrameEnd };
struct Step {
    Ask ask;
    int index;
    int a, b;  // the bit in a; or the mouse's x, y (button in index); or the value
};

// A few frames with every kind of answer, held, changed, asked twice in a frame
// with two answers (a key test pumps the events), and a long silent wait.
std::vector<Step> Script(int waitPolls = 200) {
    std::vector<Step> s;
    for (int frame = 0; frame < 60; frame++) {
        s.push_back({Ask::Quit, 0, 0, 0});
        s.push_back({Ask::Key, 4, frame >= 10 && frame < 20, 0});  // fire held for ten frames
        s.push_back({Ask::Key, 0, frame % 7 == 3, 0});
        s.push_back({Ask::Key, 0, frame % 7 == 4, 0});  // the same key, another answer
        s.push_back({Ask::Mouse, frame == 30, 400 + (frame > 40 ? frame * 3 : 0), 300 - frame / 5});
        s.push_back({Ask::Sound, 20, frame > 25 && frame < 50, 0});
        if (frame % 20 == 0) s.push_back({Ask::Seed, 0, 1000 + frame * 14, 0});
        if (frame == 45)
            for (int i = 0; i < waitPolls; i++) s.push_back({Ask::Key, 40, 1, 0});  // a wait for P to be let go
        s.push_back({Ask::FrameEnd, 0, 0, 0});
    }
    s.push_back({Ask::Quit, 0, 1, 0});
    return s;
}

// Asks every step: live answers while recording, nonsense on playback. Returns the
// answers the program got; on playback it stops where the stream did.
std::vector<int> AskAll(const std::vector<Step> &steps, bool recording) {
    std::vector<int> got;
    for (const Step &s : steps) {
        if (GetReplayMode() == ReplayMode::Playing && GetReplayEnd() != ReplayEnd::None) break;
        bool bit = recording ? s.a != 0 : (s.a == 0);  // playback's live answer is always wrong
        switch (s.ask) {
        case Ask::Key:
            got.push_back(ReplayBit(kReplayKeyBits + s.index, bit));
            break;
        case Ask::Sound:
            got.push_back(ReplayBit(kReplayOutsideBits + s.index, bit));
            break;
        case Ask::Quit:
            got.push_back(ReplayQuit(recording && s.a != 0));
            break;
        case Ask::Mouse: {
            int x = recording ? s.a : -1, y = recording ? s.b : -1;
            bool down = recording ? s.index != 0 : true;
            ReplayMouse(&x, &y, &down);
            got.push_back(x * 100000 + y * 10 + down);
            break;
        }
        case Ask::Seed:
            got.push_back(static_cast<int>(ReplayValue(kReplaySeedChannel, recording ? s.a : 7)));
            break;
        case Ask::FrameEnd:
            ReplayFrameEnd(0);
            got.push_back(-1);
            break;
        }
    }
    return got;
}

std::vector<uint8_t> Record(const std::vector<Step> &steps, std::vector<int> *answers) {
    written.clear();
    BeginReplayRecording(ToMemory, nullptr);
    *answers = AskAll(steps, true);
    EXPECT_TRUE(EndReplayRecording(12345));
    return written;
}

TEST(ReplayStream, PlaysBackEveryAnswerAndEndsWhereTheRecordingDid) {
    std::vector<Step> steps = Script();
    std::vector<int> recorded;
    std::vector<uint8_t> stream = Record(steps, &recorded);

    BeginReplayPlayback(stream.data(), stream.size());
    std::vector<int> played = AskAll(steps, false);
    EndReplayPlayback();
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(GetReplayEnd(), ReplayEnd::Finished);
    EXPECT_TRUE(ReplayHasEndMark());
    EXPECT_EQ(ReplayResult(), 12345);
    EXPECT_EQ(ReplayFramesPlayed(), 60);
    // Unchanged answers are only counted: the 200 polls of the wait cost a byte or two.
    std::vector<int> shortAnswers;
    size_t withoutWait = Record(Script(1), &shortAnswers).size();
    EXPECT_LE(stream.size(), withoutWait + 2);
}

// A file cut anywhere plays every whole frame before the cut, then says it was cut.
TEST(ReplayStream, ACutStreamPlaysToItsLastWholeFrame) {
    std::vector<Step> steps = Script();
    std::vector<int> recorded;
    std::vector<uint8_t> stream = Record(steps, &recorded);
    for (size_t cut = 0; cut + 1 < stream.size(); cut++) {
        BeginReplayPlayback(stream.data(), cut);
        int whole = ReplayFramesInStream();
        std::vector<int> played = AskAll(steps, false);
        EndReplayPlayback();
        ASSERT_EQ(GetReplayEnd(), ReplayEnd::Cut) << "cut at " << cut;
        EXPECT_EQ(ReplayFramesPlayed(), whole) << "cut at " << cut;
        // Everything up to the last whole frame came back as recorded.
        size_t frames = 0, upTo = 0;
        while (upTo < recorded.size() && frames < static_cast<size_t>(whole))
            if (recorded[upTo++] == -1) frames++;
        ASSERT_GE(played.size(), upTo) << "cut at " << cut;
        EXPECT_TRUE(std::equal(recorded.begin(), recorded.begin() + static_cast<long>(upTo), played.begin()))
            << "cut at " << cut;
    }
}

// Bytes no recording writes, put in after a whole frame: playback stops there and says so.
TEST(ReplayStream, DamageStopsPlaybackAtTheLastWholeFrameBeforeIt) {
    std::vector<Step> steps = Script();
    std::vector<int> recorded;
    std::vector<uint8_t> stream = Record(steps, &recorded);
    size_t boundary = 0;
    int framesBefore = 0;
    for (size_t cut = stream.size() / 2; cut < stream.size() && !boundary; cut++) {
        BeginReplayPlayback(stream.data(), cut);
        int before = ReplayFramesInStream();
        BeginReplayPlayback(stream.data(), cut + 1);
        if (ReplayFramesInStream() > before) boundary = cut + 1, framesBefore = before + 1;
    }
    EndReplayPlayback();
    ASSERT_GT(boundary, 0u);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"a record of no kind", {0x07}},
        {"a toggle of a bit past the last", {0x01, 0xff, 0x7f}},
        {"a mouse record that changes nothing", {0x02, 0x00}},
        {"a value on a channel past the last", {0x03, 0x20, 0x01}},
        {"a gap longer than any varint", {0xf8, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad(stream.begin(), stream.begin() + static_cast<long>(boundary));
        bad.insert(bad.end(), c.bytes.begin(), c.bytes.end());
        bad.insert(bad.end(), stream.begin() + static_cast<long>(boundary), stream.end());
        BeginReplayPlayback(bad.data(), bad.size());
        std::vector<int> played = AskAll(steps, false);
        EndReplayPlayback();
        EXPECT_EQ(GetReplayEnd(), ReplayEnd::Damaged) << c.what;
        EXPECT_EQ(ReplayDamageOffset(), boundary) << c.what;
        EXPECT_EQ(ReplayFramesPlayed(), framesBefore) << c.what;
        // The question that met the damage took the last answer; all before it came back as recorded.
        ASSERT_FALSE(played.empty()) << c.what;
        EXPECT_TRUE(std::equal(played.begin(), played.end() - 1, recorded.begin())) << c.what;
    }
}

TEST(ReplayStream, AnotherQuestionThanRecordedIsOutOfStep) {
    std::vector<Step> steps = Script();
    std::vector<int> recorded;
    std::vector<uint8_t> stream = Record(steps, &recorded);
    std::vector<Step> other = steps;
    for (Step &s : other)
        if (s.ask == Ask::Key && s.index == 4) s.index = 5;  // shift where fire was asked
    BeginReplayPlayback(stream.data(), stream.size());
    AskAll(other, false);
    EndReplayPlayback();
    EXPECT_EQ(GetReplayEnd(), ReplayEnd::OutOfStep);

    // Asking more than the recording did, or stopping short of it, is out of step too.
    std::vector<Step> longer = steps;
    longer.push_back({Ask::Key, 4, 0, 0});
    BeginReplayPlayback(stream.data(), stream.size());
    AskAll(longer, false);
    EndReplayPlayback();
    EXPECT_EQ(GetReplayEnd(), ReplayEnd::OutOfStep);
    BeginReplayPlayback(stream.data(), stream.size());
    AskAll(std::vector<Step>(steps.begin(), steps.end() - 5), false);
    EndReplayPlayback();
    EXPECT_EQ(GetReplayEnd(), ReplayEnd::OutOfStep);
}

// The viewer's press, or a close, ends a playback; the program sees a close and leaves.
TEST(ReplayStream, APressOrACloseInterruptsPlayback) {
    std::vector<Step> steps = Script();
    std::vector<int> recorded;
    std::vector<uint8_t> stream = Record(steps, &recorded);
    BeginReplayPlayback(stream.data(), stream.size());
    ReplayFrameEnd(5);
    EXPECT_FALSE(ReplayQuit(false));
    ReplayFrameEnd(5);
    EXPECT_EQ(GetReplayEnd(), ReplayEnd::None);
    ReplayFrameEnd(6);
    EXPECT_EQ(GetReplayEnd(), ReplayEnd::Interrupted);
    EXPECT_TRUE(ReplayQuit(false));
    EndReplayPlayback();

    BeginReplayPlayback(stream.data(), stream.size());
    EXPECT_TRUE(ReplayQuit(true));
    EndReplayPlayback();
    EXPECT_EQ(GetReplayEnd(), ReplayEnd::Interrupted);
    EXPECT_EQ(GetReplayMode(), ReplayMode::Off);
    EXPECT_FALSE(ReplayQuit(false));  // off again: the live answer
}

ReplayHeader SampleHeader() {
    ReplayHeader h;
    snprintf(h.gameVersion, sizeof h.gameVersion, "0.1");
    h.contentHash = 0x0123456789abcdefull;
    h.startTime = 1798000000;
    h.scene = 2, h.way = 3, h.difficulty = 1, h.windowed = 0, h.useGamepad = 1;
    h.preferences.bestScores[1][2][0] = 77777;
    h.carried = {1, 2, 0xffffffffu};
    return h;
}

TEST(ReplayHeaderTest, RoundTrips) {
    ReplayHeader h = SampleHeader();
    std::vector<uint8_t> bytes = EncodeReplayHeader(h);
    bytes.push_back(0x55);  // the stream's first byte
    ReplayHeader back;
    size_t size = 0;
    char message[256] = "";
    ASSERT_TRUE(DecodeReplayHeader(bytes.data(), bytes.size(), &back, &size, message, sizeof message)) << message;
    EXPECT_EQ(size, bytes.size() - 1);
    EXPECT_STREQ(back.gameVersion, "0.1");
    EXPECT_EQ(back.contentHash, h.contentHash);
    EXPECT_EQ(back.startTime, h.startTime);
    EXPECT_EQ(back.scene, 2);
    EXPECT_EQ(back.way, 3);
    EXPECT_EQ(back.difficulty, 1);
    EXPECT_EQ(back.windowed, 0);
    EXPECT_EQ(back.useGamepad, 1);
    EXPECT_EQ(memcmp(&back.preferences, &h.preferences, sizeof h.preferences), 0);
    EXPECT_EQ(back.carried, h.carried);
}

TEST(ReplayHeaderTest, SaysWhyAHeaderIsRefused) {
    std::vector<uint8_t> good = EncodeReplayHeader(SampleHeader());
    struct Case {
        const char *what;
        void (*spoil)(std::vector<uint8_t> *);
        const char *says;
    };
    const Case cases[] = {
        {"another file", [](std::vector<uint8_t> *b) { (*b)[0] = 'P'; }, "not a replay"},
        {"empty", [](std::vector<uint8_t> *b) { b->clear(); }, "not a replay"},
        {"a newer format", [](std::vector<uint8_t> *b) { (*b)[8] = 2; }, "format version 2; this game plays version 1"},
        {"a changed byte", [](std::vector<uint8_t> *b) { (*b)[40] ^= 1; }, "header is damaged"},
        {"cut inside", [](std::vector<uint8_t> *b) { b->resize(50); }, "header is damaged"},
        {"a length past the end", [](std::vector<uint8_t> *b) { (*b)[11] = 0x7f; }, "header is damaged"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(&bytes);
        ReplayHeader h;
        size_t size = 0;
        char message[256] = "";
        EXPECT_FALSE(DecodeReplayHeader(bytes.data(), bytes.size(), &h, &size, message, sizeof message)) << c.what;
        EXPECT_NE(strstr(message, c.says), nullptr) << c.what << ": " << message;
    }
}

std::vector<std::string> Replays(const std::string &folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) return names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
}

// A game's file: owner only, named by date, scene and way while it grows, then by its
// score; a tried level and a game nobody plays (the demo) make none.
TEST(ReplayFile, NamedWhileItGrowsThenByItsScoreAndNoneForATriedLevelOrADemo) {
    HeadlessReset();
    platform = HeadlessPlatform();
    const std::string saves = std::string(TALVANE_TEST_DIR) + "/replay_saves";
    std::filesystem::remove_all(saves);
    ASSERT_TRUE(SelectUserFolder(saves.c_str()));
    const std::string replays = saves + "/replays";
    game.preferences.scene = 2;

    game.noReplay = 1;
    StartReplayRecording(3);
    EXPECT_EQ(GetReplayMode(), ReplayMode::Off);
    game.noReplay = 0;
    snprintf(game.tryLevel, sizeof game.tryLevel, "/some/level.lev");
    StartReplayRecording(3);
    EXPECT_EQ(GetReplayMode(), ReplayMode::Off);
    game.tryLevel[0] = 0;
    EXPECT_TRUE(Replays(replays).empty());

    StartReplayRecording(3);
    ASSERT_EQ(GetReplayMode(), ReplayMode::Recording);
    std::vector<std::string> names = Replays(replays);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("_scene2_dragon_unfinished.replay"), std::string::npos) << names[0];
    struct stat st;
    ASSERT_EQ(stat((replays + "/" + names[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(replays.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ReplayBit(kReplayKeyBits + 4, true);
    ReplayFrameEnd(0);
    FinishReplayRecording(4321);
    EXPECT_EQ(GetReplayMode(), ReplayMode::Off);
    names = Replays(replays);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("_scene2_dragon_score-4321.replay"), std::string::npos) << names[0];
    EXPECT_EQ(names[0].substr(0, 2), "20");  // the date first, so the names sort by it

    // What it holds reads back: the header, then the key held in its one frame.
    ReplayHeader header;
    std::vector<uint8_t> stream;
    char message[512], warning[256];
    ASSERT_TRUE(LoadReplayFile((replays + "/" + names[0]).c_str(), &header, &stream, message, sizeof message, warning,
                               sizeof warning))
        << message;
    EXPECT_EQ(header.scene, 2);
    EXPECT_EQ(header.way, 3);
    BeginReplayPlayback(stream.data(), stream.size());
    EXPECT_TRUE(ReplayBit(kReplayKeyBits + 4, false));
    ReplayFrameEnd(0);
    EndReplayPlayback();
    EXPECT_EQ(GetReplayEnd(), ReplayEnd::Finished);
    EXPECT_EQ(ReplayResult(), 4321);
    game.preferences = Preferences();
}

}  // namespace
