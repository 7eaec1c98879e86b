// The autopilot: after every flip it reads what the game shows (the screen lines the
// game traces, the ship, the live aliens, pickups and projectiles) and feeds the keys
// and the mouse for the next frame through the engine's fed input, so it flies the
// simulator and the real window alike. Menus follow fixed steps; a level is played by
// scoring a handful of places the ship could move to against what will fly there.
#include "pilot/autopilot.h"

#include "effects/effects.h"
#include "game.h"
#include "input.h"
#include "levels/levelstore.h"
#include "levels/records.h"
#include "mathutil.h"
#include "pilot/pilotshare.h"
#include "platform/platform.h"
#include "player/hits.h"
#include "player/ship.h"
#include "services/trace.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Phase { Start, Title, Options, TitleAgain, WayChoice, WayChosen, Play, GameOver, EndOfScene, Closed };

const uint8_t kKeyIds[KeyCount] = {KeySpace, KeyLetter('X'), KeyLeftShift, KeyPadAdd, KeyLeft,
                                   KeyRight, KeyReturn,      KeyUp,        KeyDown};
constexpr uint32_t kClickMs = 28;  // two frames

// The screens' click areas: the middle of each.
constexpr int kDifficultyMarkX[3] = {364, 457, 552};
constexpr int kDifficultyMarkY = 380;
constexpr int kSceneMarkX[2] = {393, 520};
constexpr int kSceneMarkY = 495;
constexpr int kBackX = 737, kBackY = 550;
constexpr int kMenuX = 400;
constexpr int kMenuPlayY = 470, kMenuOptionsY = 498;  // the menu reads the pointer 20 pixels higher

// Play.
constexpr int kLookAhead = 24;       // frames a threat is followed forward
constexpr float kMouseStep = 8;      // the farthest the pointer moves in a frame
constexpr float kHomeY = 430;        // where the ship rests, as at the start of a level
constexpr float kHighestY = 250;     // the ship never climbs into the aliens' rows
constexpr int kTapFrames = 3;        // fire down this many frames, then up as many
constexpr float kTouristPower = 99;  // tourist mode tops power up below this
constexpr float kShotSpeed = 6;      // pixels a frame most shots climb

struct Level {
    bool open;
    int number;
    int firstFlip;
    int kills, hits, continues;
};

struct Threat {
    float left, top, right, bottom;
    float vx, vy;
};

constexpr int kAlienSlots = kPilotAlienSlots;
constexpr int kThreatMax = kProjectileCount + kAlienSlots;

// The lines traced since the last flip, read at the flip as a player sees a frame.
constexpr int kLinesSize = 1 << 16;

struct Autopilot {
    AutopilotSettings settings;
    bool running;
    bool held[KeyCount];
    Phase phase;
    int phaseFlips;
    int flip;
    bool endOfScene;
    int quitFlip;
    // Tallies of the whole run and of the level being played.
    Level level;
    int levelsReached, levelsCompleted;
    int kills, hits, continues;
    int lastScore;
    float lastPower;
    // Where each alien was last frame, for its speed.
    float lastX[kAlienSlots], lastY[kAlienSlots];
    bool seen[kAlienSlots];
    const AlienRecord *target;
    const AlienRecord *leadTarget;  // the target whose last x is kept, for its speed
    float leadLastX;
    int leadFlip;
    Threat threats[kThreatMax];
    int threatCount;
    char lines[kLinesSize];
    int linesLength;
};

Autopilot pilot;

void Hold(HeldKey key, bool down) {
    if (pilot.held[key] == down) return;
    pilot.held[key] = down;
    FeedKey(kKeyIds[key], down);
}

void ReleaseKeys() {
    for (int k = 0; k < KeyCount; k++) Hold(static_cast<HeldKey>(k), false);
}

// A click whose screen may leave at once into a wait for the button's release:
// no flip comes until then, so the release runs on the clock, two frames on.
void Click(int x, int y) {
    FeedMouse(x, y);
    FeedClick(kClickMs);
}

// A new screen starts with every key up; a click in flight keeps its button.
void EnterPhase(Phase phase) {
    ReleaseKeys();
    pilot.phase = phase;
    pilot.phaseFlips = 0;
}

