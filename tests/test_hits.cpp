// Hits on aliens and kill rewards, on the headless back end with the built content
// pack: the box test, body contact and the twin, every shot pool against an alien,
// the captor and the beaming tractor alien, shots against projectiles, the reward
// table, revival while the ship is lost, and the arcs' kills.
#include "effects/effects.h"
#include "game.h"
#include "game_fixture.h"
#include "levels/records.h"
#include "player/hits.h"
#include "player/ship.h"
#include "services/soundbank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Aliens, shots and projectiles are placed by hand, the collision functions are called directly
// once per simulated frame, and the effect on the ship, score, debris, sounds and log is checked.
// Shots come from the ship's own firing code through Fire, so they carry their real damage and hit
// counts. The ship, the game and the headless log are shared by all cases of a test, which is why
// loops reset what they compare. The pool names double as indices into the size table in Fire, so
// their order must match it.
enum Pool { Needles, Beams, Missiles, Mains };

// Puts the ship at a fixed place with known power, no shield and no score, so that expected values
// can be written as plain numbers. The values are set after the base set-up, which therefore
// cannot replace them.
class HitsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ship->x = 300;
        ship->y = 400;
        ship->power = 20;
        ship->shield = 0;
        ship->score = 0;
        // Debris checks count live records and look at slot 0, so both need an empty table to
        // start from.
        ClearDebris();
    }

    // Gives a solid alien with a 40 by 40 box and no insets. Its maximum equals its hit points,
    // because that is the value it returns to when it is revived. A test changes a field
    // afterwards when it needs a special state.
    static AlienRecord MakeAlien(int32_t type, float x, float y, float hitPoints) {
        AlienRecord a{};
        a.type = type;
        a.active = 1;
        a.x = x;
        a.y = y;
        a.width = 40;
        a.height = 40;
        a.hitPoints = hitPoints;
        a.maxHitPoints = hitPoints;
        // At 1 the alien can be touched. The contact cases with 0.5 and 0.9 pass through the ship.
        a.charge = 1;
        a.pathPos = 1;
        return a;
    }
    static void ClearDebris() {
        for (DebrisRecord &d : game.effects->debris) d = DebrisRecord{};
    }
    static int Lines(const std::string &start) {
        // rfind with position 0 can match just at the start of the line, so this counts prefixes
        // and ignores the text elsewhere.
        return static_cast<int>(std::count_if(HeadlessLog().begin(), HeadlessLog().end(),
                                              [&](const std::string &l) { return l.rfind(start, 0) == 0; }));
    }
    // Sounds go on playing from one case to the next, and a leftover would look like the sound of
    // the case being checked.
    static void StopAllSounds() {
        for (int id = 0; id < kSoundBankSize; id++) StopSound(static_cast<SoundId>(id));
    }
    // The active flag is 0 or 1, so summing it counts the shots in flight over all four pools.
    int Live() const {
        int n = 0;
        for (const ShotRecord &s : ship->needles) n += s.active;
        for (const ShotRecord &s : ship->beams) n += s.active;
        for (const ShotRecord &s : ship->missiles) n += s.active;
        for (const ShotRecord &s : ship->mainShots) n += s.active;
        return n;
    }
    ShotRecord *Slots(Pool pool) {
        switch (pool) {
        case Needles:
            return ship->needles;
        case Beams:
            return ship->beams;
        case Missiles:
            return ship->missiles;
        default:
            return ship->mainShots;
        }
    }
    // One real shot of a weapon, as the ship fires it, moved to (x, y); nothing else flies.
    ShotRecord &Fire(uint8_t weapon, Pool pool, float x, float y) {
        // Indexed by Pool, in the order needles, beams, missiles, main shots.
        int sizes[] = {kNeedleCount, kBeamCount, kMissileCount, kMainShotCount};
        // The twin's state is changed just for the shot and put back afterwards, so firing a
        // needle does not give later collisions a twin to hit.
        uint8_t twin = ship->twinDocked;
        int32_t count = ship->shipCount;
        // Clears what earlier calls left, which also ends any shot a test still holds by
        // reference. Tests that need several shots copy each one before firing the next.
        ship->ClearShots();
        ship->shotCount = 1;
        ship->weapon = weapon;
        ship->weaponLevel = 0;
        ship->twinDocked = pool == Needles;  // weapon 4 with the twin fires needles, not beams
        ship->shipCount = pool == Needles ? 2 : 1;
        ship->FireWeapon();
        ship->twinDocked = twin;
        ship->shipCount = count;
        ShotRecord *kept = nullptr;
        for (Pool p : {Needles, Beams, Missiles, Mains})
            for (int i = 0; i < sizes[p]; i++) {
                // One trigger pull may fill several slots. The first active one in the wanted pool
                // is kept and the others are switched off.
                ShotRecord &s = Slots(p)[i];
                if (s.active && p == pool && !kept)
                    kept = &s;
                else
                    s.active = 0;
            }
        if (!kept) {
            // ADD_FAILURE does not return, unlike the ASSERT macros, which cannot be used in a
            // function returning a value. The fallback to slot 0 keeps the reference valid.
            ADD_FAILURE() << "weapon " << int{weapon} << " fired nothing into its pool";
            kept = &Slots(pool)[0];
        }
        // Just the position changes. Damage, hits left and the rest stay as the weapon set them.
        kept->x = x;
        kept->y = y;
        return *kept;
    }
};

