// The bosses' own behaviour while they are in the Special state.
#pragma once

struct AlienRecord;

void UpdateSpecial(AlienRecord &a);  // every frame, from the free-alien step
