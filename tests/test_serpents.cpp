// The serpents on the headless back end with the built content pack: the pool of
// five, where they aim, the eggs on land, the shadow, the spitting head and its
// odds, leaving the screen, busyCount, the backdrop's and the debris' calls, and two
// pictures to look at (one under the water, one on land).
#include "effects/effects.h"
#include "game.h"
#include "game_fixture.h"
#include "player/ship.h"
#include "services/soundbank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kGrey = 0x808080;

class SerpentsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ship->x = 333;
        ship->y = 500;
        ship->waterLayer = 0;
        game.BaseFireDelay = 0;  // no spitting unless a case asks for it
        StopSound(SoundOeuf);
        std::srand(11);
    }

    static EffectsManager &Fx() { return *game.effects; }

    // A serpent down the middle; its y along the path depends on t alone:
    // y(t) = -400 + 1100 t - 80 t^2, so 450 at t 0.822 and 600 at t 0.979.
    static SerpentRecord Straight(float tailT) {
        SerpentRecord s = {};
        s.active = 1;
        s.length = 0.4f;
        s.tailT = tailT;
        s.phaseStep = 0.2f;
        s.startX = s.bendX = s.endX = 400;
        s.startY = -400;
        s.bendY = 150;
        s.endY = 620;
        return s;
    }

    static int Live(int32_t kind) {
        int n = 0;
        for (const ProjectileRecord &p : Fx().projectiles) n += p.life > 0 && p.kind == kind;
        return n;
    }
    static int Active() {
        int n = 0;
        for (const SerpentRecord &s : Fx().serpents) n += s.active;
        return n;
    }

    // The kind steady at full brightness, the way the level start gets there.
    void ShowBackdrop(int32_t kind) {
        Fx().busyCount = 0;
        ship->fadeState = 0;
        ship->brightness = 0;
        for (int frame = 0; frame < 100 && ship->fadeState != 2; frame++) ship->SetBackdrop(kind, 0);
        ASSERT_EQ(ship->fadeState, 2);
        ASSERT_EQ(ship->backdropType, kind);
    }

    // One serpent drawn alone on a grey screen.
    static ShownFrame DrawAlone(const SerpentRecord &s) {
        Fx().serpents[0] = s;
        ClearScreen(0.5f);
        Fx().UpdateSerpent(0);
        return Show();
    }
};

TEST_F(SerpentsTest, FiveAtOnceTheSixthIsDroppedAndResetEndsThemAll) {
    for (int round = 0; round < 20; round++) {
        Fx().ResetEffects();
        EXPECT_EQ(Active(), 0);
        HeadlessClearLog();
        for (int i = 0; i < 6; i++) Fx().SpawnSerpent();
        ASSERT_EQ(Active(), kSerpentCount);
        EXPECT_EQ(Traced("serpent").size(), 5u);
        for (const SerpentRecord &s : Fx().serpents) {
            EXPECT_GE(s.length, 0.35f);
            EXPECT_LE(s.length, 0.44f + 1e-6f);
            EXPECT_GE(s.phaseStep, 0.1f);
            EXPECT_LE(s.phaseStep, 0.34f + 1e-6f);
            EXPECT_EQ(s.tailT, 0);
            EXPECT_EQ(s.mouthTimer, 0);
            EXPECT_GE(s.startX, 0);
            EXPECT_LT(s.startX, 800);
            EXPECT_GT(s.bendX, 20);
            EXPECT_LT(s.bendX, 800);
            EXPECT_EQ(s.startY, -400);
            EXPECT_EQ(s.bendY, 150);
            EXPECT_EQ(s.endY, 620);
        }
    }
}

TEST_F(SerpentsTest, OnLandItMakesForTheShipUnderWaterForAnywhere) {
    struct Case {
        uint8_t water;
        float shipX;
        float lowest, highest;  // where endX may fall
    };
    const Case cases[] = {
        {0, 333, 333, 333}, {0, 5, 20, 169},     // too near the left edge: somewhere in 20..169
        {0, 20, 20, 169},   {0, 900, 750, 750},  // past the right edge: 150 back
        {1, 333, 21, 799},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("water " + std::to_string(c.water) + " ship x " + std::to_string(c.shipX));
        ship->waterLayer = c.water;
        ship->x = c.shipX;
        std::set<float> ends;
        for (int i = 0; i < 30; i++) {
            Fx().ResetEffects();
            Fx().SpawnSerpent();
            float x = Fx().serpents[0].endX;
            EXPECT_GE(x, c.lowest);
            EXPECT_LE(x, c.highest);
            ends.insert(x);
        }
        if (c.water) {
            EXPECT_GT(ends.size(), 20u);  // a random x every time
        }
    }
}

