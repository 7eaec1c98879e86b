// What the fuzz targets share: the headless platform (so data paths start at the
// program folder) and a scratch file below it for each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Once per process. The program folder moves to a memory folder of the process's
// own: the scratch files are written at every input (on disk that was the slowest
// part of a run), and jobs side by side never share one.
void FuzzSetUp();
// Writes the input to relative (below the program folder) and returns the path
// the game's loaders take.
void FuzzKeep(int64_t value);  // keeps reads from being optimised away
std::string FuzzWriteFile(const std::string &relative, const uint8_t *data, size_t size);
// A scratch name of this process's own: jobs running side by side never share a file.
std::string FuzzScratchName(const char *stem, const char *extension);
// The player's files go to a folder of this process's own below the program folder.
void FuzzOwnUserFolder();
// Sound: a device that stays open for the whole run, as the sound bank keeps it;
// then a sample loaded the way the bank loads one and, when taken, played and mixed.
void FuzzOpenSound();
void FuzzPlaySample(const std::string &relative, size_t size);
void FuzzPullAudio(int frames);  // mixes that many frames into nowhere
