// Loading and saving a large world against reading and writing the same bytes raw.
#include "BenchWorld.h"
#include "world/WorldIndexator.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <vector>

namespace {

struct LargeWorld {
    std::string directory;
    std::string path;
    size_t bytes = 0;
};

// 32 x 32 regions of 16 x 16 cubes, each cube column a zone of random height: 256 zones per
// region, 262,144 zones in all. Made once and saved; loaded into the world on each use, since
// other benchmarks replace the world's contents.
LargeWorld& largeWorld() {
    static LargeWorld large;
    if (!large.path.empty()) {
        std::streambuf* quiet = std::cout.rdbuf(nullptr);
        benchWorld().load(large.path);
        std::cout.rdbuf(quiet);
        return large;
    }
    std::streambuf* quiet = std::cout.rdbuf(nullptr);
    large.directory = benchDirectory();
    IndexedWorld& world = benchWorld();
    world.resetRegions();
    const int rock = 0;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> height(1, 15);
    for (int x = 0; x < 32 * 16; ++x)
        for (int z = 0; z < 32 * 16; ++z)
            world.fillBox(Int3(x, 0, z), Int3(x + 1, height(random), z + 1), rock);
    large.path = large.directory + "/large.dat";
    world.save(large.path);
    std::cout.rdbuf(quiet);
    FILE* file = std::fopen(large.path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    large.bytes = static_cast<size_t>(std::ftell(file));
    std::fclose(file);
    return large;
}

void BM_WorldSave(benchmark::State& state) {
    LargeWorld& large = largeWorld();
    std::streambuf* quiet = std::cout.rdbuf(nullptr);
    for (auto _ : state)
        benchWorld().save(large.path);
    std::cout.rdbuf(quiet);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.bytes));
}

void BM_RawWriteSameBytes(benchmark::State& state) {
    LargeWorld& large = largeWorld();
    std::vector<char> bytes(large.bytes, 'x');
    std::string temporary = large.directory + "/raw.tmp";
    std::string target = large.directory + "/raw.dat";
    for (auto _ : state) {
        FILE* file = std::fopen(temporary.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        std::rename(temporary.c_str(), target.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.bytes));
}

void BM_WorldLoad(benchmark::State& state) {
    LargeWorld& large = largeWorld();
    std::streambuf* quiet = std::cout.rdbuf(nullptr);
    for (auto _ : state)
        benchWorld().load(large.path);
    std::cout.rdbuf(quiet);
    size_t zones = 0;
    worldIndexator->forEachRegion(
        [&](const WorldRegion& region) { zones += region.cubeZones.size(); });
    state.counters["zones"] = static_cast<double>(zones);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.bytes));
}

void BM_RawReadSameBytes(benchmark::State& state) {
    LargeWorld& large = largeWorld();
    std::vector<char> bytes(large.bytes);
    for (auto _ : state) {
        FILE* file = std::fopen(large.path.c_str(), "rb");
        size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large.bytes));
}

BENCHMARK(BM_WorldSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
