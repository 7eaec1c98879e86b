// The effects object's pools: debris, halos, sparks and praise texts, drawn with the
// real weapons sheet and praise font of the content pack on the headless back end.
#include "effects/effects.h"
#include "font.h"
#include "game.h"
#include "gl_fixture.h"
#include "player/ship.h"
#include "util.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const std::string kBuild = TALVANE_BUILD_DIR;

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        window = OpenTestWindow(true, "effects");
        ASSERT_NE(window, nullptr);
        // The effects object finds its font through the program folder: the build's data.
        HeadlessSetProgramFolder(kBuild.c_str());
        InitProgramFolder();
        Picture::SetTextureQuality(true);
        Picture::SetClearColor(0, 0, 0, 1);
        sheet = new Picture();
        ASSERT_TRUE(sheet->LoadPicture((kBuild + "/data/gfx/weapons.tga").c_str(), true, true));
        sheet->SetAlphaMode(false);
        effects = new EffectsManager();
        effects->SetSpriteSheet(sheet);
        game.player = nullptr;
    }
    void TearDown() override {
        game.player = nullptr;
        delete effects;
        delete sheet;
        delete window;
        HeadlessSetProgramFolder(nullptr);
        InitProgramFolder();
    }

    // One frame as the world update runs it: debris first, then the praise texts.
    void Step() {
        Picture::SetView(0, 0, 0, 1, true);
        effects->UpdateDebris();
        effects->UpdatePraise();
        FlipScreen(false, true);
        ASSERT_TRUE(shown.Read());
    }
    // Pixels of the shown frame in [x1, x2) x [y1, y2) that are not black, and their summed brightness.
    int Lit(int x1, int y1, int x2, int y2, long *sum = nullptr) const {
        int n = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++) {
                int c = shown.At(x, y);
                n += c != 0;
                if (sum) *sum += (c >> 16) + ((c >> 8) & 255) + (c & 255);
            }
        return n;
    }
    int LiveDebris() const {
        int n = 0;
        for (const DebrisRecord &d : effects->debris) n += d.life > 0;
        return n;
    }

    GameWindow *window = nullptr;
    Picture *sheet = nullptr;
    EffectsManager *effects = nullptr;
    ShownFrame shown;
};

TEST_F(Effects, TheDebrisPoolHolds400AndFillsTheFirstFreeSlot) {
    // Kinds 1 (gone in 12 frames) and 0 (50 frames) in turn; the 401st, kind 5, finds no slot.
    for (int i = 0; i < kDebrisCount; i++) effects->SpawnDebris(400, 300, i % 2 ? 0 : 1);
    effects->SpawnDebris(10, 10, 5);
    EXPECT_EQ(LiveDebris(), kDebrisCount);
    for (const DebrisRecord &d : effects->debris) EXPECT_NE(d.kind, 5);

    Step();
    EXPECT_EQ(effects->busyCount, kDebrisCount);
    for (const DebrisRecord &d : effects->debris) EXPECT_NE(d.life, 1.0f) << "every particle runs";
    for (int frame = 0; frame < 15; frame++) Step();
    EXPECT_EQ(LiveDebris(), kDebrisCount / 2);
    EXPECT_EQ(effects->busyCount, kDebrisCount / 2);

    // Slots 0, 2, 4... are free again: the next spawns take them in order.
    effects->SpawnDebris(100, 100, 9);
    effects->SpawnDebris(100, 100, 9);
    EXPECT_EQ(effects->debris[0].kind, 9);
    EXPECT_EQ(effects->debris[2].kind, 9);
    EXPECT_EQ(effects->debris[1].kind, 0);
}

TEST_F(Effects, Kind1SwellsThenShrinksAway) {
    effects->SpawnDebris(400, 300, 1);
    const DebrisRecord &d = effects->debris[0];
    Step();
    EXPECT_NEAR(d.life, 1.1f, 1e-5);
    EXPECT_GT(Lit(300, 200, 500, 400), 0);
    Step();
    EXPECT_NEAR(d.life, 1.0f, 1e-5);
    Step();
    EXPECT_NEAR(d.life, 0.9f, 1e-5);
    int frames = 3;
    while (d.life > 0 && frames < 100) {
        Step();
        frames++;
    }
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(d.x, 400);
    EXPECT_EQ(d.y, 300);
    EXPECT_TRUE(effects->AllDebrisGone());
}