TEST_F(HitsTest, BoxesOverlapWhenTheyShareAnEdge) {
    // The order is left, top, right, bottom. Edges belong to the box: a right edge of 30 meets a
    // left edge of 30, but not one of 30.5.
    const Box a = {10, 20, 30, 40};
    struct Case {
        Box b;
        bool overlap;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, true},      // the same box
        {{15, 25, 20, 30}, true},      // inside
        {{0, 0, 100, 100}, true},      // around
        {{30, 20, 50, 40}, true},      // touching on the right
        {{-10, 20, 10, 40}, true},     // on the left
        {{10, 40, 30, 60}, true},      // below
        {{10, 0, 30, 20}, true},       // above
        {{30, 40, 31, 41}, true},      // corner to corner
        {{30.5f, 20, 50, 40}, false},  // half a pixel to the right
        {{-10, 20, 9.9f, 40}, false}, {{10, 40.1f, 30, 60}, false},
        {{10, 0, 30, 19.9f}, false},  {{31, 41, 40, 50}, false},  // off the corner
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.left << "," << c.b.top << "-" << c.b.right << "," << c.b.bottom);
        EXPECT_EQ(BoxesOverlap(a, c.b), c.overlap);
        // The test is repeated with the boxes swapped, since the answer must not depend on which
        // is given first.
        EXPECT_EQ(BoxesOverlap(c.b, a), c.overlap);
    }
}

