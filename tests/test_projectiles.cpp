// What the aliens fire, on the headless back end with the built content pack: hits on
// the ship and the twin with the shield, the bounds, each kind's own motion, eggs that
// wait to hatch, spores that burst, and how every kind looks.
#include "effects/effects.h"
#include "game.h"
#include "game_fixture.h"
#include "player/ship.h"
#include "services/soundbank.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The ship sits at (300, 400): its body box is (310, 410)-(336, 460), the twin's
// (353, 410)-(378, 460).
class Projectiles : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ship->x = 300;
        ship->y = 400;
        ship->power = 50;
        ship->shield = 0;
        HeadlessClearLog();
    }
    // The slot the spawn takes: the first free one.
    static ProjectileRecord &Spawn(float x, float y, float vx, float vy, int32_t kind) {
        ProjectileRecord *slot = &effects().projectiles[0];
        while (slot->life > 0 && slot < &effects().projectiles[kProjectileCount - 1]) slot++;
        effects().SpawnProjectile(x, y, vx, vy, kind);
        EXPECT_EQ(slot->life, 1) << "no slot";
        return *slot;
    }
    static EffectsManager &effects() { return *game.effects; }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; i++) game.effects->UpdateHalosSparksProjectiles();
    }
    static int Sparks() {
        int n = 0;
        for (const SparkRecord &s : game.effects->sparks) n += s.life > 0;
        return n;
    }
};

