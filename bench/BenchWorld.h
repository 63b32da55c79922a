#pragma once

#include "CubeType.h"
#include "DeviceManager.h"
#include "IndexedWorld.h"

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
    deviceManager->config.setInt("size_one_region", 16);
}

inline std::string benchDirectory() {
    char pattern[] = "/tmp/tessera_benchXXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

// An indexed world over an empty world file.
inline std::unique_ptr<IndexedWorld> makeBenchWorld(const std::string& directory) {
    static const unsigned char emptyWorld[165] = {
        'W',  'O',  'R',  'L',  'D',  1,    0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0, 2, 0, 0, 0,    2,    0,    0,    0};
    std::string path = directory + "/empty.dat";
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(emptyWorld, 1, sizeof emptyWorld, file);
    std::fclose(file);
    return std::unique_ptr<IndexedWorld>(new IndexedWorld(path));
}

inline int addBenchType(const std::string& name, bool isCollidable = true) {
    std::string names[6] = {name, name, name, name, name, name};
    return addCubeType(names, true, true, true, isCollidable);
}