// Kinds past the table (and kind 2, which has no life change) live until a reset,
// are never drawn and keep the backdrop from changing.
TEST_F(Effects, KindsWithoutAPictureStayAliveUnseenAndBusy) {
    for (int kind : {30, 24, 2, -1}) {
        SCOPED_TRACE(kind);
        effects->ResetEffects();
        effects->SpawnDebris(400, 300, kind);
        for (int frame = 0; frame < 300; frame++) {
            Step();
            ASSERT_EQ(effects->busyCount, 1);
        }
        EXPECT_EQ(Lit(0, 0, 800, 600), 0);
        EXPECT_FALSE(effects->AllDebrisGone());
        EXPECT_EQ(effects->debris[0].life, 1.0f);
    }
}

// Every drawn kind on its own: it shows on its first frame, moves as its kind says,
// and the pool is empty once the longest-lived one (kind 22, 125 frames) has gone.
TEST_F(Effects, EveryDrawnKindShowsMovesAndDies) {
    enum Motion { Drifts, Stays, Rises, Falls, Lifts };
    struct Case {
        int kind;
        Motion motion;
    };
    const Case cases[] = {
        {0, Lifts},  {1, Stays},   {3, Drifts}, {4, Drifts}, {5, Drifts},  {6, Drifts},  {7, Falls},   {8, Drifts},
        {9, Drifts}, {10, Drifts}, {11, Falls}, {12, Stays}, {13, Drifts}, {14, Stays},  {15, Drifts}, {16, Stays},
        {17, Stays}, {18, Stays},  {19, Rises}, {20, Rises}, {21, Drifts}, {22, Drifts}, {23, Drifts},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        effects->ResetEffects();
        effects->SpawnDebris(400, 300, c.kind);
        DebrisRecord &d = effects->debris[0];
        d.vx = 1;
        d.vy = 2;  // downwards, so a rising kind shows it ignores the sign
        Step();
        EXPECT_GT(Lit(250, 150, 650, 450), 0) << "drawn on its first frame";
        for (int frame = 1; frame < 5; frame++) Step();
        float dx = d.x - 400, dy = d.y - 300;
        switch (c.motion) {
        case Stays:
            EXPECT_EQ(dx, 0);
            EXPECT_EQ(dy, 0);
            break;
        case Drifts:
            EXPECT_GT(dx, 0);
            EXPECT_GT(dy, 0);
            EXPECT_EQ(d.vy, 2);
            break;
        case Rises:
            EXPECT_GT(dx, 0);
            EXPECT_LT(dy, 0);
            break;
        case Falls:
            EXPECT_GT(d.vy, 2);
            break;
        case Lifts:
            EXPECT_LT(d.vy, 2);
            break;
        }
    }

    effects->ResetEffects();
    for (const Case &c : cases) effects->SpawnDebris(400, 300, c.kind);
    for (int frame = 0; frame < 120; frame++) Step();
    EXPECT_FALSE(effects->AllDebrisGone());
    for (int frame = 0; frame < 10; frame++) Step();
    EXPECT_TRUE(effects->AllDebrisGone());
    Step();
    EXPECT_EQ(effects->busyCount, 0);
    EXPECT_EQ(Lit(0, 0, 800, 600), 0);
}

TEST_F(Effects, APraiseTextWaitsThenFadesAndPaysTheShipEveryFrame) {
    PlayerShip ship(1);
    game.player = &ship;
    int score = ship.score;
    float power = ship.power;
    effects->SpawnPraise(300, 250);
    const PraiseRecord &p = effects->praise[0];
    ASSERT_GE(p.text, 0);
    ASSERT_LT(p.text, kPraiseTextCount);

    int frames = 0, shownFrames = 0, firstShown = 0;
    long brightest = 0, dimmer = 0;
    while (p.alpha > 0 && frames < 200) {
        Step();
        frames++;
        EXPECT_EQ(effects->busyCount, 1);
        EXPECT_EQ(ship.score - score, frames * 5);
        long sum = 0;
        int lit = Lit(290, 240, 420, 275, &sum);
        if (lit > 0) {
            shownFrames++;
            if (!firstShown) firstShown = frames;
        }
        if (frames == 34) brightest = sum;
        if (frames == 60) dimmer = sum;
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[3], 1.0f) << "the colour is white again after the texts";
    }
    // 34 slow steps (the 34th already crosses 0.9 and draws), then 45 fast ones.
    EXPECT_EQ(firstShown, 34);
    EXPECT_EQ(shownFrames, 45);
    EXPECT_EQ(frames, 79);
    EXPECT_EQ(ship.score - score, 395);
    EXPECT_NEAR(ship.power - power, 1.975f, 1e-4);
    EXPECT_GT(dimmer, 0);
    EXPECT_LT(dimmer, brightest);
    Step();
    EXPECT_EQ(ship.score - score, 395);
    EXPECT_EQ(effects->busyCount, 0);
}

