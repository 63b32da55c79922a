#pragma once

// The generated landscape of 32 x 32 regions that the editor benchmarks edit, and an editor on
// it for one benchmark at a time.
#include "BenchWorld.h"
#include "KeyboardManager.h"
#include "ScreenNotice.h"
#include "editor/Editor3D.h"
#include "landscape/Editor3DWorldGeneration.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

// Regions of 16 cubes: the landscape's 32 x 32 regions are 512 x 512 cubes.
const int landscapeCubesPerRegion = 16;

// The test textures and the demo's heightmap, side by side in a directory of their own.
inline const std::string& landscapeDirectory() {
    static std::string directory;
    if (!directory.empty())
        return directory;
    directory = benchDirectory();
    const std::string data = std::string(testTextureDirectory) + "/";
    for (const char* name : {"cube_textures", "cube_shadowed_textures",
                             "black_semi_transparent.png", "water.png", "water_sub.png"})
        if (symlink((data + name).c_str(), (directory + "/" + name).c_str()) != 0)
            std::perror("symlink");
    if (symlink(TESSERA_SOURCE_DIR "/data/world_heightmap.png",
                (directory + "/world_heightmap.png").c_str()) != 0)
        std::perror("symlink");
    return directory;
}

// 32 x 32 regions of 16 x 16 cubes of heightmap terrain, generated once and kept as a file.
inline const std::string& landscapeFile() {
    static std::string path;
    if (!path.empty())
        return path;
    IndexedWorld& world = benchWorld();
    Editor3DWorldGeneration generation(&world);
    generation.generateFromHeightmap(Int3(0, 0, 0), landscapeCubesPerRegion, 0, 1, 32, -1);
    path = landscapeDirectory() + "/landscape.dat";
    world.save(path);
    world.resetRegions();
    return path;
}

// Each benchmark edits the landscape with an editor of its own and leaves the world empty
// for the others.
struct EditedLandscape {
    std::streambuf* output;
    ScreenNotice notice;
    std::unique_ptr<Editor3D> editor;

    EditedLandscape() : output(std::cout.rdbuf(nullptr)) {
        ensureBenchDevice();
        if (chdir(landscapeDirectory().c_str()) != 0)
            std::perror("chdir");
        benchWorld().load(landscapeFile());
        editor.reset(new Editor3D(nullptr, &benchWorld(), landscapeFile(), notice));
    }
    ~EditedLandscape() {
        editor.reset();
        benchWorld().resetRegions();
        if (chdir(testTextureDirectory) != 0)
            std::perror("chdir");
        std::cout.rdbuf(output);
    }
    // A box through the terrain, regionsPerSide regions wide along x and z: the space key
    // marks one corner and fills the box at the other.
    void fillBox(int regionsPerSide) {
        editor->moveCursorTo(Int3(3, 2, 3));
        editor->handleKey(TypedKey::character(' '), 0);
        int far = 3 + landscapeCubesPerRegion * (regionsPerSide - 1) + 4;
        editor->moveCursorTo(Int3(far, 6, far));
        editor->handleKey(TypedKey::character(' '), 0);
    }
    // What the regions such a box touches hold (their zone and object blocks).
    static double contentBytes(int regionsPerSide) {
        size_t bytes = 0;
        for (int x = 0; x < regionsPerSide; ++x)
            for (int z = 0; z < regionsPerSide; ++z)
                bytes += worldIndexator->getRegion(Int3(x, 0, z) - worldIndexator->regionOrigin)
                             ->recordBytes();
        return static_cast<double>(bytes);
    }
    static double worldBytes() {
        WorldFileWriter out;
        benchWorld().encode(out);
        return static_cast<double>(out.data.size());
    }
};
