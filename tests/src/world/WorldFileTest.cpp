/*
 * Saves and loads worlds through the CubeWorldTest fixture and checks the results: the exact bytes
 * of an empty world, byte-identical save-load-save with every type, zone and object field kept,
 * raw files with padded blocks and odd face counts, loading twice, and how a save replaces the
 * file or reports that it cannot. Zones are found through the global worldIndexator by the region
 * that holds a point. createWorld can start from raw bytes built by the tests' own writer. The
 * directory listings expect start.dat beside whatever a test saves.
 */
#include "CubeWorldFixture.h"
#include "WorldFileBytes.h"
#include "world/CubeZone.h"
#include "world/WorldRegion.h"

namespace {

using WorldFile = CubeWorldTest;

// Returns the list by reference, so tests can set shadow triangles and reserved values by zone
// index in place.
ZoneList& zonesAt(const Float3& point) {
    return worldIndexator->getRegion(worldIndexator->regionIndexOf(point))->cubeZones;
}

CubeZone& onlyZoneAt(const Float3& point) {
    EXPECT_EQ(zonesAt(point).size(), 1u);
    return zonesAt(point).at(0);
}

// Checks both the content and the length, so a change in the expected bytes alone cannot hide a
// change in size.
TEST_F(WorldFile, EmptyWorldIsExactly165Bytes) {
    createWorld();
    std::string path = directory + "/empty.dat";
    world->save(path);
    EXPECT_EQ(readFile(path), emptyWorldBytes());
    EXPECT_EQ(readFile(path).size(), 165u);
}

TEST_F(WorldFile, SaveLoadSaveGivesIdenticalBytesAndKeepsEveryField) {
    createWorld();
    // An empty name and a repeated name are among the six, so both must survive the round trip.
    std::string names[6] = {"grass.png", "", "rock.png", "sand.png", "water.png", "grass.png"};
    world->addCubeType(names, false, true, false, true);
    addType("rock.png", false);
    ASSERT_TRUE(world->addZone(Float3(15.f, 5.f, 25.f), Float3(30.f, 10.f, 10.f), 0));
    // The expected bounds below match regions of 160 units: x -400 gives index -3 and the object's
    // z 500 gives index 3, so the table spans x -3..0 and z -1..3, which is origin (-3, -1, -1)
    // and size (4, 2, 5).
    ASSERT_TRUE(world->addZone(Float3(-400.f, 35.f, 5.f), Float3(10.f, 10.f, 10.f), 1));
    ASSERT_TRUE(world->addObject(Float3(3.f, 4.f, 500.f), 7));
    CubeZone& shaded = onlyZoneAt(Float3(15.f, 5.f, 25.f));
    // Set after the zone was added, so only the saved file can carry them back after the load.
    shaded.faceAwayFromLight[1] = true;
    shaded.faceAwayFromLight[4] = true;
    std::vector<Float3> faces[6];
    faces[3] = {Float3(0.f, 5.f, 0.f), Float3(1.f, 5.f, 0.f), Float3(0.f, 5.f, 1.f)};
    zonesAt(Float3(15.f, 5.f, 25.f)).setShadowTriangles(0, ShadowTriangleLists(faces));
    zonesAt(Float3(15.f, 5.f, 25.f)).setReserved(0, 42);

    std::string first = directory + "/first.dat";
    std::string second = directory + "/second.dat";
    world->save(first);
    world->load(first);
    world->save(second);
    // The first save, the load and the second save must agree byte for byte before any field is
    // checked.
    EXPECT_EQ(readFile(first), readFile(second));

    ASSERT_EQ(world->getNbCubeType(), 2);
    CubeType* type = world->getCubeType(0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(type->textureName[i], names[i]);
    EXPECT_FALSE(type->noStretch);
    EXPECT_TRUE(type->noDivideBy8);
    EXPECT_FALSE(world->getCubeType(1)->isCollidable);
    CubeZone& loaded = onlyZoneAt(Float3(15.f, 5.f, 25.f));
    EXPECT_EQ(zonesAt(Float3(15.f, 5.f, 25.f)).reservedOf(0), 42);
    EXPECT_TRUE(loaded.faceAwayFromLight[1] && loaded.faceAwayFromLight[4]);
    // Face 3 holds triangles but no away-from-light flag, so the two must be read independently.
    EXPECT_FALSE(loaded.faceAwayFromLight[3]);
    EXPECT_TRUE(zonesAt(Float3(15.f, 5.f, 25.f)).shadowTrianglesOf(0)[3] ==
                ShadowTriangleLists(faces)[3]);
    EXPECT_EQ(worldIndexator->regionOrigin, Int3(-3, -1, -1));
    EXPECT_EQ(worldIndexator->tableRegionSize, Int3(4, 2, 5));
}

// One zone in region (0, 0, 0) of a 2 x 2 x 2 table, then one object, from raw bytes.
std::string worldWithBlocks(int32_t zoneExtra, int32_t faceCount) {
    return oneZoneWorldBytes(zoneExtra, Float3(5.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f),
                             {faceCount, faceCount, faceCount, faceCount, faceCount, faceCount});
}

// A negative extra size means no padding.
TEST_F(WorldFile, ExtraBytesAfterABlockAreSkippedAndOddFaceCountsReadAsEmpty) {
    // With -1 every face reads as away from light and without triangles, while -7 reads as empty
    // with the flag clear. In every case the object after the zone is still found, which shows the
    // reader resumed at the right offset after the padding.
    struct Case {
        int32_t extra;
        int32_t faceCount;
        bool awayFromLight;
    };
    for (Case c : {Case{0, 0, false}, Case{8, 0, false}, Case{0, -1, true}, Case{8, -7, false},
                   Case{-4, 0, false}}) {
        createWorld(16, worldWithBlocks(c.extra, c.faceCount));
        CubeZone& zone = onlyZoneAt(Float3(5.f, 5.f, 5.f));
        EXPECT_EQ(zone.size, Float3(10.f, 10.f, 10.f));
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(zone.faceAwayFromLight[face], c.awayFromLight) << c.extra << c.faceCount;
        EXPECT_TRUE(zonesAt(Float3(5.f, 5.f, 5.f)).shadowTrianglesOf(0).empty());
        // The object at (1, 2, 3) lies in absolute region (0, 0, 0), which is index (1, 1, 1) from
        // the origin (-1, -1, -1).
        WorldRegion* region = worldIndexator->getRegion(Int3(1, 1, 1));
        ASSERT_EQ(region->objects.size(), 1u);
        EXPECT_EQ(region->objects.front().position, Float3(1.f, 2.f, 3.f));
        EXPECT_EQ(region->objects.front().id, 4);
    }
}

// The file is loaded over a world that already holds the same content, so a load that added to the
// world instead of replacing it would give two types and two zones.
TEST_F(WorldFile, LoadingTwiceReplacesTypesAndRegions) {
    createWorld(16, worldWithBlocks(0, 0));
    std::string path = directory + "/again.dat";
    writeFile(path, worldWithBlocks(0, 0));
    world->load(path);
    EXPECT_EQ(world->getNbCubeType(), 1);
    onlyZoneAt(Float3(5.f, 5.f, 5.f));
}

TEST_F(WorldFile, SavingReplacesTheFileAndLeavesNothingBeside) {
    createWorld();
    std::string path = directory + "/world.dat";
    writeFile(path, "previous content");
    world->save(path);
    EXPECT_EQ(readFile(path), emptyWorldBytes());
    ProcessResult listing = runProcess({"/bin/ls", directory});
    // Only these two names are listed, so no temporary file from the save is left beside
    // world.dat.
    EXPECT_EQ(listing.out, "start.dat\nworld.dat\n");
}

TEST_F(WorldFile, AWorldThatCannotBeWrittenIsReportedAndKept) {
    createWorld();
    addType("rock.png");
    std::string blocked = directory + "/blocked.dat"; // a directory: the rename fails
    ASSERT_EQ(system(("mkdir -p " + blocked + "/inside").c_str()), 0);
    struct Case {
        std::string path, reason;
    };
    for (const Case& c :
         {Case{directory + "/missing/world.dat",
               "cannot write " + directory + "/missing/world.dat.saving (No such file"},
          Case{blocked, "cannot replace it ("}}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(world->save(c.path));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("==== World not saved to '" + c.path + "': " + c.reason),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("; the previous file is kept\n"), std::string::npos) << out;
    }
    EXPECT_EQ(world->getNbCubeType(), 1) << "the world stays in memory";
    // Neither failed save leaves a temporary file behind, and a later save to a usable path still
    // succeeds.
    EXPECT_EQ(runProcess({"/bin/ls", directory}).out, "blocked.dat\nstart.dat\n");
    EXPECT_TRUE(world->save(directory + "/world.dat"));
}

} // namespace
