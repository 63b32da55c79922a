// Big worlds read and written as players meet them. Each load and save runs in a process of its
// own (a fresh heap; the file's bytes in the system's cache, as after a first run), against a
// raw read and a durable raw write (write, sync, rename, folder sync) of the same bytes in the
// same run; the editor's reload ("l") in a process that has loaded the world, against a warm read
// of the same bytes. Two worlds: 262,144 cube columns (14.7 MB) and the editor's largest
// landscape (1,011,432 zones, 56.8 MB); and one of five million zones for the memory bound.
#include "BenchWorld.h"
#include "world/WorldFileRecords.h"
#include "world/WorldIndexator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Every figure is the median of this many rounds, the engine's and the raw one alternating.
constexpr int rounds = 5;

struct WorldFile {
    std::string path;
    size_t bytes = 0;
    int cubesPerRegion = testCubesPerRegion;
};

size_t fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return static_cast<size_t>(file.tellg());
}

WorldFile savedWorld(const std::string& name, int cubesPerRegion) {
    WorldFile file;
    file.path = benchDirectory() + "/" + name;
    file.cubesPerRegion = cubesPerRegion;
    std::streambuf* quiet = std::cout.rdbuf(nullptr);
    benchWorld(cubesPerRegion).save(file.path);
    std::cout.rdbuf(quiet);
    file.bytes = fileBytes(file.path);
    return file;
}

// 32 x 32 regions of 16 x 16 cubes, each cube column a zone of random height: 262,144 zones.
const WorldFile& columnsWorld() {
    static WorldFile file;
    if (!file.path.empty())
        return file;
    IndexedWorld& world = benchWorld();
    world.resetRegions();
    const int rock = 0;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> height(1, 15);
    for (int x = 0; x < 32 * 16; ++x)
        for (int z = 0; z < 32 * 16; ++z)
            world.fillBox(Int3(x, 0, z), Int3(x + 1, height(random), z + 1), rock);
    file = savedWorld("columns.dat", testCubesPerRegion);
    return file;
}

const WorldFile& landscapeWorld() {
    static WorldFile file;
    if (!file.path.empty())
        return file;
    generateLargestLandscape();
    file = savedWorld("landscape.dat", 32);
    return file;
}

const WorldFile& worldOf(const benchmark::State& state) {
    return state.range(0) == 0 ? columnsWorld() : landscapeWorld();
}

// The probes whose figures are given: this build's, and with TESSERA_BENCH_BEFORE_PROBE the
// world_io_probe of another build (the one before a change), whose figures are named "before_"
// and measured in the same rounds against the same raw reads and writes.
struct Probe {
    std::string prefix;
    std::string path;
};

std::vector<Probe> probesCompared() {
    std::vector<Probe> probes = {{"", TESSERA_WORLD_IO_PROBE}};
    if (const char* before = std::getenv("TESSERA_BENCH_BEFORE_PROBE"))
        probes.push_back({"before_", before});
    return probes;
}

// The probe's figures by name; the run ends when it fails.
std::map<std::string, double> runProbe(const std::string& probe,
                                       const std::vector<std::string>& arguments) {
    std::string command = "'" + probe + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pipe == nullptr || pclose(pipe) != 0) {
        std::cerr << "world_io_probe failed: " << command << "\n" << output << std::endl;
        std::exit(1);
    }
    std::map<std::string, double> figures;
    std::istringstream words(output);
    std::string name;
    double value;
    while (words >> name >> value)
        figures[name] = value;
    return figures;
}

