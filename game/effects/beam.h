// The tractor beam a captor lowers: it grows, shimmers, hums, and when it is pulled
// back in the captor keeps whatever it caught.
#pragma once

struct AlienRecord;

float DrawTractorBeam(AlienRecord &captor);  // each frame the captor beams; 1 while retracting
