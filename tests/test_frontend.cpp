// The front end's screens run on the headless window with the real content pack
// and scripted input: the title menu's keys, hover and click areas, the options
// screen's click areas, markers and sliders, and the way choice with its best scores.
#include "font.h"
#include "game.h"
#include "gl_fixture.h"
#include "input.h"
#include "services/soundbank.h"
#include "shell/frontend.h"
#include "sound.h"
#include "util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one flip showed and heard.
struct FlipRecord {
    int frame;
    int32_t menuChoice;
    Preferences prefs;
    bool selectPlayed;  // the select sound started since the last flip
    bool jinglePlayed;
    bool cursorVisible;
    int mouseX, mouseY;
    int repeats;  // frames so far that kept the last picture
};

class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGame();
        window = OpenTestWindow(true, "front end");
        ASSERT_NE(window, nullptr);
        HeadlessSetProgramFolder(TALVANE_BUILD_DIR);  // its data/ is the built content pack
        InitProgramFolder();
        LoadSoundBank();
        SoundClip::SetMasterVolumes(100, 80);
        game.pointerPicture = new Picture;
        game.pointerPicture->LoadPicture(GetDataPath("data\\gfx\\mouse.tga"), true, true);
        HeadlessSetFlipHook(OnFlip, this);
    }
    void TearDown() override {
        HeadlessSetFlipHook(nullptr, nullptr);
        delete game.pointerPicture;
        game.pointerPicture = nullptr;
        FreeFrontEnd();
        FreeSoundBank();
        delete window;
        HeadlessSetProgramFolder(nullptr);
        InitProgramFolder();
        HeadlessReset();
    }

    // Lines "N what ..." with N counted from now; a close comes late in case a screen never ends.
    void Script(const std::string &text) {
        // A screen left at once may leave its key held: each script starts from nothing pressed.
        for (const char *key : {"ESCAPE", "RETURN", "SPACE", "UP", "DOWN", "LEFT", "RIGHT"})
            HeadlessSetKey(HeadlessScancodeForName(key), false);
        HeadlessSetMouseButton(false);
        base = HeadlessCurrentFrame();
        std::istringstream in(text);
        std::string out;
        int frame;
        for (std::string rest; in >> frame && std::getline(in, rest);)
            out += std::to_string(base + frame) + rest + "\n";
        std::string error;
        ASSERT_TRUE(HeadlessParseScript(out.c_str(), &error)) << error;
        HeadlessSetCloseFrame(base + 3000);
        records.clear();
    }

    static void OnFlip(int, void *user) {
        FrontEnd *self = static_cast<FrontEnd *>(user);
        FlipRecord r{HeadlessCurrentFrame() - self->base,
                     game.menuChoice,
                     game.preferences,
                     IsSoundPlaying(SoundGotBonus),
                     IsSoundPlaying(SoundRazor2),
                     HeadlessCursorVisible(),
                     GetMouseX(),
                     GetMouseY(),
                     HeadlessRepeatCount()};
        // Nothing pulls the mix here, so a clip plays until stopped: stopping it counts one start.
        StopSound(SoundGotBonus);
        StopSound(SoundRazor2);
        self->records.push_back(r);
        if (r.frame <= self->grabUntil) self->shown.Read();
    }

    // The last flip at or before frame (counted from the script's start).
    const FlipRecord &At(int frame) const {
        const FlipRecord *found = &records.front();
        for (const FlipRecord &r : records)
            if (r.frame <= frame) found = &r;
        return *found;
    }
    int SelectPlays(int from, int to) const {
        int n = 0;
        for (const FlipRecord &r : records) n += r.frame >= from && r.frame <= to && r.selectPlayed;
        return n;
    }
    bool Quitting() const { return IsQuitRequested(); }
    // Whether the flip of that frame kept the picture of the one before.
    bool Repeated(int frame) const {
        for (size_t i = 1; i < records.size(); i++)
            if (records[i].frame == frame) return records[i].repeats > records[i - 1].repeats;
        ADD_FAILURE() << "no flip at frame " << frame;
        return false;
    }

    GameWindow *window = nullptr;
    int base = 0;
    std::vector<FlipRecord> records;
    int grabUntil = -1;  // frames up to this one are read back into shown
    ShownFrame shown;

    void SaveShown(const std::string &name) {
        std::string path = std::string(TALVANE_BUILD_DIR) + "/tests/" + name;
        EXPECT_TRUE(HeadlessSavePng(path.c_str(), shown.rgb.data(), shown.w, shown.h));
    }
};

int Luminance(int rgb) { return ((rgb >> 16 & 255) * 3 + (rgb >> 8 & 255) * 6 + (rgb & 255)) / 10; }