// Each frame on land the tail lays six still eggs around its point while it is in the
// upper 450 pixels; under water never. The egg sound is silenced every frame here,
// so only the height decides.
TEST_F(SerpentsTest, EggsOnLandWhileTheTailIsInTheUpper450Pixels) {
    for (uint8_t water : {0, 1}) {
        SCOPED_TRACE("water " + std::to_string(water));
        ship->waterLayer = water;
        Fx().ResetEffects();
        Fx().serpents[0] = Straight(0);
        int laying = 0, quiet = 0, frames = 0;
        while (Fx().serpents[0].active && frames < 300) {
            Fx().ClearProjectiles();
            StopSound(SoundOeuf);
            Fx().UpdateSerpent(0);
            frames++;
            if (!Fx().serpents[0].active) break;
            const SerpentRecord &s = Fx().serpents[0];
            bool lays = !water && s.segY[0] < 450;
            ASSERT_EQ(Live(8), lays ? 6 : 0) << "frame " << frames << " tail y " << s.segY[0];
            if (water || lays) {
                EXPECT_EQ(IsSoundPlaying(SoundOeuf), lays);
            }
            for (const ProjectileRecord &p : Fx().projectiles) {
                if (p.life <= 0) continue;
                EXPECT_GE(p.x, s.segX[0]);
                EXPECT_LT(p.x, s.segX[0] + 30);
                EXPECT_GE(p.y, s.segY[0]);
                EXPECT_LT(p.y, s.segY[0] + 30);
                EXPECT_EQ(p.vx, 0);
                EXPECT_EQ(p.vy, 0);
            }
            (lays ? laying : quiet)++;
        }
        EXPECT_LE(frames, 250);  // the tail passes the bottom within 250 frames
        EXPECT_GT(quiet, 0);
        if (!water) {
            EXPECT_GT(laying, 100);
        }
    }

    // While the last clutch's sound still plays, no new one.
    ship->waterLayer = 0;
    Fx().ResetEffects();
    Fx().serpents[0] = Straight(0);
    PlaySound(SoundOeuf);
    Fx().UpdateSerpent(0);
    EXPECT_EQ(Live(8), 0);
}

// The tail's clutches are timed by their sound. Without a sound card that sound must
// last as long, or a clutch would come every frame: the same eggs for the same seed.
TEST_F(SerpentsTest, TheSameEggsWithOrWithoutASoundDevice) {
    struct Egg {
        int frame;
        float x, y;
        bool operator==(const Egg &) const = default;
    };
    auto lay = [&](bool device) {
        FreeSoundBank();
        HeadlessSetAudioAvailable(device);
        LoadSoundBank();
        HeadlessSetAudioFollowsClock(true);
        std::srand(11);
        Fx().ResetEffects();
        Fx().serpents[0] = Straight(0);
        std::vector<Egg> eggs;
        for (int frame = 0; frame < 300 && Fx().serpents[0].active; frame++) {
            Fx().ClearProjectiles();
            Fx().UpdateSerpent(0);
            for (const ProjectileRecord &p : Fx().projectiles)
                if (p.life > 0 && p.kind == 8) eggs.push_back({frame, p.x, p.y});
            platform->Delay(kHeadlessFramePeriodMs);
        }
        HeadlessSetAudioFollowsClock(false);
        return eggs;
    };
    std::vector<Egg> aloud = lay(true);
    std::vector<Egg> silent = lay(false);
    std::set<int> clutches;
    for (const Egg &e : aloud) clutches.insert(e.frame);
    EXPECT_GT(clutches.size(), 3u);
    EXPECT_LT(clutches.size(), 40u);  // one a sound's length, not one a frame
    EXPECT_EQ(aloud.size(), 6 * clutches.size());
    EXPECT_TRUE(aloud == silent) << aloud.size() << " eggs aloud, " << silent.size() << " without a device";
}

