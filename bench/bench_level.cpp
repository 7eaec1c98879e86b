// Level start costs: sampling one layer path of 10 segments, and loading and
// preparing a level with all 32 layers full (the worst a level file can ask for).
#include "game.h"
#include "levels/levelstore.h"
#include "levels/pathtable.h"
#include "platform/headless.h"
#include "util.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Makes one segment from four points, ending 350 right of and 350 below its start. Curve(20, 10)
// runs from (20, 10) to (370, 360).
PathSegment Curve(double x, double y) {
    PathSegment s = {};
    s.p0x = x, s.p0y = y, s.p1x = x + 300, s.p1y = y + 50;
    s.p2x = x + 50, s.p2y = y + 300, s.p3x = x + 350, s.p3y = y + 350;
    return s;
}

void BM_BuildPathTable(benchmark::State &state) {
    PathSegment segments[10];
    // Each segment starts 20, 10 past the previous one's start, not at its end, so the path jumps
    // between segments.
    for (int i = 0; i < 10; i++) segments[i] = Curve(i * 20.0, i * 10.0);
    for (auto _ : state) {
        PathTable table;
        BuildPathTable(segments, 10, &table);
        benchmark::DoNotOptimize(table.count);
        // Freed in every iteration, so the time covers building and releasing a table.
        FreePathTable(&table);
    }
}
BENCHMARK(BM_BuildPathTable);

void BM_LoadFullLevel(benchmark::State &state) {
    platform = HeadlessPlatform();
    HeadlessReset();
    auto store = std::make_unique<LevelStore>();
    store->layerCount = 32;
    for (LevelLayer &layer : store->layers) {
        layer.segmentCount = 10;
        for (int i = 0; i < 10; i++) layer.segments[i] = Curve(i * 20.0, i * 10.0);
        for (AlienRecord &a : layer.aliens) {
            a.type = 3, a.active = 1, a.width = 32, a.height = 32, a.targetX = 400, a.targetY = 200;
        }
    }
    std::filesystem::path file = std::filesystem::path(GetProgramFolder()) / "bench_level_data/full.lev";
    std::filesystem::create_directories(file.parent_path());
    FILE *f = std::fopen(file.c_str(), "wb");
    // The file is the raw bytes of the LevelStore, so its layout follows any change to that
    // struct.
    std::fwrite(store.get(), 1, sizeof *store, f);
    std::fclose(f);
    // Only the loads are timed; the level was filled in and written beforehand, and the store is
    // freed after the loop.
    for (auto _ : state) benchmark::DoNotOptimize(LoadLevel("bench_level_data/full.lev"));
    FreeLevelStore();
}
BENCHMARK(BM_LoadFullLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
