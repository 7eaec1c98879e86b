// talvane-level as level makers use it: every file of the campaign decompiles and
// compiles back to the same bytes, so does any file at all, and check finds each
// broken rule and passes the campaign.
#include "fixture_file.h"
#include "levels/records.h"
#include "platform/common_image.h"
#include "tool_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBuild = TALVANE_BUILD_DIR;

void Write(const fs::path &path, const void *data, size_t size) { WriteFixture(path.string(), data, size); }

// decompile, then compile the text: the bytes the game reads must come back.
void ExpectRoundTrip(const fs::path &file) {
    SCOPED_TRACE(file.string());
    // Only the file name goes into the scratch names. Files of the same name from different
    // folders reuse them in turn, which works because one round trip is finished before the next
    // starts.
    fs::path text = Scratch(file.filename().string() + ".txt");
    fs::path back = Scratch(file.filename().string() + ".back");
    ToolRun d = Tool("decompile " + file.string() + " > " + text.string());
    ASSERT_EQ(d.status, 0) << d.output;
    ToolRun c = Tool("compile " + text.string() + " " + back.string());
    ASSERT_EQ(c.status, 0) << c.output;
    std::vector<uint8_t> want = Read(file), got = Read(back);
    // The length alone decides the kind: from kLevelFileSize up it is a level, below that a single
    // layer, as in a path file.
    size_t size = want.size() >= kLevelFileSize ? kLevelFileSize : kLayerFileSize;
    // The resize works both ways: the noise file loses its one extra byte, and the 100-byte file
    // is filled up with zeros to kLayerFileSize.
    want.resize(size, 0);  // longer files: the game reads the start; shorter: zeros
    // The size is settled first, so that a failed comparison below can only mean differing bytes.
    ASSERT_EQ(got.size(), size);
    EXPECT_TRUE(want == got);
}

// Collects the built campaign files with this extension, subfolders included, in whatever order
// the file system lists them.
std::vector<fs::path> Campaign(const char *folder, const char *extension) {
    std::vector<fs::path> files;
    fs::path root = fs::path(kBuild) / "data" / folder;
    // The directory iterator would throw on a missing folder. The empty list lets the caller fail
    // with its own check on the count.
    if (!fs::exists(root)) return files;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == extension) files.push_back(e.path());
    return files;
}

TEST(LevelTool, EveryCampaignFileRoundTrips) {
    std::vector<fs::path> levels = Campaign("levels", ".lev");
    std::vector<fs::path> paths = Campaign("kamikaze", ".spl");
    ASSERT_GE(levels.size(), 72u);
    ASSERT_GE(paths.size(), 12u);
    ASSERT_LE(paths.size(), 20u);
    for (const fs::path &f : levels) ExpectRoundTrip(f);
    for (const fs::path &f : paths) ExpectRoundTrip(f);
}

