// What undo costs on a generated landscape of 32 x 32 regions: the memory and time of one box
// fill's step for a box in one region and for one across 8 x 8 regions, and undoing a heightmap
// landscape (F2 + g) against generating it.
#include "EditedLandscape.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FillBoxStep(benchmark::State& state) {
    EditedLandscape landscape;
    int regionsPerSide = static_cast<int>(state.range(0));
    size_t stepBytes = 0;
    state.counters["contentBytes"] = EditedLandscape::contentBytes(regionsPerSide);
    state.counters["worldBytes"] = EditedLandscape::worldBytes();
    for (auto _ : state) {
        landscape.fillBox(regionsPerSide);
        state.PauseTiming();
        stepBytes = landscape.editor->history().memoryBytes();
        landscape.editor->undoOrRedo(false);
        state.ResumeTiming();
    }
    double regions = regionsPerSide * regionsPerSide;
    state.counters["regions"] = regions;
    state.counters["stepBytes"] = static_cast<double>(stepBytes);
    state.counters["bytesPerRegion"] = static_cast<double>(stepBytes) / regions;
    state.counters["stepPerContent"] =
        static_cast<double>(stepBytes) / state.counters["contentBytes"];
}

void BM_UndoFillBox(benchmark::State& state) {
    EditedLandscape landscape;
    int regionsPerSide = static_cast<int>(state.range(0));
    landscape.fillBox(regionsPerSide);
    for (auto _ : state) {
        landscape.editor->undoOrRedo(false);
        state.PauseTiming();
        landscape.editor->undoOrRedo(true);
        state.ResumeTiming();
    }
    state.counters["regions"] = regionsPerSide * regionsPerSide;
}

// F2 + g over the landscape: 8 x 8 tiles of the heightmap around the cursor.
void BM_GenerateHeightmapLandscape(benchmark::State& state) {
    EditedLandscape landscape;
    for (auto _ : state) {
        landscape.editor->generateFromHeightmap(8);
        state.PauseTiming();
        state.counters["stepBytes"] =
            static_cast<double>(landscape.editor->history().memoryBytes());
        landscape.editor->undoOrRedo(false);
        state.ResumeTiming();
    }
}

void BM_UndoHeightmapLandscape(benchmark::State& state) {
    EditedLandscape landscape;
    landscape.editor->generateFromHeightmap(8);
    for (auto _ : state) {
        landscape.editor->undoOrRedo(false);
        state.PauseTiming();
        landscape.editor->undoOrRedo(true);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FillBoxStep)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoFillBox)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateHeightmapLandscape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoHeightmapLandscape)->Unit(benchmark::kMillisecond);

} // namespace
