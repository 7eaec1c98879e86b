// Skeleton: filled in by the capture.
#include "effects/beam.h"

#include "levels/records.h"

float DrawTractorBeam(AlienRecord &) { return 0; }
