/*
 * Tests of the region table: floor indexing of points, zones that must lie inside one region,
 * growth and cropping while regions keep their buffers, per-frame object management with removals,
 * moves and additions during the pass, and the queries that need cube types. The first fixture is
 * a bare WorldIndexator with regions of testRegionEdge units. The second fixture goes through the
 * world and the global worldIndexator. Indices are absolute or relative to regionOrigin, and
 * getRegion takes relative ones.
 */
#include "CubeWorldFixture.h"
#include "RegionTableFixture.h"
#include "VBO.h"
#include "world/CubeZone.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <cmath>
#include <limits>
#include <map>

namespace {

// The table alone, without a window: regions of 160 units. Zones keep any cube type id, which
// only the queries about solid zones would look up.
class RegionTable : public testing::Test {
protected:
    // regionIndexOf already gives the index relative to the table, which is what getRegion takes.
    WorldRegion* regionAt(const Float3& p) { return table.getRegion(table.regionIndexOf(p)); }
    bool addZone(const Float3& centre, const Float3& size) {
        return table.addZone(CubeZone(0, centre, size));
    }
    void addObject(const Float3& position, int type) {
        table.addObject(CustomObject(position, type));
    }

    WorldIndexator table{testRegionEdge};
};

// Points on a border belong to the upper region: 160 gives 1 and -160 gives -1, while -160.1 gives
// -2. NaN maps to 0, and anything beyond the bound, infinities included, is clamped to plus or
// minus 2^30.
TEST_F(RegionTable, AbsoluteIndexUsesFloor) {
    struct Case {
        float x;
        int index;
    };
    const int bound = 1 << 30;
    for (Case c : {Case{-0.5f, -1}, Case{0.f, 0}, Case{159.9f, 0}, Case{160.f, 1}, Case{-160.f, -1},
                   Case{-160.1f, -2}, Case{std::nanf(""), 0}, Case{1e12f, bound},
                   Case{-1e12f, -bound}, Case{HUGE_VALF, bound}, Case{-HUGE_VALF, -bound}})
        EXPECT_EQ(table.absoluteIndexOf(Float3(c.x, 0.f, 0.f)).x(), c.index) << c.x;
}

TEST_F(RegionTable, ZonesGoToTheRegionTheyLieInOrAreRefused) {
    struct Case {
        float centreX, sizeX;
        bool placed;
        int absoluteX;
    };
    // A zone is placed only if its extent lies within one region's [k*160, (k+1)*160]. For example
    // 330 with size 20 spans 320..340, which is region 2.
    for (Case c : {Case{152.f, 16.f, true, 0},   // ends exactly on the border
                   Case{168.f, 16.f, true, 1},   // starts exactly on the border
                   Case{160.f, 20.f, false, 0},  // 150..170 straddles it
                   Case{-5.f, 10.f, true, -1},   // -10..0 ends on the border at 0
                   Case{-155.f, 10.f, true, -1}, // -160..-150
                   Case{330.f, 20.f, true, 2}}) {
        Float3 centre(c.centreX, 5.f, 5.f);
        EXPECT_EQ(addZone(centre, Float3(c.sizeX, 10.f, 10.f)), c.placed) << c.centreX;
        if (!c.placed)
            continue;
        Int3 absolute(c.absoluteX, 0, 0);
        // Subtracting the origin turns the absolute index into the relative one that getRegion
        // takes.
        WorldRegion* region = table.getRegion(absolute - table.regionOrigin);
        ASSERT_FALSE(region->cubeZones.empty()) << c.centreX;
        EXPECT_EQ(region->cubeZones.back().position, centre);
    }
}

// Regions keep their buffers: their geometry does not depend on where the table stores them.
TEST_F(RegionTable, GrowsOnTheNeededSidesOnlyAndKeepsContents) {
    ASSERT_TRUE(addZone(Float3(5.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f)));
    WorldRegion* holder = regionAt(Float3(5.f, 5.f, 5.f));
    // A buffer is attached so the test can check that growing the table moves the region without
    // rebuilding or freeing it.
    VBO* built = holder->regionVBO = new VBO();
    // 1000 / 160 = 6.25 floors to 6 and -500 / 160 = -3.125 floors to -4. The table then spans x
    // -1..6 (8 regions) and z -4..0 (5), and grows on x and z only.
    addObject(Float3(1000.f, 5.f, -500.f), 3); // x index 6, z index -4
    EXPECT_EQ(table.regionOrigin, Int3(-1, -1, -4));
    EXPECT_EQ(table.tableRegionSize, Int3(8, 2, 5));
    EXPECT_EQ(regionAt(Float3(5.f, 5.f, 5.f)), holder);
    EXPECT_EQ(holder->regionVBO, built);
    // The zone centred at y 5 with height 10 has its top at 10, which is still found after the
    // growth.
    EXPECT_EQ(table.topHeightAt(5.f, 5.f), 10.f);
    EXPECT_EQ(regionAt(Float3(1000.f, 5.f, -500.f))->objects.size(), 1u);
}

TEST_F(RegionTable, CropKeepsTheInitialBoxAndTheContent) {
    // An empty table crops to the initial 2 x 2 x 2 box, not to nothing.
    table.crop();
    EXPECT_EQ(table.regionOrigin, Int3(-1, -1, -1));
    EXPECT_EQ(table.tableRegionSize, Int3(2, 2, 2));

    // -1000 gives index -7 and 1000 gives index 6. Once the first object is gone, cropping keeps x
    // -1..6 (8 regions) around the one that remains.
    addObject(Float3(-1000.f, 5.f, 5.f), 1);
    addObject(Float3(1000.f, 5.f, 5.f), 1);
    EXPECT_TRUE(table.removeObjectAt(Float3(-1000.f, 5.f, 5.f), false));
    table.crop();
    EXPECT_EQ(table.regionOrigin, Int3(-1, -1, -1));
    EXPECT_EQ(table.tableRegionSize, Int3(8, 2, 2));
    EXPECT_EQ(regionAt(Float3(1000.f, 5.f, 5.f))->objects.size(), 1u);
}

TEST_F(RegionTable, CrossingBordersOneAtATimeCopiesTheTableOnlyNowAndThen) {
    // The reserved bounds show where the table's storage is. A change in them means the regions
    // were copied to new storage.
    Int3 reservedOrigin = table.reservedOrigin(), reservedSize = table.reservedSize();
    int copies = 0;
    const int crossings = 64;
    for (int k = 1; k <= crossings; ++k) {
        // The k-th pair of objects lands in x index k and z index -k-1, one region past the
        // previous pair.
        addObject(Float3(160.f * k + 5.f, 5.f, 5.f), 1);
        addObject(Float3(5.f, 5.f, -160.f * k - 5.f), 2);
        if (table.reservedOrigin() != reservedOrigin || table.reservedSize() != reservedSize) {
            ++copies;
            reservedOrigin = table.reservedOrigin();
            reservedSize = table.reservedSize();
        }
    }
    EXPECT_LE(copies, 20); // one a border (128) before the room ahead
    // After 64 crossings x spans -1..64 and z spans -65..0, which is 66 regions on each side.
    EXPECT_EQ(table.regionOrigin, Int3(-1, -1, -crossings - 1));
    EXPECT_EQ(table.tableRegionSize, Int3(crossings + 2, 2, crossings + 2));
    for (int k = 1; k <= crossings; ++k) {
        EXPECT_TRUE(table.removeObjectAt(Float3(160.f * k + 5.f, 5.f, 5.f), false));
        EXPECT_TRUE(table.removeObjectAt(Float3(5.f, 5.f, -160.f * k - 5.f), false));
    }
    int regions = 0;
    // Every region of the table is visited, and all are empty again once the objects are removed.
    table.forEachRegion([&](const WorldRegion& region) {
        EXPECT_TRUE(region.isEmpty());
        ++regions;
    });
    EXPECT_EQ(regions, (crossings + 2) * 2 * (crossings + 2));
}

TEST_F(RegionTable, CropKeepsTheBuffersOfTheRegionsItKeeps) {
    ASSERT_TRUE(addZone(Float3(5.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f)));
    WorldRegion* holder = regionAt(Float3(5.f, 5.f, 5.f));
    VBO* built = holder->regionVBO = new VBO();
    // Cropping a table that is still within its initial box changes no bounds and must not touch
    // buffers.
    table.crop(); // the bounds stay
    EXPECT_EQ(holder->regionVBO, built);
    // 2000 / 160 gives index 12, 700 gives 4 and -900 gives -6. The table becomes x -1..12, y
    // -1..4 and z -6..0, which is 14 x 6 x 7 regions.
    addObject(Float3(2000.f, 700.f, -900.f), 1);
    EXPECT_EQ(table.tableRegionSize, Int3(14, 6, 7));
    EXPECT_TRUE(table.removeObjectAt(Float3(2000.f, 700.f, -900.f), false));
    table.crop(); // shrinks back to the initial box
    EXPECT_EQ(table.tableRegionSize, Int3(2, 2, 2));
    EXPECT_EQ(regionAt(Float3(5.f, 5.f, 5.f)), holder);
    EXPECT_EQ(holder->regionVBO, built);
    // -2000 / 160 = -12.5 floors to -13, so the grown table's origin moves to x -13 while the
    // zone's top height is still found.
    addObject(Float3(-2000.f, 5.f, 5.f), 1); // grows again
    EXPECT_EQ(table.regionOrigin, Int3(-13, -1, -1));
    EXPECT_EQ(table.topHeightAt(5.f, 5.f), 10.f);
}

TEST_F(RegionTable, ObjectsAskingForRemovalGoAndMovedOnesChangeRegion) {
    addObject(Float3(5.f, 5.f, 5.f), 1); // stays
    addObject(Float3(6.f, 5.f, 5.f), 2); // removed
    addObject(Float3(7.f, 5.f, 5.f), 3); // moves far away
    addObject(Float3(8.f, 5.f, 5.f), 4); // moves and asks removal
    // A callback that returns true removes the object. A changed position moves the object to the
    // region that now holds it. Object 4 both moves and asks for removal, so it ends up nowhere.
    table.manage(Float3(0.f, 0.f, 0.f), [](CustomObject& o) {
        if (o.id >= 3)
            o.position.x() = 700.f;
        return o.id == 2 || o.id == 4;
    });
    WorldRegion* home = regionAt(Float3(5.f, 5.f, 5.f));
    ASSERT_EQ(home->objects.size(), 1u);
    EXPECT_EQ(home->objects.front().id, 1);
    WorldRegion* far = regionAt(Float3(700.f, 5.f, 5.f));
    ASSERT_EQ(far->objects.size(), 1u);
    EXPECT_EQ(far->objects.front().id, 3);
}

TEST_F(RegionTable, ContentAddedWhileManagingManagesEveryObjectOnce) {
    addObject(Float3(-50.f, 5.f, 5.f), 1);
    addObject(Float3(50.f, 5.f, 5.f), 2);
    std::map<int, int> calls;
    table.manage(Float3(0.f, 0.f, 0.f), [&](CustomObject& o) {
        // Grows the table towards -x, which shifts its indices.
        if (++calls[o.id] == 1 && o.id == 1) {
            EXPECT_TRUE(addZone(Float3(-700.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f)));
        }
        return false;
    });
    EXPECT_EQ(calls, (std::map<int, int>{{1, 1}, {2, 1}}));
}

TEST_F(RegionTable, AnObjectRemovedWhileItsScriptRunsIsGoneAtOnce) {
    addObject(Float3(5.f, 5.f, 5.f), 1);
    addObject(Float3(6.f, 5.f, 5.f), 2);
    std::vector<bool> removals;
    std::map<int, int> calls;
    for (int frame = 0; frame < 2; ++frame)
        table.manage(Float3(0.f, 0.f, 0.f), [&](CustomObject& o) {
            ++calls[o.id];
            if (o.id == 1)
                for (int i = 0; i < 2; ++i)
                    removals.push_back(table.removeObjectAt(o.position, false));
            return false;
        });
    EXPECT_EQ(removals, (std::vector<bool>{true, false}));
    EXPECT_EQ(calls, (std::map<int, int>{{1, 1}, {2, 2}}));
    ASSERT_EQ(regionAt(Float3(5.f, 5.f, 5.f))->objects.size(), 1u);
}

TEST_F(RegionTable, ObjectsMadeWhileManagingWaitForTheNextFrame) {
    addObject(Float3(5.f, 5.f, 5.f), 1);
    std::vector<int> callsPerFrame;
    for (int frame = 0; frame < 4; ++frame) {
        callsPerFrame.push_back(0);
        // Each call adds one object, and objects added during a pass are not called until the next
        // frame, so the count doubles: 1, 2, 4, 8.
        table.manage(Float3(0.f, 0.f, 0.f), [&](CustomObject& o) {
            ++callsPerFrame.back();
            addObject(o.position, 1); // its own kind where it stands
            return false;
        });
    }
    EXPECT_EQ(callsPerFrame, (std::vector<int>{1, 2, 4, 8}));
}

// Moving splices the object's list node: the object itself, with its serial, changes region.
TEST_F(RegionTable, MovedObjectsAreTheSameObjectsInTheirNewRegion) {
    // The object's address and serial are compared after the move to show that it was moved and
    // not copied.
    addObject(Float3(5.f, 5.f, 5.f), 1);
    addObject(Float3(6.f, 5.f, 5.f), 2);
    CustomObject* managed = &regionAt(Float3(5.f, 5.f, 5.f))->objects.front();
    uint64_t serial = managed->serial;
    table.manage(Float3(0.f, 0.f, 0.f), [](CustomObject& o) {
        if (o.id == 1)
            o.position.x() = 700.f;
        return false;
    });
    WorldRegion* far = regionAt(Float3(700.f, 5.f, 5.f));
    ASSERT_EQ(far->objects.size(), 1u);
    EXPECT_EQ(&far->objects.front(), managed);
    EXPECT_EQ(managed->serial, serial);
}

// Outside the passes a move takes the object to its new region at once.
TEST_F(RegionTable, ObjectsMovedOutsideThePassesChangeRegionAtOnce) {
    // moveObject is called outside any manage pass, so the object must leave its old region at
    // once.
    addObject(Float3(6.f, 5.f, 5.f), 2);
    CustomObject& other = regionAt(Float3(6.f, 5.f, 5.f))->objects.front();
    table.moveObject(other, Float3(-900.f, 5.f, 5.f));
    EXPECT_TRUE(regionAt(Float3(6.f, 5.f, 5.f))->objects.empty());
    ASSERT_EQ(regionAt(Float3(-900.f, 5.f, 5.f))->objects.size(), 1u);
    EXPECT_EQ(&regionAt(Float3(-900.f, 5.f, 5.f))->objects.front(), &other);
}

// What depends on whether a cube type is solid, and the indexed world's own checks: cube types
// take textures, so these need the window. Regions of 16 cubes of edge 10.
class RegionTableWithCubeTypes : public SolidAndGhostWorldTest {
protected:
    WorldRegion* regionAt(const Float3& p) {
        return worldIndexator->getRegion(worldIndexator->regionIndexOf(p));
    }
};

// Only ids of the fixture's existing cube types are accepted, and an object type must not be
// negative. Nothing refused is added to the region.
TEST_F(RegionTableWithCubeTypes, UnknownCubeTypesAndNegativeObjectTypesAreRefused) {
    for (int id : {-1, 2, 1000})
        EXPECT_FALSE(world->addZone(Float3(5.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f), id));
    EXPECT_FALSE(world->addObject(Float3(5.f, 5.f, 5.f), -1));
    EXPECT_TRUE(regionAt(Float3(5.f, 5.f, 5.f))->isEmpty());
}

TEST_F(RegionTableWithCubeTypes, RemovalByExactCentreByContainmentAndNearest) {
    ASSERT_TRUE(world->addZone(Float3(50.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f), ghost));
    ASSERT_TRUE(world->addZone(Float3(80.f, 5.f, 5.f), Float3(20.f, 10.f, 10.f), solid));
    // A non-solid zone is found only at its exact centre.
    EXPECT_FALSE(worldIndexator->removeZoneAt(Float3(51.f, 5.f, 5.f), false));
    EXPECT_TRUE(worldIndexator->removeZoneAt(Float3(50.f, 5.f, 5.f), false));
    // The solid zone spans x 70..90 with y and z 0..10, so the point (89, 9, 1) inside it finds
    // the zone without being its centre.
    EXPECT_TRUE(worldIndexator->removeZoneAt(Float3(89.f, 9.f, 1.f), false));
    EXPECT_FALSE(worldIndexator->removeZoneAt(Float3(89.f, 9.f, 1.f), false));
    EXPECT_FALSE(worldIndexator->removeZoneAt(Float3(89.f, 9.f, 1.f), true)); // region empty

    // Equal distances: the later zone goes.
    ASSERT_TRUE(world->addZone(Float3(20.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f), solid));
    ASSERT_TRUE(world->addZone(Float3(40.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f), solid));
    WorldRegion* region = regionAt(Float3(30.f, 5.f, 5.f));
    region->regionVBO = new VBO();
    // The zones at 20 and 40 are equally far from 30, so the later one goes. Removing a zone also
    // drops the region's buffer, which leaves regionVBO null.
    EXPECT_TRUE(worldIndexator->removeZoneAt(Float3(30.f, 5.f, 5.f), true));
    EXPECT_EQ(region->regionVBO, nullptr);
    ASSERT_EQ(region->cubeZones.size(), 1u);
    EXPECT_EQ(region->cubeZones[0].position.x(), 20.f);

    for (float x : {20.f, 40.f})
        ASSERT_TRUE(world->addObject(Float3(x, 5.f, 5.f), 1));
    // Without the nearest flag an object is found only at its exact position, so 20.5 misses. With
    // the flag the point 30 removes the later of the two equally near objects.
    EXPECT_FALSE(worldIndexator->removeObjectAt(Float3(20.5f, 5.f, 5.f), false));
    EXPECT_TRUE(worldIndexator->removeObjectAt(Float3(30.f, 5.f, 5.f), true));
    ASSERT_EQ(region->objects.size(), 1u);
    EXPECT_EQ(region->objects.front().position.x(), 20.f);
}

TEST_F(RegionTableWithCubeTypes, TopHeightCountsOnlyFootprintsThatStrictlyContainThePoint) {
    // lowest() is what topHeightAt returns when no footprint contains the point, including a point
    // outside the table.
    const float none = std::numeric_limits<float>::lowest();
    ASSERT_TRUE(world->addZone(Float3(15.f, 5.f, 15.f), Float3(10.f, 10.f, 10.f), solid));
    ASSERT_TRUE(world->addZone(Float3(15.f, 185.f, 15.f), Float3(10.f, 10.f, 10.f), ghost));
    struct Case {
        float x, z, top;
    };
    // The footprint spans 10..20 on x and z, so points on its edges give nothing while (10.01,
    // 19.99) counts. The ghost zone at y 185 also counts, which gives a top of 190.
    for (Case c : {Case{15.f, 15.f, 190.f}, Case{10.f, 15.f, none}, Case{20.f, 15.f, none},
                   Case{15.f, 20.f, none}, Case{10.01f, 19.99f, 190.f}, Case{500.f, 15.f, none}})
        EXPECT_EQ(worldIndexator->topHeightAt(c.x, c.z), c.top) << c.x << " " << c.z;
    world->addZone(Float3(15.f, 185.f, 15.f), Float3(10.f, 10.f, 10.f), solid);
    // Two zones now share the centre (15, 185, 15), so two removals by exact centre are needed
    // before the top falls back to 10.
    EXPECT_TRUE(worldIndexator->removeZoneAt(Float3(15.f, 185.f, 15.f), false));
    EXPECT_TRUE(worldIndexator->removeZoneAt(Float3(15.f, 185.f, 15.f), false));
    EXPECT_EQ(worldIndexator->topHeightAt(15.f, 15.f), 10.f);
}

TEST_F(RegionTableWithCubeTypes, FillBoxCutsAtRegionBorders) {
    createWorld(32);
    solid = addType("rock.png");
    EXPECT_EQ(world->getNbCubesPerRegionSide(), 32);
    // The corners may come in any order. Regions here are 32 cubes of edge 10, which is 320 units,
    // so cubes -5..40 cover x -50..400. The borders at 0 and 320 cut that into three pieces.
    ASSERT_TRUE(world->fillBox(Int3(40, 3, 3), Int3(-5, 0, 0), solid));
    struct Piece {
        float centreX, sizeX;
    };
    for (Piece p : {Piece{-25.f, 50.f}, Piece{160.f, 320.f}, Piece{360.f, 80.f}}) {
        WorldRegion* region = regionAt(Float3(p.centreX, 15.f, 15.f));
        ASSERT_EQ(region->cubeZones.size(), 1u) << p.centreX;
        EXPECT_EQ(region->cubeZones[0].position, Float3(p.centreX, 15.f, 15.f));
        EXPECT_EQ(region->cubeZones[0].size, Float3(p.sizeX, 30.f, 30.f));
    }
    // A box ending exactly on a border stays whole.
    ASSERT_TRUE(world->fillBox(Int3(0, 10, 0), Int3(32, 12, 2), solid));
    WorldRegion* region = regionAt(Float3(160.f, 110.f, 10.f));
    ASSERT_EQ(region->cubeZones.size(), 2u);
    EXPECT_EQ(region->cubeZones[1].size, Float3(320.f, 20.f, 20.f));
    // Cube type 5 does not exist, and a box with equal y corners has no thickness. Both are
    // refused without adding a zone.
    EXPECT_FALSE(world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 5));
    EXPECT_FALSE(world->fillBox(Int3(0, 20, 0), Int3(40, 20, 2), solid)); // flat
    EXPECT_EQ(region->cubeZones.size(), 2u);
}

} // namespace
