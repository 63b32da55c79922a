#pragma once

#include "DeviceManager.h"
#include "ProcessRunner.h"
#include "TestDevice.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

// Cube edge 10 everywhere (the engine keeps the first edge it reads); regions of 16 cubes
// (160 units) unless a test asks for another size.
class CubeWorldTest : public testing::Test {
protected:
    void SetUp() override {
        ensureTestDevice();
        ASSERT_EQ(chdir(sourcePath("tests/data/cube_world").c_str()), 0);
        deviceManager->config.setDouble("size_one_cube", 10.);
        directory = makeTempDirectory("cube_world");
    }
    void TearDown() override { world.reset(); }

    static std::string emptyWorld() {
        WorldFileWriter out;
        out.writeBytes("WORLD", 5);
        out.writeInt32(1);
        out.writeInt32(0);
        for (int v : {-1, -1, -1, 2, 2, 2})
            out.writeInt32(v);
        for (int i = 0; i < 32; ++i)
            out.writeInt32(0);
        return out.data;
    }

    void createWorld(int cubesPerRegion = 16, const std::string& bytes = emptyWorld()) {
        world.reset();
        deviceManager->config.setInt("size_one_region", cubesPerRegion);
        std::string path = directory + "/start.dat";
        writeFile(path, bytes);
        world.reset(new IndexedWorld(path));
    }

    int addType(const std::string& name, bool isCollidable = true) {
        std::string names[6] = {name, name, name, name, name, name};
        return world->addCubeType(names, true, true, true, isCollidable);
    }

    std::string directory;
    std::unique_ptr<IndexedWorld> world;
};