std::map<std::string, double> runProbe(const std::vector<std::string>& arguments) {
    return runProbe(TESSERA_WORLD_IO_PROBE, arguments);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string text(int value) {
    return std::to_string(value);
}

// Each figure of each round, by probe prefix and name.
using Samples = std::map<std::string, std::vector<double>>;

// Arguments: 0 the cube columns, 1 the largest landscape.
void BM_WorldLoadFreshProcess(benchmark::State& state) {
    const WorldFile& world = worldOf(state);
    std::vector<double> read;
    Samples samples;
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round) {
            read.push_back(runProbe({"read", world.path})["seconds"]);
            for (const Probe& probe : probesCompared())
                for (const auto& figure :
                     runProbe(probe.path, {"load", world.path, testTextureDirectory,
                                           text(world.cubesPerRegion)}))
                    samples[probe.prefix + figure.first].push_back(figure.second);
        }
    state.counters["file_mb"] = static_cast<double>(world.bytes) / 1e6;
    state.counters["read_ms"] = 1000. * median(read);
    for (const Probe& probe : probesCompared()) {
        auto figure = [&](const std::string& name) { return median(samples[probe.prefix + name]); };
        auto counter = [&](const std::string& name) -> benchmark::Counter& {
            return state.counters[probe.prefix + name];
        };
        counter("zones") = figure("zones");
        counter("load_ms") = 1000. * figure("seconds");
        counter("load_per_read") = figure("seconds") / median(read);
        counter("heap_bytes_per_zone") = figure("heap_bytes") / figure("zones");
        counter("peak_per_heap") = figure("peak_rss_bytes") / figure("heap_bytes");
    }
}
BENCHMARK(BM_WorldLoadFreshProcess)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WorldSaveFreshProcess(benchmark::State& state) {
    const WorldFile& world = worldOf(state);
    std::string out = world.path + ".out";
    std::vector<double> write;
    Samples save;
    bool same = true;
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round) {
            write.push_back(runProbe({"write", world.path, out})["seconds"]);
            for (const Probe& probe : probesCompared()) {
                save[probe.prefix].push_back(
                    runProbe(probe.path, {"save", world.path, out, testTextureDirectory,
                                          text(world.cubesPerRegion)})["seconds"]);
                same = same && fileBytes(out) == world.bytes;
            }
        }
    std::remove(out.c_str());
    state.counters["same_size"] = same ? 1. : 0.;
    state.counters["durable_write_ms"] = 1000. * median(write);
    for (const Probe& probe : probesCompared()) {
        state.counters[probe.prefix + "save_ms"] = 1000. * median(save[probe.prefix]);
        state.counters[probe.prefix + "save_per_write"] =
            median(save[probe.prefix]) / median(write);
    }
}
BENCHMARK(BM_WorldSaveFreshProcess)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The editor's "l" in a process that has loaded the world: the file read again into the running
// world, the world it replaces kept for the undo step; against reading the same bytes again into
// memory the process already uses.
void BM_WorldReloadInEditor(benchmark::State& state) {
    const WorldFile& world = worldOf(state);
    Samples samples;
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round)
            for (const Probe& probe : probesCompared())
                for (const auto& figure :
                     runProbe(probe.path, {"reload", world.path, testTextureDirectory,
                                           text(world.cubesPerRegion)}))
                    samples[probe.prefix + figure.first].push_back(figure.second);
    for (const Probe& probe : probesCompared()) {
        double reload = median(samples[probe.prefix + "seconds"]);
        double read = median(samples[probe.prefix + "warm_read_seconds"]);
        state.counters[probe.prefix + "reload_ms"] = 1000. * reload;
        state.counters[probe.prefix + "warm_read_ms"] = 1000. * read;
        state.counters[probe.prefix + "reload_per_read"] = reload / read;
    }
}
BENCHMARK(BM_WorldReloadInEditor)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// 4,096 regions of 16 x 16 columns of five one-cube zones: 5,242,880 zones, 294 MB. Loaded once
// in a process of its own: the peak of its memory during the load against the world it keeps.
void BM_WorldOfFiveMillionZones(benchmark::State& state) {
    std::string path = benchDirectory() + "/five_million.dat";
    {
        const int regions = 64, cubes = testCubesPerRegion, layers = 5;
        WorldFileWriter out;
        writeWorldStart(out, 1);
        writeCubeTypeRecord(
            out, {"rock.png", "rock.png", "rock.png", "rock.png", "rock.png", "rock.png"},
            {true, true, true, true});
        writeRegionTable(out, Int3(-1, -1, -1), Int3(regions + 1, 2, regions + 1));
        for (int x = -1; x < regions; ++x)
            for (int y = -1; y <= 0; ++y)
                for (int z = -1; z < regions; ++z) {
                    bool filled = x >= 0 && z >= 0 && y == 0;
                    writeBlockStart(out, filled ? cubes * cubes * layers : 0);
                    for (int i = 0; filled && i < cubes * cubes * layers; ++i) {
                        int column = i / layers, layer = i % layers;
                        Float3 centre((x * cubes + column / cubes + 0.5f) * testCubeEdge,
                                      (layer + 0.5f) * testCubeEdge,
                                      (z * cubes + column % cubes + 0.5f) * testCubeEdge);
                        writeZoneRecord(out, centre,
                                        Float3(testCubeEdge, testCubeEdge, testCubeEdge), 0);
                    }
                    writeBlockStart(out, 0);
                }
        std::ofstream(path, std::ios::binary) << out.data;
    }
    state.counters["file_mb"] = static_cast<double>(fileBytes(path)) / 1e6;
    for (auto _ : state)
        for (const Probe& probe : probesCompared()) {
            std::map<std::string, double> loaded = runProbe(
                probe.path, {"load", path, testTextureDirectory, text(testCubesPerRegion)});
            state.counters[probe.prefix + "zones"] = loaded["zones"];
            state.counters[probe.prefix + "load_s"] = loaded["seconds"];
            state.counters[probe.prefix + "heap_bytes_per_zone"] =
                loaded["heap_bytes"] / loaded["zones"];
            state.counters[probe.prefix + "peak_per_heap"] =
                loaded["peak_rss_bytes"] / loaded["heap_bytes"];
        }
    std::remove(path.c_str());
}
BENCHMARK(BM_WorldOfFiveMillionZones)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

std::string largestLandscapeWorldFile() {
    return landscapeWorld().path;
}
