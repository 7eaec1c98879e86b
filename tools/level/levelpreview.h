// PNG previews of a level and of a set of kamikaze paths.
#pragma once

#include "spritesizes.h"

#include <cstdint>
#include <string>
#include <vector>

bool PreviewLevel(const std::vector<uint8_t> &file, const SpriteSizes &sizes, const std::string &out);
bool PreviewKamikaze(const std::vector<std::vector<uint8_t>> &files, const std::vector<std::string> &names,
                     const SpriteSizes &sizes, const std::string &out);
