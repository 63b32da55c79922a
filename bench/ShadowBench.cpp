#include "BenchWorld.h"
#include "CubeType.h"
#include "CubeZone.h"
#include "CubeZoneStaticShadows.h"
#include "DeviceManager.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <unistd.h>

namespace {

const float cubeEdge = 10.f;
const int cubesPerRegion = 16;
const float regionEdge = cubeEdge * cubesPerRegion;

// Cube types hold a texture reference, so they need the device and the test textures.
void ensureCubeType() {
    if (cubeTypeManager)
        return;
    ensureBenchDevice();
    cubeTypeManager = new std::vector<CubeType*>();
    std::string names[6] = {"grass.png", "grass.png", "grass.png",
                            "grass.png", "grass.png", "grass.png"};
    addCubeType(names, true, true, true, true);
}

int heightAt(int x, int z) {
    long h = 5 + std::lround(2.5 * std::sin(x * 0.45) + 2.5 * std::cos(z * 0.35 + x * 0.1));
    return static_cast<int>(std::max(2L, h));
}

// A rolling heightmap laid as the landscape generator lays it: columns of 1 x 2 cubes, each a
// body box under a one-cube top layer, over the region at the origin and its neighbours towards
// -x and -z (the candidates the region index gives that region). 256 zones per region.
std::vector<CubeZone> landscape() {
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

void BM_RegionShadows(benchmark::State& state) {
    ensureCubeType();
    std::vector<CubeZone> zones = landscape();
    std::vector<CubeZone*> candidates;
    for (CubeZone& zone : zones)
        candidates.push_back(&zone);
    Float3 light = Float3(0.5f, 0.5f, 0.5f) * regionEdge + Float3(-3000.f, 10000.f, -3000.f);
    size_t zoneCount = 0;
    size_t vertices = 0;
    for (auto _ : state) {
        zoneCount = 0;
        vertices = 0;
        for (CubeZone& zone : zones)
            if (inMainRegion(zone)) {
                CubeZoneStaticShadows::calculateShadows(zone, candidates, light);
                ++zoneCount;
                for (const std::vector<Float3>& list : zone.shadowTriangles)
                    vertices += list.size();
            }
    }
    state.counters["zones"] = static_cast<double>(zoneCount);
    state.counters["candidates"] = static_cast<double>(candidates.size());
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["time_per_zone"] = benchmark::Counter(
        static_cast<double>(zoneCount),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegionShadows)->Unit(benchmark::kMillisecond);

} // namespace