TEST_F(Effects, APraiseTextWithoutAShipStillShows) {
    effects->SpawnPraise(300, 250);
    int lit = 0;
    for (int frame = 0; frame < 40; frame++) {
        Step();
        lit += Lit(290, 240, 420, 275);
    }
    EXPECT_GT(lit, 0);
}

TEST_F(Effects, EveryPraiseTextHasAllItsGlyphs) {
    for (const char *text : kPraiseTexts)
        for (const char *c = text; *c; c++) {
            const GlyphEntry *g = kFonte2Glyphs;
            while (g->character && g->character != static_cast<unsigned char>(*c)) g++;
            EXPECT_NE(g->character, 0) << "'" << *c << "' of \"" << text << "\"";
        }
}

TEST_F(Effects, ResetFreesEverything) {
    PlayerShip ship(1);
    game.player = &ship;
    for (int i = 0; i < 50; i++) effects->SpawnDebris(400, 300, i % 24);
    for (int i = 0; i < kPraiseCount + 1; i++) effects->SpawnPraise(100, 100);
    for (const PraiseRecord &p : effects->praise) EXPECT_GT(p.alpha, 0);
    effects->ResetEffects();
    EXPECT_TRUE(effects->AllDebrisGone());
    int score = ship.score;
    for (int frame = 0; frame < 40; frame++) Step();
    EXPECT_EQ(effects->busyCount, 0);
    EXPECT_EQ(ship.score, score);
    EXPECT_EQ(Lit(0, 0, 800, 600), 0);

    // Handing over the sheet resets the pools too, every one of them.
    effects->SpawnDebris(400, 300, 30);
    effects->SpawnPraise(100, 100);
    effects->SpawnSpark(100, 100);
    effects->SpawnHalo(100, 100, 0, 3);
    effects->SpawnProjectile(100, 100, 0, 0, 2);
    effects->pickups[9] = {1, 2, 100, 100};
    effects->SetSpriteSheet(sheet);
    EXPECT_TRUE(effects->AllDebrisGone());
    EXPECT_EQ(effects->praise[0].alpha, 0);
    EXPECT_EQ(effects->sparks[0].life, 0);
    EXPECT_EQ(effects->halos[0].life, 0);
    EXPECT_EQ(effects->projectiles[0].life, 0);
    EXPECT_EQ(effects->pickups[9].life, 0);
}

TEST_F(Effects, TheEightPickupPicturesLoadIntoTheirKindsSlots) {
    for (int kind = 0; kind < kPickupKindCount; kind++) {
        SCOPED_TRACE(kPickupPictureFiles[kind]);
        ASSERT_NE(effects->pickupPictures[kind], nullptr);
        EXPECT_GT(effects->pickupPictures[kind]->GetImageWidth(), 0);
    }
    for (int slot = kPickupKindCount; slot < kPickupPictureCount; slot++)
        EXPECT_EQ(effects->pickupPictures[slot], nullptr);
}

