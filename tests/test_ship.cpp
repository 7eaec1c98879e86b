// The player's ship on the headless back end with the built content pack: the gauge
// table, the fire cadence, mouse and way 2 movement, the shield, the power bar and
// the score, the loss of the ship and the game-over screen with its continue.
#include "effects/effects.h"
#include "font.h"
#include "game.h"
#include "game_fixture.h"
#include "input.h"
#include "levels/catalogue.h"
#include "player/hud.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "shell/levelloop.h"
#include "sound.h"
#include "util.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game fixture's ship, with counts of what it has spawned and traced.
class ShipTest : public GameFixture {
protected:
    // Matches only at the start of a log line, since rfind with position 0 tries index 0 alone.
    // The log keeps growing during a test, so a test that repeats an action compares the count
    // with one taken before it.
    static int Lines(const std::string &start) {
        return static_cast<int>(std::count_if(HeadlessLog().begin(), HeadlessLog().end(),
                                              [&](const std::string &l) { return l.rfind(start, 0) == 0; }));
    }
    // Adds up the active flags, which counts the live shots as long as the flag is 0 or 1.
    // FireCadence reads any result above 0 as a shot fired in the current frame.
    int LiveMainShots() const {
        int n = 0;
        for (const ShotRecord &s : ship->mainShots) n += s.active;
        return n;
    }
};

TEST_F(ShipTest, GaugePicksWeaponLevelAndAllowance) {
    struct Case {
        float power;
        int weapon, level, maxShots;
        bool maxPower;
    };
    const Case cases[] = {
        {0, 0, 0, 4, false},         // gauge held at 1
        {18.75f, 0, 0, 4, false},    // 150: a boundary takes the earlier row
        {18.8125f, 0, 0, 6, false},  // 150.5
        {25.875f, 0, 1, 12, false},  // 207: row 7, not yet bolts
        {26, 1, 0, 8, false},        // 208
        {37.625f, 1, 2, 16, false},  // 301: the one-unit row 12
        {37.6875f, 3, 0, 3, false},  // 301.5: waves
        {50.25f, 4, 0, 2, false},    // 402: beams
        {65.625f, 4, 2, 6, false},   // 525
        {65.75f, 2, 0, 2, false},    // 526: missiles
        {97.75f, 2, 2, 9, false},    // 782: still row 27
        {97.76f, 5, 2, 6, true},     // above 782: max power
        {150, 5, 2, 6, true},        // clamped to 100
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.power);
        ship->maxPowerMode = 0;
        ship->power = c.power;
        ship->deathFrames = 1;  // a lost ship must not run its explosions here
        EXPECT_EQ(ship->CheckShip(), ShipFate::Flying);
        EXPECT_EQ(ship->weapon, c.weapon);
        EXPECT_EQ(ship->weaponLevel, c.level);
        EXPECT_EQ(ship->maxShots, c.maxShots);
        EXPECT_EQ(ship->maxPowerMode, c.maxPower);
    }
    EXPECT_EQ(ship->power, 100.0f - 0.01f);  // the clamp, then the max-power drain
}

TEST_F(ShipTest, MaxPowerModeLastsUntilTheGaugeFallsTo663) {
    ship->power = 100;
    ASSERT_EQ(ship->CheckShip(), ShipFate::Flying);
    ASSERT_EQ(ship->maxPowerMode, 1);
    bool sawMissiles = false;
    int frames = 0;
    while (ship->maxPowerMode && frames < 3000) {
        if (ship->weapon == 2) sawMissiles = true;
        ship->CheckShip();
        frames++;
    }
    EXPECT_TRUE(sawMissiles);            // on through the weapon-2 rows
    EXPECT_LE(ship->power * 8, 663.0f);  // off at the first gauge of 663 or less
    EXPECT_GT(ship->power * 8, 663.0f - 0.1f);
    EXPECT_EQ(ship->weapon, 2);
    EXPECT_EQ(ship->maxShots, 6);
    float power = ship->power;
    ship->CheckShip();
    EXPECT_EQ(ship->power, power);  // no more drain
}

