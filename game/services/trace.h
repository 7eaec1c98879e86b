// What a player would have seen, one line each, for the simulator's --trace.
// The back end adds the frame number; on the real window it goes nowhere.
#pragma once

void TraceGame(const char *format, ...) __attribute__((format(printf, 1, 2)));

// One more reader of every line, after the back end (the autopilot); nullptr: none.
void SetTraceListener(void (*listener)(const char *line));
