// What the fuzz targets share: the headless platform (so data paths start at the
// program folder) and a scratch file below it for each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void FuzzSetUp();                           // once per process
// Writes the input to relative (below the program folder) and returns the path
// the game's loaders take.
void FuzzKeep(int64_t value);              // keeps reads from being optimised away
std::string FuzzWriteFile(const std::string &relative, const uint8_t *data, size_t size);