// The alarm needs both 131 frames since its last start and silence. The stop at 140 leaves it
// silent in time for 262. At 393 the second alarm still plays, so the third waits for the stop at
// 420 and starts in that same frame.
TEST_F(ShipTest, LowPowerAlarmRepeatsEvery131FramesOnceSilent) {
    ship->power = 17.5f;  // gauge 140
    std::vector<int> plays;
    for (int frame = 1; frame <= 450; frame++) {
        // The test pulls no audio, so the alarm plays until it is stopped.
        if (frame == 140 || frame == 420) StopSound(SoundAlert);
        // Read after the stop above and before CheckShip, so a start is recorded only when this
        // very call caused it. Read before the stop, the restart in frame 420 would be missed.
        bool before = IsSoundPlaying(SoundAlert);
        ship->CheckShip();
        if (!before && IsSoundPlaying(SoundAlert)) plays.push_back(frame);
    }
    // Silent early is not enough (262), and still playing holds it back (393 -> 420).
    EXPECT_EQ(plays, (std::vector<int>{131, 262, 420}));
    ship->power = 17.625f;  // gauge 141: no alarm
    StopSound(SoundAlert);
    // 300 frames cover more than two waits of 131, long enough for an alarm that wrongly accepts
    // gauge 141 to be heard.
    for (int frame = 0; frame < 300; frame++) ship->CheckShip();
    EXPECT_FALSE(IsSoundPlaying(SoundAlert));
}

TEST_F(ShipTest, FireCadence) {
    struct Case {
        const char *name;
        uint8_t autofire;
        bool alternate;          // pressed on even frames only
        std::vector<int> fired;  // frames that fire, from 0
    };
    std::vector<int> everyOther;
    for (int f = 0; f < 64; f += 2) everyOther.push_back(f);
    const Case cases[] = {
        {"held", 0, false, {0, 21, 42, 63}},
        {"held with autofire", 1, false, {0, 11, 22, 33, 44, 55}},
        {"pressed every other frame", 0, true, everyOther},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ship->ResetShip(1);
        ship->maxShots = 100;
        ship->autofire = c.autofire;
        std::vector<int> fired;
        for (int f = 0; f < 64; f++) {
            Key("SPACE", !c.alternate || f % 2 == 0);
            ship->shotCount = 0;
            ship->UpdateControls();
            if (LiveMainShots() > 0) fired.push_back(f);
            ship->ClearShots();
        }
        Key("SPACE", false);
        ship->UpdateControls();
        EXPECT_EQ(fired, c.fired);
    }
}

// A press let go before the frame looked still fires, once: by key, mouse and pad.
TEST_F(ShipTest, ATapShorterThanAFrameFiresOnce) {
    struct Case {
        const char *name;
        void (*press)(bool down);
    };
    const Case cases[] = {
        {"Space", [](bool down) { Key("SPACE", down); }},
        {"left Control", [](bool down) { Key("LCTRL", down); }},
        {"mouse button", [](bool down) { HeadlessSetMouseButton(down); }},
        {"pad button 2", [](bool down) { HeadlessSetJoystick(0, true, 32768, 32768, down ? 2 : 0); }},
    };
    game.useGamepad = 1;
    HeadlessSetJoystick(0, true, 32768, 32768, 0);
    ASSERT_TRUE(CaptureJoystick(0));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ship->ResetShip(1);
        ship->maxShots = 100;
        std::vector<int> fired;
        for (int f = 0; f < 8; f++) {
            if (f == 3) c.press(true), c.press(false);
            ship->shotCount = 0;
            ship->UpdateControls();
            if (LiveMainShots() > 0) fired.push_back(f);
            ship->ClearShots();
            FlipScreen(false, true);
        }
        EXPECT_EQ(fired, std::vector<int>{3});
    }
    ReleaseJoystick(0);
}

