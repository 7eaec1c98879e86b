// Running the level tool from a test: its status and everything it printed, and a
// scratch folder of the running case's own, so cases run side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline const std::string kTool = std::string(TALVANE_BUILD_DIR) + "/talvane-level";

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and error together
};

inline ToolRun Tool(const std::string &arguments) {
    ToolRun r;
    FILE *p = popen((kTool + " " + arguments + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    r.status = pclose(p);
    return r;
}

inline std::filesystem::path Scratch(const std::string &name) {
    std::filesystem::path dir =
        std::filesystem::path(TALVANE_TEST_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    return dir / name;
}

inline std::vector<uint8_t> Read(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
