// The autopilot: a small player that looks at the game record after every flip and
// answers only as a player would, with keys and the mouse fed in to the engine, from
// the title menu through the options and the way choice to the end-of-scene screen.
// It prints one line a level and a summary; talvane-sim wires it to its flip hook,
// and the attract demo flies it from a level's start in the real window too.
#pragma once

struct AutopilotSettings {
    bool tourist = false;  // may top power up with Shift + keypad plus
    int scene = 1;         // 1 or 2
    int way = 1;           // 1 eagle, 2 tiger, 3 dragon
    int difficulty = 2;    // 1..3
    bool player = false;   // levels played by the pilot that plays like a person
    unsigned seed = 1;     // the player pilot's own dice
    bool demo = false;     // the attract demo: only its input counts, it prints nothing, never quits
};

// Before the program runs; a --script keeps playing beside it.
void StartAutopilot(const AutopilotSettings &settings);
void AutopilotFlip(int flip);  // after every swap
void FinishAutopilot();        // the unfinished level's line, then the summary
void StopAutopilot();          // every key let go, the devices read again; flips do nothing more
bool AutopilotRunning();
