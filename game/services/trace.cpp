#include "services/trace.h"

#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>

void TraceGame(const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    platform->Trace(line);
}