TEST_F(HitsTest, RewardTableByType) {
    // One row describes everything a kill gives: points, power, the number of debris records, the
    // kind and offset of the first and last of them, and the exact set of sounds.
    struct Case {
        int32_t type;
        int32_t score;
        float power;
        int debris;
        int firstKind;
        float firstDx, firstDy;  // ignored for a random first point
        int lastKind;
        float lastDx, lastDy;
        bool randomFirst;
        std::vector<SoundId> sounds;
    };
    const std::vector<SoundId> none;
    // Type 8, for example, gives 500 points and 0.7 power, and spawns 131 records from kind 10 to
    // kind 14, both at 55, 55 from the alien's corner, with two sounds. Types 0, 18, 23 and 24 pay
    // nothing and are silent, yet still leave seven records and count as kills.
    const Case cases[] = {
        {2, 50, 0.1f, 10, 8, 15, 15, 0, 15, 15, false, {SoundWeirdXplo}},
        {3, 15, 0.1f, 12, 5, 8, 8, 13, 8, 8, false, {SoundMante2}},
        {4, 10, 0.1f, 12, 1, 0, 0, 3, 8, 8, false, {SoundInsectExplo}},
        {5, 5, 0.1f, 26, 3, 8, 8, 5, 8, 8, false, {SoundInsectExplo}},
        {6, 100, 0.4f, 11, 12, 0, 0, 13, 8, 12, false, {SoundWeirdXplo}},
        {7, 70, 0.4f, 23, 0, 15, 15, 16, 15, 15, false, {SoundWeirdXplo}},
        {8, 500, 0.7f, 131, 10, 55, 55, 14, 55, 55, false, {SoundExploWolf, SoundExploWe}},
        {9, 1000, 0.7f, 70, 10, 55, 55, 14, 55, 55, false, {SoundExploWolf, SoundSnakeDead}},
        {10, 150, 0.4f, 22, 4, 15, 15, 0, 15, 15, false, {SoundSnakeDead}},
        {11, 15, 0.1f, 12, 5, 8, 8, 13, 8, 8, false, {SoundMante2}},
        {12, 150, 0.4f, 22, 9, 15, 15, 0, 15, 15, false, {SoundExploWolf}},
        {13, 15, 0.1f, 12, 5, 8, 8, 13, 8, 8, false, {SoundMante2}},
        {14, 10, 0.1f, 12, 1, 0, 0, 3, 8, 8, false, {SoundInsectExplo}},
        {15, 10, 0.1f, 12, 1, 0, 0, 3, 8, 8, false, {SoundInsectExplo}},
        {16, 150, 0.4f, 22, 9, 15, 15, 0, 15, 15, false, {SoundExploWe}},
        {17, 10, 0.2f, 13, 3, 8, 8, 3, 8, 8, false, {SoundInsectExplo}},
        {18, 0, 0, 7, 3, 8, 8, 5, 8, 8, false, none},
        {19, 100, 0.4f, 23, 18, -15, -15, 0, 5, 10, false, {SoundTeleportBack}},
        {20, 100, 0.4f, 23, 0, 15, 15, 17, 15, 15, false, {SoundWeirdXplo}},
        {21, 150, 0.4f, 22, 9, 15, 15, 0, 15, 15, false, {SoundExploWolf}},
        {22, 10000, 1.4f, 107, 22, 0, 0, 14, 155, 155, true, {SoundElephantEvil, SoundExploWolf, SoundSnakeDead}},
        {23, 0, 0, 7, 3, 8, 8, 5, 8, 8, false, none},
        {24, 0, 0, 7, 3, 8, 8, 5, 8, 8, false, none},
        {25, 1000, 0.7f, 70, 10, 55, 55, 14, 55, 55, false, {SoundExploWolf, SoundSnakeDead}},
        {0, 0, 0, 7, 3, 8, 8, 5, 8, 8, false, none},
    };
    // The counter is not reset between rows, so each row expects one more than the row before it.
    int kills = game.killCount;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        ClearDebris();
        StopAllSounds();
        // Starting from 1000 shows that the reward is added to the score and does not replace it.
        ship->score = 1000;
        ship->power = 20;
        ship->tintRate = 0;
        AlienRecord a = MakeAlien(c.type, 100, 200, 0);
        // AwardKill is given an alien already marked dead. With the ship alive it has to leave it
        // dead.
        a.active = 0;
        // The random screen points draw y before x.
        std::srand(77);
        float randomY = static_cast<float>(std::rand() % 600);
        float randomX = static_cast<float>(std::rand() % 800);
        // The same seed again, so AwardKill draws the very numbers predicted above. This holds as
        // long as the first point takes the first two draws, so a new rand call before it would
        // break the type 22 row.
        std::srand(77);
        AwardKill(a);

        EXPECT_EQ(a.active, 0);
        EXPECT_EQ(ship->score, 1000 + c.score);
        EXPECT_NEAR(ship->power, 20 + c.power, 1e-5);
        EXPECT_EQ(game.killCount, ++kills);
        ASSERT_EQ(LiveDebris(), c.debris);
        // Records fill the cleared table from slot 0 in the order they are spawned, so the first
        // and last slots are the first and last spawned. The count is asserted above because it is
        // used as an index here.
        const DebrisRecord &first = game.effects->debris[0];
        const DebrisRecord &last = game.effects->debris[c.debris - 1];
        EXPECT_EQ(first.kind, c.firstKind);
        EXPECT_EQ(last.kind, c.lastKind);
        if (c.randomFirst) {
            EXPECT_EQ(first.x, randomX);
            EXPECT_EQ(first.y, randomY);
        } else {
            EXPECT_EQ(first.x, 100 + c.firstDx);
            EXPECT_EQ(first.y, 200 + c.firstDy);
        }
        EXPECT_EQ(last.x, 100 + c.lastDx);
        EXPECT_EQ(last.y, 200 + c.lastDy);
        // Every sound is checked, not just the listed ones, so an extra sound fails as well as a
        // missing one.
        for (int id = 0; id < kSoundBankSize; id++)
            EXPECT_EQ(IsSoundPlaying(static_cast<SoundId>(id)),
                      std::find(c.sounds.begin(), c.sounds.end(), id) != c.sounds.end())
                << "sound " << id;
        EXPECT_EQ(ship->tintRate, c.type == 19 ? 0.01f : 0);
        char line[96];
        std::snprintf(line, sizeof line, "kill type=%d score=%d power=%g frame=", c.type, ship->score,
                      static_cast<double>(ship->power));
        // The line is compared up to "frame=", since the number after it is not fixed by the test.
        // Score and power are the values after the reward.
        EXPECT_EQ(HeadlessLog().back().rfind(line, 0), 0u) << HeadlessLog().back();
    }

    // Points saturate instead of wrapping.
    ship->score = INT_MAX - 5;
    // Type 22 pays 10000 points where just 5 fit, so the sum would overflow a 32-bit integer.
    AlienRecord boss = MakeAlien(22, 100, 100, 0);
    AwardKill(boss);
    EXPECT_EQ(ship->score, INT_MAX);
}

