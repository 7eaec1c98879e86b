// The level language's shapes: formations that place a wave's hover points and
// path presets that draw its entry. Each expands to the plain slots and segments a
// level file holds, so the game never learns of them.
#pragma once

#include "levels/records.h"

#include <string>
#include <vector>

// One place of a formation, in queue order: the hover centre, or a gap in the queue.
struct FormationPlace {
    double x = 0, y = 0;
    bool gap = false;
};

struct Formation {
    std::vector<FormationPlace> places;
    int type = 0;
    bool insets = false;  // given on the line; otherwise the type's usual ones apply
    float insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
};

bool IsFormation(const std::string &word);  // row column v arc ring diamond grid stagger
// words: FORMATION X Y COUNT SPACING|RADIUS TYPE [gaps PATTERN] [insets L R T B]
// (grid's COUNT is COLUMNSxROWS). False with the reason in *error.
bool ExpandFormation(const std::vector<std::string> &words, Formation *out, std::string *error);

// words: path KIND SIDE [DEPTH] [mirror]; KIND swoop loop cross spiral zigzag eight,
// SIDE left right top. False with the reason in *error.
bool ExpandPathPreset(const std::vector<std::string> &words, std::vector<PathSegment> *out, std::string *error);

// The hit-box insets the campaign gives types 16, 18 and 19, which read theirs from
// the file; false for the other types (the game sets theirs).
bool UsualInsets(int type, float *left, float *right, float *top, float *bottom);