// The darkest pixel of a rectangle: a menu entry at full alpha has its dark outline.
int Darkest(const ShownFrame &f, int x1, int y1, int x2, int y2) {
    int least = 255;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++) least = std::min(least, Luminance(f.At(x, y)));
    return least;
}

bool IsMarkerGrey(int rgb) {
    int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    return r >= 125 && r <= 130 && g == r && b == r;
}

}  // namespace

TEST_F(FrontEnd, TitleDownAndUpStepOncePerPressWithTheSelectSound) {
    // Down three times (the second held for 30 frames), Up once, then Return on quit.
    Script(
        "40 key down DOWN\n42 key up DOWN\n"
        "50 key down DOWN\n80 key up DOWN\n"
        "90 key down DOWN\n92 key up DOWN\n"
        "100 key down UP\n102 key up UP\n"
        "120 key down RETURN\n122 key up RETURN\n");
    TitleMenu();
    ASSERT_FALSE(Quitting());
    EXPECT_EQ(game.menuChoice, 3);

    std::vector<int32_t> steps;
    for (size_t i = 1; i < records.size(); i++)
        if (records[i].menuChoice != records[i - 1].menuChoice) {
            steps.push_back(records[i].menuChoice);
            EXPECT_TRUE(records[i].selectPlayed) << "no select sound at frame " << records[i].frame;
        }
    EXPECT_EQ(steps, (std::vector<int32_t>{2, 3, 1, 3}));
    EXPECT_EQ(SelectPlays(0, 110), 4);  // one per press, none for the hold
    EXPECT_EQ(At(79).menuChoice, 3);
    // Leaving on quit: the select sound at 80 with the jingle, the jingle's first time being the title's.
    EXPECT_EQ(SelectPlays(120, 3000), 1);
    int jingles = 0;
    for (const FlipRecord &r : records) jingles += r.jinglePlayed;
    EXPECT_EQ(jingles, 2);
    EXPECT_EQ(game.sounds[SoundGotBonus]->Volume(), 80);
    EXPECT_TRUE(std::find_if(HeadlessLog().begin(), HeadlessLog().end(), [](const std::string &l) {
                    return l.rfind("screen title frame=", 0) == 0;
                }) != HeadlessLog().end());
}

TEST_F(FrontEnd, TitleHoverAndClickMeasureTheMouse20PixelsHigher) {
    struct Move {
        int frame, x, y;
        int32_t choice;  // highlighted after the move
    };
    const Move moves[] = {
        {40, 400, 500, 2},  // without the offset y 500 would be entry 3
        {50, 400, 470, 1},  // and 470 entry 2
        {60, 400, 530, 3},  // and 530 nothing
        {70, 345, 470, 3},  // x 345 is outside the band
        {80, 346, 470, 1},  {90, 400, 540, 3},
        {100, 400, 551, 3},  // menu y 531: outside the click area, so the click below does nothing
        {130, 400, 549, 3},  // menu y 529: inside it
    };
    std::string script;
    for (const Move &m : moves)
        script += std::to_string(m.frame) + " mouse " + std::to_string(m.x) + " " + std::to_string(m.y) + "\n";
    script += "110 button down\n112 button up\n140 button down\n142 button up\n";
    Script(script);
    TitleMenu();
    ASSERT_FALSE(Quitting());
    EXPECT_EQ(game.menuChoice, 3);
    for (const Move &m : moves) EXPECT_EQ(At(m.frame + 2).menuChoice, m.choice) << "after the move at " << m.frame;
    EXPECT_EQ(SelectPlays(30, 139), 0);  // hovering is silent, the click at 551 missed
    EXPECT_EQ(SelectPlays(140, 145), 1);
    EXPECT_FALSE(At(139).cursorVisible);
}

