// Services of the operating system shared by both back ends: where the running
// program file lives, and handing a document or web address to the desktop.
#pragma once

bool OsExecutablePath(char *out, int size);  // false: unknown, or it does not fit

constexpr int kOpenNotStarted = 127;  // xdg-open could not be started, or was killed
constexpr int kOpenAnswerMs = 2000;   // how long xdg-open's answer is awaited
// Starts "xdg-open target" with its output silenced and waits briefly for its
// answer: 0 when it opened the target or is still at it, else its exit status.
int OsOpenDocument(const char *target);