TEST_F(ShipTest, Way2KeepsTheShipAt486WhileWay1Follows) {
    struct Case {
        int16_t way;
        float yAfter;
    };
    for (const Case &c : {Case{1, 99}, Case{2, 486}}) {
        SCOPED_TRACE(c.way);
        ship->ResetShip(c.way);
        // No real pointer position equals -1, so the first update sees the pointer as moved and
        // takes its position over.
        ship->lastMouseX = ship->lastMouseY = -1;  // as a new game starts
        HeadlessSetMouse(250, 100);
        Key("UP", true);
        ship->UpdateControls();
        // The sideways speed is added after the ship takes the pointer's x, so the expectation
        // includes whatever speed that update left.
        EXPECT_EQ(ship->x, 250 + ship->vx);
        EXPECT_EQ(ship->y, c.yAfter);  // way 1: the cursor, then one step up
        // UP stays down for ten more updates, so a way 2 ship that gave in to the key only
        // gradually would show it here.
        for (int i = 0; i < 10; i++) ship->UpdateControls();
        if (c.way == 2) {
            EXPECT_EQ(ship->y, 486);
        }
        Key("UP", false);
    }
}

TEST_F(ShipTest, MouseMovesThePointerBackAndDoublesTheLimitForOneFrame) {
    ship->UpdateControls();  // takes the pointer the reset put at (400, 300)
    Key("RIGHT", true);
    for (int i = 0; i < 5; i++) ship->UpdateControls();
    // Five updates are enough to reach the ordinary limit of 3, so the 4 seen next can come only
    // from the limit being raised while the pointer moves.
    EXPECT_EQ(ship->vx, 3);
    HeadlessSetMouse(200, 250);
    ship->UpdateControls();
    EXPECT_EQ(ship->vx, 4);
    // The pointer's x is taken first and the speed added to it: 200 + 4 = 204. With the pointer at
    // rest, the next update goes on from there at the ordinary limit: 204 + 3 = 207.
    EXPECT_EQ(ship->x, 204);
    ship->UpdateControls();
    EXPECT_EQ(ship->vx, 3);  // the pointer stood still
    EXPECT_EQ(ship->x, 207);

    // Beyond the picture: put back at its edge, and the ship stops at the right margin.
    HeadlessSetMouse(900, -20);
    ship->UpdateControls();
    EXPECT_EQ(GetMouseX(), 799);
    EXPECT_EQ(GetMouseY(), 0);
    // The ship's x is its left edge and its picture is 46 wide, so 754 puts the right edge on the
    // edge of the picture.
    EXPECT_EQ(ship->x, 800 - 46);
    EXPECT_EQ(ship->y, 0);
    Key("RIGHT", false);
}

TEST_F(ShipTest, JoystickCountsOnlyWhenTheGamepadIsChosen) {
    HeadlessSetJoystick(0, true, 0, 32768, 1);  // pushed left, button 1 down
    ASSERT_TRUE(CaptureJoystick(0));
    // Value 2 is here as well as 0 because the setting is compared with 1; a plain test for
    // non-zero would let the stick steer in that case too.
    for (uint8_t useGamepad : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(useGamepad));
        game.useGamepad = useGamepad;
        ship->ResetShip(1);
        ship->UpdateControls();
        EXPECT_EQ(ship->vx, useGamepad == 1 ? -1 : 0);
        EXPECT_EQ(FireHeld(), useGamepad == 1);
    }
    // The button argument is a bit mask, so 4 is the third button. The loop left useGamepad at 2,
    // so it has to go back to 1 before the stick counts.
    HeadlessSetJoystick(0, true, 32768, 32768, 4);  // button 3: the shield
    game.useGamepad = 1;
    ship->DrawShip();
    EXPECT_GT(ship->shield, 0);
    ReleaseJoystick(0);
}