TEST_F(Projectiles, HitsOnTheShipAndTheTwin) {
    struct Case {
        const char *name;
        int32_t kind;
        float x, y;  // still: the position is the one tested
        float shield, power;
        uint8_t twin;
        bool gone;
        float powerAfter;
        const char *trace;   // nullptr: no ship hit
        int sparks, shards;  // debris kinds 5 (shield) and 3 with 0 (hull or twin)
        bool shieldSound, hullSound;
    };
    const Case cases[] = {
        // Kind 12's box (35 wide, 4 in) spans both bodies: only the ship pays.
        {"both boxes: ship only", 12, 325, 420, 0, 50, 1, true, 35, "hit kind=12 power=35", 0, 6, false, true},
        {"twin only: no power lost", 2, 359, 420, 0, 50, 1, true, 50, nullptr, 0, 6, false, false},
        {"twin box without a twin", 2, 359, 420, 0, 50, 0, false, 50, nullptr, 0, 0, false, false},
        {"shield up: nothing lost", 2, 320, 420, 0.5f, 50, 0, true, 50, "hit kind=2 power=50", 6, 0, true, false},
        {"the pickup's long shield too", 14, 320, 420, 150, 50, 0, true, 50, "hit kind=14 power=50", 6, 0, true, false},
        {"power never goes below 0", 12, 300, 420, 0, 4, 0, true, 0, "hit kind=12 power=0", 0, 6, false, true},
        // trunc(x + 1) = 304: the 6-wide box ends on the ship's left edge, which counts.
        {"edges touching hit", 2, 303.5f, 420, 0, 50, 0, true, 47.5f, "hit kind=2 power=47.5", 0, 6, false, true},
        {"one pixel short", 2, 302.5f, 420, 0, 50, 0, false, 50, nullptr, 0, 0, false, false},
        // Kind 15's box starts 7 in: from 292 + 7 it reaches 310.
        {"kind 15 box offset reaches", 15, 291, 420, 0, 50, 0, true, 45, "hit kind=15 power=45", 0, 6, false, true},
        {"kind 15 box offset short", 15, 290, 420, 0, 50, 0, false, 50, nullptr, 0, 0, false, false},
        {"kind 13 never hurts", 13, 300, 420, 0, 50, 1, false, 50, nullptr, 0, 0, false, false},
        {"an unused kind has no box", 3, 320, 420, 0, 50, 0, false, 50, nullptr, 0, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        effects().ResetEffects();
        HeadlessClearLog();
        StopSound(SoundMante1);
        StopSound(SoundSimpleAlienHit);
        ship->shield = c.shield;
        ship->power = c.power;
        ship->twinDocked = c.twin;
        ProjectileRecord &p = Spawn(c.x, c.y, 0, 0, c.kind);
        Step();
        EXPECT_EQ(p.life <= 0, c.gone);
        EXPECT_FLOAT_EQ(ship->power, c.powerAfter);
        // The twin's loss belongs to LoseTwin: only a twin hit may have touched it.
        bool twinHit = c.twin && c.gone && !c.trace;
        if (!twinHit) {
            EXPECT_EQ(ship->twinDocked, c.twin);
        }
        std::vector<std::string> expected;
        if (c.trace) expected.push_back(c.trace);
        EXPECT_EQ(Traced("hit "), expected);
        EXPECT_EQ(LiveDebris(5), c.sparks);
        if (twinHit) {
            // LoseTwin may add an explosion of its own.
            EXPECT_GE(LiveDebris(3), c.shards);
            EXPECT_GE(LiveDebris(0), c.shards);
        } else {
            EXPECT_EQ(LiveDebris(3), c.shards);
            EXPECT_EQ(LiveDebris(0), c.shards);
        }
        EXPECT_EQ(IsSoundPlaying(SoundSimpleAlienHit), c.shieldSound);
        EXPECT_EQ(IsSoundPlaying(SoundMante1), c.hullSound);
        EXPECT_FALSE(IsSoundPlaying(SoundMante2)) << "the kills' clip stays quiet";
    }
}

TEST_F(Projectiles, DamageByKind) {
    struct Case {
        int32_t kind;
        float damage;
    };
    const Case cases[] = {{2, 2.5f}, {4, 2.5f},  {5, 5},   {6, 6},  {7, 2.5f}, {8, 2.5f}, {9, 7.5f}, {10, 7.5f},
                          {12, 15},  {13, 2.5f}, {14, 10}, {15, 5}, {16, 15},  {1, 2.5f}, {0, 2.5f}, {99, 2.5f}};
    std::srand(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        effects().ResetEffects();
        const ProjectileRecord &p = Spawn(100, 50, 1, 2, c.kind);
        EXPECT_EQ(p.damage, c.damage);
        EXPECT_EQ(p.life, 1);
        EXPECT_EQ(p.angle, 0);
        EXPECT_EQ(p.age, 0);
        EXPECT_GE(p.ttl, 100);
        EXPECT_LT(p.ttl, 300);
    }
    // A full pool drops the next one.
    effects().ResetEffects();
    for (int i = 0; i < kProjectileCount; i++) effects().SpawnProjectile(10, 10, 0, 0, 2);
    effects().SpawnProjectile(10, 10, 0, 0, 7);
    for (const ProjectileRecord &p : effects().projectiles) EXPECT_EQ(p.kind, 2);
}

// One frame of each kind's own motion, far from the ship.
TEST_F(Projectiles, EachKindsOwnMotion) {
    struct Case {
        int32_t kind;
        float vx, vy;
        float x, y, vyAfter, angle, life;
        int sparks;
    };
    const Case cases[] = {
        {2, 1, 2, 101, 102, 2, 0, 1, 0},
        {5, 3, 2, 106, 104, 2, 360, 1, 0},  // moves twice; 0 - 8 turns round to 360
        {6, 0, 3, 100, 103, 3, 0, 1, 1},    // a spark behind it
        {10, 0, -1, 100, 99, -0.9f, 5, 1, 0},
        {10, 0, 3.95f, 100, 103.95f, 4, 5, 1, 0},  // falls no faster than 4
        {13, 0, 0, 100, 100, 0, 0, 0.9f, 0},
        {15, 0, 0, 100, 100, 0, 8, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        effects().ResetEffects();
        ProjectileRecord &p = Spawn(100, 100, c.vx, c.vy, c.kind);
        Step();
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(p.vy, c.vyAfter);
        EXPECT_FLOAT_EQ(p.angle, c.angle);
        EXPECT_FLOAT_EQ(p.life, c.life);
        EXPECT_EQ(Sparks(), c.sparks);
    }

    // The spinners turn round at their own edges of the circle.
    struct Turn {
        int32_t kind;
        int frames;
        float angle;
    };
    const Turn turns[] = {
        {5, 45, 8},    {5, 46, 360},  // 0 or below becomes 360
        {10, 72, 360}, {10, 73, 0},   // above 360 becomes 0
        {15, 45, 360}, {15, 46, 8},   // above 360 loses 360
    };
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.kind);
        effects().ResetEffects();
        ProjectileRecord &p = Spawn(100, 100, 0, 0, t.kind);
        Step(t.frames);
        ASSERT_GT(p.life, 0);
        EXPECT_FLOAT_EQ(p.angle, t.angle);
    }
}

