// The player pilot: plays a level as a person at the keyboard does. It sees only what
// is drawn inside the picture, acts on what it saw a reaction time ago carried along
// the course it saw then, follows a threat a few frames ahead, steers with the arrow
// keys, lines up under a target with a spread, and now and then overlooks a threat.
// The autopilot runs the menus and the lines and calls PlayerPilotStep in a level.
#include "effects/effects.h"
#include "game.h"
#include "pilot/pilotshare.h"
#include "player/hits.h"
#include "player/ship.h"

#include <cmath>
#include <cstdint>

namespace {

// The model: every number of the person it plays, in frames of 14 ms and pixels.
struct PlayerModel {
    int reaction, reactionSpread;
    int overlookPercent, overlookFrames;
    int lookAhead;
    int decideFrames;
    float aimSpread;
    int aimFrames;
    float aimDeadZone;
    float leadShare;
    int shieldFrames, shieldHoldFrames;
    int shieldFumblePercent, shieldFumbleFrames;
    int tapDownFrames, tapDownSpread, tapUpFrames, tapUpSpread;
    float margin;
    float homeY, highestY;
};

constexpr PlayerModel kModel = {
    .reaction = 15,             // from a thing coming into sight to acting on it: 210 ms
    .reactionSpread = 3,        // plus or minus, drawn for each thing seen
    .overlookPercent = 10,      // now and then a thing is noticed late,
    .overlookFrames = 25,       // this much later
    .lookAhead = 8,             // a threat is followed this far forward
    .decideFrames = 3,          // a choice of arrow keys is kept this long before the next
    .aimSpread = 14,            // deviation of where it lines up under a target
    .aimFrames = 45,            // an aim error is kept this long, then drawn again
    .aimDeadZone = 6,           // this far off its aim it does not bother to correct
    .leadShare = 0.8f,          // how much of a sideways target's way it allows for
    .shieldFrames = 4,          // a hit it sees coming this soon raises the shield,
    .shieldHoldFrames = 10,     // which stays up this long after
    .shieldFumblePercent = 15,  // and now and then comes late
    .shieldFumbleFrames = 3,    // by this much
    .tapDownFrames = 3,         // a press of fire is held this long,
    .tapDownSpread = 2,         // plus up to this,
    .tapUpFrames = 4,           // then let go this long,
    .tapUpSpread = 5,           // plus up to this
    .margin = 3,                // kept between the ship and what it dodges
    .homeY = 430,               // where the ship likes to fly,
    .highestY = 300,            // and it never climbs above this
};

constexpr int kHistory = 32;  // steps of positions kept: past the longest reaction and a speed's span
static_assert(kHistory > kModel.reaction + kModel.reactionSpread + 2, "the history must reach back a reaction");

constexpr int kShipCentre = 23;  // half the ship picture's width
constexpr float kLowestY = 486;  // the ship's floor, and way 2's only row
constexpr float kKeySpeed = 3;   // the most the arrow keys move the ship a frame
constexpr float kShotSpeed = 6;  // pixels a frame most shots climb

// The pilot's own dice: the game's rand() never sees them.
struct Dice {
    uint64_t state;
    uint32_t Next() {
        state += 0x9e3779b97f4a7c15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0; }
    bool Percent(int p) { return Below(100) < p; }
    // About normal: the sum of three uniforms, scaled to the deviation asked.
    float Spread(float deviation) {
        float sum = 0;
        for (int i = 0; i < 3; i++) sum += static_cast<float>(Next()) / 4294967296.0f - 0.5f;
        return sum * 2 * deviation;
    }
};

// What the pilot has in sight, by pool slot: the aliens, then projectiles, then pickups.
constexpr int kShotBase = kPilotAlienSlots;
constexpr int kPickupBase = kShotBase + kProjectileCount;
constexpr int kSeenCount = kPickupBase + kPickupCount;

struct Seen {
    int since;     // step it came into sight; -1: not in sight
    int reaction;  // steps before its position counts
    int notice;    // steps before the pilot acts on it at all (reaction, or later when overlooked)
    float w, h;
    float x[kHistory], y[kHistory];
};

// What the pilot believes about a thing now: where it is and its speed a frame.
struct Belief {
    float left, top, w, h;
    float vx, vy;
};

struct Keys {
    int h, v;  // -1, 0, 1: left/up, none, right/down
};

struct PlayerPilot {
    Dice dice;
    int step;
    Seen seen[kSeenCount];
    int target;  // alien slot followed, or -1
    float aimError;
    int aimUntil;
    Keys keys;
    int decideAt;
    int shieldFrom, shieldUntil;  // steps the shield key is held
    bool fireDown;
    int fireUntil;
};

PlayerPilot pp;

void Forget() {
    for (Seen &s : pp.seen) s.since = -1;
    pp.target = -1;
    pp.aimUntil = 0;
    pp.keys = {0, 0};
    pp.decideAt = 0;
    pp.shieldFrom = pp.shieldUntil = -1;
}

// This frame's sight of one slot: in sight at (x, y), or gone.
void Look(int index, bool inSight, float x, float y, float w, float h) {
    Seen &s = pp.seen[index];
    if (!inSight) {
        s.since = -1;
        return;
    }
    int now = pp.step % kHistory;
    if (s.since >= 0) {
        int last = (pp.step + kHistory - 1) % kHistory;
        // A slot taken by something new jumps: a new thing to notice.
        if (std::abs(x - s.x[last]) > 40 || std::abs(y - s.y[last]) > 40) s.since = -1;
    }
    if (s.since < 0) {
        s.since = pp.step;
        s.reaction = kModel.reaction - kModel.reactionSpread + pp.dice.Below(2 * kModel.reactionSpread + 1);
        s.notice = s.reaction;
        if (pp.dice.Percent(kModel.overlookPercent)) s.notice += kModel.overlookFrames;
    }
    s.x[now] = x;
    s.y[now] = y;
    s.w = w;
    s.h = h;
}

void LookAround() {
    for (int i = 0; i < kPilotAlienSlots; i++) {
        const AlienRecord *a = PilotAlienAt(i);
        bool inSight = a && PilotSeesAlien(*a);
        Look(i, inSight, inSight ? a->x : 0, inSight ? a->y : 0, inSight ? a->width : 0, inSight ? a->height : 0);
    }
    const EffectsManager *effects = game.effects;
    for (int i = 0; i < kProjectileCount; i++) {
        const ProjectileRecord *p = effects ? &effects->projectiles[i] : nullptr;
        // A person judges a shot by its picture; the glowing ball is the big one.
        float size = p && p->kind == 12 ? 40 : 22;
        bool inSight = p && p->life > 0 && p->kind != 13 && p->x + size > 0 && p->x < 800 && p->y + size > 0 &&
                       p->y < 600;  // the sweep trail is seen to be harmless
        Look(kShotBase + i, inSight, inSight ? p->x : 0, inSight ? p->y : 0, size, size);
    }
    for (int i = 0; i < kPickupCount; i++) {
        const PickupRecord *p = effects ? &effects->pickups[i] : nullptr;
        bool inSight = p && p->life > 0 && p->x + 32 > 0 && p->x < 800 && p->y + 32 > 0 && p->y < 600;
        Look(kPickupBase + i, inSight, inSight ? p->x : 0, inSight ? p->y : 0, 32, 32);
    }
}

// What the pilot knows of a slot: nothing until it has noticed it, then where it saw
// it a reaction ago, carried on at the speed it had then.
bool Believe(int index, Belief *b) {
    const Seen &s = pp.seen[index];
    if (s.since < 0 || pp.step - s.since < s.notice) return false;
    int then = pp.step - s.reaction;
    int span = then - s.since < 2 ? then - s.since : 2;
    float x = s.x[then % kHistory], y = s.y[then % kHistory];
    float vx = 0, vy = 0;
    if (span > 0) {
        int before = (then - span) % kHistory;
        vx = (x - s.x[before]) / static_cast<float>(span);
        vy = (y - s.y[before]) / static_cast<float>(span);
    }
    float carried = static_cast<float>(s.reaction);
    *b = {x + vx * carried, y + vy * carried, s.w, s.h, vx, vy};
    return true;
}

// The arrow keys' pace, as the ship steers: a step of 1 a frame up to the limit,
// back towards 0 when neither key is held.
float Steer(float v, int key) {
    if (key < 0) return v - 1 < -kKeySpeed ? -kKeySpeed : v - 1;
    if (key > 0) return v + 1 > kKeySpeed ? kKeySpeed : v + 1;
    return v > 1 ? v - 1 : (v < -1 ? v + 1 : 0);
}

struct Course {
    float x[kModel.lookAhead + 1], y[kModel.lookAhead + 1];
};

Course Fly(const PlayerShip &ship, Keys keys, float rightEdge) {
    Course c;
    float x = ship.x, y = ship.y, vx = ship.vx, vy = ship.vy;
    c.x[0] = x, c.y[0] = y;
    for (int step = 1; step <= kModel.lookAhead; step++) {
        vx = Steer(vx, keys.h);
        x += vx;
        x = x < 0 ? 0 : x > rightEdge ? rightEdge : x;
        if (ship.way != 2) {
            vy = Steer(vy, keys.v);
            y += vy;
            y = y < 0 ? 0 : y > kLowestY ? kLowestY : y;
        }
        c.x[step] = x, c.y[step] = y;
    }
    return c;
}

// How soon and how badly a course meets what the pilot believes is coming: the
// earlier a meeting, the more it weighs. firstHit: the earliest step, or past the look.
float Danger(const Course &c, const Box &body, const PlayerShip &ship, const Belief *threats, int count,
             int *firstHit) {
    float danger = 0;
    *firstHit = kModel.lookAhead + 1;
    float m = kModel.margin;
    for (int i = 0; i < count; i++) {
        const Belief &t = threats[i];
        for (int step = 1; step <= kModel.lookAhead; step++) {
            float left = body.left - ship.x + c.x[step] - m, top = body.top - ship.y + c.y[step] - m;
            float right = body.right - ship.x + c.x[step] + m, bottom = body.bottom - ship.y + c.y[step] + m;
            float tx = t.left + t.vx * static_cast<float>(step), ty = t.top + t.vy * static_cast<float>(step);
            if (tx + t.w < left || right < tx || ty + t.h < top || bottom < ty) continue;
            float weight = static_cast<float>(kModel.lookAhead + 1 - step);
            danger += weight * weight;
            if (step < *firstHit) *firstHit = step;
            break;
        }
    }
    return danger;
}

Belief threats[kSeenCount];

Box ShipAndTwin(const PlayerShip &ship) {
    Box body = ShipBody(ship);
    if (ship.twinDocked) body.right = TwinBody(ship).right;
    return body;
}

// The ship's picture and a docked twin stay inside the screen.
float RightEdge(const PlayerShip &ship) { return 800 - 46 - (ship.twinDocked ? 41 : 0); }

// The column to be under: a pickup it has noticed falling beats any alien; else the
// alien it follows, else the nearest above it, each with its aim error.
bool Goal(const PlayerShip &ship, float *goal) {
    float bestDy = 1e9f;
    for (int i = kPickupBase; i < kSeenCount; i++) {
        Belief b;
        if (!Believe(i, &b)) continue;
        float dy = ship.y - b.top;
        if (dy < -20 || dy > 350 || dy >= bestDy) continue;
        bestDy = dy;
        *goal = b.left + 16;
    }
    if (bestDy < 1e9f) return true;

    Belief b;
    bool keep = pp.target >= 0 && Believe(pp.target, &b) && b.top < ship.y;
    if (!keep) {
        pp.target = -1;
        float bestCost = 0;
        for (int i = 0; i < kPilotAlienSlots; i++) {
            Belief a;
            if (!Believe(i, &a) || a.top + a.h > ship.y - 20) continue;
            float cost = std::abs(a.left + a.w / 2 - ship.x - kShipCentre) + 0.3f * (ship.y - a.top);
            if (pp.target < 0 || cost < bestCost) pp.target = i, bestCost = cost;
        }
        if (pp.target < 0) return false;
        Believe(pp.target, &b);
        pp.aimUntil = 0;
    }
    if (pp.step >= pp.aimUntil) {
        pp.aimError = pp.dice.Spread(kModel.aimSpread);
        pp.aimUntil = pp.step + kModel.aimFrames;
    }
    // A person leads a target that sweeps sideways by about the time a shot takes to
    // climb to it, at the speed it was seen to have; off a side it comes back.
    float climb = ship.y - (b.top + b.h);
    float lead = climb > 0 ? b.vx * climb / kShotSpeed * kModel.leadShare : 0;
    float half = b.w / 2;
    float x = b.left + half + lead;
    if (x > 800 - half) x = 2 * (800 - half) - x;
    if (x < half) x = 2 * half - x;
    *goal = x + pp.aimError;
    return true;
}

int Decide(const PlayerShip &ship, int count) {
    Box body = ShipAndTwin(ship);
    float rightEdge = RightEdge(ship);
    float goal = 0;
    bool hasGoal = Goal(ship, &goal);
    float centre = ship.x + kShipCentre;
    bool settled = hasGoal && std::abs(centre - goal) < kModel.aimDeadZone;

    Keys best = pp.keys;
    float bestCost = 0;
    int bestHit = kModel.lookAhead + 1;
    bool first = true;
    for (int v = -1; v <= 1; v++) {
        if (ship.way == 2 && v != 0) continue;
        for (int h = -1; h <= 1; h++) {
            Keys keys{h, v};
            Course c = Fly(ship, keys, rightEdge);
            float endX = c.x[kModel.lookAhead], endY = c.y[kModel.lookAhead];
            if (ship.way != 2 && endY < kModel.highestY && v < 0) continue;
            int hit = 0;
            float cost = 1000 * Danger(c, body, ship, threats, count, &hit);
            if (hasGoal) cost += settled && h != 0 ? 20 : std::abs(endX + kShipCentre - goal);
            if (ship.way != 2) cost += 0.5f * std::abs(endY - kModel.homeY);
            if (h != pp.keys.h || v != pp.keys.v) cost += 2;  // a person keeps the keys held
            if (first || cost < bestCost) {
                first = false;
                best = keys, bestCost = cost, bestHit = hit;
            }
        }
    }
    pp.keys = best;
    return bestHit;
}

// The shield only for a hit it sees coming on the course it flies; a first need may
// find the finger a little late, and the shield stays up a while after.
void WatchForHit(int hit) {
    if (hit <= kModel.shieldFrames) {
        if (pp.step > pp.shieldUntil)
            pp.shieldFrom = pp.step + (pp.dice.Percent(kModel.shieldFumblePercent) ? kModel.shieldFumbleFrames : 0);
        pp.shieldUntil = pp.step + kModel.shieldHoldFrames;
    }
}

}  // namespace

