// The rules a level, a kamikaze path and a level catalogue must keep so that the
// game plays them as their maker meant. Each broken rule is one line naming the
// file, and the layer and slot where it applies.
#pragma once

#include "spritesizes.h"

#include <cstdint>
#include <string>
#include <vector>

struct CheckReport {
    std::vector<std::string> errors;    // the file is broken
    std::vector<std::string> warnings;  // legal, but probably not what was meant
};

void CheckLevelImage(const std::string &name, const std::vector<uint8_t> &file, const SpriteSizes &sizes,
                     CheckReport *report);
void CheckKamikazeImage(const std::string &name, const std::vector<uint8_t> &file, CheckReport *report);
// Compiles a source and checks what it gives; a source that does not compile is one error.
void CheckSource(const std::string &name, const std::string &text, const SpriteSizes &sizes, CheckReport *report);
// Also checks every level file it names, found below root (the program folder).
void CheckCatalogue(const std::string &path, const std::string &root, const SpriteSizes &sizes, CheckReport *report);

// A level or kamikaze file: at most the 238120 bytes of a level.
bool ReadLevelFile(const std::string &path, std::vector<uint8_t> *bytes, std::string *error);
std::string DataPathToFile(const std::string &root, const std::string &dataPath);  // '\' -> '/'