TEST_F(Projectiles, TheScreenBoundsFreeASlot) {
    struct Case {
        const char *name;
        int32_t kind;
        float x, y, vx, vy;
        bool alive;
        float xAfter;
    };
    const Case cases[] = {
        {"at x -10", 2, -9, 100, -1, 0, true, -10},
        {"past x -10", 2, -9.5f, 100, -1, 0, false, -10.5f},
        {"at x 800", 2, 799, 100, 1, 0, true, 800},
        {"past x 800", 2, 799.5f, 100, 1, 0, false, 800.5f},
        {"at y 0", 2, 100, 1, 0, -1, true, 100},
        {"above y 0", 2, 100, 0.5f, 0, -1, false, 100},
        {"at y 600", 2, 100, 599, 0, 1, true, 100},
        {"below y 600", 2, 100, 599.5f, 0, 1, false, 100},
        // Kind 5 is checked after its first step only.
        {"kind 5 inside after one step", 5, 798, 100, 2, 0, true, 802},
        {"kind 5 outside after one step", 5, 799, 100, 2, 0, false, 801},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        effects().ResetEffects();
        ProjectileRecord &p = Spawn(c.x, c.y, c.vx, c.vy, c.kind);
        Step();
        EXPECT_EQ(p.life > 0, c.alive);
        EXPECT_FLOAT_EQ(p.x, c.xAfter);
    }

    // A mortar lobbed upwards near the top goes as soon as it is above y 0.
    effects().ResetEffects();
    ProjectileRecord &mortar = Spawn(100, 5, 0, -3, 10);
    Step();
    EXPECT_FLOAT_EQ(mortar.y, 2);
    EXPECT_GT(mortar.life, 0);
    Step();
    EXPECT_LE(mortar.life, 0);
}

// An empty level has no started layer, so a hatchling finds no slot.
TEST_F(Projectiles, AnEggThatCannotHatchWaitsAnother500Frames) {
    ProjectileRecord &egg = Spawn(100, 100, 0, 0, 8);
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        Step(500);
        EXPECT_GT(egg.age, 49.9f);
        EXPECT_GT(egg.life, 0);
        Step();
        EXPECT_EQ(egg.age, 0) << "tried on its 501st frame and waits again";
        EXPECT_GT(egg.life, 0);
        EXPECT_GE(egg.angle, 0);
        EXPECT_LT(egg.angle, 6.28f);
    }
    EXPECT_EQ(egg.x, 100);
    EXPECT_EQ(egg.y, 100);
    EXPECT_EQ(LiveDebris(15), 0);
    EXPECT_FALSE(IsSoundPlaying(SoundOeuf));
}

TEST_F(Projectiles, ASporeDriftsToTheShipsColumnAndBurstsAt1500Frames) {
    ship->x = 400;  // the spore's own column: no drift; it falls at most 300 px, short of the ship
    ProjectileRecord &spore = Spawn(400, 50, 0, 0, 9);
    Step(1500);
    ASSERT_GT(spore.life, 0);
    EXPECT_EQ(spore.vx, 0);
    EXPECT_GT(spore.y, 50);
    EXPECT_GE(spore.vy, 0);
    EXPECT_LE(spore.vy, 0.2f);
    EXPECT_EQ(LiveDebris(15), 0);
    Step();
    EXPECT_LE(spore.life, 0);
    EXPECT_EQ(LiveDebris(15), 6);
    EXPECT_TRUE(IsSoundPlaying(SoundOeuf));
    EXPECT_EQ(ship->power, 50);

    effects().ResetEffects();
    ProjectileRecord &drifter = Spawn(400, 50, 0, 0, 9);
    ship->x = 300;
    Step();
    EXPECT_FLOAT_EQ(drifter.vx, -0.01f);
    Step(44);
    EXPECT_FLOAT_EQ(drifter.vx, -0.4f) << "no faster than 0.4";
    ship->x = 500;
    Step();
    EXPECT_FLOAT_EQ(drifter.vx, -0.39f);
}

TEST_F(Projectiles, AFadingTrailOverTheShipLastsTenFramesAndNeverHurts) {
    ship->twinDocked = 1;
    ProjectileRecord &trail = Spawn(300, 380, 0, 0, 13);
    Step(9);
    EXPECT_GT(trail.life, 0);
    Step();
    EXPECT_LE(trail.life, 0);
    EXPECT_EQ(ship->power, 50);
    EXPECT_TRUE(Traced("hit ").empty());
    EXPECT_EQ(LiveDebris(3) + LiveDebris(5), 0);
}