void PrintLevel() {
    if (pilot.settings.demo) return;  // the attract demo plays for the eye only
    const Level &l = pilot.level;
    printf(
        "autopilot: scene=%d way=%d difficulty=%d level=%d frames=%d kills=%d score=%d power=%g hits=%d "
        "continues=%d\n",
        pilot.settings.scene, pilot.settings.way, pilot.settings.difficulty, l.number, pilot.flip - l.firstFlip,
        l.kills, pilot.lastScore, pilot.lastPower, l.hits, l.continues);
    fflush(stdout);
}

bool Starts(const char *line, const char *prefix) { return strncmp(line, prefix, strlen(prefix)) == 0; }

void NoteShip() {
    if (const PlayerShip *ship = game.player) {
        pilot.lastScore = ship->score;
        pilot.lastPower = ship->power;
    }
}

void NoteLine(const char *line) {
    int length = static_cast<int>(strlen(line));
    if (pilot.linesLength + length + 1 > kLinesSize) return;  // far more than any frame traces
    memcpy(pilot.lines + pilot.linesLength, line, static_cast<size_t>(length));
    pilot.linesLength += length;
    pilot.lines[pilot.linesLength++] = '\n';
}

// The screens and events the game traced since the last flip.
void ReadLog() {
    for (int at = 0; at < pilot.linesLength;) {
        char *line = pilot.lines + at;
        char *end = static_cast<char *>(memchr(line, '\n', static_cast<size_t>(pilot.linesLength - at)));
        *end = 0;
        at = static_cast<int>(end - pilot.lines) + 1;
        int n = 0;
        if (Starts(line, "screen title")) {
            EnterPhase(Phase::Title);
        } else if (Starts(line, "screen options")) {
            EnterPhase(Phase::Options);
        } else if (Starts(line, "screen waychoice")) {
            EnterPhase(Phase::WayChoice);
        } else if (sscanf(line, "level start n=%d", &n) == 1) {
            EnterPhase(Phase::Play);
            pilot.target = pilot.leadTarget = nullptr;
            if (!pilot.level.open || pilot.level.number != n) {
                pilot.level = {true, n, pilot.flip, 0, 0, 0};
                pilot.levelsReached++;
            }
        } else if (sscanf(line, "level complete n=%d", &n) == 1) {
            NoteShip();
            if (pilot.level.open) PrintLevel();
            pilot.level.open = false;
            pilot.levelsCompleted++;
        } else if (Starts(line, "kill type=")) {
            pilot.kills++;
            pilot.level.kills++;
        } else if (Starts(line, "hit kind=")) {
            pilot.hits++;
            pilot.level.hits++;
        } else if (Starts(line, "screen gameover")) {
            EnterPhase(Phase::GameOver);
        } else if (Starts(line, "continue n=")) {
            pilot.continues++;
            pilot.level.continues++;
        } else if (Starts(line, "screen endofscene")) {
            pilot.endOfScene = true;
            EnterPhase(Phase::EndOfScene);
        }
    }
    pilot.linesLength = 0;
}

// One press a few flips long for keys the menus read by their edges.
void Tap(HeldKey key, int at, int now) {
    if (now == at) Hold(key, true);
    if (now == at + 2) Hold(key, false);
}

void TitleStep(bool toOptions) {
    int f = pilot.phaseFlips;
    if (f == 40) FeedMouse(kMenuX, toOptions ? kMenuOptionsY : kMenuPlayY);
    Tap(Return, 45, f);
}

void OptionsStep() {
    int f = pilot.phaseFlips;
    const Preferences &prefs = game.preferences;
    if (f == 20 || f == 24) FeedMouseButton(false);
    if (f == 20) Click(kDifficultyMarkX[pilot.settings.difficulty - 1], kDifficultyMarkY);
    if (f == 24) Click(kSceneMarkX[pilot.settings.scene - 1], kSceneMarkY);
    if (f == 28) FeedMouseButton(false);
    if (f < 32) return;
    if (prefs.difficulty != pilot.settings.difficulty || prefs.scene != pilot.settings.scene) {
        if (f < 200) {
            if (f % 20 == 0) pilot.phaseFlips = 19;  // once more from the first mark
            return;
        }
        fprintf(stderr, "autopilot: the options screen kept scene %d difficulty %d\n", prefs.scene, prefs.difficulty);
    }
    Click(kBackX, kBackY);
    EnterPhase(Phase::TitleAgain);
}

