// Picture decoding shared by both back ends: TGA, JPEG, BMP, PNG, PCX and TIFF
// into top-down RGBA rows. Both back ends put these two into their tables.
#pragma once

#include "platform/platform.h"

bool CommonDecodeImage(const char *path, DecodedImage *out);  // false: unreadable; out stays empty
void CommonFreeImage(DecodedImage *image);

// The decoder a file name asks for, by substring tests on a lower-cased copy: ".tga",
// ".jpg", ".bmp", ".png", ".pcx", ".tif", the last match winning; nullptr for none.
const char *ImageTypeForPath(const char *path);
