#include "CubeWorldFixture.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"

namespace {

using IndexedWorldGeometry = CubeWorldTest;

// The world's cube edge and region size are the ones its creator gives, whatever the
// configuration holds; the static accessors answer for the world created last.
TEST_F(IndexedWorldGeometry, IsTheCreatorsCubeEdgeAndRegionSize) {
    XMLSimple& config = deviceManager->config;
    double configuredEdge = config.getDouble("size_one_cube");
    int configuredCubes = config.getInt("size_one_region");
    config.setDouble("size_one_cube", 99.);
    config.setInt("size_one_region", 7);
    std::string path = directory + "/empty.dat";
    writeEmptyWorldFile(path);
    struct Case {
        float edge;
        int cubesPerRegion;
        float regionEdge;
        int cubesPerRegionSide; // truncated from the two edges
        Int3 cornerOneTwoThree; // corner (1, 2, 3) in world units, truncated
    };
    for (Case c :
         {Case{10.f, 16, 160.f, 16, Int3(10, 20, 30)}, Case{2.5f, 32, 80.f, 32, Int3(2, 5, 7)},
          Case{0.9f, 3, 3.f * 0.9f, 2, Int3(0, 1, 2)}}) {
        IndexedWorld world(path, c.edge, c.cubesPerRegion);
        EXPECT_EQ(IndexedWorld::getSizeOneCube(), c.edge);
        EXPECT_EQ(worldIndexator->sizeOneRegion, c.regionEdge) << c.edge;
        EXPECT_EQ(world.getNbCubesPerRegionSide(), c.cubesPerRegionSide) << c.edge;
        EXPECT_EQ(IndexedWorld::worldPositionOf(Int3(1, 2, 3)), c.cornerOneTwoThree) << c.edge;
    }
    config.setDouble("size_one_cube", configuredEdge);
    config.setInt("size_one_region", configuredCubes);
}

} // namespace
