// Pickups on the headless back end with the built content pack: the drop, the fall
// off the bottom, collection by the ship's body in slot order, what each kind does,
// and the smart bomb's points.
#include "effects/effects.h"
#include "game.h"
#include "game_fixture.h"
#include "levels/records.h"
#include "player/ship.h"
#include "services/soundbank.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The ship sits at (300, 400); its body box is (310, 410)-(336, 460). Pickups are 28 x 28.
class Pickups : public GameFixture {
protected:
    // The base set-up has to come first, as the ship is changed right after it. Clearing the log
    // last leaves Traced with only what the test itself causes.
    void SetUp() override {
        GameFixture::SetUp();
        ship->x = 300;
        ship->y = 400;
        ship->power = 50;
        HeadlessClearLog();
    }
    static EffectsManager &effects() { return *game.effects; }
    // Overwrites the whole slot, whatever it held, with a life of 1. The reference points into the
    // manager's own array, so a test can keep it and read position and life after later updates.
    static PickupRecord &Place(int slot, int32_t kind, float x, float y) {
        PickupRecord &p = game.effects->pickups[slot];
        p = {1, kind, x, y};
        return p;
    }
    static int Live() {
        int n = 0;
        for (const PickupRecord &p : game.effects->pickups) n += p.life > 0;
        return n;
    }
};

TEST_F(Pickups, DropsFillTheTenSlotsFromTheDropTableAndTheEleventhIsLost) {
    AlienRecord alien{};
    alien.type = 5;
    alien.x = 123.5f;
    alien.y = 45;
    std::srand(9);
    std::vector<int32_t> expected;
    // One std::rand() per drop, modulo kDropTableSize, picks the entry of the ship's table.
    // Seeding with 9 again replays the same numbers for DropBonus, so a further draw in there or
    // drops filed out of slot order would break the match.
    for (int i = 0; i < kPickupCount; i++) expected.push_back(ship->dropTable[std::rand() % kDropTableSize]);
    std::srand(9);
    for (int i = 0; i < kPickupCount + 1; i++) effects().DropBonus(alien);
    for (int i = 0; i < kPickupCount; i++) {
        SCOPED_TRACE(i);
        const PickupRecord &p = effects().pickups[i];
        EXPECT_EQ(p.life, 1);
        EXPECT_EQ(p.kind, expected[static_cast<size_t>(i)]);
        EXPECT_EQ(p.x, 123.5f);
        EXPECT_EQ(p.y, 45);
    }
    // A slot freed by the fall is the next drop's.
    effects().pickups[3].life = 0;
    // Freeing slot 3 leaves nine live, so the count is full again only if this drop takes the gap.
    effects().DropBonus(alien);
    EXPECT_EQ(Live(), kPickupCount);
}

TEST_F(Pickups, ALowPickupIsDrawnOnceMoreAndGoesPast600) {
    ClearScreen(0);
    PickupRecord &p = Place(0, 3, 100, 590);
    effects().UpdatePickups();
    ShownFrame f = Show();
    // The pickup moves 2 down and is drawn after that: 590 becomes 592, and the rows just above
    // 592 stay black.
    EXPECT_EQ(p.y, 592);
    int above = 0, below = 0;
    for (int x = 95; x < 135; x++) {
        for (int y = 580; y < 592; y++) above += f.At(x, y) != 0;
        for (int y = 592; y < 600; y++) below += f.At(x, y) != 0;
    }
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 0);
    // Four more steps of 2 lead from 592 to exactly 600. Only a position past 600 frees the slot,
    // so the fifth step ends it, and the empty trace shows that the fall was not taken for a
    // collection.
    for (int frame = 0; frame < 4; frame++) effects().UpdatePickups();
    EXPECT_EQ(p.y, 600);
    EXPECT_GT(p.life, 0) << "at 600 it is still there";
    effects().UpdatePickups();
    EXPECT_EQ(p.life, 0);
    EXPECT_TRUE(Traced("pickup ").empty());
}