// Contrast of two sRGB grey levels, 0..255, as the accessibility guidelines count it.
double Contrast(int a, int b) {
    auto linear = [](int v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    double la = linear(a), lb = linear(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How many pixels of a rectangle are near a colour (each channel within 40).
int Near(const ShownFrame &f, int x1, int y1, int x2, int y2, int rgb) {
    int n = 0;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++) {
            int p = f.At(x, y), close = 1;
            for (int s = 0; s < 24; s += 8) close &= std::abs((p >> s & 255) - (rgb >> s & 255)) <= 40;
            n += close;
        }
    return n;
}

TEST_F(FrontEnd, TitleEntriesAllReadAndTheChosenOneIsMarked) {
    game.menuChoice = 2;
    grabUntil = 55;
    Script("60 close\n");
    TitleMenu();
    SaveShown("frontend_title.png");
    // The strip's rows: Play 450..487, Options 488..515, Quit 516..546; white behind.
    for (int y : {450, 488, 517}) EXPECT_GE(Contrast(Darkest(shown, 344, y, 456, y + 28), 255), 4.5) << "row " << y;
    // Bars left and right of the chosen entry only.
    const int bar = 0x1a3aa0;
    EXPECT_GT(Near(shown, 328, 494, 338, 512, bar), 60);
    EXPECT_GT(Near(shown, 464, 494, 472, 512, bar), 60);
    EXPECT_EQ(Near(shown, 328, 456, 338, 484, bar), 0);
    EXPECT_EQ(Near(shown, 328, 522, 338, 544, bar), 0);
}

// A still title keeps its picture instead of drawing it anew every frame; a key
// or the pointer moving brings the drawing back for as long as the picture changes.
TEST_F(FrontEnd, TitleHoldingStillKeepsItsPictureUntilSomethingChanges) {
    grabUntil = 100;
    Script("60 key down DOWN\n62 key up DOWN\n80 mouse 100 400\n100 close\n");
    TitleMenu();
    auto repeated = [&](int frame) { return Repeated(frame); };
    for (int f = 45; f < 60; f++) EXPECT_TRUE(repeated(f)) << "frame " << f << " of a still menu was drawn";
    EXPECT_FALSE(repeated(60)) << "the new highlight is drawn";
    EXPECT_TRUE(repeated(70));
    EXPECT_FALSE(repeated(80)) << "the pointer moved";
    EXPECT_TRUE(repeated(90));
    // The kept picture is the one drawn last: Options marked, the pointer at its place.
    EXPECT_GT(Near(shown, 328, 494, 338, 512, 0x1a3aa0), 60);
    EXPECT_EQ(Near(shown, 328, 456, 338, 484, 0x1a3aa0), 0);
    EXPECT_LT(Darkest(shown, 100, 400, 116, 420), 128) << "no pointer where it moved to";
    SaveShown("frontend_title_still.png");
}

TEST_F(FrontEnd, OptionsClicksChangeOnlyInsideTheirAreas) {
    struct Case {
        const char *what;
        int x, y;  // clicked after the zoom; x < 0: no click
        Preferences start, expect;
        int changeSounds;  // besides the two of entering and leaving
    };
    Preferences d;  // the start values
    auto with = [](Preferences p, int16_t Preferences::*field, int16_t v) {
        p.*field = v;
        return p;
    };
    const Case cases[] = {
        {"easy", 364, 380, d, with(d, &Preferences::difficulty, 1), 1},
        {"easy's left edge", 344, 380, d, d, 0},
        {"normal", 457, 380, with(d, &Preferences::difficulty, 1), d, 1},
        {"hard", 552, 380, d, with(d, &Preferences::difficulty, 3), 1},
        {"hard again", 552, 380, with(d, &Preferences::difficulty, 3), with(d, &Preferences::difficulty, 3), 0},
        {"above the buttons", 364, 350, d, d, 0},
        {"music at 547 snaps", 547, 178, with(d, &Preferences::musicVolume, 40), d, 0},
        {"music at the left", 351, 178, d, with(d, &Preferences::musicVolume, 0), 0},
        {"music in the middle", 450, 178, d, with(d, &Preferences::musicVolume, 49), 0},
        {"sound", 500, 240, d, with(d, &Preferences::soundVolume, 73), 0},
        {"sound's right edge", 553, 240, d, d, 0},
        {"between the sliders", 500, 210, d, d, 0},
        {"scene 2", 520, 495, d, with(d, &Preferences::scene, 2), 0},
        {"scene 1", 400, 495, with(d, &Preferences::scene, 2), d, 0},
        {"scene 1's right edge", 444, 495, with(d, &Preferences::scene, 2), with(d, &Preferences::scene, 2), 0},
        {"scene 5 shown as 2", -1, 0, with(d, &Preferences::scene, 5), with(d, &Preferences::scene, 2), 0},
        {"music 98 shown as 100", -1, 0, with(d, &Preferences::musicVolume, 98), d, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        game.preferences = c.start;
        std::string script;
        if (c.x >= 0)
            script +=
                "20 mouse " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n21 button down\n23 button up\n";
        script += "30 mouse 700 550\n31 button down\n33 button up\n";
        Script(script);
        OptionsScreen();
        ASSERT_FALSE(Quitting());
        const Preferences &p = game.preferences;
        EXPECT_EQ(p.difficulty, c.expect.difficulty);
        EXPECT_EQ(p.musicVolume, c.expect.musicVolume);
        EXPECT_EQ(p.soundVolume, c.expect.soundVolume);
        EXPECT_EQ(p.scene, c.expect.scene);
        EXPECT_EQ(SoundClip::MusicMaster(), p.musicVolume);
        EXPECT_EQ(SoundClip::EffectsMaster(), c.start.soundVolume != p.soundVolume ? p.soundVolume : 80);
        int plays = SelectPlays(0, 3000) + IsSoundPlaying(SoundGotBonus);
        EXPECT_EQ(plays, 2 + c.changeSounds);
        // Left at the back click, not later: the last flip came before it.
        EXPECT_LT(records.back().frame, 32);
        SoundClip::SetMasterVolumes(100, 80);
        StopSound(SoundGotBonus);
    }
}

TEST_F(FrontEnd, OptionsTakeNoInputWhileZoomingIn) {
    // The back button is held from frame 3 on: it counts only once the picture has zoomed in.
    Script("1 mouse 700 550\n3 button down\n40 button up\n");
    OptionsScreen();
    ASSERT_FALSE(Quitting());
    EXPECT_GE(records.size(), 9u);  // about ten frames of zooming
    EXPECT_LE(records.size(), 11u);
    EXPECT_GE(HeadlessCurrentFrame() - base, 40);  // the release was waited for
}

TEST_F(FrontEnd, OptionsDrawMarkersAndHandlesWhereThePictureHasSlots) {
    game.preferences.difficulty = 1;
    game.preferences.scene = 2;
    game.preferences.musicVolume = 49;
    game.preferences.soundVolume = 100;
    grabUntil = 28;
    Script("25 mouse 620 300\n30 mouse 700 550\n31 button down\n33 button up\n");
    OptionsScreen();
    SaveShown("frontend_options.png");
    struct Spot {
        int x, y;
        bool grey;
    };
    const Spot spots[] = {
        {364, 411, true},  {457, 411, false}, {553, 411, false},  // difficulty markers
        {395, 520, false}, {515, 520, true},                      // scene markers
        {454, 177, true},  {444, 177, false},                     // music handle at 49 x 2.03 + 350
        {550, 239, true},  {540, 239, false},                     // sound handle at 545
    };
    for (const Spot &s : spots) EXPECT_EQ(IsMarkerGrey(shown.At(s.x, s.y)), s.grey) << s.x << "," << s.y;
}

TEST_F(FrontEnd, WayChoiceFollowsKeysAndMouseColumns) {
    game.preferences.way = 1;
    struct Step {
        int frame;
        const char *action;
        int16_t way;
        bool sound;
    };
    const Step steps[] = {
        {15, "key down RIGHT", 2, true},  {17, "key up RIGHT", 2, false},
        {20, "key down RIGHT", 3, true},  {22, "key up RIGHT", 3, false},
        {25, "key down RIGHT", 3, false}, {27, "key up RIGHT", 3, false},  // the last way stays
        {30, "mouse 247 300", 3, false},                                   // on the border: the keyboard's choice stays
        {35, "mouse 248 300", 2, true},   {40, "mouse 543 300", 2, false},
        {45, "mouse 544 300", 3, true},   {50, "mouse 100 300", 1, true},
        {55, "key down LEFT", 1, false},  {57, "key up LEFT", 1, false},
        {60, "mouse -5 300", 1, false},
    };
    std::string script;
    for (const Step &s : steps) script += std::to_string(s.frame) + " " + s.action + "\n";
    script += "70 key down ESCAPE\n72 key up ESCAPE\n";
    Script(script);
    EXPECT_TRUE(WayChoiceScreen());
    ASSERT_FALSE(Quitting());
    EXPECT_EQ(records.front().mouseX, 50);
    EXPECT_EQ(records.front().mouseY, 50);
    for (const Step &s : steps) {
        EXPECT_EQ(At(s.frame + 1).prefs.way, s.way) << s.action << " at " << s.frame;
        EXPECT_EQ(SelectPlays(s.frame, s.frame + 1), s.sound ? 1 : 0) << s.action << " at " << s.frame;
    }
    EXPECT_FALSE(At(59).cursorVisible);
    EXPECT_TRUE(At(62).cursorVisible);    // outside the picture: the system's pointer
    EXPECT_LT(records.back().frame, 71);  // Escape leaves at once
}

// The way choice holds still the same way: its picture is kept until the way
// or the pointer changes, and the kept picture shows the way chosen.
TEST_F(FrontEnd, WayChoiceHoldingStillKeepsItsPicture) {
    game.preferences.way = 1;
    grabUntil = 60;
    Script("40 key down RIGHT\n42 key up RIGHT\n70 key down ESCAPE\n72 key up ESCAPE\n");
    EXPECT_TRUE(WayChoiceScreen());
    for (int f = 5; f < 10; f++) EXPECT_FALSE(Repeated(f)) << "frame " << f << " zooms in";
    for (int f = 20; f < 40; f++) EXPECT_TRUE(Repeated(f)) << "frame " << f << " holds still";
    EXPECT_FALSE(Repeated(40));
    EXPECT_TRUE(Repeated(50));
    // Way 2 chosen: its description shows, the others are covered.
    EXPECT_EQ(shown.At(100, 540), 0x000000);
    EXPECT_EQ(shown.At(700, 530), 0x000000);
    SaveShown("frontend_ways_still.png");
}

TEST_F(FrontEnd, WayChoiceWaitsForSelectToBeReleasedBothWays) {
    game.preferences.way = 2;
    Script("0 key down RETURN\n10 key up RETURN\n30 key down SPACE\n60 key up SPACE\n");
    EXPECT_FALSE(WayChoiceScreen());
    ASSERT_FALSE(Quitting());
    EXPECT_EQ(game.preferences.way, 2);
    EXPECT_GE(records.front().frame, 10);  // nothing drawn while the old select was held
    EXPECT_GE(HeadlessCurrentFrame() - base, 60);
    // Ten frames of fading out and two black ones after the select.
    int after = 0;
    for (const FlipRecord &r : records) after += r.frame > 30;
    EXPECT_GE(after, 11);
    EXPECT_LE(after, 13);
}

TEST_F(FrontEnd, WayChoiceShowsTheBestScoresOfTheSceneAndDifficulty) {
    for (int s = 0; s < 2; s++)
        for (int w = 0; w < 3; w++)
            for (int d = 0; d < 3; d++)
                game.preferences.bestScores[s][w][d] = 100000 * (s + 1) + 1000 * (w + 1) + 10 * (d + 1);
    grabUntil = 28;
    // The top strip, where the scores are written, for one scene and difficulty.
    auto scoreStrip = [&](int16_t scene, int16_t difficulty) {
        game.preferences.scene = scene;
        game.preferences.difficulty = difficulty;
        Script("30 key down ESCAPE\n32 key up ESCAPE\n");
        EXPECT_TRUE(WayChoiceScreen());
        return std::vector<uint8_t>(shown.rgb.begin(), shown.rgb.begin() + 800 * 3 * 34);
    };
    std::vector<uint8_t> reference = scoreStrip(2, 3);
    SaveShown("frontend_ways_scores.png");
    EXPECT_NE(scoreStrip(1, 3), reference);
    EXPECT_NE(scoreStrip(2, 2), reference);
    EXPECT_EQ(scoreStrip(5, 3), reference);  // any scene but 1 is scene 2
    EXPECT_EQ(scoreStrip(0, 3), reference);
    EXPECT_EQ(scoreStrip(2, 9), reference);  // and the difficulty is held to the table
}

TEST_F(FrontEnd, WayChoiceCoversTheTextsOfTheOtherWays) {
    grabUntil = 28;
    const int boxCentres[3][2] = {{120, 541}, {410, 534}, {676, 533}};
    for (int16_t way = 1; way <= 3; way++) {
        SCOPED_TRACE(way);
        game.preferences.way = way;
        Script("30 key down ESCAPE\n32 key up ESCAPE\n");
        EXPECT_TRUE(WayChoiceScreen());
        SaveShown("frontend_way" + std::to_string(way) + ".png");
        for (int box = 0; box < 3; box++) {
            bool black = true;
            for (int dx = -40; dx <= 40; dx += 10) black &= shown.At(boxCentres[box][0] + dx, boxCentres[box][1]) == 0;
            EXPECT_EQ(black, box + 1 != way) << "box " << box + 1;
        }
        // The chosen card alone has its frame, left of it.
        const int cardLeft[3] = {4, 251, 547};
        for (int card = 0; card < 3; card++)
            EXPECT_EQ(Near(shown, cardLeft[card] - 2, 200, cardLeft[card] + 1, 300, 0xffc733) > 80, card + 1 == way)
                << "card " << card + 1;
    }
}

TEST_F(FrontEnd, MenuLoopsFlipInTheBackgroundOtherLoopsWait) {
    // The way choice keeps running behind another window and still sees Escape.
    Script("20 focus lost\n40 key down ESCAPE\n42 key up ESCAPE\n");
    EXPECT_TRUE(WayChoiceScreen());
    EXPECT_LT(records.back().frame, 42);
    int behind = 0;
    for (const FlipRecord &r : records) behind += r.frame > 21 && r.frame < 40;
    EXPECT_GT(behind, 10);
    HeadlessPushEvent(PlatformEventType::FocusGained);

    // The options screen holds still until the window is in front again.
    Script("1 mouse 700 550\n20 focus lost\n30 button down\n60 focus gained\n70 button up\n");
    OptionsScreen();
    ASSERT_FALSE(Quitting());
    behind = 0;
    for (const FlipRecord &r : records) behind += r.frame > 21 && r.frame < 59;
    EXPECT_EQ(behind, 0);
}

TEST_F(FrontEnd, RunFrontEndKeepsTheLevelFontUntilFreed) {
    // Up to quit, then select it.
    Script("40 key down UP\n42 key up UP\n50 key down SPACE\n52 key up SPACE\n");
    delete game.pointerPicture;
    game.pointerPicture = nullptr;
    RunFrontEnd();
    ASSERT_FALSE(Quitting());
    EXPECT_EQ(game.menuChoice, 3);
    EXPECT_EQ(game.pointerPicture, nullptr);
    ASSERT_NE(game.levelFont, nullptr);
    EXPECT_GT(game.levelFont->MeasureText("Level", 0), 0);
    FreeFrontEnd();
    EXPECT_EQ(game.levelFont, nullptr);
}

// The options by keyboard and pad: each row is reached by Up and Down from music
// and changed by Left and Right; taps shorter than a frame count, as in all menus.
TEST_F(FrontEnd, OptionsByKeysAndPadWriteThePreferences) {
    struct Case {
        const char *what;
        const char *keys;  // after the zoom, one a line: "KEY" tapped within a frame, or "joy ..."
        Preferences start, expect;
        bool leaves;  // the keys alone leave the screen
    };
    Preferences d;  // music 100, sound 80, difficulty 2, scene 1
    auto with = [](Preferences p, int16_t Preferences::*field, int16_t v) {
        p.*field = v;
        return p;
    };
    Preferences music49 = with(d, &Preferences::musicVolume, 49);
    const Case cases[] = {
        {"music down a step", "LEFT", d, with(d, &Preferences::musicVolume, 95), false},
        {"music up from 95 snaps to 100", "LEFT RIGHT", d, d, false},
        {"music to the next multiple of 5", "LEFT", music49, with(d, &Preferences::musicVolume, 45), false},
        {"and up", "RIGHT", music49, with(d, &Preferences::musicVolume, 50), false},
        {"music holds at 100", "RIGHT", d, d, false},
        {"sound", "DOWN LEFT LEFT", d, with(d, &Preferences::soundVolume, 70), false},
        {"sound to 0 holds there",
         "DOWN LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT", d,
         with(d, &Preferences::soundVolume, 0), false},
        {"difficulty easy", "DOWN DOWN LEFT LEFT", d, with(d, &Preferences::difficulty, 1), false},
        {"difficulty hard", "DOWN DOWN RIGHT", d, with(d, &Preferences::difficulty, 3), false},
        {"scene 2 and back", "DOWN DOWN DOWN RIGHT", d, with(d, &Preferences::scene, 2), false},
        {"scene 1", "UP UP LEFT", with(d, &Preferences::scene, 2), d, false},
        {"Up from music wraps to Back, Return leaves", "UP RETURN", d, d, true},
        {"Space on Back leaves", "DOWN DOWN DOWN DOWN SPACE", d, d, true},
        {"Return elsewhere stays", "RETURN SPACE", d, d, false},
        {"Escape anywhere leaves", "DOWN ESCAPE", d, d, true},
        {"Left and Right on Back change nothing", "UP LEFT RIGHT", d, d, false},
        {"pad: down, left", "joy 0 axis y 65535;joy 0 axis y 32768;joy 0 axis x 0;joy 0 axis x 32768", d,
         with(d, &Preferences::soundVolume, 75), false},
        {"pad: up to Back, button 1", "joy 0 axis y 0;joy 0 axis y 32768;joy 0 button 1 down;joy 0 button 1 up", d, d,
         true},
        {"pad: button 2 on music stays", "joy 0 button 2 down;joy 0 button 2 up", d, d, false},
    };
    game.useGamepad = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        game.preferences = c.start;
        SoundClip::SetMasterVolumes(c.start.musicVolume, c.start.soundVolume);
        HeadlessSetJoystick(0, true, 32768, 32768, 0);
        ASSERT_TRUE(CaptureJoystick(0));
        // One input a frame from frame 20 on, each down and up within its frame.
        std::string script;
        int frame = 20;
        std::string keys = c.keys;
        bool pad = keys.rfind("joy", 0) == 0;
        std::istringstream in(keys);
        std::vector<std::string> items;
        for (std::string item; pad ? bool(std::getline(in, item, ';')) : bool(in >> item);) items.push_back(item);
        for (const std::string &item : items) {
            if (pad)
                script += std::to_string(frame) + " " + item + "\n";
            else
                script += std::to_string(frame) + " key down " + item + "\n" + std::to_string(frame) + " key up " +
                          item + "\n";
            frame += 2;
        }
        int settled = frame + 5;
        script += std::to_string(settled) + " mouse 700 550\n" + std::to_string(settled + 1) + " button down\n" +
                  std::to_string(settled + 3) + " button up\n";
        Script(script);
        OptionsScreen();
        ASSERT_FALSE(Quitting());
        const Preferences &p = game.preferences;
        EXPECT_EQ(p.musicVolume, c.expect.musicVolume);
        EXPECT_EQ(p.soundVolume, c.expect.soundVolume);
        EXPECT_EQ(p.difficulty, c.expect.difficulty);
        EXPECT_EQ(p.scene, c.expect.scene);
        EXPECT_EQ(SoundClip::MusicMaster(), p.musicVolume);
        EXPECT_EQ(SoundClip::EffectsMaster(), p.soundVolume);
        // Left by the keys before the click at the back button, or by that click.
        if (c.leaves)
            EXPECT_LT(records.back().frame, settled);
        else
            EXPECT_GE(records.back().frame, settled);
        ReleaseJoystick(0);
        StopSound(SoundGotBonus);
    }
    game.useGamepad = 0;
    SoundClip::SetMasterVolumes(100, 80);
}

// The focus frame shows on the row it is on, and only there.
TEST_F(FrontEnd, OptionsShowTheFocusOnItsRow) {
    grabUntil = 40;
    Script(
        "20 key down DOWN\n20 key up DOWN\n22 key down DOWN\n22 key up DOWN\n50 key down ESCAPE\n51 key up ESCAPE\n");
    OptionsScreen();
    SaveShown("frontend_options_focus.png");
    auto gold = [&](int x, int y) {
        int rgb = shown.At(x, y);
        return (rgb >> 16 & 255) > 200 && (rgb >> 8 & 255) > 150 && (rgb & 255) < 120;
    };
    EXPECT_TRUE(gold(400, 342)) << "no frame above difficulty";
    EXPECT_TRUE(gold(206, 380)) << "no frame left of difficulty";
    EXPECT_FALSE(gold(400, 158)) << "music still framed";
    EXPECT_FALSE(gold(700, 510)) << "back framed";
}

// A key or button pressed and let go within one frame is taken by every menu.
TEST_F(FrontEnd, EveryMenuTakesATapShorterThanAFrame) {
    enum Screen { Title, Options, Ways };
    struct Case {
        const char *what;
        Screen screen;
        const char *script;  // the tap, then a way out in case it is lost
        bool escaped;        // the way choice was left with Escape
    };
    const Case cases[] = {
        {"title: Return on quit", Title, "60 key down RETURN\n60 key up RETURN\n", false},
        {"title: Space on quit", Title, "60 key down SPACE\n60 key up SPACE\n", false},
        {"title: a click on quit", Title, "50 mouse 400 540\n60 button down\n60 button up\n", false},
        {"title: pad button 1", Title, "60 joy 0 button 1 down\n60 joy 0 button 1 up\n", false},
        {"options: Escape", Options, "30 key down ESCAPE\n30 key up ESCAPE\n", false},
        {"options: a click on Back", Options, "20 mouse 700 550\n30 button down\n30 button up\n", false},
        {"ways: Return", Ways, "30 key down RETURN\n30 key up RETURN\n", false},
        {"ways: a click", Ways, "30 button down\n30 button up\n", false},
        {"ways: Escape", Ways, "30 key down ESCAPE\n30 key up ESCAPE\n", true},
    };
    game.useGamepad = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        game.menuChoice = 3;
        HeadlessSetJoystick(0, true, 32768, 32768, 0);
        ASSERT_TRUE(CaptureJoystick(0));
        Script(std::string(c.script) + "200 close\n");
        bool escaped = false;
        if (c.screen == Title) TitleMenu();
        if (c.screen == Options) OptionsScreen();
        if (c.screen == Ways) escaped = WayChoiceScreen();
        EXPECT_FALSE(Quitting()) << "the tap was lost";
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(game.menuChoice, 3);
        ReleaseJoystick(0);
    }
    game.useGamepad = 0;
}

// The title left alone flies the demo from 30 s on; what ends it is a person's hand,
// not the pointer nudged a few pixels. The demo shows its mark, plays its level's
// music, and leaves the preferences and best scores as they were.
struct DemoWatch {
    int base = 0;
    int start = -1, end = -1;  // frames, from the script's start
    int markedFrames = 0, demoFrames = 0;
    bool levelMusic = false;
};
DemoWatch demoWatch;

bool IsMarkGold(const uint8_t *p) { return p[0] > 200 && p[1] > 140 && p[1] < 230 && p[2] < 120; }

TEST_F(FrontEnd, TitleLeftAloneFliesTheDemoUntilAPersonActs) {
    struct Case {
        const char *what;
        const char *script;  // from frame 2300, when the demo flies
        int endsAt;          // the frame the demo gives way
    };
    const Case cases[] = {
        {"a key", "2300 key down Z\n2302 key up Z\n", 2300},
        {"a click", "2300 button down\n2302 button up\n", 2300},
        {"a pad button", "2300 joy 0 button 3 down\n2302 joy 0 button 3 up\n", 2300},
        {"the stick pushed", "2300 joy 0 axis x 0\n2302 joy 0 axis x 32768\n", 2300},
        {"a mouse nudge, then a move", "2300 mouse 112 106\n2340 mouse 140 100\n", 2340},
    };
    static void (*record)(int, void *) = nullptr;
    record = OnFlip;
    auto watch = [](int flip, void *user) {
        record(flip, user);
        int frame = HeadlessCurrentFrame() - demoWatch.base;
        bool flying = game.demo == DemoFlying;
        if (flying && demoWatch.start < 0) demoWatch.start = frame;
        if (!flying && demoWatch.start >= 0 && demoWatch.end < 0) demoWatch.end = frame;
        if (!flying) return;
        demoWatch.demoFrames++;
        demoWatch.levelMusic |= strstr(game.musicName, "intro") == nullptr && game.musicName[0] != 0;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        if (!HeadlessReadFrame(&rgb, &w, &h)) return;
        int gold = 0;  // the mark's box, top left
        for (int y = 8; y < 24; y++)
            for (int x = 10; x < 70; x++) gold += IsMarkGold(&rgb[(size_t)(y * w + x) * 3]);
        demoWatch.markedFrames += gold > 30;
    };
    game.useGamepad = 1;
    game.preferences.scene = 2;
    game.preferences.way = 3;
    game.preferences.difficulty = 3;
    game.preferences.bestScores[0][0][1] = 5;  // scene 1, eagle, normal: any demo score beats it
    game.preferences.bestScores[0][1][1] = 5;
    game.preferences.bestScores[0][2][1] = 5;
    const Preferences before = game.preferences;
    delete game.pointerPicture;  // the front end loads its own
    game.pointerPicture = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        demoWatch = {};
        game.menuChoice = 1;
        HeadlessSetJoystick(0, true, 32768, 32768, 0);
        ASSERT_TRUE(CaptureJoystick(0));
        HeadlessSetMouse(100, 100);
        // Once the title is back: Up to quit, and take it.
        Script(std::string("1 mouse 100 100\n") + c.script + "2500 key down UP\n2502 key up UP\n2520 key down SPACE\n" +
               "2522 key up SPACE\n2900 close\n");
        demoWatch.base = base;
        HeadlessSetFlipHook(watch, this);
        HeadlessClearLog();
        RunFrontEnd();
        HeadlessSetFlipHook(OnFlip, this);
        EXPECT_FALSE(Quitting()) << "the title never came back to take the quit";
        EXPECT_EQ(game.menuChoice, 3);

        // 30 s of the clock after the title's fade-in, then its fade-out.
        EXPECT_GE(demoWatch.start, 30000 / 14);
        EXPECT_LE(demoWatch.start, 30000 / 14 + 100);
        EXPECT_GE(demoWatch.end, c.endsAt);
        EXPECT_LE(demoWatch.end, c.endsAt + 2);
        EXPECT_EQ(demoWatch.markedFrames, demoWatch.demoFrames);
        EXPECT_GT(demoWatch.demoFrames, 50);
        EXPECT_TRUE(demoWatch.levelMusic);
        EXPECT_EQ(memcmp(&game.preferences, &before, sizeof before), 0) << "the demo changed the preferences";
        EXPECT_EQ(game.demo, NoDemo);

        std::vector<std::string> seen;  // the screens and the demo's own lines, in order
        for (const std::string &l : HeadlessLog()) {
            for (const char *prefix : {"screen ", "demo ", "level start", "best score"})
                if (l.rfind(prefix, 0) == 0) seen.push_back(l.substr(0, l.find(" frame=")));
        }
        ASSERT_GE(seen.size(), 5u);
        EXPECT_EQ(seen[0], "screen title");
        EXPECT_EQ(seen[1].rfind("demo start way=", 0), 0u) << seen[1];
        int way = seen[1].back() - '0';
        EXPECT_EQ(seen[2], "level start n=1 scene=1 way=" + std::to_string(way) + " score=0 power=20");
        EXPECT_EQ(seen[3], "demo end");
        EXPECT_EQ(seen[4], "screen title");
        EXPECT_EQ(seen.size(), 5u) << seen.back();
        EXPECT_EQ(strstr(game.musicName, "intro.ogg") != nullptr, true) << game.musicName;
        ReleaseJoystick(0);
    }
    game.useGamepad = 0;
}
