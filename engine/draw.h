// Drawing: the 2D view, rectangle copies of pictures, filled rectangles, lines and
// screen grabs. They are members of Picture (graphic.h); draw.cpp implements them.
#pragma once

#include "graphic.h"