// Kinds 15 and 16 are drawn before their hit test, the others after it: only those
// two still show in the frame they hit the ship.
TEST_F(Projectiles, Kinds15And16ShowInTheFrameTheyHit) {
    struct Case {
        int32_t kind;
        bool shown;
    };
    const Case cases[] = {{15, true}, {16, true}, {14, false}, {2, false}, {5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        effects().ResetEffects();
        ClearScreen(0);
        ProjectileRecord &p = Spawn(315, 420, 0, 0, c.kind);
        Step();
        ShownFrame f = Show();
        EXPECT_LE(p.life, 0);
        int lit = 0;
        for (int y = 400; y < 460; y++)
            for (int x = 300; x < 360; x++) lit += f.At(x, y) != 0;
        EXPECT_EQ(lit > 0, c.shown);
    }
}

// Every kind, the pickups, halos, sparks and both kinds of shadow on a grey screen,
// saved as BUILD/tests/projectiles_look.png for a look.
TEST_F(Projectiles, EveryKindPickupHaloAndSparkForALook) {
    ship->x = 700;
    ship->y = 520;
    struct Placed {
        int32_t kind;
        float x, y;
        int w, h;  // the area it must change
    };
    const Placed kinds[] = {
        {2, 30, 40, 6, 7},     {4, 90, 40, 15, 14},   {5, 150, 40, 14, 16},  {6, 210, 40, 9, 20},
        {7, 270, 40, 6, 7},    {8, 330, 40, 15, 24},  {9, 390, 40, 13, 13},  {10, 450, 40, 15, 15},
        {14, 570, 40, 17, 17}, {15, 630, 40, 27, 27}, {16, 690, 40, 11, 11}, {13, 30, 150, 108, 129},
    };
    ClearScreen(0.5f);
    for (const Placed &k : kinds) effects().SpawnProjectile(k.x, k.y, 0, 0, k.kind);
    effects().SpawnProjectile(510, 40, 0, 0, 12);  // the cannon blast waits for the boss's glow
    for (int kind = 0; kind < kPickupKindCount; kind++) {
        effects().pickups[kind] = {1, kind, 60 + 80.0f * static_cast<float>(kind), 330};
    }
    const float haloX[] = {300, 380, 460, 540, 680};
    const int32_t haloKinds[] = {10, 12, 16, 25, 26};
    for (int i = 0; i < 5; i++) effects().SpawnHalo(haloX[i], 200, 0, haloKinds[i]);
    for (int i = 0; i < 8; i++) effects().SpawnSpark(400 + 12.0f * static_cast<float>(i), 470);

    // The world update's order.
    effects().UpdateHalosSparksProjectiles();
    effects().DrawEggShadows();
    effects().DrawPickupShadows();
    effects().UpdateDebris();
    ShownFrame f = Show();
    ASSERT_TRUE(HeadlessSaveFramePng(LookPath("projectiles_look.png").c_str()));

    const int grey = f.At(790, 590);
    auto changed = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++) n += f.At(x, y) != grey;
        return n;
    };
    auto darker = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++) n += (f.At(x, y) & 0xff) < (grey & 0xff);
        return n;
    };
    for (const Placed &k : kinds) {
        SCOPED_TRACE(k.kind);
        int x = static_cast<int>(k.x), y = static_cast<int>(k.y);
        EXPECT_GT(changed(x - 4, y - 4, x + k.w + 4, y + k.h + 4), 0);
    }
    EXPECT_GT(changed(505, 35, 555, 85), 0) << "the cannon blast glows";
    EXPECT_GT(darker(330 - 25, 40 + 12, 330 - 25 + 20, 40 + 12 + 30), 0) << "the egg's shadow";
    for (int kind = 0; kind < kPickupKindCount; kind++) {
        SCOPED_TRACE(kind);
        int x = 60 + 80 * kind;
        EXPECT_GT(changed(x, 332, x + 28, 360), 0);
        EXPECT_GT(darker(x - 25, 342, x, 370), 0) << "its shadow";
    }
    EXPECT_GT(changed(395, 460, 500, 480), 0) << "the sparks";
    EXPECT_GT(changed(675, 195, 700, 220), 0) << "halo 26 on its spawn point";
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f) << "white again";
}