// What each way of the campaign must hold, read from the built catalogues and levels:
// twelve levels or more, every alien type but the ghost (the warper makes it), the
// three bosses along the way and the final boss last, every backdrop and scroll mode.
TEST(LevelTool, EveryWayHoldsTheWholeGame) {
    for (const char *scene : {"scene1", "scene2"})
        for (const char *way : {"eagle", "tiger", "dragon"}) {
            fs::path folder = fs::path(kBuild) / "data" / "levels" / scene / way;
            SCOPED_TRACE(folder.string());
            std::ifstream ini(folder / "levels.ini");
            ASSERT_TRUE(ini) << "no catalogue";
            std::map<std::string, std::string> keys;
            for (std::string line; std::getline(ini, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                size_t eq = line.find('=');
                if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
            }
            std::set<int> types, backdrops, scrolls;
            int count = 0;
            bool finalBossLast = false;
            for (int n = 1; keys.count("L" + std::to_string(n)); n++, count++) {
                std::string file = keys["L" + std::to_string(n)];
                file = file.substr(file.rfind('\\') + 1);
                std::vector<uint8_t> bytes = Read(folder / file);
                ASSERT_EQ(bytes.size(), kLevelFileSize) << file;
                LevelStore store;
                std::memcpy(&store, bytes.data(), sizeof store);
                bool finalBoss = false;
                for (int l = 0; l < store.layerCount && l < kLayerCount; l++)
                    for (const AlienRecord &a : store.layers[l].aliens)
                        if (a.active == 1 && a.type >= 2) {
                            types.insert(a.type);
                            finalBoss |= a.type == 22;
                        }
                finalBossLast = finalBoss;
                backdrops.insert(std::atoi(keys["B" + std::to_string(n)].c_str()));
                scrolls.insert(std::atoi(keys["S" + std::to_string(n)].c_str()));
            }
            EXPECT_GE(count, 12);
            for (int type = 2; type <= 25; type++) {
                if (type == 19) continue;
                EXPECT_TRUE(types.count(type)) << "no alien of type " << type;
            }
            EXPECT_TRUE(finalBossLast) << "the last level has no final boss";
            EXPECT_EQ(backdrops, (std::set<int>{0, 1, 2, 3}));
            EXPECT_EQ(scrolls, (std::set<int>{0, 1, 2}));
        }
}

TEST(LevelTool, AnyFileRoundTrips) {
    std::mt19937 random(7);
    std::vector<uint8_t> noise(kLevelFileSize);
    for (uint8_t &b : noise) b = static_cast<uint8_t>(random());
    Write(Scratch("noise.lev"), noise.data(), noise.size());
    ExpectRoundTrip(Scratch("noise.lev"));

    // Mostly sensible, with the odd number no statement can say.
    static LevelStore store;
    store = LevelStore{};
    std::memset(store.levelName, 'z', sizeof store.levelName);
    store.layerCount = 3;
    store.layers[1].segmentCount = 2;
    store.layers[1].segments[1].p2x = -0.0;
    store.layers[2].aliens[4].type = 7;
    store.layers[2].aliens[4].active = 2;
    store.layers[2].aliens[5].type = 3;
    store.layers[2].aliens[5].active = 1;
    store.layers[2].aliens[5].width = std::numeric_limits<float>::quiet_NaN();
    store.layers[2].aliens[5].hitPoints = 3;
    store.layers[31].trigger = 9;
    Write(Scratch("odd.lev"), &store, sizeof store);
    ExpectRoundTrip(Scratch("odd.lev"));

    std::vector<uint8_t> hundred(100, 0x5a);
    Write(Scratch("short.spl"), hundred.data(), hundred.size());
    ExpectRoundTrip(Scratch("short.spl"));
}

// The preview is the screen with a 160-pixel margin all round.
TEST(LevelTool, PreviewDrawsPathsAndHoverPoints) {
    const char *text =
        "level\nname Preview\nlayer\ntrigger 900\npraise 0\n"
        "segment 100 300  300 300  500 300  700 300\nalien 0 11  400 100  32 32\n";
    fs::path source = Scratch("preview.txt"), level = Scratch("preview.lev"), png = Scratch("preview.png");
    Write(source, text, std::strlen(text));
    ASSERT_EQ(Tool("compile " + source.string() + " " + level.string()).status, 0);
    ToolRun r = Tool("preview --builtin " + level.string() + " " + png.string());
    ASSERT_EQ(r.status, 0) << r.output;
    DecodedImage image = {};
    ASSERT_TRUE(CommonDecodeImage(png.c_str(), &image));
    EXPECT_EQ(image.width, 1120);
    EXPECT_EQ(image.height, 920);
    auto pixel = [&](int x, int y) { return image.rgba + 4 * (y * image.width + x); };
    const uint8_t *onPath = pixel(160 + 400, 160 + 300), *hover = pixel(160 + 400, 160 + 100);
    const uint8_t *empty = pixel(160 + 400, 160 + 500);
    EXPECT_GT(onPath[0], 200);  // the first layer's red
    EXPECT_LT(onPath[2], 120);
    EXPECT_GT(hover[0], empty[0] + 40);  // its alien's box, tinted with that red
    EXPECT_LT(empty[0], 60);             // the screen's dark blue-grey
    EXPECT_GT(empty[2], empty[0]);
    CommonFreeImage(&image);

    // A path whose end lies at the edge of the integer range still draws.
    static LevelStore store;
    store = LevelStore{};
    store.layerCount = 1;
    store.layers[0].segmentCount = 1;
    PathSegment &s = store.layers[0].segments[0];
    s.p1x = s.p1y = s.p2x = s.p2y = s.p3x = s.p3y = std::numeric_limits<double>::max();
    store.layers[0].aliens[0].type = 11;
    store.layers[0].aliens[0].active = 1;
    Write(Scratch("far.lev"), &store, sizeof store);
    r = Tool("preview --builtin " + Scratch("far.lev").string() + " " + Scratch("far.png").string());
    EXPECT_EQ(r.status, 0) << r.output;
}

// Compiles one faulty text after another; the tool must fail and name the line, counted from 1,
// along with the reason.
TEST(LevelTool, CompileReportsTheLine) {
    struct Case {
        const char *source;
        const char *message;
    };
    // The slot cases show that slots run from 0 to 31 and that a gap uses up its slot like an
    // alien does. The length 99999999999 is a proper number but too large for int32.
    const Case cases[] = {
        {"layer\n", "line 1: the first statement is 'level' or 'kamikaze'"},
        {"level\nlayer\nalien 32 3  1 1  32 32\n", "line 3: slot must be 0 to 31"},
        {"level\nlayer\nalien 1 3  1 1  32 32\ngap 1\n", "line 4: slot 1 is given twice"},
        {"level\nsegment 1 2 3 4 5 6 7 8\n", "line 2: segment outside a layer"},
        {"level\nlayer\nsegment 1 2 3 4 5 6 7\n", "line 3: segment needs 8 numbers"},
        {"kamikaze\nsegment 0 0 1 1 2 2 3 x\n", "line 2: not a number: x"},
        {"level\nlength 99999999999\n", "line 2: length N"},
        {"level\nraw 238120 00\n", "line 2: raw OFFSET HEX"},
    };
    for (const Case &c : cases) {
        fs::path source = Scratch("bad.txt");
        Write(source, c.source, std::strlen(c.source));
        ToolRun r = Tool("compile " + source.string() + " " + Scratch("bad.lev").string());
        EXPECT_NE(r.status, 0) << c.source;
        // The message may stand anywhere in the output, so text around it does not matter.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(LevelTool, CheckNamesEachBrokenRule) {
    const char *header = "level\nname Fine name\nlength 900\nlayer\ntrigger 900\npraise 0\n";
    const char *path = "segment 400 -80  400 0  400 100  400 200\n";
    // The final boss in a level whose every slot is taken: its escort has nowhere to go.
    std::string crowded = std::string(path) + "alien 0 22  400 100  200 190\n";
    for (int k = 1; k < 32; k++) crowded += "alien " + std::to_string(k) + " 11  400 300  32 32\n";  // below its band
    struct Case {
        std::string body;
        const char *message;
        bool warning = false;  // reported, but the file passes
    };
    const Case cases[] = {
        {std::string(path) + "alien 0 11  400 100  32 32\n", nullptr},
        {std::string(path) + "alien 0 11  820 100  32 32\n", "layer 0: slot 0 (type 11): hover point"},
        {std::string(path) + "alien 3 11  400 -10  32 32\n", "layer 0: slot 3 (type 11): hover point"},
        {"segment 400 -80  400 0  400 300  400 700\nalien 0 11  400 100  32 32\n",
         "layer 0: slot 0 (type 11): path end"},
        {"alien 0 11  400 100  32 32\n", "layer 0: holds aliens but has no path"},
        {"segment 5 5 5 5 5 5 5 5\nalien 0 11  400 100  32 32\n", "layer 0: holds aliens but has no path"},
        {std::string(path) + "alien 2 11  400 100  32 30\n", "slot 2 (type 11): size 32 x 30 differs"},
        {std::string(path) + "alien 0 8  400 100  800 120\n", "width 800 must stay below 780"},
        {std::string(path) + "alien 0 26  400 100  32 32\n", "no such alien type"},
        {std::string(path) + "alien 0 22  400 100  200 190\nalien 1 22  400 100  200 190\n", "2 final bosses"},
        {std::string(path) + "layer\ntrigger -2\npraise 0\n" + path, "layer 1: trigger -2 is below -1"},
        {std::string(path) + "alien 0 2  400 395  60 50\n", "slot 0 (type 2): hover corner y 370 is at beam height",
         true},
        {std::string(path) + "alien 0 2  400 394  60 50\n", nullptr},
        {std::string(path) + "alien 0 9  150 170  108 129\n", "slot 0 (type 9): hover corner x 96 is below 100", true},
        {std::string(path) + "alien 0 9  154 170  108 129\n", nullptr},
        {crowded, "no free slot in any layer: the final boss's escort cannot come in", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        fs::path source = Scratch("rule.txt"), level = Scratch("rule.lev");
        std::string text = header + c.body;
        Write(source, text.data(), text.size());
        ASSERT_EQ(Tool("compile " + source.string() + " " + level.string()).status, 0);
        ToolRun r = Tool("check --builtin " + level.string());
        if (!c.message) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_NE(r.output.find("0 errors, 0 warnings"), std::string::npos) << r.output;
            continue;
        }
        if (c.warning)
            EXPECT_EQ(r.status, 0) << r.output;
        else
            EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }

    std::string named = "level\nname Wave: two?\nlayer\n";
    Write(Scratch("name.txt"), named.data(), named.size());
    ASSERT_EQ(Tool("compile " + Scratch("name.txt").string() + " " + Scratch("name.lev").string()).status, 0);
    ToolRun r = Tool("check --builtin " + Scratch("name.lev").string());
    EXPECT_NE(r.output.find("characters the banner font cannot show: ':' '?'"), std::string::npos) << r.output;
}

// A boss must not come down over an alien that may still be alive: any alien of a
// layer that starts no later than the boss's (a trigger as high or higher). Each
// level: an early layer at trigger 900, and the layer after it at the given trigger.
TEST(LevelTool, CheckRefusesABossOverALiveAlien) {
    const char *path = "segment 400 -80  400 0  400 100  400 200\n";
    auto layer = [&](int trigger, const std::string &aliens) {
        return "layer\ntrigger " + std::to_string(trigger) + "\npraise 0\n" + path + aliens;
    };
    const std::string beetle = "alien 0 11  400 100  32 32\n";  // its box: 384,84 to 416,116
    struct Case {
        std::string layers;
        const char *message;  // nullptr: the level is clean
    };
    const Case cases[] = {
        // A spinner arriving later over the first layer's beetle.
        {layer(900, beetle) + layer(500, "alien 0 8  420 120  120 120\n"),
         "layer 1: slot 0 (boss type 8): its hover box covers layer 0's slot 0 (type 11), alive perhaps when it "
         "arrives (trigger 900, the boss's 500)"},
        // The same place, but the beetle's layer comes after the boss: it flies in around it.
        {layer(900, "alien 0 8  420 120  120 120\n") + layer(500, beetle), nullptr},
        // Both at once is as bad as earlier.
        {layer(700, beetle) + layer(700, "alien 0 9  400 150  108 129\n"),
         "(boss type 9): its hover box covers layer 0's"},
        // Its own layer: a faller whose top edge reaches over a beetle.
        {layer(900, beetle + "alien 1 25  400 190  160 160\n"),
         "layer 0: slot 1 (boss type 25): its hover box covers its own layer's slot 0 (type 11)"},
        // Boxes that only touch: the spinner's left edge at the beetle's right, x 416.
        {layer(900, beetle) + layer(500, "alien 0 8  476 100  120 120\n"), nullptr},
        // The final boss sweeps a band from x 20 at y 20, wherever its record points.
        {layer(900, "alien 3 11  60 150  32 32\n") + layer(500, "alien 0 22  400 500  200 190\n"),
         "(boss type 22): its hover box covers layer 0's slot 3 (type 11)"},
        {layer(900, "alien 3 11  60 250  32 32\n") + layer(500, "alien 0 22  400 500  200 190\n"), nullptr},
        // Only bosses: two beetles of different layers on one spot are the designer's call.
        {layer(900, beetle) + layer(500, beetle), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layers);
        fs::path source = Scratch("boss.txt");
        std::string text = "level\nname Boss test\nlength 900\n" + c.layers;
        Write(source, text.data(), text.size());
        fs::path level = Scratch("boss.lev");  // the rule holds for built levels, as the campaign's
        ASSERT_EQ(Tool("compile " + source.string() + " " + level.string()).status, 0);
        ToolRun r = Tool("check --builtin " + level.string());
        if (c.message) {
            EXPECT_NE(r.status, 0) << r.output;
            EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_NE(r.output.find("0 errors, 0 warnings"), std::string::npos) << r.output;
        }
    }
}

TEST(LevelTool, CheckCataloguesAndTheCampaign) {
    // The serpent divides by the fire delay / 10 on every difficulty.
    fs::path root = Scratch("root");
    std::string ini = "[DATA]\r\nL1=good.lev\r\nD1=140\r\nB1=0\r\nS1=1\r\nM1=data\\audio\\m_jungle.ogg\r\n";
    Write(root / "levels.ini", ini.data(), ini.size());
    fs::copy_file(Campaign("levels", ".lev").at(0), root / "good.lev", fs::copy_options::overwrite_existing);
    ToolRun r = Tool("check --builtin --root " + root.string() + " " + (root / "levels.ini").string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("level 1: D 140 gives a fire delay of -10 on difficulty 3"), std::string::npos) << r.output;

    // The whole campaign, with the sprite sizes of the built pictures when they exist.
    std::string files;
    for (const fs::path &f : Campaign("levels", ".ini")) files += " " + f.string();
    for (const fs::path &f : Campaign("kamikaze", ".spl")) files += " " + f.string();
    r = Tool("check --root " + kBuild + files);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(": 0 errors"), std::string::npos) << r.output;
}

// Input larger than any file of its kind is refused with a message, after a read
// of a bounded size: /dev/zero would otherwise be read until memory runs out.
TEST(LevelTool, RefusesWhatNoFormatCanHold) {
    std::string longLine = "level\nlayer\nsegment " + std::string(size_t{5} << 20, '1') + "\n";
    Write(Scratch("long.txt"), longLine.data(), longLine.size());
    std::vector<uint8_t> level(kLevelFileSize + 1);
    Write(Scratch("long.lev"), level.data(), level.size());
    fs::remove(Scratch("fifo.lev"));
    ASSERT_EQ(mkfifo(Scratch("fifo.lev").c_str(), 0600), 0);
    fs::remove(Scratch("zero.ini"));
    fs::create_symlink("/dev/zero", Scratch("zero.ini"));
    const std::string out = Scratch("out").string();
    struct Case {
        std::string arguments;
        const char *message;
    };
    const Case cases[] = {
        {"check /dev/zero", "/dev/zero: more than 4194304 bytes"},
        {"decompile /dev/zero", "/dev/zero: more than 238120 bytes"},
        {"catalogue /dev/zero " + out, "/dev/zero: more than 16777216 bytes"},
        {"check " + Scratch("zero.ini").string(), "zero.ini: more than 16777216 bytes"},
        {"compile " + Scratch("long.txt").string() + " " + out, "long.txt: more than 4194304 bytes"},
        {"check " + Scratch("long.txt").string(), "long.txt: more than 4194304 bytes"},
        {"check " + Scratch("long.lev").string(), "long.lev: 238121 bytes; a level file holds 238120"},
        {"decompile " + Scratch("long.lev").string(), "long.lev: more than 238120 bytes"},
        {"preview --builtin " + Scratch("long.lev").string() + " " + out + ".png", "more than 238120 bytes"},
        {"check " + Scratch("fifo.lev").string(), "fifo.lev: not a regular file"},  // no writer: no hang
    };
    for (const Case &c : cases) {
        ToolRun r = Tool(c.arguments);
        EXPECT_NE(r.status, 0) << c.arguments;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
    }
}

// Keys are found by hashing: 100,000 levels naming the same file check in about a
// second, where one scan of the entries per key took minutes.
TEST(LevelTool, ChecksALargeCatalogue) {
    fs::path root = Scratch("root");
    fs::create_directories(root);
    fs::copy_file(Campaign("levels", ".lev").at(0), root / "good.lev", fs::copy_options::overwrite_existing);
    std::string ini = "[DATA]\r\n";
    const int levels = 100000;
    for (int n = 1; n <= levels; n++) {
        std::string k = std::to_string(n);
        ini += "L" + k + "=good.lev\r\nD" + k + "=900\r\nK" + k + "=2\r\nB" + k + "=1\r\nS" + k + "=0\r\nM" + k +
               "=m.ogg\r\n";
    }
    ini += "D" + std::to_string(levels) + "=5\r\n";  // a repeat: the first value is the one read
    Write(root / "levels.ini", ini.data(), ini.size());
    ToolRun r = Tool("check --builtin --root " + root.string() + " " + (root / "levels.ini").string());
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
    EXPECT_NE(r.output.find("1 file checked (built-in sprite sizes): 0 errors"), std::string::npos)
        << r.output.substr(0, 2000);
}

// Numbers the game takes without a crash but cannot play: each is reported from
// the source as well as from the compiled file.
TEST(LevelTool, CheckFindsNumbersThatCannotPlay) {
    const char *path = "segment 400 -80  400 0  400 100  400 200\n";
    struct Case {
        std::string source;
        const char *message;  // nullptr: passes
    };
    const Case cases[] = {
        {"kamikaze\nsegment 0 0  -10 60  -90 140  -150 230\nsegment -150 230  -210 320  -220 450  -190 640\n", nullptr},
        {"kamikaze\nsegment 0 0  10 60  nan 140  50 230\n", "segment 0 has a coordinate nan: not a finite number"},
        {"kamikaze\nsegment 0 0  10 60  20 140  50 230\nsegment 50 230  0 0  0 0  -inf 9\n",
         "segment 1 has a coordinate -inf"},
        {"kamikaze\nsegment 0 0  10 60  20 140  1e300 230\n", "is off any screen"},
        {"kamikaze\nsegment 0 0  0 400  0 900  0 1300\n", "is off any screen"},
        {"kamikaze\nsegment 0 0  0 400  0 800  0 1200\n", nullptr},
        {"level\nlength 2147483647\nlayer\n", "length 2147483647 never runs out"},
        {"level\nlength 16777139\nlayer\n",
         "length 16777139 never runs out: the level's clock cannot fall from 16777220"},
        {"level\nlength 16777138\nlayer\n", nullptr},
        {"level\nlength -2147483648\nlayer\n", nullptr},
        {std::string("level\nlayer\n") + "segment 400 -80  nan 0  400 100  400 200\nalien 0 11  400 100  32 32\n",
         "layer 0: segment 0 has a coordinate nan"},
        {"level\nlayer\nraw 0 -1+f\n", "line 3: not hexadecimal: -1+f"},
        {"level\nlayer\nraw 0 +f\n", "line 3: not hexadecimal: +f"},
        {"level\nlayer\nraw 0 0x\n", "line 3: not hexadecimal: 0x"},
        {std::string("level\nlayer\n") + path + "alien 0 11  400 100  32 32\nraw 0 0aFf\n", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        fs::path source = Scratch("case.txt");
        fs::path built = Scratch(c.source.rfind("kamikaze", 0) == 0 ? "case.spl" : "case.lev");
        Write(source, c.source.data(), c.source.size());
        ToolRun r = Tool("check --builtin " + source.string());
        if (!c.message) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_NE(r.output.find(": 0 errors, 0 warnings"), std::string::npos) << r.output;
            continue;
        }
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        if (Tool("compile " + source.string() + " " + built.string()).status != 0) continue;  // the raw lines
        r = Tool("check --builtin " + built.string());
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// check takes sources as well as built files, by what they hold, not by their name;
// --help is an answer, not a mistake.
TEST(LevelTool, CheckTakesSourcesAndHelpIsAnAnswer) {
    const char *broken = "# a comment first\n\nlevel\nlayer\nalien 0 11  400 100  32\n";
    Write(Scratch("broken.lev"), broken, std::strlen(broken));
    ToolRun r = Tool("check --builtin " + Scratch("broken.lev").string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("broken.lev: line 5: alien SLOT TYPE X Y W H"), std::string::npos) << r.output;

    std::string sources;
    for (const char *folder : {"content/levels", "content/kamikaze", "tools/level/examples"})
        for (const auto &e : fs::recursive_directory_iterator(fs::path(TALVANE_SOURCE_DIR) / folder))
            if (e.path().extension() == ".txt") sources += " " + e.path().string();
    r = Tool("check --builtin" + sources);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(": 0 errors"), std::string::npos) << r.output;

    for (const char *flag : {"--help", "-h"}) {
        std::string out;
        FILE *p = popen((kTool + " " + flag + " 2>/dev/null").c_str(), "r");
        ASSERT_TRUE(p);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        EXPECT_EQ(pclose(p), 0) << flag;
        EXPECT_NE(out.find("usage: talvane-level compile SOURCE OUT"), std::string::npos) << flag << ": " << out;
    }
}

}  // namespace