// The keys step the way one a press and stop at either end, so two lefts reach the
// eagle from anywhere and the run does not depend on the way the file kept. The
// pointer is left alone, or it would pick a way itself.
void WayChoiceStep() {
    int f = pilot.phaseFlips;
    int press = f / 4 - 4;  // from flip 16, a press every 4 flips
    if (f % 4 == 2) {
        Hold(Left, false);
        Hold(Right, false);
    }
    if (f < 16 || f % 4 != 0) return;
    if (press < 2)
        Hold(Left, true);
    else if (press < 2 + pilot.settings.way - 1)
        Hold(Right, true);
    else if (press == 4) {
        if (game.preferences.way != pilot.settings.way)
            fprintf(stderr, "autopilot: the way choice shows way %d\n", game.preferences.way);
        EnterPhase(Phase::WayChosen);
        Hold(Return, true);
    }
}

// ---- play ----

void AddThreat(float left, float top, float right, float bottom, float vx, float vy) {
    if (pilot.threatCount >= kThreatMax) return;
    pilot.threats[pilot.threatCount++] = {left, top, right, bottom, vx, vy};
}

bool Live(const AlienRecord &a) { return a.active != 0 && a.type > 1; }

bool OnScreen(const AlienRecord &a) { return a.x + a.width > 0 && a.x < 800 && a.y + a.height > 0 && a.y < 600; }

const AlienRecord *AlienAt(int index) {
    int layer = index / kSlotCount, slot = index % kSlotCount;
    if (layer == kLayerCount) return &game.spareLayer.aliens[slot];
    int layers = game.WorldLayerCount < LayerCount() ? game.WorldLayerCount : LayerCount();
    return layer < layers ? &game.levelStore.layers[layer].aliens[slot] : nullptr;
}

// The shots' boxes are the game's own business; a little larger than most is safe.
void ProjectileThreats() {
    const EffectsManager *effects = game.effects;
    if (!effects) return;
    for (const ProjectileRecord &p : effects->projectiles) {
        if (p.life <= 0 || p.kind == 13) continue;  // the sweep trail never hurts
        float size = p.kind == 12 ? 40 : 22;
        AddThreat(p.x, p.y, p.x + size, p.y + size, p.vx, p.vy);
    }
}

// Aliens hurt by touch; each one's speed is where it is less where it was.
void AlienThreats(const PlayerShip &ship) {
    for (int i = 0; i < kAlienSlots; i++) {
        const AlienRecord *a = AlienAt(i);
        if (!a || !Live(*a) || !OnScreen(*a)) {
            pilot.seen[i] = false;
            continue;
        }
        float vx = pilot.seen[i] ? a->x - pilot.lastX[i] : 0;
        float vy = pilot.seen[i] ? a->y - pilot.lastY[i] : 0;
        if (std::abs(vx) > 40 || std::abs(vy) > 40) vx = vy = 0;  // a jump, not a speed
        pilot.lastX[i] = a->x;
        pilot.lastY[i] = a->y;
        pilot.seen[i] = true;
        if (a->y + a->height < ship.y - 200) continue;  // far above: not this second's worry
        AddThreat(a->x, a->y, a->x + a->width, a->y + a->height, vx, vy);
    }
}

// The alien to fight: the one picked before while it lives, else the nearest above.
const AlienRecord *PickTarget(const PlayerShip &ship) {
    if (pilot.target && Live(*pilot.target) && OnScreen(*pilot.target) && pilot.target->y < ship.y) return pilot.target;
    const AlienRecord *best = nullptr;
    float bestCost = 0;
    for (int i = 0; i < kAlienSlots; i++) {
        const AlienRecord *a = AlienAt(i);
        if (!a || !Live(*a) || !OnScreen(*a) || a->y + a->height > ship.y - 20) continue;
        float cost = std::abs(a->x + a->width / 2 - ship.x - 23) + 0.3f * (ship.y - a->y);
        if (!best || cost < bestCost) best = a, bestCost = cost;
    }
    pilot.target = best;
    return best;
}