// The held shield stops at 1 and costs 0.005 power a frame, so 30 frames take 0.15. Released, it
// loses 0.1 a frame, and the hum's volume follows it down to 0.
TEST_F(ShipTest, ShieldBuildsDrainsAndHums) {
    ship->power = 50;
    Key("X", true);
    for (int i = 0; i < 30; i++) ship->DrawShip();
    EXPECT_EQ(ship->shield, 1);
    EXPECT_NEAR(ship->power, 50 - 30 * 0.005f, 1e-4);
    EXPECT_EQ(game.sounds[SoundElectric]->Volume(), 70);
    Key("X", false);
    // Nine steps of 0.1 leave about 0.1. The tenth may leave a tiny rest from float rounding, so
    // two more draws are made before 0 is expected.
    for (int i = 0; i < 9; i++) ship->DrawShip();
    EXPECT_GT(ship->shield, 0);
    ship->DrawShip();
    ship->DrawShip();
    EXPECT_EQ(ship->shield, 0);
    EXPECT_EQ(game.sounds[SoundElectric]->Volume(), 0);

    // A pickup's 150 lasts 1500 frames untouched; touching the keys cuts it to 1.
    ship->shield = 150;
    // 150 at 0.1 a frame makes 1500 frames. Rounding adds up over so many steps, hence the
    // tolerance of one, and the bound of 2000 only ends a shield that does not drain.
    int frames = 0;
    while (ship->shield > 0 && frames < 2000) {
        ship->DrawShip();
        frames++;
    }
    EXPECT_NEAR(frames, 1500, 1);
    ship->shield = 150;
    Key("B", true);
    ship->DrawShip();
    EXPECT_EQ(ship->shield, 1);
    Key("B", false);
}

TEST_F(ShipTest, ShipShadowAndTwinArePlacedAroundTheShip) {
    ship->x = 300;
    ship->y = 300;
    ship->power = 50;
    ship->twinDocked = 1;
    ClearScreen(0.5f);
    ship->DrawShip();
    FlipScreen(false, true);
    ShownFrame f;
    ASSERT_TRUE(f.Read());
    HeadlessSaveFramePng((fs::path(TALVANE_BUILD_DIR) / "tests" / "ship_twin_shadow.png").c_str());
    const int grey = f.At(5, 5);
    // Comparing the lowest byte is enough on a grey background, because a shadow darkens all three
    // colour channels alike.
    auto darker = [&](int x, int y) { return (f.At(x, y) & 0xff) < (grey & 0xff); };
    // The ship's 46 by 70 picture at (300, 300) has its centre at (323, 335). The twin is probed
    // 41 to the right, past the ship's last column 345. The shadow is probed 25 to the left, at
    // column 298, just outside the ship's own picture.
    EXPECT_NE(f.At(323, 335), grey);          // the ship's body
    EXPECT_NE(f.At(323 + 41, 335), grey);     // the twin's
    EXPECT_TRUE(darker(323 - 25, 335 + 12));  // the shadow, left and below
    // A picture 70 high and moved down by 12 ends at row 381, so row 384 must still show the plain
    // background.
    EXPECT_EQ(f.At(323 - 25, 300 + 12 + 72), grey);
}

// The sheet holds frames of 70 rows each: level at 0, moving right at 70, moving left at 140. Each
// case draws the ship and then the expected piece of the sheet directly, and the two screens must
// agree.
TEST_F(ShipTest, FrameFollowsTheSidewaysSpeedAndSpinTurnsTheShip) {
    ship->x = 300;
    ship->y = 200;
    // The screen is cleared to black so that the shadow, which only darkens, leaves no trace to
    // upset the comparison with the bare picture.
    auto drawn = [&](float vx, float spin) {
        ClearScreen(0);
        ship->vx = vx;
        ship->spin = spin;
        ship->DrawShip();
        return Show();
    };
    auto picture = [&](float top) {
        ClearScreen(0);
        ship->shipPicture->BlitAlpha(0, top, 46, top + 70, 300, 200, false, false);
        return Show();
    };
    struct Case {
        float vx, top;
    };
    for (const Case &c : {Case{0, 0}, Case{2, 70}, Case{-0.5f, 140}}) {
        SCOPED_TRACE(c.vx);
        ShownFrame a = drawn(c.vx, 0), b = picture(c.top);
        int differing = 0;
        // The window reaches ten pixels past the 46 by 70 picture on each side, so anything drawn
        // just beside the ship counts as a difference too.
        for (int y = 190; y < 280; y++)
            for (int x = 290; x < 356; x++) differing += a.At(x, y) != b.At(x, y);
        EXPECT_EQ(differing, 0);
    }
    // Held by a beam: the level frame turned about its centre, whatever vx says.
    ShownFrame level = picture(0), turned = drawn(3, 180);
    int same = 0, lit = 0;
    for (int j = 0; j < 70; j++)
        for (int i = 0; i < 46; i++) {
            // Black pixels are left out, since empty corners would match each other and hide a
            // wrong turn.
            if (level.At(300 + i, 200 + j) == 0) continue;
            lit++;
            // Half a turn about the centre sends column i to 45 - i and row j to 69 - j, so the
            // top left pixel is looked up at the bottom right. The nine in ten asked for below
            // leaves room for pixels that shift in the turning.
            same += level.At(300 + i, 200 + j) == turned.At(300 + 45 - i, 200 + 69 - j);
        }
    EXPECT_GT(lit, 1000);
    EXPECT_GT(same, lit * 9 / 10);
    HeadlessSaveFramePng((fs::path(TALVANE_BUILD_DIR) / "tests" / "ship_spin.png").c_str());
    // Relies on the spin of 180 that the last drawn call set; with spin at 0 the LEFT key would
    // move the ship.
    float x = ship->x;
    Key("LEFT", true);
    ship->UpdateControls();
    EXPECT_EQ(ship->x, x);  // no controls while spinning
    Key("LEFT", false);
}

