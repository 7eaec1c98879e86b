// Skeleton: filled in by the hits.
#include "player/capture.h"

void LoseTwin() {}
