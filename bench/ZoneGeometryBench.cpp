// Building a region's geometry: the indexed hidden-face check against a walk over every zone.
#include "BenchWorld.h"
#include "CubeZone.h"
#include "CubeZoneGeometry.h"
#include "VBO.h"
#include "ZoneOccluderGrid.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <vector>

namespace {

// Zones of 1 to 4 cubes on a side, scattered over a region of 16 cubes.
std::vector<CubeZone> randomRegion(int zoneCount) {
    benchWorld();
    const int solid = 0, ghost = 2;
    std::mt19937 random(static_cast<unsigned>(zoneCount));
    std::uniform_int_distribution<int> corner(0, 12), extent(1, 4), kind(0, 9);
    std::vector<CubeZone> zones;
    for (int i = 0; i < zoneCount; ++i) {
        Float3 size(extent(random) * 10.f, extent(random) * 10.f, extent(random) * 10.f);
        Float3 low(corner(random) * 10.f, corner(random) * 10.f, corner(random) * 10.f);
        zones.emplace_back(kind(random) == 0 ? ghost : solid,
                           low + Float3(size.x() / 2, size.y() / 2, size.z() / 2), size);
    }
    return zones;
}

void buildWith(benchmark::State& state, int maxCellsPerAxis) {
    std::vector<CubeZone> zones = randomRegion(static_cast<int>(state.range(0)));
    std::streambuf* quiet = std::cout.rdbuf(nullptr);
    for (auto _ : state) {
        VBO vbo;
        ZoneOccluderGrid occluders(zones, maxCellsPerAxis);
        for (const CubeZone& zone : zones)
            buildZoneGeometry(zone, vbo, occluders);
        benchmark::DoNotOptimize(vbo.buckets.size());
    }
    std::cout.rdbuf(quiet);
}

void BM_RegionGeometryIndexed(benchmark::State& state) {
    buildWith(state, 32);
}
void BM_RegionGeometryEveryZone(benchmark::State& state) {
    buildWith(state, 1);
}

BENCHMARK(BM_RegionGeometryIndexed)->Arg(60)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegionGeometryEveryZone)->Arg(60)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
