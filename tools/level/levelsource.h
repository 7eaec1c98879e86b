// The readable text form of level files and kamikaze paths, and its compiler.
// decompile(compile(text)) gives the same bytes back, and compile(decompile(file))
// reproduces any file byte for byte: what the statements cannot say goes into
// "raw" lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SourceKind { Level, Kamikaze };

// Compiles source text into a level image (238120 bytes) or a kamikaze path (7424).
// On failure returns false with "line N: reason" in *error.
bool CompileSource(const std::string &text, SourceKind *kind, std::vector<uint8_t> *image, std::string *error);

// Whether these bytes are a source: the first statement is "level" or "kamikaze".
bool LooksLikeSource(const std::vector<uint8_t> &bytes);

// The text form of a level image (at least 238120 bytes; the rest is ignored) or of
// a kamikaze path (up to 7424 bytes; the game reads missing bytes as zero).
std::string DecompileLevel(const std::vector<uint8_t> &image);
std::string DecompileKamikaze(const std::vector<uint8_t> &image);
