// The readable text form of level files and kamikaze paths, and its compiler.
// decompile(compile(text)) gives the same bytes back, and compile(decompile(file))
// reproduces any file byte for byte: what the statements cannot say goes into
// "raw" lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SourceKind { Level, Kamikaze };

class SpriteSizes;

// Where an alien of the image came from: its line and statement ("alien", "row", ...).
struct SourceAlien {
    int layer;
    int slot;
    int line;
    std::string statement;
};

// Compiles source text into a level image (238120 bytes) or a kamikaze path (7424).
// On failure returns false with "line N: reason" in *error. Formations take their
// aliens' sizes from sizes (the built-in ones when null); *placed, when given, gets
// the line of every alien placed.
bool CompileSource(const std::string &text, SourceKind *kind, std::vector<uint8_t> *image, std::string *error,
                   const SpriteSizes *sizes = nullptr, std::vector<SourceAlien> *placed = nullptr);

// Whether these bytes are a source: the first statement is "level" or "kamikaze".
bool LooksLikeSource(const std::vector<uint8_t> &bytes);

// The text form of a level image (at least 238120 bytes; the rest is ignored) or of
// a kamikaze path (up to 7424 bytes; the game reads missing bytes as zero).
std::string DecompileLevel(const std::vector<uint8_t> &image);
std::string DecompileKamikaze(const std::vector<uint8_t> &image);
