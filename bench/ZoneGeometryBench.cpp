// Building a region's geometry: the indexed hidden-face check against a walk over every zone.
#include "BenchWorld.h"
#include "VBO.h"
#include "world/CubeZone.h"
#include "world/CubeZoneGeometry.h"
#include "world/ZoneOccluderGrid.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <vector>

namespace {

// Zones of 1 to 4 cubes on a side, scattered over a region of 16 cubes and overlapping more
// the more there are.
std::vector<CubeZone> randomRegion(int zoneCount) {
    benchWorld();
    const int solid = 0, ghost = 2;
    // Seeded with the zone count, so each argument builds the same region on every run.
    std::mt19937 random(static_cast<unsigned>(zoneCount));
    // A low corner of 0 to 12 cubes plus an extent of at most 4 keeps every zone within 16 cubes
    // on each axis, e.g. 12 + 4 = 16.
    std::uniform_int_distribution<int> corner(0, 12), extent(1, 4), kind(0, 9);
    std::vector<CubeZone> zones;
    for (int i = 0; i < zoneCount; ++i) {
        Float3 size(extent(random) * 10.f, extent(random) * 10.f, extent(random) * 10.f);
        Float3 low(corner(random) * 10.f, corner(random) * 10.f, corner(random) * 10.f);
        // About one zone in ten gets type 2 and the rest type 0; each zone is given by its centre,
        // its low corner plus half its size.
        zones.emplace_back(kind(random) == 0 ? ghost : solid,
                           low + Float3(size.x() / 2, size.y() / 2, size.z() / 2), size);
    }
    return zones;
}

// A landscape-like region: columns of random height (4 to 16 cubes) on square footprints,
// each column cut into stacked pieces; no two zones overlap. Arg 64: footprints of 2 x 2
// cubes; 256: single cubes; 1024: single cubes in four pieces.
std::vector<CubeZone> tiledRegion(int zoneCount) {
    benchWorld();
    const int solid = 0;
    // Footprint 2 gives 16 / 2 = 8, so 8 x 8 = 64 columns; footprint 1 gives 256 columns, and four
    // pieces each give 1,024 zones; any other argument still yields 64, 256 or 1,024 zones.
    int footprint = zoneCount <= 64 ? 2 : 1;
    int pieces = zoneCount >= 1024 ? 4 : 1;
    std::mt19937 random(static_cast<unsigned>(zoneCount));
    std::uniform_int_distribution<int> height(4, 16);
    std::vector<CubeZone> zones;
    for (int x = 0; x < 16; x += footprint)
        for (int z = 0; z < 16; z += footprint) {
            int h = height(random);
            for (int p = 0; p < pieces; ++p) {
                // Integer division splits the height into pieces that sum to h without gaps, e.g.
                // h = 5 in four pieces has bounds 0, 1, 2, 3, 5; the lowest height of 4 keeps
                // every piece at least one cube tall.
                int y0 = h * p / pieces, y1 = h * (p + 1) / pieces;
                Float3 size(footprint * 10.f, (y1 - y0) * 10.f, footprint * 10.f);
                Float3 low(x * 10.f, y0 * 10.f, z * 10.f);
                zones.emplace_back(solid, low + Float3(size.x() / 2, size.y() / 2, size.z() / 2),
                                   size);
            }
        }
    return zones;
}

// Times the occluder grid and every zone's geometry together; the indexed variants pass 32 cells
// per axis and the every-zone ones 1.
void buildWith(benchmark::State& state, const std::vector<CubeZone>& zones, int maxCellsPerAxis) {
    // Whatever the build writes to std::cout is dropped until the buffer is restored after the
    // loop.
    std::streambuf* quiet = std::cout.rdbuf(nullptr);
    size_t vertices = 0;
    for (auto _ : state) {
        VBO vbo;
        ZoneOccluderGrid occluders(zones.data(), zones.size(), maxCellsPerAxis);
        for (const CubeZone& zone : zones)
            buildZoneGeometry(zone, vbo, occluders);
        // Reset on each pass so it holds one build's vertex count, which the rate multiplies by
        // the iterations.
        vertices = 0;
        for (const auto& bucket : vbo.buckets)
            vertices +=
                bucket.second.verticesQuadVect.size() + bucket.second.verticesTriVect.size();
        // Keeps the count observable, so the summing loop is not optimised away.
        benchmark::DoNotOptimize(vertices);
    }
    std::cout.rdbuf(quiet);
    state.counters["zones"] = static_cast<double>(zones.size());
    // kIsRate divides this total by the measured time.
    state.counters["vertices_per_second"] = benchmark::Counter(
        static_cast<double>(vertices * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TiledRegionIndexed(benchmark::State& state) {
    buildWith(state, tiledRegion(static_cast<int>(state.range(0))), 32);
}
void BM_TiledRegionEveryZone(benchmark::State& state) {
    buildWith(state, tiledRegion(static_cast<int>(state.range(0))), 1);
}
void BM_OverlappingRegionIndexed(benchmark::State& state) {
    buildWith(state, randomRegion(static_cast<int>(state.range(0))), 32);
}
void BM_OverlappingRegionEveryZone(benchmark::State& state) {
    buildWith(state, randomRegion(static_cast<int>(state.range(0))), 1);
}

BENCHMARK(BM_TiledRegionIndexed)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TiledRegionEveryZone)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlappingRegionIndexed)->Arg(60)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlappingRegionEveryZone)
    ->Arg(60)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
