#pragma once

#include "RegionTableFixture.h"
#include "DeviceManager.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/ZoneArena.h"

#include <malloc.h>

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
    if (chdir(testTextureDirectory) != 0)
        std::perror("chdir");
}

inline std::string benchDirectory() {
    char pattern[] = "/tmp/tessera_benchXXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

// The one indexed world of the benchmark process (the cube types and the region table are
// process-wide), over an empty world file, with three cube types: 0 rock and 1 grass (solid),
// 2 water (not solid). Regions of cubesPerRegion cubes of the tests' edge; asking for another
// region size replaces the world, so benchmarks take it anew rather than keep it.
inline IndexedWorld& benchWorld(int cubesPerRegion = testCubesPerRegion) {
    static std::unique_ptr<IndexedWorld> world;
    static int worldRegionSize = 0;
    if (world && worldRegionSize == cubesPerRegion)
        return *world;
    world.reset();
    ensureBenchDevice();
    std::string path = benchDirectory() + "/empty.dat";
    writeEmptyWorldFile(path);
    world = openTestWorld(path, cubesPerRegion);
    worldRegionSize = cubesPerRegion;
    for (const char* name : {"rock.png", "grass.png", "water.png"})
        addTestCubeType(*world, name, std::string(name) != "water.png");
    return *world;
}

// The largest landscape the editor makes (32 x 32 tiles of the demo's heightmap, accuracy 1, up
// to 1,000 random clusters a tile) in the emptied world of regions of 32 cubes: 1,011,432 zones.
void generateLargestLandscape();
// That landscape saved as a world file, made once per run.
std::string largestLandscapeWorldFile();

// Bytes the program holds on its heap now, zone arenas included: differences between two
// moments give what a step kept.
inline size_t heapBytesInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + ZoneArena::bytesMapped();
}