TEST_F(HitsTest, BodyContactCostsPowerAndOneHitPointEachFrame) {
    struct Case {
        const char *name;
        int32_t type;
        float charge, shield, power;
        float x, insetLeft;  // the ship's body starts at 310 and ends at 336
        float hitPoints;
        float power3;  // after three frames
        float hitPoints3;
        int hits, score;
    };
    // Without a shield each frame costs 0.6 power: 20 - 3 * 0.6 = 18.2. With one it costs 0.04,
    // giving 19.88. An alien with 2 hit points dies on the second frame, so 20 - 1.2 plus the 0.1
    // reward is 18.9. The inset moves the box's left edge: 330 + 6 = 336 still touches the body,
    // 337 does not.
    const Case cases[] = {
        {"plain", 3, 1, 0, 20, 300, 0, 5, 18.2f, 2, 3, 0},
        {"shielded", 3, 1, 10, 20, 300, 0, 5, 19.88f, 2, 3, 0},
        {"nearly out of power", 3, 1, 0, 1, 300, 0, 5, 0, 3, 2, 0},  // 0.4, then 0: no third contact
        {"killed on the second frame", 3, 1, 0, 20, 300, 0, 2, 18.9f, 0, 2, 15},
        {"box touching by its inset", 3, 1, 0, 20, 330, 6, 5, 18.2f, 2, 3, 0},
        {"box a pixel away by its inset", 3, 1, 0, 20, 330, 7, 5, 20, 5, 0, 0},
        {"fading in", 3, 0.5f, 0, 20, 300, 0, 5, 20, 5, 0, 0},
        {"the tractor alien", 2, 1, 0, 20, 300, 0, 5, 20, 5, 0, 0},
        {"type 22 materialising", 22, 0.9f, 0, 20, 300, 0, 5, 20, 5, 0, 0},
        {"type 22 solid", 22, 1, 0, 20, 300, 0, 5, 18.2f, 2, 3, 0},
        {"ship lost", 3, 1, 0, 0, 300, 0, 5, 0, 5, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The hit lines are counted for each case, so those of the case before have to go.
        HeadlessClearLog();
        ship->power = c.power;
        ship->shield = c.shield;
        ship->score = 0;
        AlienRecord a = MakeAlien(c.type, c.x, 420, c.hitPoints);
        a.charge = c.charge;
        a.insetLeft = c.insetLeft;
        // All three calls are made even if the alien or the ship is gone earlier. The later calls
        // then have to do nothing, which the hit counts of 2 in the table confirm.
        for (int frame = 0; frame < 3; frame++) CollideAlien(a);
        EXPECT_NEAR(ship->power, c.power3, 1e-4);
        EXPECT_FLOAT_EQ(a.hitPoints, c.hitPoints3);
        EXPECT_EQ(Lines("hit kind=0 power="), c.hits);
        EXPECT_EQ(ship->score, c.score);
        // In this table a row with points is a row with a kill, so the score also tells whether
        // the alien should still be active.
        EXPECT_EQ(a.active, c.score == 0);
        if (c.hits > 0) {
            char line[64];
            // The last hit line must show the final power. In the row where the alien dies, that
            // includes the reward.
            std::snprintf(line, sizeof line, "hit kind=0 power=%g frame=", static_cast<double>(ship->power));
            std::string last;
            for (const std::string &l : HeadlessLog())
                if (l.rfind("hit kind=0", 0) == 0) last = l;
            EXPECT_EQ(last.rfind(line, 0), 0u) << last;
        }
    }
}

TEST_F(HitsTest, TwinContactLosesTheTwinButNoPower) {
    ship->twinDocked = 1;
    ship->shipCount = 2;
    ship->podShown = 1;
    // The alien covers 360 to 380. The ship's body ends at 336, while the same body moved 41
    // pixels right for the twin covers 351 to 377.
    AlienRecord a = MakeAlien(3, 360, 420, 5);  // clear of the ship's body, on the twin's
    a.width = 20;
    CollideAlien(a);
    EXPECT_EQ(a.hitPoints, 4);
    EXPECT_EQ(ship->power, 20);
    // The docked flag, the ship count and the shown pod change together. Leaving one behind would
    // keep a twin that is half there.
    EXPECT_EQ(ship->twinDocked, 0);
    EXPECT_EQ(ship->shipCount, 1);
    EXPECT_EQ(ship->podShown, 0);
    EXPECT_EQ(Lines("hit kind=0"), 0);
    ASSERT_GT(LiveDebris(), 0);  // the twin's explosion, 41 pixels right of the ship's
    EXPECT_EQ(game.effects->debris[0].x, 300 + 15 + 41);

    // Without the twin the same alien touches nothing.
    CollideAlien(a);
    // The hit points stay at 4, so the first contact came from the twin's box and not from the
    // ship's.
    EXPECT_EQ(a.hitPoints, 4);
}

TEST_F(HitsTest, NeedlesAndBeamsBurnEveryFrameTheyRest) {
    struct Case {
        const char *name;
        Pool pool;
        int32_t type;
        float hitPoints40;  // after 40 frames, from 20
        bool shotLeft;
    };
    // A needle burns 0.25 a frame: 20 - 40 * 0.25 = 10. A beam burns 0.32: 20 - 40 * 0.32 = 7.2.
    // On the tractor alien the beam is used up by its first frame, which leaves 19.68, while a
    // needle goes on as usual.
    const Case cases[] = {
        {"needle", Needles, 3, 10, true},
        {"beam", Beams, 3, 7.2f, true},
        {"beam on the tractor alien", Beams, 2, 19.68f, false},
        {"needle on the tractor alien", Needles, 2, 10, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearDebris();
        AlienRecord a = MakeAlien(c.type, 100, 100, 20);
        ShotRecord &s = Fire(4, c.pool, 110, 110);
        for (int frame = 0; frame < 40; frame++) CollideAlien(a);
        EXPECT_NEAR(a.hitPoints, c.hitPoints40, 1e-3);
        EXPECT_EQ(s.active, c.shotLeft);
        // Each burning frame leaves two sparks, so 40 frames make 80, and the beam that is spent
        // at once makes 2.
        EXPECT_EQ(LiveDebris(5), c.shotLeft ? 80 : 2);
        EXPECT_EQ(game.effects->debris[0].x, 120);  // the alien's centre
        EXPECT_EQ(a.active, 1);
    }
}

TEST_F(HitsTest, MissilesAndMainShotsBySlot) {
    struct Case {
        const char *name;
        uint8_t weapon;
        Pool pool;
        int frames;
        float hitPoints, hitPointsAfter;
        bool shotLeft;
        int debrisKind, debrisCount;
        float debrisDx, debrisDy;  // from the shot
        SoundId sound;
    };
    // The damage per hit follows from the rows: pellet 1, bolt 2, missile 15, wave 0.5. A bolt
    // lasts for two hits and a wave for many, while pellet and missile go at the first. A lethal
    // pellet leaves none of its own kind 3 sparks, since the reward's explosion takes their place.
    const Case cases[] = {
        {"pellet", 0, Mains, 1, 5, 4, false, 3, 3, 0, 0, SoundSimpleAlienHit},
        {"bolt, once", 1, Mains, 1, 5, 3, true, 3, 3, 0, 0, SoundSimpleAlienHit},
        {"bolt, twice", 1, Mains, 2, 5, 1, false, 3, 6, 0, 0, SoundSimpleAlienHit},
        {"missile", 2, Missiles, 1, 20, 5, false, 10, 11, 6, -2, SoundFireballHit},
        {"wave for ten frames", 3, Mains, 10, 20, 15, true, 5, 40, 8, 8, SoundSimpleAlienHit},
        {"lethal pellet", 0, Mains, 1, 1, 0, false, 3, 0, 0, 0, SoundMante2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearDebris();
        StopAllSounds();
        ship->score = 0;
        AlienRecord a = MakeAlien(3, 100, 100, c.hitPoints);
        ShotRecord &s = Fire(c.weapon, c.pool, 110, 110);
        for (int frame = 0; frame < c.frames; frame++) CollideAlien(a);
        EXPECT_FLOAT_EQ(a.hitPoints, c.hitPointsAfter);
        EXPECT_EQ(s.active, c.shotLeft);
        EXPECT_EQ(LiveDebris(c.debrisKind), c.debrisCount);
        if (c.debrisCount > 0) {
            // Hit sparks start from the shot, not from the alien: for the missile 6 right and 2
            // above its corner, for the wave 8 and 8.
            EXPECT_EQ(game.effects->debris[0].x, 110 + c.debrisDx);
            EXPECT_EQ(game.effects->debris[0].y, 110 + c.debrisDy);
        }
        EXPECT_TRUE(IsSoundPlaying(c.sound));
        bool killed = c.hitPointsAfter <= 0;
        EXPECT_EQ(a.active, !killed);
        EXPECT_EQ(ship->score, killed ? 15 : 0);
        if (killed) {
            EXPECT_FALSE(IsSoundPlaying(SoundSimpleAlienHit));  // a kill has its own sound
        }
    }
}

TEST_F(HitsTest, AWavePiercesLosingOneHitPerAlienPerFrame) {
    AlienRecord left = MakeAlien(3, 100, 100, 20);
    // The wave starts at 110 and ends at 141. The aliens cover 100 to 140 and 125 to 165, so each
    // frame costs the wave two hits: 100 - 10 * 2 = 80.
    AlienRecord right = MakeAlien(3, 125, 100, 20);  // the wave is 31 wide: it covers both
    ShotRecord &wave = Fire(3, Mains, 110, 110);
    ASSERT_EQ(wave.hitsLeft, 100);
    for (int frame = 0; frame < 10; frame++) {
        CollideAlien(left);
        CollideAlien(right);
    }
    EXPECT_EQ(wave.hitsLeft, 80);
    EXPECT_FLOAT_EQ(left.hitPoints, 15);
    EXPECT_FLOAT_EQ(right.hitPoints, 15);
    EXPECT_TRUE(wave.active);

    // Used up at its last hit.
    wave.hitsLeft = 1;
    // The last hit still does its full 0.5 damage before the wave goes out.
    CollideAlien(left);
    EXPECT_FALSE(wave.active);
    EXPECT_FLOAT_EQ(left.hitPoints, 14.5f);
}

TEST_F(HitsTest, TheCaptorFallsToOneShotOfAnyKindAndFreesTheShip) {
    struct Case {
        const char *name;
        uint8_t weapon;
        Pool pool;
    };
    const Case cases[] = {
        {"needle", 4, Needles}, {"beam", 4, Beams}, {"missile", 2, Missiles}, {"pellet", 0, Mains}, {"wave", 3, Mains},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous weapon's rescue set both flags. Without the reset, a weapon that frees
        // nothing would pass unnoticed.
        ship->dockingFlag = ship->captureFlag = 0;
        ship->score = 0;
        int kills = game.killCount;
        // With 500 hit points none of these shots could kill by damage, so the death comes from
        // carrying the ship.
        AlienRecord a = MakeAlien(2, 100, 100, 500);
        a.carriesShip = 1;
        ShotRecord &s = Fire(c.weapon, c.pool, 110, 110);
        CollideAlien(a);
        EXPECT_EQ(a.active, 0);
        EXPECT_EQ(ship->score, 50);
        EXPECT_EQ(game.killCount, kills + 1);
        EXPECT_EQ(ship->dockingFlag, 1);
        EXPECT_EQ(ship->captureFlag, 1);
        // The shot is spent whatever its kind, although needles and waves outlast an ordinary hit.
        EXPECT_FALSE(s.active);  // even the wave, with 99 hits left
    }
}

TEST_F(HitsTest, ABeamingTractorAlienCannotDieButPaysForEveryLethalHit) {
    // Less than one needle hit of 0.25, so the first frame is already lethal.
    AlienRecord a = MakeAlien(2, 100, 100, 0.2f);
    a.beamLock = 1;
    Fire(4, Needles, 110, 110);
    for (int frame = 0; frame < 5; frame++) CollideAlien(a);  // every frame lethal from the first
    EXPECT_EQ(a.active, 1);
    // Each of the five lethal frames pays type 2's 0.1 power, 0.5 in all. Points, kill count, log
    // line and explosion are all held back.
    EXPECT_NEAR(ship->power, 20.5f, 1e-5);
    EXPECT_EQ(ship->score, 0);
    EXPECT_EQ(game.killCount, 0);
    EXPECT_EQ(Lines("kill "), 0);
    EXPECT_EQ(LiveDebris(8), 0);   // no reward's explosion
    EXPECT_EQ(LiveDebris(5), 10);  // only the needle's sparks
    EXPECT_FALSE(IsSoundPlaying(SoundWeirdXplo));

    // Beam off: the next lethal hit is a real kill.
    a.beamLock = 0;
    // The same needle is still resting on the alien, so no new shot is needed for the kill.
    CollideAlien(a);
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(ship->score, 50);
    EXPECT_EQ(game.killCount, 1);
}

TEST_F(HitsTest, AliensComeBackWholeWhileTheShipIsLost) {
    ship->power = 0;
    AlienRecord a = MakeAlien(3, 100, 100, 10);
    // A missile does 15 damage, more than the alien's 10, so this would be a kill if the ship were
    // alive.
    ShotRecord &missile = Fire(2, Missiles, 110, 110);
    CollideAlien(a);
    EXPECT_FALSE(missile.active);  // spent all the same
    EXPECT_EQ(a.active, 1);
    // Back to the maximum, and not merely left undamaged, as the direct AwardKill call below shows
    // from -7.
    EXPECT_EQ(a.hitPoints, 10);
    EXPECT_EQ(ship->score, 0);
    EXPECT_EQ(ship->power, 0);
    EXPECT_EQ(game.killCount, 0);
    EXPECT_EQ(LiveDebris(13), 0);

    // Power below zero counts as lost in the same way, and AwardKill neither pays into it nor
    // raises it to zero.
    ship->power = -3;
    a.active = 0;
    a.hitPoints = -7;
    AwardKill(a);
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.hitPoints, 10);
    EXPECT_EQ(ship->power, -3);
}

TEST_F(HitsTest, ADeadAlienStopsNoMoreShots) {
    struct Shot {
        uint8_t weapon;
        Pool pool;
    };
    struct Case {
        const char *name;
        bool contact;  // the alien sits on the ship's body and dies of that
        float hitPoints;
        Shot killer, bystander;
    };
    const Shot none = {0, Mains};
    // The hit points equal one hit of the killer (0.25, 0.32, 15 or 1), so the alien dies exactly
    // as the killer lands and before the bystander is looked at. The rows follow the order of the
    // checks: contact, needles, beams, missiles, main shots.
    const Case cases[] = {
        {"contact, then a missile", true, 1, none, {2, Missiles}},
        {"needle, then a pellet", false, 0.25f, {4, Needles}, {0, Mains}},
        {"beam, then a missile", false, 0.32f, {4, Beams}, {2, Missiles}},
        {"missile, then a wave", false, 15, {2, Missiles}, {3, Mains}},
        {"pellet, then a pellet", false, 1, {0, Mains}, {0, Mains}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ship->score = 0;
        int kills = game.killCount;
        AlienRecord a = MakeAlien(3, c.contact ? 300 : 100, c.contact ? 400 : 100, c.hitPoints);
        // Copied by value, because the next Fire clears every pool and with it the killer.
        ShotRecord killer = Fire(c.killer.weapon, c.killer.pool, a.x + 10, a.y + 10);
        ShotRecord shot = Fire(c.bystander.weapon, c.bystander.pool, a.x + 10, a.y + 10);
        // The killer first in slot order, the bystander after it.
        bool samePool = !c.contact && c.killer.pool == c.bystander.pool;
        // Puts the killer back in flight after the second Fire. In the contact row nothing is put
        // back, so the ship's body does the killing.
        if (!c.contact) Slots(c.killer.pool)[0] = killer;
        // When both share a pool the killer takes slot 0, so the bystander moves to slot 1. A shot
        // left in slot 0 would meet the alien first.
        ShotRecord &bystander = Slots(c.bystander.pool)[samePool ? 1 : 0];
        bystander = shot;
        CollideAlien(a);
        EXPECT_EQ(a.active, 0);
        EXPECT_EQ(game.killCount, kills + 1);
        EXPECT_EQ(ship->score, 15);
        EXPECT_TRUE(bystander.active);
        // Needles and beams are not spent on what they burn.
        bool killerLeft = !c.contact && (c.killer.pool == Needles || c.killer.pool == Beams);
        EXPECT_EQ(Live(), killerLeft ? 2 : 1);
    }
}

TEST_F(HitsTest, OneProjectileUsesUpEveryShotItMeets) {
    ProjectileRecord p{};
    p.x = 200;
    p.y = 100;
    p.life = 1;
    Fire(4, Needles, 205, 105);
    // Saved by value, since each Fire clears the shots fired before it. The copies return to their
    // pools once the last weapon has fired.
    ShotRecord needle = ship->needles[0];
    Fire(4, Beams, 200, 0);  // reaching down to 169
    ShotRecord beam = ship->beams[0];
    Fire(2, Missiles, 190, 95);
    ShotRecord missile = ship->missiles[0];
    Fire(0, Mains, 198, 94);  // its box ends at 202, 102: on the corner
    // Two more pellets are made from the first, so the three differ just in x: on the corner,
    // inside and beyond the box.
    ship->mainShots[1] = ship->mainShots[0];
    ship->mainShots[1].x = 208;
    ship->mainShots[2] = ship->mainShots[0];
    ship->mainShots[2].x = 213;  // beyond the projectile's box
    ship->needles[0] = needle;
    ship->beams[0] = beam;
    ship->missiles[0] = missile;
    // Needle, beam, missile and three pellets. Five of them touch the projectile.
    ASSERT_EQ(Live(), 6);

    ShootProjectile(p);
    EXPECT_EQ(p.life, 0);
    EXPECT_EQ(Live(), 1);
    EXPECT_TRUE(ship->mainShots[2].active);
    // One burst of 30 for the projectile, not one for each of the five shots that met it.
    EXPECT_EQ(LiveDebris(15), 30);
    EXPECT_EQ(game.effects->debris[0].x, 208);
    EXPECT_EQ(game.effects->debris[0].y, 110);
    EXPECT_TRUE(IsSoundPlaying(SoundOeuf));

    // Already destroyed: nothing more is spent on it.
    ship->mainShots[2].x = 205;
    // The last pellet now lies on the projectile, but life is already 0, so the shot is kept and
    // no second burst appears.
    ShootProjectile(p);
    EXPECT_TRUE(ship->mainShots[2].active);
    EXPECT_EQ(LiveDebris(15), 30);
}

TEST_F(HitsTest, ArcKillsPayOnceAndFreeACarriedShip) {
    struct Case {
        int32_t type;
        uint8_t carries;
        int32_t score;
        uint8_t rescue;
    };
    const Case cases[] = {{3, 0, 15, 0}, {2, 1, 50, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ship->ClearShots();
        ship->maxPowerMode = 1;
        ship->score = 0;
        ship->power = 20;
        ship->dockingFlag = ship->captureFlag = 0;
        int kills = game.killCount;
        // UpdateArcs is not handed an alien and looks for targets in the level store, so the alien
        // has to stand in a counted layer there and not on the stack.
        game.levelStore.layerCount = 1;
        AlienRecord &a = game.levelStore.layers[0].aliens[0];
        // 0.35 hit points outlast three arcs and give way to the fourth, which leaves a fifth to
        // strike an alien already dead in the same frame.
        a = MakeAlien(c.type, 500, 200, 0.35f);
        a.carriesShip = c.carries;
        int frames = 0;
        // The limit ends the test with a failure if the arcs never reach the alien.
        while (a.active && frames < 100) {
            ship->UpdateArcs(true);
            frames++;
        }
        EXPECT_EQ(a.active, 0);
        EXPECT_EQ(frames, 21);  // five arcs land together; the fourth kills and the fifth must not pay again
        EXPECT_EQ(game.killCount, kills + 1);
        EXPECT_EQ(ship->score, c.score);
        // A single reward of 0.1. A second payment from the fifth arc would show as 20.2.
        EXPECT_NEAR(ship->power, 20.1f, 1e-5);
        EXPECT_EQ(ship->dockingFlag, c.rescue);
        EXPECT_EQ(ship->captureFlag, c.rescue);
    }
}

// A picture to look at: the explosions of a small alien, a wolf and the big boss a
// few frames after their kills, on black.
TEST_F(HitsTest, LookKillExplosions) {
    // The debris is drawn from the sheet that also holds the weapons, so it has to be set before
    // the first update.
    game.effects->SetSpriteSheet(ship->weaponsPicture);
    // A fixed seed makes the random points of the boss's explosion, and so the picture, the same
    // on every run.
    std::srand(5);
    AlienRecord small = MakeAlien(3, 100, 100, 0);
    AlienRecord wolf = MakeAlien(8, 450, 80, 0);
    AlienRecord boss = MakeAlien(22, 250, 300, 0);
    for (AlienRecord *a : {&small, &wolf, &boss}) {
        a->active = 0;
        AwardKill(*a);
    }
    for (int frame = 0; frame < 8; frame++) {
        // Clearing before each update keeps the trails of earlier frames out of the saved picture.
        ClearScreen();
        game.effects->UpdateDebris();
        ShownFrame f = Show();
        // The first seven frames just let the explosions grow. The eighth is saved and measured.
        if (frame < 7) continue;
        HeadlessSaveFramePng(LookPath("hits_kills.png").c_str());
        // The wolf's burst at its +55 point is white hot; the boss's fire alone never is.
        int white = 0;
        // The wolf's burst is centred on 450 + 55, 80 + 55, which is 505, 135, and this window of
        // 90 by 80 pixels lies around it.
        for (int y = 100; y < 180; y++)
            for (int x = 470; x < 560; x++) {
                // The colour is packed as 0xRRGGBB. A pixel counts as white when all three
                // channels are above 200, which orange or yellow fire fails on blue.
                int c = f.At(x, y);
                white += (c >> 16) > 200 && ((c >> 8) & 255) > 200 && (c & 255) > 200;
            }
        EXPECT_GT(white, 200);
    }
}

}  // namespace