// The column to be under: a falling pickup beats any alien.
bool GoalX(const PlayerShip &ship, float *goal) {
    const EffectsManager *effects = game.effects;
    if (effects) {
        float bestDy = 1e9f;
        for (const PickupRecord &p : effects->pickups) {
            float dy = ship.y - p.y;
            if (p.life <= 0 || dy < -20 || dy > 350 || dy >= bestDy) continue;
            bestDy = dy;
            *goal = p.x + 16;
        }
        if (bestDy < 1e9f) return true;
    }
    const AlienRecord *target = PickTarget(ship);
    if (!target) return false;
    // Lead it: a shot needs a second or so to climb to it, and a boss sweeping
    // sideways is gone from where it was by then. Off a side it comes back.
    float vx = 0;
    if (target == pilot.leadTarget && pilot.flip > pilot.leadFlip)
        vx = (target->x - pilot.leadLastX) / static_cast<float>(pilot.flip - pilot.leadFlip);
    if (std::abs(vx) > 40) vx = 0;  // a jump, not a speed
    pilot.leadTarget = target;
    pilot.leadLastX = target->x;
    pilot.leadFlip = pilot.flip;
    float climb = ship.y - (target->y + target->height);
    float half = target->width / 2;
    float x = target->x + half + vx * (climb > 0 ? climb / kShotSpeed : 0);
    if (x > 800 - half) x = 2 * (800 - half) - x;
    if (x < half) x = 2 * half - x;
    *goal = x;
    return true;
}

// How soon and how badly the ship, heading for (tx, ty) at the pointer's pace,
// meets the threats: the earlier a meeting, the more it weighs.
float Danger(const PlayerShip &ship, const Box &body, float tx, float ty, int *firstHit) {
    float danger = 0;
    *firstHit = kLookAhead + 1;
    float bodyW = body.right - body.left, bodyH = body.bottom - body.top;
    float dxBody = body.left - ship.x, dyBody = body.top - ship.y;
    for (int i = 0; i < pilot.threatCount; i++) {
        const Threat &t = pilot.threats[i];
        for (int step = 1; step <= kLookAhead; step++) {
            float reach = kMouseStep * static_cast<float>(step);
            float sx = ship.x + (tx - ship.x > reach ? reach : tx - ship.x < -reach ? -reach : tx - ship.x);
            float sy = ship.y + (ty - ship.y > reach ? reach : ty - ship.y < -reach ? -reach : ty - ship.y);
            float left = sx + dxBody - 3, top = sy + dyBody - 3;
            float ox = t.vx * static_cast<float>(step), oy = t.vy * static_cast<float>(step);
            if (t.right + ox < left || left + bodyW + 6 < t.left + ox || t.bottom + oy < top ||
                top + bodyH + 6 < t.top + oy)
                continue;
            float weight = static_cast<float>(kLookAhead + 1 - step);
            danger += weight * weight;
            if (step < *firstHit) *firstHit = step;
            break;
        }
    }
    return danger;
}

void PlayStep() {
    PlayerShip *ship = game.player;
    if (!ship) return;
    if (ship->power <= 0) {
        ReleaseKeys();  // the game-over screen waits for fire to be let go
        return;
    }
    pilot.threatCount = 0;
    ProjectileThreats();
    AlienThreats(*ship);

    Box body = ShipBody(*ship);
    if (ship->twinDocked) body.right = TwinBody(*ship).right;
    float goal = ship->x + 23;
    bool hasGoal = GoalX(*ship, &goal);
    bool fixedY = ship->way == 2;

    float bestX = ship->x, bestY = ship->y, bestCost = 0;
    int bestHit = kLookAhead + 1;
    bool first = true;
    for (int dy = -32; dy <= 32; dy += 32) {
        if (fixedY && dy != 0) continue;
        float ty = ship->y + static_cast<float>(dy);
        if (!fixedY && (ty < kHighestY || ty > kShipLowestY)) continue;
        for (int dx = -64; dx <= 64; dx += 8) {
            float tx = ship->x + static_cast<float>(dx);
            if (tx < 0 || tx > 800 - (body.right - ship->x)) continue;
            int hit = 0;
            float cost = 1000 * Danger(*ship, body, tx, ty, &hit);
            if (hasGoal) cost += std::abs(tx + 23 - goal);
            if (!fixedY) cost += 0.5f * std::abs(ty - kHomeY);
            if (first || cost < bestCost) {
                first = false;
                bestCost = cost, bestX = tx, bestY = ty, bestHit = hit;
            }
        }
    }
    float mx = bestX - ship->x, my = bestY - ship->y;
    mx = mx > kMouseStep ? kMouseStep : mx < -kMouseStep ? -kMouseStep : mx;
    my = my > kMouseStep ? kMouseStep : my < -kMouseStep ? -kMouseStep : my;
    FeedMouse(TruncToInt(ship->x + mx), fixedY ? 300 : TruncToInt(ship->y + my));

    // The arcs of max-power mode want fire held; the guns fire on each new press.
    Hold(Fire, ship->maxPowerMode ? true : pilot.flip % (2 * kTapFrames) < kTapFrames);
    Hold(Shield, bestHit <= 4);
    if (pilot.settings.tourist) {
        bool top = ship->power < kTouristPower;
        Hold(PowerShift, top);
        Hold(PowerAdd, top);
    }
}

}  // namespace