// Spawned at (200, 100) facing 90 degrees (sin 1, cos 0): on the kind's circle, or on
// the point itself for a kind without one. Kinds without a look neither show nor age.
TEST_F(Effects, HalosSitOnTheirKindsCircleShowAndFade) {
    struct Case {
        int32_t kind;
        float x, y;
        float loss;  // per frame; 0: never ages
    };
    const Case cases[] = {
        {10, 247, 119, 0.027f}, {12, 242, 124, 0.025f}, {16, 232, 125, 0.029f},
        {25, 330, 165, 0.015f}, {26, 200, 100, 0.015f}, {3, 200, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        effects->ResetEffects();
        effects->SpawnHalo(200, 100, 90, c.kind);
        const HaloRecord &h = effects->halos[0];
        EXPECT_NEAR(h.x, c.x, 1e-3);
        EXPECT_NEAR(h.y, c.y, 1e-3);
        EXPECT_EQ(h.angle, 90);
        Picture::SetView(0, 0, 0, 1, true);
        effects->UpdateHalosSparksProjectiles();
        FlipScreen(false, true);
        ASSERT_TRUE(shown.Read());
        EXPECT_NEAR(h.life, 0.8f - c.loss, 1e-6);
        int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        EXPECT_EQ(Lit(x - 20, y - 20, x + 50, y + 50) > 0, c.loss > 0);
        EXPECT_EQ(Lit(x - 20, y - 20, x + 50, y + 50), Lit(0, 0, 800, 600)) << "nowhere else";
    }
    // Kind 26 has no circle: its 14 x 14 cell, at zoom 1 on its first frame, covers the spawn point.
    effects->ResetEffects();
    effects->SpawnHalo(200, 100, 0, 26);
    Picture::SetView(0, 0, 0, 1, true);
    effects->UpdateHalosSparksProjectiles();
    FlipScreen(false, true);
    ASSERT_TRUE(shown.Read());
    EXPECT_GT(Lit(200, 100, 214, 114), 0);
    EXPECT_EQ(Lit(200, 100, 214, 114), Lit(0, 0, 800, 600));
}

// The spin turns 11 degrees for each of the 400 slots, live or not, back to 0 past 360:
// 400 steps from 0 end on 44.
TEST_F(Effects, EverySparkSlotTurnsTheSharedSpin) {
    for (int live : {0, 1, kSparkCount}) {
        SCOPED_TRACE(live);
        effects->ResetEffects();
        effects->sparkSpin = 0;
        for (int i = 0; i < live; i++) effects->SpawnSpark(400, 300);
        effects->UpdateHalosSparksProjectiles();
        EXPECT_EQ(effects->sparkSpin, 44);
        effects->UpdateHalosSparksProjectiles();
        EXPECT_EQ(effects->sparkSpin, 88);
    }
    effects->SpawnSpark(401, 302);  // one more into a full pool is dropped
    for (const SparkRecord &s : effects->sparks) {
        EXPECT_NEAR(s.life, 0.56f, 1e-6);
        EXPECT_GE(s.x, 397);
        EXPECT_LE(s.x, 402);
        EXPECT_GE(s.y, 297);
        EXPECT_LE(s.y, 302);
    }
}

TEST_F(Effects, ASparkShowsRoundItsPointAndFadesIn30Frames) {
    effects->SpawnSpark(400, 300);
    const SparkRecord &s = effects->sparks[0];
    int frames = 0;
    while (s.life > 0 && frames < 100) {
        Picture::SetView(0, 0, 0, 1, true);
        effects->UpdateHalosSparksProjectiles();
        FlipScreen(false, true);
        ASSERT_TRUE(shown.Read());
        frames++;
        if (frames == 1) {
            EXPECT_GT(Lit(390, 290, 404, 304), 0);
            EXPECT_EQ(Lit(390, 290, 404, 304), Lit(0, 0, 800, 600));
        }
    }
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
}

// The ship's loss: 11 pairs of flame shards and fireballs, 4 more fireballs and the
// shock flash, with a praise text already under way. Frames 1, 10 and 30 go to
// BUILD/tests/effects_frame*.png for a look.
TEST_F(Effects, ShipLossExplosionForALook) {
    effects->SpawnPraise(330, 200);
    for (int frame = 0; frame < 25; frame++) {
        effects->UpdatePraise();
    }
    for (int i = 0; i < 11; i++) {
        effects->SpawnDebris(400, 300, 10);
        effects->SpawnDebris(400, 300, 9);
    }
    for (int i = 0; i < 4; i++) effects->SpawnDebris(400, 300, 9);
    effects->SpawnDebris(400, 300, 14);

    long burst[3] = {};
    int praiseLit[3] = {};
    int slot = 0;
    for (int frame = 1; frame <= 30; frame++) {
        Step();
        if (frame != 1 && frame != 10 && frame != 30) continue;
        Lit(300, 220, 500, 400, &burst[slot]);
        praiseLit[slot] = Lit(320, 190, 480, 220);
        std::string path = kBuild + "/tests/effects_frame" + std::to_string(frame) + ".png";
        EXPECT_TRUE(HeadlessSaveFramePng(path.c_str()));
        slot++;
    }
    EXPECT_GT(burst[0], 0);
    EXPECT_LT(burst[2], burst[1]);
    EXPECT_EQ(praiseLit[0], 0);  // still in its hidden start
    EXPECT_GT(praiseLit[1], 0);
    EXPECT_GT(praiseLit[2], 0);
}

}  // namespace
