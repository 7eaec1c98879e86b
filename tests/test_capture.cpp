// The capture on the headless back end with the built content pack: the pull up the
// beam, the beam's life with its hum, the hand-over and the ship it lets go, the
// rescued ship's flight home, the twin's fire and loss, and how it all looks. The
// captor is the real one, stepped through UpdateFreeAlien.
#include "effects/beam.h"
#include "effects/effects.h"
#include "enemies/aliens.h"
#include "enemies/world.h"
#include "game.h"
#include "game_fixture.h"
#include "input.h"
#include "levels/levelstore.h"
#include "levels/sprites.h"
#include "player/capture.h"
#include "player/ship.h"
#include "services/soundbank.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kCaptorSprite = 10;  // 60 x 50

class CaptureTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game.FireDelay = 600;
        game.MaxDivers = 2;
        std::srand(11);
    }

    // A type-2 captor parked at the beam line, turned up and beaming from this frame on.
    static AlienRecord Captor(float x) {
        AlienRecord a = {};
        a.type = 2;
        a.active = 1;
        a.free = 1;
        a.state = Diving;
        a.x = a.anchorX = a.targetX = x;
        a.y = a.anchorY = 370;
        a.targetY = 100;
        a.width = 60;
        a.height = 50;
        a.pathPos = 99999;
        a.beamLock = 1;
        a.frame = a.firstFrame = a.lastFrame = kCaptorSprite;
        a.hitPoints = 6;
        return a;
    }
    void PlaceShip(float x, float y) {
        ship->x = x;
        ship->y = y;
        ship->spin = 0;
        ship->captureFlag = 0;
        ship->dockingFlag = 0;
        ship->podShown = 0;
    }
    // Steps the captor until its beam lets go; the number of frames, or -1.
    static int BeamUntilItLetsGo(AlienRecord &a, int limit = 2000) {
        for (int frame = 1; frame <= limit; frame++) {
            UpdateFreeAlien(a);
            if (a.beamLock == 0) return frame;
        }
        return -1;
    }
    static int Live(const ShotRecord *pool, int n) {
        int live = 0;
        for (int i = 0; i < n; i++) live += pool[i].active;
        return live;
    }
    // Controls from the keys alone: the pointer has not moved since the last frame.
    void HoldThePointer() {
        ship->lastMouseX = GetMouseX();
        ship->lastMouseY = GetMouseY();
    }
    // Pixels brighter than the grey background in a small square around (x, y).
    static int Lit(const ShownFrame &f, int x, int y, int grey) {
        int lit = 0;
        for (int dy = -3; dy <= 3; dy++)
            for (int dx = -3; dx <= 3; dx++) lit += ((f.At(x + dx, y + dy) >> 8) & 255) > grey + 20;
        return lit;
    }
    static bool Differs(const ShownFrame &f, int x, int y, int background) { return f.At(x, y) != background; }
};