TEST_F(Pickups, ALostShipCollectsTwoInOneFrameInSlotOrder) {
    // Power 0 is the lost ship, and collection must not depend on power being left. From zero, the
    // 20 of kind 2 and the 1000 of kind 3 can be read off directly.
    ship->power = 0;
    ship->score = 0;
    Place(0, 2, 300, 382);  // tested where it was: 382 to 410 touches the body...
    Place(1, 3, 320, 440);
    Place(2, 6, 300, 381);  // ...but 381 to 409 does not
    effects().UpdatePickups();
    const std::vector<std::string> expected = {"pickup kind=2", "pickup kind=3"};
    EXPECT_EQ(Traced("pickup "), expected);
    EXPECT_EQ(ship->power, 20);
    EXPECT_EQ(ship->score, 1000);
    EXPECT_EQ(effects().pickups[0].life, 0);
    EXPECT_EQ(effects().pickups[1].life, 0);
    EXPECT_GT(effects().pickups[2].life, 0);
    EXPECT_EQ(ship->autofire, 0);
    EXPECT_TRUE(IsSoundPlaying(SoundGotBonus));
    effects().UpdatePickups();  // now from 383 it does
    EXPECT_EQ(ship->autofire, 1);
}

TEST_F(Pickups, EachKindsEffect) {
    using Read = float (*)(const PlayerShip &);
    struct Case {
        int32_t kind;
        Read read;
        float after;
        int bombPuffs, bombBalls, warps, sparkles;  // debris kinds 22, 23, 18 and 8
        std::vector<SoundId> sounds;
    };
    const Read shield = [](const PlayerShip &s) { return s.shield; };
    const Read speed = [](const PlayerShip &s) { return s.maxVx + s.maxVy; };
    const Read power = [](const PlayerShip &s) { return s.power; };
    const Read score = [](const PlayerShip &s) { return static_cast<float>(s.score); };
    const Read autofire = [](const PlayerShip &s) { return static_cast<float>(s.autofire); };
    // The expected values count from those the loop sets: kind 2 takes power from 50 to 70, kind 3
    // the score from 500 to 1500. Speed is the sum of both limits, so 3 + 3 becomes 7. Kinds 5 and
    // 7 read power to show that it stays at 50.
    const Case cases[] = {
        {0, shield, 150, 0, 0, 0, 0, {}},
        {1, speed, 7, 0, 0, 0, 0, {}},
        {2, power, 70, 0, 0, 0, 0, {}},
        {3, score, 1500, 0, 0, 0, 0, {}},
        {4, power, 150, 0, 0, 0, 0, {}},
        {5, power, 50, 51, 51, 0, 0, {SoundElephantEvil, SoundExploWolf, SoundSnakeDead}},
        {6, autofire, 1, 0, 0, 0, 0, {}},
        {7, power, 50, 0, 0, 1, 11, {SoundWeirdXplo, SoundTeleport}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        effects().ResetEffects();
        HeadlessClearLog();
        // A sound still playing from the case before would satisfy the checks below, SoundGotBonus
        // above all, since every case expects it.
        for (SoundId id :
             {SoundGotBonus, SoundElephantEvil, SoundExploWolf, SoundSnakeDead, SoundWeirdXplo, SoundTeleport})
            StopSound(id);
        ship->shield = 0;
        ship->maxVx = ship->maxVy = 3;
        ship->power = 50;
        ship->score = 500;
        ship->autofire = 0;
        // Three projectiles at x 20, 50 and 80, well away from the ship. Only the two blast kinds
        // list sounds, so the check below takes an empty list to mean that all three survive.
        for (int i = 0; i < 3; i++) effects().SpawnProjectile(20.0f + 30 * static_cast<float>(i), 20, 0, 0, 2);
        Place(4, c.kind, 310, 430);
        effects().UpdatePickups();
        EXPECT_EQ(Traced("pickup "), std::vector<std::string>{"pickup kind=" + std::to_string(c.kind)});
        EXPECT_EQ(c.read(*ship), c.after);
        EXPECT_EQ(LiveDebris(22), c.bombPuffs);
        EXPECT_EQ(LiveDebris(23), c.bombBalls);
        EXPECT_EQ(LiveDebris(18), c.warps);
        EXPECT_EQ(LiveDebris(8), c.sparkles);
        EXPECT_EQ(LiveProjectiles(), c.sounds.empty() ? 3 : 0) << "both blasts sweep the projectiles";
        EXPECT_TRUE(IsSoundPlaying(SoundGotBonus));
        for (SoundId id : c.sounds) EXPECT_TRUE(IsSoundPlaying(id)) << id;
    }
    // The electro blast's flash and sparkles sit on the ship.
    const DebrisRecord &warp = effects().debris[0];
    // Effects are reset at the start of a pass, so the debris of the last case, kind 7, is still
    // here. Its flash lies 10 right and down of the ship's (300, 400), the first sparkle 20.
    EXPECT_EQ(warp.kind, 18);
    EXPECT_EQ(warp.x, 310);
    EXPECT_EQ(warp.y, 410);
    EXPECT_EQ(effects().debris[1].x, 320);
    EXPECT_EQ(effects().debris[1].y, 420);
}

TEST_F(Pickups, MaxPowerAtPower5TurnsMaxPowerModeOnAtTheNextCheck) {
    ship->power = 5;
    ship->maxPowerMode = 0;
    Place(0, 4, 310, 430);
    effects().UpdatePickups();
    EXPECT_GE(ship->power, 100);
    ship->CheckShip();
    EXPECT_EQ(ship->maxPowerMode, 1);
    // 5 plus 100 makes 105; switching the mode on brings power back to about 100.
    EXPECT_NEAR(ship->power, 100, 0.02f);
}

// Through UpdateDebris: the pickups run before the debris are counted, so the bomb's
// 102 particles already count, and move, in the frame it goes off.
TEST_F(Pickups, TheSmartBombsPointsTakeYBeforeXAndCountAtOnce) {
    std::srand(21);
    int firstY = std::rand() % 600;
    int firstX = std::rand() % 800;
    std::srand(21);
    Place(0, 5, 310, 430);
    effects().UpdateDebris();
    const DebrisRecord &d = effects().debris[0];
    EXPECT_EQ(d.kind, 22);
    // The particle has already moved once in this update, so taking its velocity off gives the
    // point it was created at.
    EXPECT_NEAR(d.x - d.vx, firstX, 1e-3);
    EXPECT_NEAR(d.y - d.vy, firstY, 1e-3);
    EXPECT_LT(d.life, 1);
    EXPECT_EQ(effects().busyCount, 102);
    for (const DebrisRecord &e : effects().debris) {
        if (e.life <= 0) continue;
        EXPECT_GE(e.x - e.vx, 0);
        EXPECT_LT(e.x - e.vx, 800);
    }
}

TEST_F(Pickups, ShadowsFallDownLeftInFaintBlack) {
    // A mid grey leaves room to get darker; on black a faint black shadow could not be measured.
    ClearScreen(0.5f);
    Place(0, 2, 200, 100);
    effects().DrawPickupShadows();
    ShownFrame f = Show();
    const int grey = f.At(10, 10) & 0xff;
    int darker = 0, elsewhere = 0;
    // The scan reaches beyond the 28 x 28 shadow, whose corner (175, 112) is 25 left and 12 down
    // of the pickup, so that darkening in the wrong place lands in `elsewhere`.
    for (int y = 100; y < 150; y++)
        for (int x = 160; x < 240; x++) {
            bool dark = (f.At(x, y) & 0xff) < grey;
            bool inShadow = x >= 175 && x < 203 && y >= 112 && y < 140;
            (inShadow ? darker : elsewhere) += dark;
        }
    EXPECT_GT(darker, 0);
    EXPECT_EQ(elsewhere, 0);
    // Opaque white adds up to 4. A shadow colour left set would tint whatever is drawn next.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
}

}  // namespace
