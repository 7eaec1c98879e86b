// Drawing speed on the headless back end: frames of N additive, turned and zoomed
// sprites from one sheet, a frame like the game's, and the time to load an 800 x 600
// TGA backdrop.
#include "graphic.h"
#include "platform/headless.h"
#include "window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times drawing and picture loading through Picture on one 800 x 600 window that the benchmarks
// share. Each benchmark opens that window before it touches a Picture, writes its own patterned
// TGA files under bench_fixture in the current folder, and loads them back, so no game artwork is
// needed. The two frame benchmarks then repeat one cycle: set the view, blit, flip and wait for GL
// to finish. Positions and angles come from the sprite index and a frame counter, so runs draw the
// same sequence without random numbers.
std::string WriteTga(const char *name, int w, int h, bool alpha) {
    std::filesystem::create_directories("bench_fixture");
    std::string path = std::string("bench_fixture/") + name;
    // An 18-byte TGA header: type 2 is uncompressed true colour, and the sizes are stored low byte
    // first. A width of 800 is 0x0320, so it goes in as 0x20, 0x03. The last two bytes must agree
    // with the pixels pushed below: 32 bits with 8 of alpha, or 24 bits with none.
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
                              uint8_t(alpha ? 8 : 0)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Bytes go in blue, green, red order, and the casts wrap at 256: x = 86 gives 258,
            // stored as 2.
            b.push_back(uint8_t(x * 3));
            b.push_back(uint8_t(y * 5));
            b.push_back(uint8_t(x ^ y));
            // Alpha varies from pixel to pixel, so blending meets many different values; row 0 and
            // column 0 come out fully transparent.
            if (alpha) b.push_back(uint8_t((x * y) & 255));
        }
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
    return path;
}

GameWindow *OpenWindow() {
    // Kept for the life of the process, so later benchmarks and repeated runs of one benchmark
    // reuse the same window and GL state.
    static GameWindow *window = nullptr;
    if (!window) {
        // The platform is chosen and reset before the GameWindow is constructed, and texture
        // quality is set only once Create has succeeded.
        platform = HeadlessPlatform();
        HeadlessReset();
        window = new GameWindow();
        if (!window->Create(800, 600, 16, true, "bench")) return nullptr;
        Picture::SetTextureQuality(true);
    }
    return window;
}

void BM_AdditiveSprites(benchmark::State &state) {
    if (!OpenWindow()) {
        state.SkipWithError("no headless window");
        return;
    }
    Picture sheet;
    sheet.LoadPicture(WriteTga("sheet.tga", 256, 256, true).c_str(), true, true);
    // False selects additive blending here; BM_GameFrame does the same for its halos but leaves
    // its other sheets alone.
    sheet.SetAlphaMode(false);
    const int n = static_cast<int>(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        Picture::SetView(0, 0, 0, 1, true);
        for (int i = 0; i < n; i++) {
            int cell = i % 16;
            // The sheet is a 4 x 4 grid of 64-pixel cells, of which the top left 32 x 32 is drawn.
            // Cell 6 gives 6 % 4 * 64 = 128 and 6 / 4 * 64 = 64; the division must stay in
            // integers to pick the row.
            float x1 = static_cast<float>(cell % 4 * 64), y1 = static_cast<float>(cell / 4 * 64);
            // Adding the frame number moves each sprite one pixel and turns it one step a frame,
            // with x wrapping at 780. The zoom cycles through 0.5, 0.75, 1, 1.25 and 1.5.
            sheet.BlitAlphaFx(x1, y1, x1 + 32, y1 + 32, static_cast<int16_t>((i * 37 + frame) % 780),
                              static_cast<int16_t>((i * 53) % 580), static_cast<float>((i * 7 + frame) % 360),
                              0.5f + (i % 5) * 0.25f, 0.8f, false, false);
        }
        FlipScreen(false, true);
        // GL may queue work, so the wait belongs inside the timed loop; without it an iteration
        // could end before its sprites were drawn.
        glFinish();
        frame++;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Zero sprites gives the bare cost of view, flip and wait, to set against the other counts. CPU
// time is taken for the whole process, so work done on other threads is included.
BENCHMARK(BM_AdditiveSprites)
    ->Arg(0)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A frame as the game draws one: an opaque 800 x 600 backdrop, 300 alpha sprites
// and 200 additive, turned ones from two sheets in runs, and 60 lines of text.
void BM_GameFrame(benchmark::State &state) {
    if (!OpenWindow()) {
        state.SkipWithError("no headless window");
        return;
    }
    Picture backdrop, aliens, halos, font;
    backdrop.LoadPicture(WriteTga("backdrop.tga", 800, 600, false).c_str(), true, true);
    aliens.LoadPicture(WriteTga("aliens.tga", 256, 256, true).c_str(), true, true);
    halos.LoadPicture(WriteTga("halos.tga", 192, 64, true).c_str(), true, true);
    font.LoadPicture(WriteTga("font.tga", 256, 128, true).c_str(), true, true);
    halos.SetAlphaMode(false);
    int frame = 0;
    for (auto _ : state) {
        Picture::SetView(0, 0, 0, 1, true);
        backdrop.Blit(0, 0, 800, 600, 0, 0, false, false);
        // Each run draws 30 aliens and then 20 halos, so the sheet and blend mode change twice a
        // run instead of once a frame. Ten runs make the 300 and 200 sprites.
        for (int run = 0; run < 10; run++) {
            for (int i = run * 30; i < run * 30 + 30; i++) {
                int cell = i % 16;
                float x1 = static_cast<float>(cell % 4 * 64), y1 = static_cast<float>(cell / 4 * 64);
                aliens.BlitAlpha(x1, y1, x1 + 48, y1 + 48, static_cast<int16_t>((i * 37 + frame) % 760),
                                 static_cast<int16_t>((i * 53) % 560), i % 2 == 0, false);
            }
            for (int i = run * 20; i < run * 20 + 20; i++) {
                // The halo sheet is one row of three 64-pixel cells.
                float x1 = static_cast<float>(i % 3 * 64);
                halos.BlitAlphaFx(x1, 0, x1 + 64, 64, static_cast<int16_t>((i * 41 + frame) % 740),
                                  static_cast<int16_t>((i * 29) % 540), static_cast<float>((i * 11 + frame) % 360),
                                  0.5f + (i % 4) * 0.25f, 0.7f, false, false);
            }
        }
        for (int line = 0; line < 60; line++)
            for (int c = 0; c < 20; c++) {
                int glyph = (line * 20 + c) % 64;
                float x1 = static_cast<float>(glyph % 16 * 16), y1 = static_cast<float>(glyph / 16 * 32);
                font.BlitAlpha(x1, y1, x1 + 12, y1 + 16, static_cast<int16_t>(20 + c * 12),
                               static_cast<int16_t>(line * 10 % 590), false, false);
            }
        FlipScreen(false, true);
        glFinish();
        frame++;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_LoadBackdropTga(benchmark::State &state) {
    if (!OpenWindow()) {
        state.SkipWithError("no headless window");
        return;
    }
    // Written once before the loop, so the timing covers loading and not making the file.
    std::string path = WriteTga("backdrop.tga", 800, 600, false);
    Picture p;
    for (auto _ : state) {
        // The same Picture is loaded again on every pass, and the wait after it counts any GL work
        // the load has queued.
        p.LoadPicture(path.c_str(), true, true);
        glFinish();
    }
    if (p.GetImageWidth() != 800) state.SkipWithError("backdrop did not load");
}
BENCHMARK(BM_LoadBackdropTga)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
