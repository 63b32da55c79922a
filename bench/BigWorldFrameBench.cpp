// Frames of the real program in the editor's largest landscape (1,011,432 zones), the camera
// over its middle facing along it, with the regions outside the view culled and with every region
// in range drawn ("disable_frustum_culling"), in the same run. Each frame's wall time is taken
// from the arrival of its statistics block ("--benchmark"), not from the frame period, which the
// engine clamps to 0.2 s for motion; the engine's own draw step is the block's "Time draw".
#include "BenchWorld.h"
#include "world/WorldIndexator.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int warmUpFrames = 6; // the first frames build the regions in view
constexpr int measuredFrames = 16;
constexpr int rounds = 2;

struct FrameFigures {
    std::vector<double> wallSeconds;
    std::vector<double> drawSeconds;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0. : values[values.size() / 2];
}

// A game folder holding the demo's content, the landscape's cube textures, the world and a
// script that puts the camera over the landscape's middle, looking along it.
std::string makeGameFolder(const std::string& worldFile, const Float3& player) {
    namespace fs = std::filesystem;
    std::string folder = benchDirectory();
    for (const auto& entry : fs::directory_iterator(TESSERA_SOURCE_DIR "/game")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("world.", 0) == 0 || name.rfind("cube_", 0) == 0)
            continue;
        fs::create_symlink(entry.path(), folder + "/" + name);
    }
    for (const char* textures : {"cube_textures", "cube_shadowed_textures"})
        fs::create_symlink(std::string(testTextureDirectory) + "/" + textures,
                           folder + "/" + textures);
    fs::create_symlink(worldFile, folder + "/world.dat");
    std::ostringstream script;
    script << "function lua_getNbObjects() return 0 end\n"
           << "function lua_onInitGame()\n"
           << "  setPlayerMovementFly()\n"
           << "  setPlayerPosition(" << player.x() << ", " << player.y() << ", " << player.z()
           << ")\n"
           << "  setCameraAngleAndDistance(-10, 180, 45)\n"
           << "end\n"
           << "function lua_onUninitGame() end\n"
           << "function lua_loop()\n  clearBackground()\n  draw3DWorld()\n  draw2DWorld()\nend\n";
    std::ofstream(folder + "/world.lua") << script.str();
    return folder;
}

void writeConfig(const std::string& folder, bool culling) {
    std::ifstream demo(TESSERA_SOURCE_DIR "/game/world.xml");
    std::string config((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    std::string flag = std::string("<disable_frustum_culling>") + (culling ? "false" : "true") +
                       "</disable_frustum_culling>\n        ";
    config.insert(config.find("<enable_water>"), flag);
    std::ofstream(folder + "/world.xml") << config;
}

// Runs the game for its frames and times each from the arrival of its statistics block.
FrameFigures runFrames(const std::string& folder, const std::string& program) {
    std::string command = "cd '" + folder + "' && exec '" + program + "' --benchmark --frames " +
                          std::to_string(warmUpFrames + measuredFrames + 1);
    FILE* pipe = popen(command.c_str(), "r");
    FrameFigures figures;
    char line[512];
    int frame = 0;
    auto previous = std::chrono::steady_clock::now();
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text = line;
        if (text.rfind("Total: ", 0) == 0) {
            auto now = std::chrono::steady_clock::now();
            if (++frame > warmUpFrames + 1)
                figures.wallSeconds.push_back(
                    std::chrono::duration<double>(now - previous).count());
            previous = now;
        } else if (text.rfind("Time draw:", 0) == 0 && frame > warmUpFrames + 1) {
            figures.drawSeconds.push_back(std::atof(text.c_str() + 10) / 1e6);
        }
    }
    if (pipe == nullptr || pclose(pipe) != 0 || figures.wallSeconds.empty()) {
        std::cerr << "the game failed in " << folder << std::endl;
        std::exit(1);
    }
    return figures;
}

void BM_BigWorldFrames(benchmark::State& state) {
    std::string worldFile = largestLandscapeWorldFile();
    benchWorld(32).load(worldFile);
    // Over the middle of a cube: on its sides no zone counts as ground.
    const float x = 5.f, z = 5.f;
    float ground = worldIndexator->topHeightAt(x, z);
    std::string folder = makeGameFolder(worldFile, Float3(x, ground + 30.f, z));
    FrameFigures culled, all, before;
    // With TESSERA_BENCH_BEFORE_PROGRAM, another build of the game (the one before a change) in
    // the same rounds: its figures are named "before_".
    const char* beforeProgram = std::getenv("TESSERA_BENCH_BEFORE_PROGRAM");
    auto add = [](FrameFigures& into, const FrameFigures& figures) {
        into.wallSeconds.insert(into.wallSeconds.end(), figures.wallSeconds.begin(),
                                figures.wallSeconds.end());
        into.drawSeconds.insert(into.drawSeconds.end(), figures.drawSeconds.begin(),
                                figures.drawSeconds.end());
    };
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round) {
            for (bool culling : {true, false}) {
                writeConfig(folder, culling);
                add(culling ? culled : all, runFrames(folder, TESSERA_PROGRAM));
            }
            if (beforeProgram != nullptr)
                add(before, runFrames(folder, beforeProgram));
        }
    std::filesystem::remove_all(folder);
    state.counters["frame_ms_culled"] = 1000. * median(culled.wallSeconds);
    state.counters["frame_ms_all"] = 1000. * median(all.wallSeconds);
    state.counters["frame_speedup"] = median(all.wallSeconds) / median(culled.wallSeconds);
    state.counters["draw_ms_culled"] = 1000. * median(culled.drawSeconds);
    state.counters["draw_ms_all"] = 1000. * median(all.drawSeconds);
    state.counters["draw_culled_per_all"] = median(culled.drawSeconds) / median(all.drawSeconds);
    if (beforeProgram != nullptr) {
        state.counters["before_frame_ms"] = 1000. * median(before.wallSeconds);
        state.counters["before_draw_ms"] = 1000. * median(before.drawSeconds);
        state.counters["frame_speedup_from_before"] =
            median(before.wallSeconds) / median(culled.wallSeconds);
        state.counters["draw_culled_per_before"] =
            median(culled.drawSeconds) / median(before.drawSeconds);
    }
}
BENCHMARK(BM_BigWorldFrames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