// The shadow is the serpent again in faint black, shifted left (and up) by the view;
// it darkens grey that the serpent itself leaves alone. Under water there is none.
TEST_F(SerpentsTest, TheShadowFallsBesideTheSerpentOnlyOnLand) {
    SerpentRecord s = Straight(0.5f);
    ship->waterLayer = 1;
    ShownFrame water = DrawAlone(s);
    ship->waterLayer = 0;
    ShownFrame land = DrawAlone(s);
    EXPECT_TRUE(HeadlessSaveFramePng(LookPath("serpents_shadow.png").c_str()));
    long shadow = 0, body = 0, shadowX = 0, bodyX = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            if (water.At(x, y) != kGrey) {
                body++;
                bodyX += x;
            } else if ((land.At(x, y) & 255) < 0x70) {
                shadow++;
                shadowX += x;
            }
        }
    ASSERT_GT(body, 2000);
    ASSERT_GT(shadow, 1000);
    EXPECT_LT(shadowX / shadow, bodyX / body - 15);
    // Faint black over the grey, never a second serpent in colour.
    int lighter = 0, tinted = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            int c = land.At(x, y);
            if (water.At(x, y) != kGrey || c == kGrey) continue;
            lighter += (c & 255) > (kGrey & 255) || (c >> 16) > (kGrey >> 16);
            tinted += std::abs((c >> 16) - (c & 255)) > 8;
        }
    EXPECT_EQ(lighter, 0);
    EXPECT_EQ(tinted, 0);
}

// Fireballs from the open mouth for the first 49 frames, never after. The odds are one
// in (BaseFireDelay / 10), the quotient's remainder 1 being a spit: 0 or 1 (or -1)
// never spit, and 0 must not divide.
TEST_F(SerpentsTest, TheHeadSpitsOnlyWhileItsMouthIsOpen) {
    struct Case {
        int32_t delay;
        bool spits;
    };
    const Case cases[] = {{20, true}, {-20, true}, {100, true}, {0, false},
                          {5, false}, {9, false},  {15, false}, {-15, false}};
    ship->waterLayer = 1;  // no eggs in the way
    for (const Case &c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        game.BaseFireDelay = c.delay;
        Fx().ResetEffects();
        Fx().serpents[0] = Straight(0.3f);
        int open = 0, late = 0;
        for (int frame = 1; frame <= 80; frame++) {
            Fx().ClearProjectiles();
            StopSound(SoundLaserGunTiny2);
            Fx().UpdateSerpent(0);
            ASSERT_TRUE(Fx().serpents[0].active);
            int fired = Live(2);
            ASSERT_LE(fired, 1);
            EXPECT_EQ(IsSoundPlaying(SoundLaserGunTiny2), fired == 1);
            (frame < 50 ? open : late) += fired;
            if (!fired) continue;
            const SerpentRecord &s = Fx().serpents[0];
            int head = static_cast<int>(s.lastSegment);
            const ProjectileRecord &p = Fx().projectiles[0];
            EXPECT_FLOAT_EQ(p.x, s.segX[head] + 20);
            EXPECT_FLOAT_EQ(p.y, s.segY[head] + 30);
            EXPECT_FLOAT_EQ(p.vy, 2.2f);
            EXPECT_LE(std::fabs(p.vx), 50 / 22.0f + 1e-5f);
        }
        EXPECT_EQ(late, 0);
        if (c.spits)
            EXPECT_GT(open, 2);
        else
            EXPECT_EQ(open, 0);
    }
}

