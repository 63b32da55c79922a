// Static shadows of one region of hilly land, per zone, as regions hold more zones: the
// engine's computation (occluders indexed once per region) against the reference (every zone
// walks every candidate of its column and the two neighbouring ones).
#include "BenchWorld.h"
#include "ReferenceStaticShadows.h"
#include "shadows/CubeZoneStaticShadows.h"
#include "shadows/ShadowOccluderIndex.h"
#include "world/CubeZone.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

const float cubeEdge = 10.f;

// Hills that repeat every 16 cubes, so that a region of 32 cubes holds four times the land of
// a region of 16: the same zones to shade, only more of them together.
int heightAt(int x, int z) {
    const double step = 2. * 3.14159265358979 / 16.;
    long h = 5 + std::lround(2.5 * std::sin(x * step) + 2.5 * std::cos((z + x) * step));
    return static_cast<int>(std::max(2L, h));
}

// A rolling heightmap laid as the landscape generator lays it: columns of 1 x 2 cubes, each a
// body box under a one-cube top layer, over the region at the origin and its neighbours towards
// -x and -z (the candidates the region index gives that region): n x n zones per region of n
// cubes a side.
std::vector<CubeZone> landscape(int cubesPerRegion) {
    std::vector<CubeZone> zones;
    for (int x = -cubesPerRegion; x < cubesPerRegion; ++x)
        for (int z = -cubesPerRegion; z < cubesPerRegion; z += 2) {
            if (x < 0 && z < 0)
                continue;
            int height = heightAt(x, z);
            Float3 footprint((x + 0.5f) * cubeEdge, 0.f, (z + 1.f) * cubeEdge);
            Float3 body = footprint + Float3(0.f, (height - 1) * cubeEdge * 0.5f, 0.f);
            Float3 top = footprint + Float3(0.f, (height - 0.5f) * cubeEdge, 0.f);
            zones.emplace_back(0, body, Float3(cubeEdge, (height - 1) * cubeEdge, 2 * cubeEdge));
            zones.emplace_back(0, top, Float3(cubeEdge, cubeEdge, 2 * cubeEdge));
        }
    return zones;
}

bool inMainRegion(const CubeZone& zone) {
    return zone.position.x() > 0 && zone.position.z() > 0;
}

// Microseconds per zone of one region's computation (its index included), the best of a few
// runs.
double microsecondsPerZone(int cubesPerRegion, bool reference) {
    benchWorld();
    std::vector<CubeZone> zones = landscape(cubesPerRegion);
    std::vector<CubeZone*> candidates;
    for (CubeZone& zone : zones)
        candidates.push_back(&zone);
    Float3 light =
        Float3(0.5f, 0.5f, 0.5f) * (cubeEdge * cubesPerRegion) + Float3(-3000.f, 10000.f, -3000.f);
    double best = 1e300;
    for (int run = 0; run < (reference ? 2 : 30); ++run) {
        auto start = std::chrono::steady_clock::now();
        size_t computed = 0;
        if (reference) {
            for (CubeZone& zone : zones)
                if (inMainRegion(zone)) {
                    ReferenceStaticShadows::calculateShadows(zone, candidates, light);
                    ++computed;
                }
        } else {
            ShadowOccluderIndex occluders(candidates, light,
                                          CubeZoneStaticShadows::solidCubeTypes());
            for (CubeZone& zone : zones)
                if (inMainRegion(zone)) {
                    CubeZoneStaticShadows::calculateShadows(zone, occluders);
                    ++computed;
                }
        }
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / static_cast<double>(computed));
    }
    return best;
}

// Both region sizes (256 and 1,024 zones a region) in one run, so that their ratio compares
// like with like.
void BM_ShadowsPerZoneAsRegionsGrow(benchmark::State& state) {
    bool reference = state.range(0) != 0;
    double small = 0., large = 0.;
    for (auto _ : state) {
        small = microsecondsPerZone(16, reference);
        large = microsecondsPerZone(32, reference);
    }
    state.counters["us_per_zone_256"] = small;
    state.counters["us_per_zone_1024"] = large;
    state.counters["ratio_1024_to_256"] = large / small;
}
BENCHMARK(BM_ShadowsPerZoneAsRegionsGrow)
    ->ArgName("reference")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
