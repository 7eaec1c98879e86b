// The sprite catalogue: numbering gaps, hit points, reloads and out-of-range look-ups.
#include "fixture_file.h"
#include "game.h"
#include "graphic.h"
#include "levels/sprites.h"
#include "platform/headless.h"
#include "util.h"
#include "window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path Data() { return std::filesystem::path(GetProgramFolder()) / "data/sprites"; }

void WriteText(const std::filesystem::path &path, const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &l : lines) text += l + "\r\n";
    WriteFixture(path.string(), text.data(), text.size());
}

// An uncompressed 32-bit TGA of w x h grey pixels.
void WriteTga(const std::filesystem::path &path, int w, int h) {
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = w & 255, b[13] = w >> 8, b[14] = h & 255, b[15] = h >> 8;
    b[16] = 32, b[17] = 8;
    for (int i = 0; i < w * h; i++) b.insert(b.end(), {128, 128, 128, 255});
    WriteFixture(path.string(), b.data(), b.size());
}

class SpriteCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = HeadlessPlatform();
        HeadlessReset();
        window = new GameWindow();
        ASSERT_TRUE(window->Create(800, 600, 16, true, "sprite test"));
        for (int32_t &life : game.alienLife) life = 0;
        std::filesystem::remove_all(Data());
        std::filesystem::create_directories(Data());
        WriteTga(Data() / "one.tga", 4, 6);
        WriteTga(Data() / "two.tga", 8, 2);
    }
    void TearDown() override {
        FreeSpriteCatalogue();
        delete window;
    }
    GameWindow *window = nullptr;
};

TEST_F(SpriteCatalogueTest, GapsOddFilesAndIndices) {
    WriteText(Data() / "sprites.ini", {"[ALIENSGFX]", "A1=one.tga", "A2=two.tga", "A4=one.tga", "[SPRITES]",
                                       "SP2=captor", "LIFE2=7", "SP3=aimer", "LIFE3=12", "LIFE4=9"});
    LoadSpriteCatalogue();
    ASSERT_NE(AlienPicture(1), nullptr);
    ASSERT_NE(AlienPicture(2), nullptr);
    EXPECT_EQ(AlienPicture(1)->GetImageWidth(), 4.0f);
    EXPECT_EQ(AlienPicture(1)->GetImageHeight(), 6.0f);
    EXPECT_EQ(AlienPicture(2)->GetImageWidth(), 8.0f);
    EXPECT_EQ(AlienPicture(3), nullptr);
    EXPECT_EQ(AlienPicture(4), nullptr);
    EXPECT_EQ(AlienPicture(0), nullptr);
    EXPECT_EQ(AlienLife(2), 7);
    EXPECT_EQ(AlienLife(3), 12);
    EXPECT_EQ(AlienLife(4), 0);  // its SP4 is missing

    // A second game reloads every picture; hit points it does not reach stay.
    WriteText(Data() / "sprites.ini", {"[ALIENSGFX]", "A1=two.tga", "[SPRITES]", "SP2=captor", "LIFE2=x"});
    LoadSpriteCatalogue();
    ASSERT_NE(AlienPicture(1), nullptr);
    EXPECT_EQ(AlienPicture(1)->GetImageWidth(), 8.0f);
    EXPECT_EQ(AlienPicture(2), nullptr);
    EXPECT_EQ(AlienLife(2), 0);  // not a number
    EXPECT_EQ(AlienLife(3), 12);

    FreeSpriteCatalogue();
    EXPECT_EQ(AlienPicture(1), nullptr);
    EXPECT_EQ(AlienLife(3), 12);

    // (One test: the catalogue has one fixed path, so cases must not run side by side.)
    // An overlong name is cut and simply fails to load; an empty LIFE gives 0.
    WriteText(Data() / "sprites.ini",
              {"[ALIENSGFX]", "A1=" + std::string(300, 'q') + ".tga", "[SPRITES]", "SP2=x", "LIFE2="});
    game.alienLife[2] = 5;
    LoadSpriteCatalogue();
    ASSERT_NE(AlienPicture(1), nullptr);
    EXPECT_EQ(AlienPicture(1)->GetImageWidth(), 0.0f);
    EXPECT_EQ(AlienLife(2), 0);

    for (int32_t n : {-1, 150, 100000, INT32_MIN}) {
        EXPECT_EQ(AlienPicture(n), nullptr) << n;
        EXPECT_EQ(AlienLife(n), 0) << n;
    }

    // Without a catalogue nothing is loaded and hit points stay as they were.
    std::filesystem::remove(Data() / "sprites.ini");
    game.alienLife[5] = 3;
    LoadSpriteCatalogue();
    EXPECT_EQ(AlienPicture(1), nullptr);
    EXPECT_EQ(AlienLife(5), 3);
}

}  // namespace
