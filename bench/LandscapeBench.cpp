// Big worlds: the largest landscape the editor makes (32 x 32 tiles of the demo's heightmap,
// accuracy 1, up to 1,000 random clusters a tile), and a hilly landscape of 32 x 32 regions
// through its life: generation, whole-world shadows, save, load and the first frame's region
// builds. Regions of 32 cubes, as in the demo. Each figure is measured once per run; engine
// and reference are measured in the same run, so that their ratio compares like with like.
#include "BenchWorld.h"
#include "Image.h"
#include "ReferenceStaticShadows.h"
#include "ReferenceWorldGeneration.h"
#include "Scene3D.h"
#include "landscape/Editor3DWorldGeneration.h"
#include "shadows/WorldShadows.h"
#include "world/WorldIndexator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <random>
#include <unistd.h>

namespace {

int cubesPerRegion = 32; // as in the demo

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall and processor seconds (all threads) of a step: on a machine shared with other work the
// wall time also counts waiting for a core.
struct Timed {
    double wall = 0.;
    double processor = 0.;
};
template <typename Step> Timed timed(Step step) {
    std::clock_t processorStart = std::clock();
    auto start = std::chrono::steady_clock::now();
    step();
    Timed t;
    t.wall = secondsSince(start);
    t.processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    return t;
}

size_t zoneCount() {
    size_t zones = 0;
    worldIndexator->forEachRegion(
        [&zones](const WorldRegion& region) { zones += region.cubeZones.size(); });
    return zones;
}

size_t shadowVertexCount() {
    size_t vertices = 0;
    worldIndexator->forEachRegion([&vertices](const WorldRegion& region) {
        for (size_t i = 0; i < region.cubeZones.size(); ++i)
            vertices += region.cubeZones.shadowTrianglesOf(i).vertexCount();
    });
    return vertices;
}

// A generator that also adds up the time its clusters and objects spend finding the boxes
// under them, the part that the index of recorded boxes replaced. The clock calls cost about
// as much as the engine's search, so the totals come from generations without them.
template <typename Generator> class TimedGeneration : public Generator {
public:
    using Generator::Generator;
    mutable double boxSearchSeconds = 0.;

protected:
    void liftOntoRecordedBoxes(Int3& B, Int3& E) const override {
        auto start = std::chrono::steady_clock::now();
        Generator::liftOntoRecordedBoxes(B, E);
        boxSearchSeconds += secondsSince(start);
    }
    int objectHeightAt(int x, int z) const override {
        auto start = std::chrono::steady_clock::now();
        int height = Generator::objectHeightAt(x, z);
        boxSearchSeconds += secondsSince(start);
        return height;
    }
};

template <typename Generator> double boxSearchSecondsOf(const Generator&) {
    return 0.;
}
template <typename Generator>
double boxSearchSecondsOf(const TimedGeneration<Generator>& generator) {
    return generator.boxSearchSeconds;
}

struct GenerationTimes {
    double total = 0.;
    double boxSearch = 0.;
    // What the world kept on the heap: its growth from the emptied world, once the generator
    // and the heightmap are gone.
    size_t heapBytes = 0;
};

// Generates 32 x 32 tiles of the demo's heightmap into an emptied world with the given
// generator kind and settings.
template <typename Generator> GenerationTimes generateLandscape(int accuracy, int clusters) {
    IndexedWorld& world = benchWorld(cubesPerRegion);
    world.resetRegions();
    size_t heapBefore = heapBytesInUse();
    GenerationTimes times;
    {
        Editor3DWorldGeneration::heightmapAccuracy = accuracy;
        Editor3DWorldGeneration::heightmapHeightFactor = 2;
        Editor3DWorldGeneration::additionalRandomCubes = clusters;
        Editor3DWorldGeneration::randomObjectCount = 0;
        Image heightmap(TESSERA_SOURCE_DIR "/data/world_heightmap.png", deviceManager, false);
        std::mt19937 random(2024);
        Generator generator(&world, [&random] { return static_cast<int>(random() >> 1); });
        std::streambuf* quiet = std::cout.rdbuf(nullptr);
        auto start = std::chrono::steady_clock::now();
        generator.generateFromPixels(heightmap.getPixels(), heightmap.getWidth(),
                                     heightmap.getHeight(), heightmap.getIsAlpha() ? 4 : 3,
                                     Int3(0, 0, 0), cubesPerRegion, 0, 1, 32, -1);
        times.total = secondsSince(start);
        times.boxSearch = boxSearchSecondsOf(generator);
        std::cout.rdbuf(quiet);
    }
    times.heapBytes = heapBytesInUse() - heapBefore;
    return times;
}

// The arguments: cubes per region side. A first generation, not counted, compiles the progress
// bar's shaders and brings the world's memory in, so that neither generation timed pays for it.
void BM_LargestLandscape(benchmark::State& state) {
    cubesPerRegion = static_cast<int>(state.range(0));
    double engine = 0., reference = 0., engineSearch = 0., referenceSearch = 0.;
    size_t heapBytes = 0;
    for (auto _ : state) {
        generateLandscape<Editor3DWorldGeneration>(1, 1000);
        reference = generateLandscape<ReferenceWorldGeneration>(1, 1000).total;
        GenerationTimes times = generateLandscape<Editor3DWorldGeneration>(1, 1000);
        engine = times.total;
        heapBytes = times.heapBytes;
        referenceSearch =
            generateLandscape<TimedGeneration<ReferenceWorldGeneration>>(1, 1000).boxSearch;
        engineSearch =
            generateLandscape<TimedGeneration<Editor3DWorldGeneration>>(1, 1000).boxSearch;
    }
    state.counters["zones"] = static_cast<double>(zoneCount());
    state.counters["heap_bytes_per_zone"] = static_cast<double>(heapBytes) / zoneCount();
    state.counters["engine_s"] = engine;
    state.counters["reference_s"] = reference;
    state.counters["speedup"] = reference / engine;
    state.counters["box_search_engine_s"] = engineSearch;
    state.counters["box_search_reference_s"] = referenceSearch;
    state.counters["box_search_speedup"] = referenceSearch / engineSearch;
}
BENCHMARK(BM_LargestLandscape)->Arg(32)->Iterations(1)->Unit(benchmark::kSecond);

// A hilly landscape at the editor's settings, through its life.
void BM_LandscapeOfRegions(benchmark::State& state) {
    cubesPerRegion = 32;
    std::string directory = benchDirectory();
    std::string path = directory + "/landscape.dat";
    std::map<std::string, double> seconds;
    size_t zones = 0, built = 0;
    std::map<std::string, double> bytesPerZone;
    for (auto _ : state) {
        GenerationTimes generation = generateLandscape<Editor3DWorldGeneration>(2, 0);
        seconds["generation_s"] = generation.total;
        zones = zoneCount();
        size_t emptyWorldHeap = heapBytesInUse() - generation.heapBytes;
        auto perZone = [&](size_t bytes) { return static_cast<double>(bytes) / zones; };
        bytesPerZone["heap_bytes_per_zone_landscape"] = perZone(generation.heapBytes);
        std::streambuf* quiet = std::cout.rdbuf(nullptr);
        Timed shadows = timed([] { WorldShadows(*worldIndexator).calculateAllShadows(); });
        bytesPerZone["heap_bytes_per_zone_shadows"] = perZone(heapBytesInUse() - emptyWorldHeap);
        bytesPerZone["shadow_vertex_bytes_per_zone"] = perZone(shadowVertexCount() * 12);
        Timed reference =
            timed([] { ReferenceStaticShadows::calculateAllShadows(*worldIndexator); });
        seconds["shadows_s"] = shadows.wall;
        seconds["shadows_cpu_s"] = shadows.processor;
        seconds["shadows_reference_s"] = reference.wall;
        seconds["shadows_reference_cpu_s"] = reference.processor;
        seconds["shadows_speedup"] = reference.wall / shadows.wall;
        auto start = std::chrono::steady_clock::now();
        benchWorld(cubesPerRegion).save(path);
        seconds["save_s"] = secondsSince(start);
        start = std::chrono::steady_clock::now();
        benchWorld(cubesPerRegion).load(path);
        seconds["load_s"] = secondsSince(start);
        bytesPerZone["heap_bytes_per_zone_loaded"] = perZone(heapBytesInUse() - emptyWorldHeap);
        worldIndexator->viewDistance = 1500.f;
        Float3 centre(16.f * cubesPerRegion * 10.f, 300.f, 16.f * cubesPerRegion * 10.f);
        start = std::chrono::steady_clock::now();
        worldIndexator->draw(centre, false, [](CustomObject&) {});
        seconds["first_frame_s"] = secondsSince(start);
        std::cout.rdbuf(quiet);
        built = 0;
        worldIndexator->forEachRegion(
            [&built](const WorldRegion& region) { built += region.regionVBO != nullptr ? 1 : 0; });
    }
    for (const auto& figure : seconds)
        state.counters[figure.first] = figure.second;
    for (const auto& figure : bytesPerZone)
        state.counters[figure.first] = figure.second;
    state.counters["zones"] = static_cast<double>(zones);
    state.counters["regions_built"] = static_cast<double>(built);
    std::remove(path.c_str());
    rmdir(directory.c_str());
}
BENCHMARK(BM_LandscapeOfRegions)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

void generateLargestLandscape() {
    cubesPerRegion = 32;
    generateLandscape<Editor3DWorldGeneration>(1, 1000);
}
