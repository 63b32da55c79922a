// Growing the region table one region border at a time, as an object moving away or a
// landscape being laid crosses the borders: with room reserved ahead, the cost per border stays
// flat instead of growing with the table.
#include "BenchWorld.h"
#include "world/WorldIndexator.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

// One object past each border along x (a table of n x 2 x 2 regions), or along the diagonal
// of the x-z plane (n x 2 x n regions).
void growAcrossBorders(benchmark::State& state, bool diagonal) {
    IndexedWorld& world = benchWorld();
    const float sizeOneRegion = worldIndexator->sizeOneRegion;
    int borders = static_cast<int>(state.range(0));
    std::streambuf* quiet = std::cout.rdbuf(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        world.resetRegions();
        state.ResumeTiming();
        for (int k = 1; k <= borders; ++k) {
            float along = sizeOneRegion * static_cast<float>(k) + 5.f;
            world.addObject(Float3(along, 5.f, diagonal ? along : 5.f), 1);
        }
    }
    world.resetRegions();
    std::cout.rdbuf(quiet);
    state.SetComplexityN(borders);
    state.counters["per border"] = benchmark::Counter(
        static_cast<double>(borders),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TableGrowthAlongALine(benchmark::State& state) {
    growAcrossBorders(state, false);
}

void BM_TableGrowthAlongADiagonal(benchmark::State& state) {
    growAcrossBorders(state, true);
}

BENCHMARK(BM_TableGrowthAlongALine)
    ->RangeMultiplier(4)
    ->Range(64, 4096)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_TableGrowthAlongADiagonal)
    ->RangeMultiplier(2)
    ->Range(32, 256)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
