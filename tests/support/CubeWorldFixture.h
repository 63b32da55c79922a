#pragma once

#include "DeviceManager.h"
#include "ProcessRunner.h"
#include "RegionTableFixture.h"
#include "TestDevice.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

// An indexed world in the test window, read from a file in a fresh directory, with the test
// textures in the working directory.
class CubeWorldTest : public testing::Test {
protected:
    void SetUp() override {
        ensureTestDevice();
        ASSERT_EQ(chdir(testTextureDirectory), 0);
        directory = makeTempDirectory("cube_world");
    }
    void TearDown() override { world.reset(); }

    void createWorld(int cubesPerRegion = testCubesPerRegion,
                     const std::string& bytes = emptyWorldBytes()) {
        world.reset();
        std::string path = directory + "/start.dat";
        writeFile(path, bytes);
        world = openTestWorld(path, cubesPerRegion);
    }

    int addType(const std::string& name, bool isCollidable = true) {
        return addTestCubeType(*world, name, isCollidable);
    }

    std::string directory;
    std::unique_ptr<IndexedWorld> world;
};

// The same world with two cube types: `solid` (rock) and `ghost` (water, not solid), for what
// depends on whether zones are solid.
class SolidAndGhostWorldTest : public CubeWorldTest {
protected:
    void SetUp() override {
        CubeWorldTest::SetUp();
        createWorld();
        solid = addType("rock.png");
        ghost = addType("water.png", false);
    }

    int solid = 0, ghost = 0;
};
