// Services of the operating system shared by both back ends: where the running
// program file lives, and handing a document or web address to the desktop.
#pragma once

bool OsExecutablePath(char *out, int size);  // false: unknown, or it does not fit
void OsOpenDocument(const char *target);     // starts "xdg-open target"; failures are ignored
