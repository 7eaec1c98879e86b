/*
 * Defines the global platform pointer, which is null until assigned.
 */
#include "platform/platform.h"

const PlatformApi *platform = nullptr;
