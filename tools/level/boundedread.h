// Reading the tool's input with a ceiling: no file the tool takes can be larger than
// its format allows, so a special file or a runaway line is refused before it is
// read, not after it has filled the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kSourceLimit = size_t{4} << 20;      // a level source, decompiled noise included, is < 1 MiB
constexpr size_t kCatalogueLimit = size_t{16} << 20;  // a way's catalogue is about 1 KiB

// Reads the file whole when it holds at most limit bytes. Otherwise false, with
// "PATH: cannot be read", "PATH: not a regular file" or "PATH: more than LIMIT
// bytes; WHAT" in *error. Reads at most limit + 1 bytes of anything.
bool ReadBounded(const std::string &path, size_t limit, const char *what, std::vector<uint8_t> *bytes,
                 std::string *error);
