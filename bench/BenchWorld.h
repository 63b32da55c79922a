#pragma once

#include "DeviceManager.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

// The cube world benchmarks need the window (sprites, the region table) and the test textures:
// opened once per process, under the display the caller provides.
inline void ensureBenchDevice() {
    if (deviceManager != NULL)
        return;
    DeviceManager::create("tessera_bench", "tessera bench", 160, 120, false);
    if (chdir(TESSERA_SOURCE_DIR "/tests/data/cube_world") != 0)
        std::perror("chdir");
    deviceManager->config.setDouble("size_one_cube", 10.);
}

inline std::string benchDirectory() {
    char pattern[] = "/tmp/tessera_benchXXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

// The one indexed world of the benchmark process (the cube types and the region table are
// process-wide), over an empty world file, with three cube types: 0 rock and 1 grass (solid),
// 2 water (not solid). Regions of cubesPerRegion cubes of edge 10; asking for another region
// size replaces the world, so benchmarks take it anew rather than keep it.
inline IndexedWorld& benchWorld(int cubesPerRegion = 16) {
    static std::unique_ptr<IndexedWorld> world;
    static int worldRegionSize = 0;
    if (world && worldRegionSize == cubesPerRegion)
        return *world;
    world.reset();
    ensureBenchDevice();
    deviceManager->config.setInt("size_one_region", cubesPerRegion);
    static const unsigned char emptyWorld[165] = {
        'W',  'O',  'R',  'L',  'D',  1,    0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0, 2, 0, 0, 0,    2,    0,    0,    0};
    std::string path = benchDirectory() + "/empty.dat";
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(emptyWorld, 1, sizeof emptyWorld, file);
    std::fclose(file);
    world.reset(new IndexedWorld(path));
    worldRegionSize = cubesPerRegion;
    for (const char* name : {"rock.png", "grass.png", "water.png"}) {
        std::string names[6] = {name, name, name, name, name, name};
        world->addCubeType(names, true, true, true, std::string(name) != "water.png");
    }
    return *world;
}