TEST_F(ShipTest, PowerBarFillIsEightPixelsPerUnit) {
    // The columns that the fill changes, against a bar with no fill at all.
    auto fillColumns = [&](float power) {
        ClearScreen(0);
        ship->power = power;
        ship->DrawPowerBar();
        FlipScreen(false, true);
        ShownFrame f;
        EXPECT_TRUE(f.Read());
        return f;
    };
    // Serves as the reference: a column belongs to the fill only if it differs from this picture
    // of the bar at power 0.
    ShownFrame empty = fillColumns(0);
    struct Case {
        float power;
        int lastColumn;
    };
    // The fill runs from column 4 to power * 8 - 1 and stops at 789. Power 50 ends at 399 and
    // 98.75 at 789, as does 100, whose 800 is cut off. Power 0.25 would end at column 1, before
    // the start, so nothing changes and -1 remains.
    for (const Case &c : {Case{50, 399}, Case{98.75f, 789}, Case{100, 789}, Case{0.25f, -1}}) {
        SCOPED_TRACE(c.power);
        ShownFrame f = fillColumns(c.power);
        if (c.power == 50) HeadlessSaveFramePng((fs::path(TALVANE_BUILD_DIR) / "tests" / "power_bar_50.png").c_str());
        int first = -1, last = -1;
        for (int x = 0; x < 800; x++)
            for (int y = 560; y < 600; y++)
                if (f.At(x, y) != empty.At(x, y)) {
                    if (first < 0) first = x;
                    last = x;
                }
        EXPECT_EQ(last, c.lastColumn);
        if (c.lastColumn >= 0) {
            EXPECT_EQ(first, 4);
        }
        for (int x = 0; x < 800; x++) ASSERT_EQ(f.At(x, 550), empty.At(x, 550));  // the frame's own strip
    }
}

TEST_F(ShipTest, ScoreFadesInWithPointsAndOutAtZero) {
    LoadLevelFont();
    struct Case {
        int32_t score;
        float fade;
        int frames;
        float expected;
    };
    const Case cases[] = {
        {0, 1, 1, 0.9f}, {0, 1, 10, 0}, {0, 0.05f, 1, 0}, {5, 0, 1, 0.01f}, {5, 0, 100, 1}, {5, 0.995f, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.score);
        float fade = c.fade;
        for (int i = 0; i < c.frames; i++) DrawScore(c.score, &fade);
        EXPECT_NEAR(fade, c.expected, 1e-5);
    }
    // What shows: the yellow-white text at the top centre, nothing at fade 0.
    for (int32_t score : {0, 12345}) {
        // With no score, a fade of 0.05 is less than one step of 0.1, so this one call already
        // brings it to 0.
        float fade = score ? 1 : 0.05f;
        ClearScreen(0);
        DrawScore(score, &fade);
        FlipScreen(false, true);
        ShownFrame f;
        ASSERT_TRUE(f.Read());
        if (score) HeadlessSaveFramePng((fs::path(TALVANE_BUILD_DIR) / "tests" / "score.png").c_str());
        // The bounds start at the opposite ends, so the first lit pixel sets both of them.
        int lit = 0, left = 800, right = 0;
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 800; x++)
                if ((f.At(x, y) >> 16) > 150) {
                    lit++;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (score == 0) {
            EXPECT_EQ(lit, 0);
        } else {
            EXPECT_GT(lit, 100);
            EXPECT_NEAR((left + right) / 2, 400, 6);
        }
    }
}