// Only the first two points can end it: once either is at y 600 it is gone and
// nothing is drawn. Lower points only end the walk.
TEST_F(SerpentsTest, AtTheBottomItEndsOnItsFirstTwoPoints) {
    struct Case {
        const char *what;
        float tailT, startY;
        bool ends;
    };
    const Case cases[] = {
        {"the whole path below the screen", 0, 700, true},
        {"first point at y 605", 0.98f, -400, true},
        {"first at 582, second at 611", 0.956f, -400, true},
        {"the first three points on screen, the fourth below", 0.9f, -400, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fx().ResetEffects();
        SerpentRecord s = Straight(c.tailT);
        s.startY = c.startY;
        ShownFrame shown = DrawAlone(s);
        EXPECT_EQ(Fx().serpents[0].active, c.ends ? 0 : 1);
        int drawn = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) drawn += shown.At(x, y) != kGrey;
        if (c.ends)
            EXPECT_EQ(drawn, 0);
        else
            EXPECT_GT(drawn, 50);
    }
}

// Each live serpent counts in busyCount where it is updated. On land that is after
// UpdateDebris has started the count again; under water it is in the backdrop, before
// UpdateDebris clears it, so water serpents never hold a backdrop change.
TEST_F(SerpentsTest, BusyCountAndWhoMovesThem) {
    for (uint8_t water : {0, 1}) {
        SCOPED_TRACE("water " + std::to_string(water));
        ShowBackdrop(water ? 1 : 0);
        ASSERT_EQ(ship->waterLayer, water);
        Fx().ResetEffects();
        for (int i = 0; i < 3; i++) Fx().SpawnSerpent();
        Fx().SpawnDebris(100, 100, 30);  // counted, never drawn
        Fx().busyCount = 0;

        ship->DrawBackdrop();
        EXPECT_EQ(Fx().busyCount, water ? 3 : 0);
        EXPECT_FLOAT_EQ(Fx().serpents[0].tailT, water ? 0.004f : 0);
        Fx().UpdateDebris();
        EXPECT_EQ(Fx().busyCount, water ? 1 : 4);
        EXPECT_FLOAT_EQ(Fx().serpents[0].tailT, 0.004f);  // moved once a frame either way
        Fx().ResetEffects();
    }
}

// Each time the water wraps there is one chance in 35 of a new serpent; without a
// wrap, none.
TEST_F(SerpentsTest, TheWaterStartsOneNowAndThenWhenItWraps) {
    ShowBackdrop(1);
    ASSERT_NE(ship->overlayPicture, nullptr);
    float height = ship->overlayPicture->GetImageHeight();
    ASSERT_GT(height, 0);
    ship->scrollMode = 0;
    ship->scrollSpeed = 0;
    HeadlessClearLog();
    for (int frame = 0; frame < 500; frame++) ship->DrawBackdrop();
    EXPECT_EQ(Traced("serpent").size(), 0u);

    for (int frame = 0; frame < 3500; frame++) {
        ship->waterOffset = height + 1;
        ship->DrawBackdrop();
        EXPECT_EQ(ship->waterOffset, 0);
        for (SerpentRecord &s : Fx().serpents) s.active = 0;  // a free slot every time
    }
    size_t started = Traced("serpent").size();
    EXPECT_GT(started, 60u);  // about 100
    EXPECT_LT(started, 150u);
}

// For a look: one under the sea of level 2, drawn by the backdrop beneath the water,
// and one on land with its shadow and its eggs, in frames as the level loop runs them.
TEST_F(SerpentsTest, PicturesUnderWaterAndOnLand) {
    struct Case {
        int32_t kind;
        const char *file;
    };
    const Case cases[] = {{1, "serpents_water.png"}, {0, "serpents_land.png"}};
    game.BaseFireDelay = 100;
    HeadlessSetAudioFollowsClock(true);  // the egg sound ends, so the tail lays again
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ShowBackdrop(c.kind);
        Fx().ResetEffects();
        ship->x = 420;
        Fx().SpawnSerpent();
        for (int frame = 0; frame < 110; frame++) {
            ship->DrawBackdrop();
            Fx().UpdateHalosSparksProjectiles();
            Fx().DrawEggShadows();
            Fx().UpdateDebris();
            ship->waterOffset = 0;  // no second serpent in the picture
            FlipScreen(false, true);
        }
        ASSERT_EQ(Active(), 1);
        EXPECT_TRUE(HeadlessSaveFramePng(LookPath(c.file).c_str()));
        EXPECT_EQ(Live(8) > 0, c.kind == 0);
    }
    HeadlessSetAudioFollowsClock(false);
}

}  // namespace
