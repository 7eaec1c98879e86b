// The headless game window that the window, picture and drawing tests use, and
// the small TGA pictures they write for themselves.
#pragma once

#include "fixture_file.h"
#include "graphic.h"
#include "platform/headless.h"
#include "window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r, g, b, a;
};

// The headless back end from a clean start: clock 0, no input, nothing recorded.
inline void UseHeadless() {
    platform = HeadlessPlatform();
    HeadlessReset();
}

// A fresh 800 x 600 window. Without rectangle textures the driver's own extension
// list, read from a first window, is reported with them hidden.
inline GameWindow *OpenTestWindow(bool rectangleTextures, const char *title) {
    UseHeadless();
    if (!rectangleTextures) {
        GameWindow probe;
        if (!probe.Create(800, 600, 16, true, title)) return nullptr;
        std::string extensions = reinterpret_cast<const char *>(platform->GetGLString(GL_EXTENSIONS));
        for (const char *name : {"GL_ARB_texture_rectangle", "GL_EXT_texture_rectangle", "GL_NV_texture_rectangle"})
            for (size_t at; (at = extensions.find(name)) != std::string::npos;)
                extensions.replace(at, strlen(name), "GL_hidden_extension");
        HeadlessSetGLString(GL_EXTENSIONS, extensions.c_str());
    }
    GameWindow *window = new GameWindow();
    if (!window->Create(800, 600, 16, true, title)) {
        delete window;
        return nullptr;
    }
    return window;
}

// Uncompressed true-colour TGA, rows bottom-up unless topDown sets the origin bit.
inline void WriteTga(const std::string &path, int w, int h, const std::vector<Rgba> &px, bool alpha, bool topDown) {
    std::vector<uint8_t> b = {0,
                              0,
                              2,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              uint8_t(w),
                              uint8_t(w >> 8),
                              uint8_t(h),
                              uint8_t(h >> 8),
                              uint8_t(alpha ? 32 : 24),
                              uint8_t((alpha ? 8 : 0) | (topDown ? 0x20 : 0))};
    for (int row = 0; row < h; row++) {
        int y = topDown ? row : h - 1 - row;
        for (int x = 0; x < w; x++) {
            const Rgba &c = px[static_cast<size_t>(y) * w + x];
            b.insert(b.end(), {c.b, c.g, c.r});
            if (alpha) b.push_back(c.a);
        }
    }
    WriteFixture(path, b.data(), b.size());
}

// The window's pixels as shown by the last flip, as 0xRRGGBB, rows from the top.
struct ShownFrame {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    bool Read() { return HeadlessReadFrame(&rgb, &w, &h); }
    int At(int x, int y) const {
        const uint8_t *p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
};