TEST_F(ShipTest, RecordBestScoreStoresOnlyInsideTheTable) {
    struct Case {
        int16_t scene, way, difficulty;
        bool stored;
        DemoState demo = NoDemo;  // the attract demo's game counts for nothing
    };
    const Case cases[] = {
        {1, 1, 1, true},
        {2, 3, 3, true},
        {1, 2, 2, true},
        {0, 1, 1, false},
        {3, 1, 1, false},
        {5, 2, 2, false},
        {1, 0, 1, false},
        {1, 4, 1, false},
        {1, 1, 0, false},
        {2, 1, 4, false},
        {1, 2, 2, false, DemoFlying},
        {2, 3, 3, false, DemoEnded},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << "/" << c.way << "/" << c.difficulty << " demo " << c.demo);
        game.demo = c.demo;
        game.preferences = Preferences{};
        game.preferences.scene = c.scene;
        game.preferences.difficulty = c.difficulty;
        ship->way = c.way;
        ship->score = 5000;
        Preferences before = game.preferences;
        int lines = Lines("best score ");
        ship->RecordBestScore();
        int changed = 0;
        for (int s = 0; s < 2; s++)
            for (int w = 0; w < 3; w++)
                for (int d = 0; d < 3; d++)
                    if (game.preferences.bestScores[s][w][d] != before.bestScores[s][w][d]) {
                        changed++;
                        EXPECT_EQ(s + 1, c.scene);
                        EXPECT_EQ(w + 1, c.way);
                        EXPECT_EQ(d + 1, c.difficulty);
                        EXPECT_EQ(game.preferences.bestScores[s][w][d], 5000);
                    }
        EXPECT_EQ(changed, c.stored ? 1 : 0);
        EXPECT_EQ(Lines("best score "), lines + (c.stored ? 1 : 0));
        if (c.stored) {
            ship->RecordBestScore();  // not better than itself: no second line
            EXPECT_EQ(Lines("best score "), lines + 1);
        }
        game.demo = NoDemo;
    }
    EXPECT_EQ(Lines("best score scene=1 way=1 difficulty=1 score=5000 frame="), 1);
}

TEST_F(ShipTest, LossExplodesSixTimesThenOffersTheGameOverScreen) {
    ship->x = 200;
    ship->y = 300;
    ship->twinDocked = 1;  // only the ship's own position explodes
    ship->score = 700;
    ship->power = 0;
    for (int count = 0; count < 100; count++) ASSERT_EQ(ship->CheckShip(), ShipFate::Flying) << count;
    EXPECT_EQ(Lines("ship lost score=700 frame="), 1);
    EXPECT_EQ(LiveDebris(), 6 * 27);
    for (const DebrisRecord &d : game.effects->debris) {
        if (d.life <= 0) continue;
        EXPECT_EQ(d.x, 215);
        EXPECT_EQ(d.y, 325);
    }
    EXPECT_EQ(Lines("screen gameover"), 0);
    Key("ESCAPE", true);
    EXPECT_EQ(ship->CheckShip(), ShipFate::GameOver);  // count 100
    EXPECT_EQ(Lines("screen gameover"), 1);
    Key("ESCAPE", false);
}