TEST_F(CaptureTest, ThePullDrawsTheShipInSpinsItAndTakesItOnlyFromBelow) {
    AlienRecord captor = Captor(300);  // centre 330: a ship at x 307 is right under it
    struct Case {
        const char *name;
        float x, y;
        int takenAt;  // frame of the pull that sets capturePending; 0: never
        float endX, endY;
        float endSpin;
    } cases[] = {
        {"from the bottom row", 307, 486, 190, 307, 391, 180},
        {"15 right of the centre, still in reach", 322, 486, 190, 307, 391, 180},
        {"15 left", 292, 486, 190, 307, 391, 180},
        {"16 aside: out of reach", 323, 486, 0, 323, 486, 0},
        {"above the line already: held there, never taken", 307, 300, 0, 307, 391, 180},
        {"half a pixel below the line", 307, 391.5f, 1, 307, 391, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlaceShip(c.x, c.y);
        captor.capturePending = 0;
        StopSound(SoundWorm);
        int takenAt = 0;
        for (int frame = 1; frame <= 250; frame++) {
            float spin = PullIntoBeam(captor);
            EXPECT_EQ(spin, ship->spin);
            if (!takenAt && captor.capturePending) takenAt = frame;
            if (frame == 45) {
                EXPECT_EQ(ship->spin, c.endSpin / 2);  // 2 degrees a frame
            }
        }
        EXPECT_EQ(takenAt, c.takenAt);
        EXPECT_EQ(IsSoundPlaying(SoundWorm), c.takenAt > 0);
        EXPECT_EQ(ship->x, c.endX);
        EXPECT_EQ(ship->y, c.endY);
        EXPECT_EQ(ship->spin, c.endSpin);
        EXPECT_EQ(ship->captureFlag, c.endSpin > 0);
    }
}

TEST_F(CaptureTest, ABeamOutOfReachGrowsHumsAndGoesBackInEmpty) {
    PlaceShip(600, 486);
    AlienRecord captor = Captor(300);
    SoundClip *hum = game.sounds[SoundBeaming];
    ASSERT_NE(hum, nullptr);
    int fullAt = 0, humGrowing10 = -1, humShrinking10 = -1;
    float retracting = 0;
    int frames = 0;
    for (int frame = 1; frame <= 2000 && captor.beamLock; frame++) {
        bool growing = captor.beamTime < 599;  // UpdateFreeAlien counts it up before the beam
        UpdateFreeAlien(captor);
        frames = frame;
        if (!fullAt && game.beamLength == 20) fullAt = frame;
        if (game.beamLength == 10) (growing ? humGrowing10 : humShrinking10) = hum->Volume();
        retracting = std::max(retracting, game.beamRetracting);
        EXPECT_LE(game.beamLength, 20);
    }
    EXPECT_EQ(fullAt, 34);          // from 3 to 20 in half-pixel steps
    EXPECT_EQ(humGrowing10, 40);    // four times the length going out
    EXPECT_EQ(humShrinking10, 30);  // three times coming back
    EXPECT_EQ(retracting, 1);
    EXPECT_EQ(frames, 599 + 34);  // out and held until the timer, then back in
    EXPECT_EQ(game.beamLength, 3);
    EXPECT_EQ(game.beamRetracting, 0);
    EXPECT_EQ(hum->Volume(), 0);
    EXPECT_EQ(captor.carriesShip, 0);
    EXPECT_EQ(captor.beamTime, 1001);
    EXPECT_EQ(captor.state, Arriving);
    EXPECT_EQ(ship->podShown, 0);
    EXPECT_EQ(ship->x, 600);
    EXPECT_EQ(ship->captureFlag, 0);
    EXPECT_TRUE(Traced("capture").empty());
}

TEST_F(CaptureTest, TwoCaptorsShareOneLengthAndPhaseAndBothLetGo) {
    PlaceShip(600, 486);
    AlienRecord a = Captor(100), b = Captor(300);
    int frames = 0;
    for (int frame = 1; frame <= 2000 && (a.beamLock || b.beamLock); frame++) {
        UpdateFreeAlien(a);
        UpdateFreeAlien(b);
        frames = frame;
        if (frame == 10) {
            EXPECT_EQ(game.beamLength, 13);  // both grow the one beam
            EXPECT_NEAR(game.beamPhase, 1.0f, 1e-4f);
        }
    }
    // The second to finish finds the length already short: it must end all the same.
    EXPECT_EQ(a.beamLock, 0);
    EXPECT_EQ(b.beamLock, 0);
    EXPECT_EQ(a.state, Arriving);
    EXPECT_EQ(b.state, Arriving);
    EXPECT_LT(frames, 700);
    EXPECT_EQ(game.beamLength, 3);
}

TEST_F(CaptureTest, ABeamThatTakesNothingLetsTheShipFlyAndTheAliensFire) {
    struct Case {
        const char *name;
        float beamLength;  // as the beam stands when the ship is under it at y 300
        float heldY;       // a beam that ends at once never touches the ship
    } cases[] = {
        {"beam at full length", 20, 391},
        {"beam that never grew", 3, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlaceShip(307, 300);
        game.beamLength = c.beamLength;
        game.effects->ResetEffects();
        AlienRecord captor = Captor(300);
        AlienRecord aimer = {};
        aimer.type = 3;
        aimer.active = 1;
        aimer.x = 500;
        aimer.y = 100;
        game.FireDelay = 8;  // an aimed shot every other frame or so

        UpdateFreeAlien(captor);
        if (c.beamLength > 3) {
            // Held: controls locked, everyone else holds fire.
            EXPECT_NE(ship->spin, 0);
            EXPECT_EQ(ship->captureFlag, 1);
            for (int i = 0; i < 40; i++) FireAlien(aimer);
            EXPECT_EQ(LiveProjectiles(), 0);
        }
        EXPECT_GT(BeamUntilItLetsGo(captor), 0);
        EXPECT_EQ(captor.carriesShip, 0);
        EXPECT_EQ(ship->y, c.heldY);
        EXPECT_EQ(ship->spin, 0);
        EXPECT_EQ(ship->captureFlag, 0);
        EXPECT_TRUE(Traced("capture").empty());

        UpdateFreeAlien(captor);  // gone for good: no pull on its way out
        EXPECT_EQ(ship->spin, 0);
        HoldThePointer();
        Key("LEFT", true);
        for (int i = 0; i < 5; i++) ship->UpdateControls();
        Key("LEFT", false);
        EXPECT_LT(ship->x, 307);
        for (int i = 0; i < 40; i++) FireAlien(aimer);
        EXPECT_GT(LiveProjectiles(), 0);
    }
}

TEST_F(CaptureTest, TheCaptorTakesTheShipAndTheFreshOneIsNotPulledAgain) {
    // Centre 420: the fresh ship at x 400 (centre 423) is well within the beam's reach.
    AlienRecord captor = Captor(390);
    PlaceShip(397, 486);
    int pendingAt = 0, frames = 0;
    for (int frame = 1; frame <= 400 && captor.beamLock; frame++) {
        UpdateFreeAlien(captor);
        frames = frame;
        if (!pendingAt && captor.capturePending) pendingAt = frame;
        if (pendingAt && captor.beamLock) {
            EXPECT_EQ(ship->y, 391);  // held under the captor
        }
    }
    EXPECT_EQ(pendingAt, 190);
    EXPECT_EQ(frames, 190 + 34);  // the full beam comes back in once the ship is up
    EXPECT_EQ(Traced("capture").size(), 1u);
    EXPECT_EQ(captor.carriesShip, 1);
    EXPECT_EQ(ship->podShown, 1);
    EXPECT_EQ(ship->x, 400);
    EXPECT_EQ(ship->y, 486);
    EXPECT_EQ(ship->spin, 0);
    EXPECT_EQ(ship->captureFlag, 1);  // until the captor hovers again

    for (int frame = 0; frame < 300 && captor.state != Hovering; frame++) {
        UpdateFreeAlien(captor);
        ASSERT_EQ(ship->spin, 0) << frame;
        ASSERT_EQ(ship->x, 400) << frame;
    }
    EXPECT_EQ(captor.state, Hovering);
    UpdateFreeAlien(captor);
    EXPECT_EQ(ship->captureFlag, 0);
    EXPECT_EQ(captor.beamLock, 0);
    EXPECT_NEAR(ship->podX, captor.x + 10, 1e-3f);  // 30 pixels out, above it while it faces down
    EXPECT_NEAR(ship->podY, captor.y - 40, 1e-3f);
}

// Ways a captor's beam could be left on for good, and a captive never freed.
TEST_F(CaptureTest, NoCaptorStaysLockedAndEveryDeathFreesTheCaptive) {
    PlaceShip(700, 486);  // out of reach
    {
        SCOPED_TRACE("hovering at the beam line: no wobble cuts the beam");
        AlienRecord a = Captor(300);
        a.state = Hovering;
        a.angle = 0;
        a.y = a.anchorY = 375;
        int frames = 0;
        while (a.beamLock == 1 && frames < 2000) {
            UpdateFreeAlien(a);
            frames++;
            if (a.beamLock == 1 && a.y != 370) {
                ADD_FAILURE() << "off the beam line at frame " << frames;
                break;
            }
        }
        EXPECT_LT(frames, 2000);
    }
    {
        SCOPED_TRACE("another captor took the ship");
        AlienRecord a = Captor(300);
        ship->podShown = 1;
        UpdateFreeAlien(a);
        EXPECT_EQ(a.beamLock, 0);
        EXPECT_EQ(a.state, Arriving);
        ship->podShown = 0;
    }
    {
        SCOPED_TRACE("the smart bomb takes the captor with the ship in tow");
        ClearSpareLayer();
        AlienRecord &a = game.spareLayer.aliens[0];
        a = Captor(300);
        a.beamLock = 0;
        a.carriesShip = 1;
        ship->podShown = 1;
        ship->captureFlag = 1;
        DamageAllAliens();
        EXPECT_EQ(a.active, 0);
        EXPECT_EQ(ship->dockingFlag, 1) << "the captive flies home";
        EXPECT_EQ(ship->captureFlag, 1);
    }
}

TEST_F(CaptureTest, TheRescuedShipFliesHomeAndDocks41PixelsRight) {
    struct Case {
        const char *name;
        float podX, podY, heading, shipX;  // heading: the captor's, as the captive last hung
        float turned;                      // the pod's angle as it sets off: upright when it hung upright
        int frames;                        // the slowest of the three moves
        float endAngle;                    // the twin docks upright whatever it shows on the way
    } cases[] = {
        {"from far left under a hovering captor", 100, 300, 180, 600, 0, 295, 0},
        {"from the right, ship on the left, odd steps snap", 500.5f, 480, 10, 201, 190, 106, 0},
        {"already in place, still upside down", 395, 486, 0, 354, 180, 1, 176},
    };
    SoundClip *tchoo = game.sounds[SoundTchoo];
    ASSERT_NE(tchoo, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ship->ResetShip(1);
        HeadlessClearLog();
        ship->x = c.shipX;
        ship->podShown = 1;
        ship->podX = c.podX;
        ship->podY = c.podY;
        ship->podAngle = c.heading;
        StartRescue(*ship);
        StartRescue(*ship);  // a second shot in the same frame changes nothing
        EXPECT_EQ(Traced("rescue").size(), 1u);
        EXPECT_EQ(ship->podAngle, c.turned);
        HoldThePointer();
        Key("RIGHT", true);
        int frames = 0;
        for (int frame = 1; frame <= 1000 && !ship->twinDocked; frame++) {
            float before = ship->x;
            ship->UpdateControls();
            EXPECT_EQ(ship->x, before);  // no controls while docking
            ship->DrawShip();
            frames = frame;
            if (!ship->twinDocked) {
                EXPECT_EQ(tchoo->Volume(), 50);
                EXPECT_EQ(ship->y, 430);
            }
        }
        Key("RIGHT", false);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(ship->x, 354);
        EXPECT_EQ(ship->podX, 395);
        EXPECT_EQ(ship->podX - ship->x, 41);
        EXPECT_EQ(ship->y, 486);
        EXPECT_EQ(ship->podY, 486);
        EXPECT_EQ(ship->podAngle, c.endAngle);
        EXPECT_EQ(ship->shipCount, 2);
        EXPECT_EQ(ship->dockingFlag, 0);
        EXPECT_EQ(ship->captureFlag, 0);
        EXPECT_EQ(tchoo->Volume(), 0);
        EXPECT_TRUE(IsSoundPlaying(SoundWorm));
        EXPECT_EQ(Traced("twin docked").size(), 1u);
    }
}

TEST_F(CaptureTest, TheTwinDoublesTheFireAndGoesWithoutCostingPower) {
    ship->x = 354;
    ship->podShown = 1;
    ship->podX = 395;
    ship->podY = 486;
    StartRescue(*ship);
    ship->DrawShip();
    ASSERT_EQ(ship->twinDocked, 1);
    ship->weapon = 0;
    ship->weaponLevel = 0;
    ship->maxShots = 4;
    // Three live shots: one ship has room for one more, the pair for four.
    for (int i = 0; i < 3; i++) {
        ship->mainShots[i].active = 1;
        ship->mainShots[i].x = 10.0f * static_cast<float>(i);
        ship->mainShots[i].y = 100;
    }
    ship->UpdateShots();
    ship->FireWeapon();
    EXPECT_EQ(Live(ship->mainShots, kMainShotCount), 3 + 4);
    EXPECT_EQ(ship->mainShots[6].x, 354 + 27 + 41);  // the twin's right gun

    ship->power = 50;
    LoseTwin();
    EXPECT_EQ(ship->power, 50);
    EXPECT_EQ(ship->twinDocked, 0);
    EXPECT_EQ(ship->shipCount, 1);
    EXPECT_EQ(ship->podShown, 0);  // captors may beam again
    EXPECT_EQ(Traced("twin lost").size(), 1u);
    ASSERT_GT(LiveDebris(), 0);
    EXPECT_EQ(game.effects->debris[0].x, 354 + 41 + 15);
    for (int i = 3; i < kMainShotCount; i++) ship->mainShots[i].active = 0;
    ship->UpdateShots();
    ship->FireWeapon();
    EXPECT_EQ(Live(ship->mainShots, kMainShotCount), 3 + 1);
}

TEST_F(CaptureTest, LookAtTheCaptureFromBeamToTwin) {
    LoadSpriteCatalogue();
    ASSERT_NE(AlienPicture(kCaptorSprite), nullptr);
    const int grey = 0x40;
    const float g = grey / 255.0f;
    const int background = grey << 16 | grey << 8 | grey;

    // 1. The beam at full length with the ship spinning on its way up.
    AlienRecord captor = Captor(370);
    PlaceShip(377, 486);
    for (int frame = 0; frame < 60; frame++) {
        ClearScreen(g);
        ship->DrawShip();
        UpdateFreeAlien(captor);
        FlipScreen(false, true);
    }
    EXPECT_TRUE(HeadlessSaveFramePng(LookPath("capture_pull.png").c_str()));
    ShownFrame pull;
    ASSERT_TRUE(pull.Read());
    EXPECT_EQ(ship->spin, 120);
    EXPECT_EQ(game.beamLength, 20);
    EXPECT_GT(Lit(pull, 400, 420, grey), 10);  // the beam below the captor
    EXPECT_EQ(Lit(pull, 300, 420, grey), 0);   // and nothing beside it

    // 2. Captives around their captors, at four headings, shadows first.
    ship->podShown = 1;
    ClearScreen(g);
    const float headings[] = {0, 90, 180, 270};
    AlienRecord holders[4];
    for (int i = 0; i < 4; i++) {
        holders[i] = Captor(90 + 180.0f * i);
        holders[i].y = 250;
        holders[i].drawAngle = headings[i];
        DrawCapturedShadow(holders[i].x, holders[i].y, headings[i]);
        glColor4f(0, 0, 0, 0.2f);
        DrawAlienSprite(holders[i], headings[i]);
        glColor4f(1, 1, 1, 1);
    }
    for (int i = 0; i < 4; i++) {
        DrawCapturedShip(holders[i].x, holders[i].y, headings[i]);
        DrawAlienSprite(holders[i], headings[i]);
    }
    ShownFrame captives = Show();
    EXPECT_TRUE(HeadlessSaveFramePng(LookPath("capture_captives.png").c_str()));
    // Heading 270: the captive lies to the left of its captor, nose out.
    EXPECT_TRUE(Differs(captives, 612, 274, background));

    // 3. A captive shot free from a captor heading 100, then on its way down to dock,
    // turning upright, while the ship makes room.
    ship->ResetShip(1);
    ship->x = 500;
    ship->podShown = 1;
    AlienRecord holder = Captor(120);
    holder.y = 190;
    ClearScreen(g);
    DrawCapturedShadow(holder.x, holder.y, 100);
    DrawCapturedShip(holder.x, holder.y, 100);
    DrawAlienSprite(holder, 100);
    Show();
    EXPECT_TRUE(HeadlessSaveFramePng(LookPath("capture_rescue_before.png").c_str()));
    StartRescue(*ship);
    EXPECT_EQ(ship->podAngle, 280);
    ClearScreen(g);
    ship->DrawShip();
    Show();
    EXPECT_TRUE(HeadlessSaveFramePng(LookPath("capture_rescue_after.png").c_str()));
    for (int frame = 1; frame < 30; frame++) {
        ClearScreen(g);
        ship->DrawShip();
        FlipScreen(false, true);
    }
    EXPECT_TRUE(HeadlessSaveFramePng(LookPath("capture_docking.png").c_str()));
    ShownFrame docking;
    ASSERT_TRUE(docking.Read());
    EXPECT_EQ(ship->podAngle, 280 - 4 * 30);
    // 30 frames on from (120 + 10 + 30 sin 100, 190 - 10 + 30 cos 100): the pod's middle.
    EXPECT_TRUE(Differs(docking, TruncToInt(ship->podX) + 23, TruncToInt(ship->podY) + 35, background));

    // 4. Docked, firing pellets at level 2 from both ships.
    ship->x = 354;
    ship->podX = 395;
    ship->podY = 486;
    ship->DrawShip();
    ASSERT_EQ(ship->twinDocked, 1);
    ship->weapon = 0;
    ship->weaponLevel = 2;
    ship->maxShots = 20;
    for (int frame = 0; frame < 40; frame++) {
        if (frame % 10 == 0) ship->FireWeapon();
        ClearScreen(g);
        ship->DrawShip();
        ship->UpdateShots();
        FlipScreen(false, true);
    }
    EXPECT_TRUE(HeadlessSaveFramePng(LookPath("capture_twin.png").c_str()));
    ShownFrame twin;
    ASSERT_TRUE(twin.Read());
    EXPECT_TRUE(Differs(twin, 354 + 41 + 23, 486 + 35, background));  // the twin itself
    FreeSpriteCatalogue();
}

}  // namespace
