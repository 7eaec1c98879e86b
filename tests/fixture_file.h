// Writing a test's own fixture file, folders and all.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

inline void WriteFixture(const std::string &path, const void *bytes, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes, 1, size, f);
    fclose(f);
}
