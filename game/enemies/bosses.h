// The bosses' own behaviour while they are in the Special state.
#pragma once

struct AlienRecord;

void UpdateSpecial(AlienRecord &a);
