#pragma once

#include "app/ProgressBar.h"
#include "world/IndexedWorld.h"
#include "world/WorldFileRecords.h"
#include "world/WorldIndexator.h"

#include <fstream>
#include <memory>
#include <string>

// The world model as every test and benchmark sets it up: cubes of edge 10 and regions of 16
// cubes (160 units) unless one asks for another region size. Free of the test framework, so that
// the benchmarks share it.
//
// A region table alone (WorldIndexator(testRegionEdge)) needs no window. An indexed world does:
// its cube types and its water take textures, found in the working directory (the test data's
// testTextureDirectory holds the textures the tests name).
constexpr float testCubeEdge = 10.f;
constexpr int testCubesPerRegion = 16;
constexpr float testRegionEdge = testCubeEdge * testCubesPerRegion;
constexpr const char* testTextureDirectory = TESSERA_SOURCE_DIR "/tests/data/cube_world";

inline void writeEmptyWorldFile(const std::string& path) {
    std::ofstream(path, std::ios::binary) << emptyWorldBytes();
}

// The process-wide indexed world read from the file, showing its progress in the window as
// the engine's does. At most one lives at a time.
inline std::unique_ptr<IndexedWorld> openTestWorld(const std::string& path,
                                                   int cubesPerRegion = testCubesPerRegion) {
    return std::make_unique<IndexedWorld>(path, testCubeEdge, cubesPerRegion, ProgressBar::draw);
}

// A cube type with the same texture on its six faces; gives its id.
inline int addTestCubeType(IndexedWorld& world, const std::string& texture,
                           bool isCollidable = true) {
    std::string names[6] = {texture, texture, texture, texture, texture, texture};
    return world.addCubeType(names, true, true, true, isCollidable);
}