void StartAutopilot(const AutopilotSettings &settings) {
    pilot = {};
    pilot.settings = settings;
    pilot.running = true;
    pilot.quitFlip = -1;
    StartFedInput(settings.demo);
    SetTraceListener(NoteLine);
    if (settings.player) StartPlayerPilot(settings.seed);
}

void StopAutopilot() {
    if (!pilot.running) return;
    ReleaseKeys();
    SetTraceListener(nullptr);
    StopFedInput();
    pilot.running = false;
}

bool AutopilotRunning() { return pilot.running; }

void AutopilotFlip(int flip) {
    if (!pilot.running) return;
    pilot.flip = flip;
    pilot.phaseFlips++;
    ReadLog();
    NoteShip();
    switch (pilot.phase) {
    case Phase::Start:
    case Phase::Closed:
        break;
    case Phase::Title:
        TitleStep(true);
        break;
    case Phase::Options:
        OptionsStep();
        break;
    case Phase::TitleAgain:
        TitleStep(false);
        break;
    case Phase::WayChoice:
        WayChoiceStep();
        break;
    case Phase::WayChosen:
        // The screen fades out, then waits for select to be let go.
        if (pilot.phaseFlips == 2) ReleaseKeys();
        break;
    case Phase::Play:
        if (pilot.settings.player)
            PlayerPilotStep(pilot.phaseFlips == 0);
        else
            PlayStep();
        break;
    case Phase::GameOver:
        // Fire was let go when the ship was lost; a new press takes the continue. The
        // demo lets the countdown run out: its game is over.
        if (pilot.phaseFlips == 40 && !pilot.settings.demo) Hold(Fire, true);
        break;
    case Phase::EndOfScene:
        // The screen waits for fire to be let go before it shows; then a look, and close,
        // or for the demo fire again, back to the title.
        if (pilot.phaseFlips == 150) {
            if (pilot.settings.demo)
                Hold(Fire, true);
            else
                platform->PushQuit();
            EnterPhase(Phase::Closed);
        }
        break;
    }
}

void FinishAutopilot() {
    if (pilot.level.open) PrintLevel();
    const char *mode = pilot.settings.player ? "player" : pilot.settings.tourist ? "tourist" : "normal";
    printf(
        "autopilot: summary mode=%s scene=%d way=%d difficulty=%d levels=%d completed=%d frames=%d kills=%d "
        "score=%d hits=%d continues=%d endofscene=%s\n",
        mode, pilot.settings.scene, pilot.settings.way, pilot.settings.difficulty, pilot.levelsReached,
        pilot.levelsCompleted, pilot.flip, pilot.kills, pilot.lastScore, pilot.hits, pilot.continues,
        pilot.endOfScene ? "yes" : "no");
    fflush(stdout);
}

void PilotHold(HeldKey key, bool down) { Hold(key, down); }
void PilotReleaseKeys() { ReleaseKeys(); }
const AlienRecord *PilotAlienAt(int index) { return AlienAt(index); }
bool PilotSeesAlien(const AlienRecord &a) { return Live(a) && OnScreen(a); }