void StartPlayerPilot(unsigned seed) {
    pp = {};
    pp.dice.state = seed;
    Forget();
}

void PlayerPilotStep(bool levelStart) {
    PlayerShip *ship = game.player;
    if (levelStart) Forget();
    if (!ship) return;
    if (ship->power <= 0) {
        PilotReleaseKeys();  // the game-over screen waits for fire to be let go
        Forget();
        return;
    }
    pp.step++;
    LookAround();

    int count = 0;
    for (int i = 0; i < kPickupBase; i++) {
        Belief b;
        if (!Believe(i, &b)) continue;
        if (i < kShotBase && b.top + b.h < ship->y - 200) continue;  // far above: not this second's worry
        threats[count++] = b;
    }
    int hit = 0;
    if (pp.step >= pp.decideAt) {
        hit = Decide(*ship, count);
        pp.decideAt = pp.step + kModel.decideFrames;
    } else {
        // Between choices it still watches the course it holds.
        Danger(Fly(*ship, pp.keys, RightEdge(*ship)), ShipAndTwin(*ship), *ship, threats, count, &hit);
    }
    WatchForHit(hit);
    PilotHold(Left, pp.keys.h < 0);
    PilotHold(Right, pp.keys.h > 0);
    PilotHold(Up, pp.keys.v < 0);
    PilotHold(Down, pp.keys.v > 0);
    PilotHold(Shield, pp.step >= pp.shieldFrom && pp.step <= pp.shieldUntil);

    // Fire in presses of uneven length, held in max-power mode where the arcs want it.
    if (ship->maxPowerMode) {
        pp.fireDown = true;
    } else if (pp.step >= pp.fireUntil) {
        pp.fireDown = !pp.fireDown;
        pp.fireUntil = pp.step + (pp.fireDown ? kModel.tapDownFrames + pp.dice.Below(kModel.tapDownSpread + 1)
                                              : kModel.tapUpFrames + pp.dice.Below(kModel.tapUpSpread + 1));
    }
    PilotHold(Fire, pp.fireDown);
}