TEST_F(ShipTest, ContinueRestartsTheLevelAfterTheBestScoreWasKept) {
    game.levelCounter = 1;
    ASSERT_TRUE(BeginLevel(1));
    ASSERT_NE(game.music, nullptr);
    ship->score = 4321;
    ship->power = 0;
    ship->weapon = 3;
    int now = HeadlessCurrentFrame();
    // Fire is still held from play: the screen waits for its release before counting.
    Key("SPACE", true);
    Script(std::to_string(now + 3) + " key up SPACE\n" + std::to_string(now + 500) + " key down SPACE\n");
    int musicSeen = -1;
    static int *watch;
    watch = &musicSeen;
    HeadlessSetFlipHook([](int, void *) { *watch = game.music ? game.music->Volume() : -2; }, nullptr);
    EXPECT_EQ(ship->GameOverScreen(), ShipFate::Continued);
    HeadlessSetFlipHook(nullptr, nullptr);
    EXPECT_EQ(Lines("level start n=1 "), 1);  // the screen leaves the level to the loop
    ContinueLevel();
    Key("SPACE", false);

    EXPECT_EQ(musicSeen, 0);  // silent while the digits count
    EXPECT_EQ(Lines("continue n=7 frame="), 1);
    EXPECT_EQ(game.preferences.bestScores[0][0][1], 4321);
    EXPECT_EQ(ship->score, 0);
    EXPECT_EQ(ship->power, 20);
    EXPECT_EQ(Lines("level start n=1 "), 2);
    ASSERT_NE(game.music, nullptr);
    EXPECT_EQ(game.music->Volume(), 100);
    EXPECT_FALSE(IsSoundPlaying(SoundGameOver));
    EXPECT_EQ(game.sounds[SoundTir2]->Volume(), 45);  // the wave shot is heard again
    EXPECT_EQ(game.sounds[SoundElectric]->Volume(), 0);
}

TEST_F(ShipTest, GameOverEndsOnEscapeOrAfterDigitOne) {
    LoadLevelFont();
    ASSERT_TRUE(StartLevel(1));
    struct Case {
        const char *name;
        int escapeAt;  // frames after the start; -1: never
    };
    for (const Case &c : {Case{"escape", 40}, Case{"countdown", -1}}) {
        SCOPED_TRACE(c.name);
        if (!game.music) PlayMusic("data\\audio\\m_jungle.ogg");
        if (c.escapeAt >= 0) Script(std::to_string(HeadlessCurrentFrame() + c.escapeAt) + " key down ESCAPE\n");
        // One fingerprint of the corner where the digit stands per shown frame.
        static std::vector<uint64_t> corner;
        corner.clear();
        HeadlessSetFlipHook(
            [](int, void *) {
                ShownFrame f;
                if (!f.Read()) return;
                uint64_t h = 1469598103934665603ull;
                for (int y = 578; y < 600; y++)
                    for (int x = 776; x < 800; x++) h = (h ^ static_cast<uint64_t>(f.At(x, y))) * 1099511628211ull;
                corner.push_back(h);
                if (corner.size() == 120)
                    HeadlessSaveFramePng((fs::path(TALVANE_BUILD_DIR) / "tests" / "gameover.png").c_str());
            },
            nullptr);
        EXPECT_EQ(ship->GameOverScreen(), ShipFate::GameOver);
        HeadlessSetFlipHook(nullptr, nullptr);
        Key("ESCAPE", false);
        EXPECT_EQ(game.music, nullptr);
        EXPECT_EQ(game.musicName[0], 0);  // so the title's music starts again
        EXPECT_FALSE(IsSoundPlaying(SoundGameOver));
        EXPECT_EQ(game.sounds[SoundTir2]->Volume(), 45);
        if (c.escapeAt >= 0) {
            EXPECT_NEAR(static_cast<int>(corner.size()), c.escapeAt, 3);
            continue;
        }
        // 19 frames of zoom, digit 9 for 199 more, then 8 .. 1 for 200 each, and never a 0.
        ASSERT_EQ(corner.size(), 19u + 199u + 8u * 200u);
        std::vector<int> runs;
        for (size_t i = 19; i < corner.size(); i++) {
            if (i == 19 || corner[i] != corner[i - 1])
                runs.push_back(1);
            else
                runs.back()++;
        }
        EXPECT_EQ(runs, (std::vector<int>{199, 200, 200, 200, 200, 200, 200, 200, 200}));
    }
}

}  // namespace