// Every kind over every backdrop, and under the red alarm tint, as the game draws them:
// a warm glow about three times the shot's size must show round it, beyond its own
// picture. Saves BUILD/tests/glows_on_<backdrop>.png for a look.
TEST_F(Projectiles, AWarmGlowUnderEveryKindOnEveryBackdrop) {
    struct Kind {
        int32_t kind;
        int dx, dy, w, h;  // the picture it shows, from the spawn point
        float glow;        // the glow's width
    };
    const Kind kinds[] = {
        {2, 0, 0, 6, 7, 26},    {4, 0, 0, 15, 14, 44},  {5, 0, 0, 14, 16, 44},  {6, 0, 0, 9, 20, 40},
        {7, 0, 0, 6, 7, 26},    {8, 0, 0, 15, 24, 44},  {9, 0, 0, 13, 13, 40},  {10, 0, 0, 15, 15, 44},
        {14, 0, 0, 17, 17, 46}, {15, 7, 7, 14, 14, 40}, {16, 0, 0, 11, 11, 34},
    };
    struct Ground {
        const char *name;
        int32_t backdrop;
        float tint;
    };
    const Ground grounds[] = {
        {"jungle", 0, 1},           {"sea", 1, 1}, {"volcano", 2, 1}, {"planet", 3, 1}, {"jungle_alarm", 0, 0.5f},
        {"volcano_alarm", 2, 0.5f},
    };
    ship->x = 700;
    ship->y = 520;
    for (const Ground &g : grounds) {
        SCOPED_TRACE(g.name);
        effects().ResetEffects();
        ship->fadeState = 0;
        ship->brightness = 0;
        ship->SetBackdrop(g.backdrop, 0);
        ASSERT_EQ(ship->backdropType, g.backdrop);
        ship->fadeState = 2;
        ship->brightness = 1;
        ship->scrollSpeed = 0;
        auto drawGround = [&] {
            ship->tint = g.tint;
            ship->tintRate = 0;
            ship->mainOffset = ship->waterOffset = ship->lavaOffset = ship->lavaPhase = 0;
            ship->planetOffsetA = ship->planetOffsetB = ship->planetOffsetC = 0;
            ship->DrawBackdrop();
        };
        drawGround();
        ShownFrame before = Show();
        drawGround();
        // Two rows across the screen: over open ground and over the busiest parts alike.
        std::vector<std::pair<int, int>> at;
        for (size_t i = 0; i < std::size(kinds); i++) {
            int x = 40 + 70 * static_cast<int>(i % 11), y = 90 + 250 * static_cast<int>(i % 2);
            at.push_back({x, y});
            effects().SpawnProjectile(static_cast<float>(x), static_cast<float>(y), 0, 0, kinds[i].kind);
        }
        effects().UpdateHalosSparksProjectiles();
        ShownFrame after = Show();
        ASSERT_TRUE(HeadlessSaveFramePng(LookPath((std::string("glows_on_") + g.name + ".png").c_str()).c_str()));
        for (size_t i = 0; i < std::size(kinds); i++) {
            const Kind &k = kinds[i];
            SCOPED_TRACE(k.kind);
            int left = at[i].first + k.dx, top = at[i].second + k.dy;
            double cx = left + k.w / 2.0, cy = top + k.h / 2.0;
            // Round the shot's own picture (and a pixel of its soft edge), out to where the glow fades.
            double outer = k.glow / 2 * 0.7;
            int ring = 0, changed = 0;
            double red = 0, blue = 0;
            for (int y = static_cast<int>(cy - outer); y <= static_cast<int>(cy + outer); y++)
                for (int x = static_cast<int>(cx - outer); x <= static_cast<int>(cx + outer); x++) {
                    double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    bool onShot = x >= left - 2 && x < left + k.w + 2 && y >= top - 2 && y < top + k.h + 2;
                    if (onShot || d > outer) continue;
                    int a = after.At(x, y), b = before.At(x, y);
                    int most = 0;
                    for (int shift : {16, 8, 0})
                        most = std::max(most, std::abs((a >> shift & 255) - (b >> shift & 255)));
                    ring++;
                    changed += most >= 40;
                    red += a >> 16 & 255;
                    blue += a & 255;
                }
            ASSERT_GT(ring, 0);
            EXPECT_GE(changed * 100 / ring, 60) << "the glow shows round the shot";
            EXPECT_GT(red, blue * 1.2) << "and it is warm";
        }
    }
}

}  // namespace
