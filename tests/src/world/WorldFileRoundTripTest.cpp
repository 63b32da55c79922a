// Big worlds keep their bytes: a world file read by the engine and written again is the same
// file, byte for byte, at the sizes players make (262,144 and 1,048,576 zones), written by the
// tests' own record writer; and a world the engine made and shaded reads and writes back as it
// wrote it.
#include "CubeWorldFixture.h"
#include "WorldFileBytes.h"
#include "shadows/WorldShadows.h"
#include "world/ZoneArena.h"

#include <iostream>

namespace {

using WorldFileRoundTrip = CubeWorldTest;

TEST_F(WorldFileRoundTrip, BigWorldsWriteReadAndWriteAgainTheSameBytes) {
    for (int regionsPerSide : {32, 64}) {
        std::string bytes = columnWorldBytes(regionsPerSide);
        std::string first = directory + "/first.dat", second = directory + "/second.dat";
        std::streambuf* quiet = std::cout.rdbuf(nullptr);
        createWorld(testCubesPerRegion, bytes);
        world->save(first);
        world->load(first);
        world->save(second);
        std::cout.rdbuf(quiet);
        size_t zones = 0;
        worldIndexator->forEachRegion(
            [&zones](const WorldRegion& region) { zones += region.cubeZones.size(); });
        EXPECT_EQ(zones, 256u * regionsPerSide * regionsPerSide);
        EXPECT_GE(ZoneArena::bytesMapped(), zones * sizeof(CubeZone))
            << "a big world's zones are read into an arena";
        EXPECT_TRUE(readFile(first) == bytes) << regionsPerSide;
        EXPECT_TRUE(readFile(second) == bytes) << regionsPerSide;
    }
}

TEST_F(WorldFileRoundTrip, AShadedWorldReadsBackAsTheEngineWroteIt) {
    createWorld();
    addType("rock.png");
    for (int x = 0; x < 48; ++x)
        for (int z = 0; z < 48; ++z)
            ASSERT_TRUE(
                world->fillBox(Int3(x, 0, z), Int3(x + 1, 1 + (x * 7 + z * 3) % 9, z + 1), 0));
    std::string first = directory + "/first.dat", second = directory + "/second.dat";
    std::streambuf* quiet = std::cout.rdbuf(nullptr);
    WorldShadows(*worldIndexator).calculateAllShadows(2);
    world->save(first);
    world->load(first);
    world->save(second);
    std::cout.rdbuf(quiet);
    std::string bytes = readFile(first);
    EXPECT_TRUE(readFile(second) == bytes);
    size_t shaded = 0;
    worldIndexator->forEachRegion([&shaded](const WorldRegion& region) {
        for (size_t i = 0; i < region.cubeZones.size(); ++i)
            shaded += region.cubeZones.shadowTrianglesOf(i).empty() ? 0 : 1;
    });
    EXPECT_GT(shaded, 0u);
}

} // namespace
