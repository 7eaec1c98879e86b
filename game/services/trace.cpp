/*
 * Formats each message once, then hands the same text to the platform and an optional listener.
 */
#include "services/trace.h"

#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>

namespace {
void (*traceListener)(const char *line) = nullptr;
}

void SetTraceListener(void (*listener)(const char *line)) { traceListener = listener; }

void TraceGame(const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Text past 511 characters is cut, still zero-terminated.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    platform->Trace(line);
    // The buffer dies on return, so a listener copies what it keeps.
    if (traceListener) traceListener(line);
}
