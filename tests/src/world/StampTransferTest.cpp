// Boxes of the world into stamps and back: into another world whose cube types are numbered
// otherwise, replacing or keeping what the box held, and the placements refused.
#include "CubeWorldFixture.h"
#include "TestStamps.h"
#include "world/CubeType.h"
#include "world/StampFile.h"
#include "world/StampTransfer.h"
#include "world/WorldRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

class StampTransferTest : public CubeWorldTest {
protected:
    void SetUp() override {
        CubeWorldTest::SetUp();
        createWorld();
    }
    // Each zone of the world as "low-high type-name", in the table's order, cube units.
    static std::vector<std::string> zones() {
        std::vector<std::string> found;
        worldIndexator->forEachRegion([&](const WorldRegion& region) {
            for (const CubeZone& zone : region.cubeZones) {
                // Zone corners are stored in world units, 10 to a cube, so 0.1 turns them into the
                // cube units used in the expected strings.
                Float3 low = zone.minCorner() * 0.1f, high = zone.maxCorner() * 0.1f;
                std::ostringstream text;
                text << "(" << low.x() << "," << low.y() << "," << low.z() << ")-(" << high.x()
                     << "," << high.y() << "," << high.z() << ") "
                     << (*cubeTypeManager)[zone.cubeTypeId]->textureName[0];
                found.push_back(text.str());
            }
        });
        // The list is sorted by its text, so the result does not depend on the order in which
        // regions are visited or zones are stored.
        std::sort(found.begin(), found.end());
        return found;
    }
    // Each object as "x,y,z id", with the position left in world units and the list sorted the
    // same way.
    static std::vector<std::string> objects() {
        std::vector<std::string> found;
        worldIndexator->forEachRegion([&](const WorldRegion& region) {
            for (const CustomObject& object : region.objects) {
                std::ostringstream text;
                text << object.position.x() << "," << object.position.y() << ","
                     << object.position.z() << " " << object.id;
                found.push_back(text.str());
            }
        });
        std::sort(found.begin(), found.end());
        return found;
    }
    // Lists the top texture name of every type, by id, showing which ids the target world handed
    // out.
    std::vector<std::string> typeNames() const {
        std::vector<std::string> names;
        for (int id = 0; id < world->getNbCubeType(); ++id)
            names.push_back(world->getCubeType(id)->textureName[0]);
        return names;
    }
};

// In this source world rock is id 0, sand 1 and grass 2. The copied box 0..6 x 0..4 x 0..4 holds
// the floor, the wall and the object at (25,15,15). The rock at 20..22 lies outside it. The stamp
// then goes through encode and decode before it is placed.
TEST_F(StampTransferTest, AStampCarriesABoxIntoAWorldOfOtherCubeTypeNumbers) {
    addType("rock.png");
    addType("sand.png");
    addType("grass.png");
    world->fillBox(Int3(0, 0, 0), Int3(6, 1, 4), 1);   // a sand floor
    world->fillBox(Int3(0, 1, 0), Int3(1, 4, 4), 2);   // a grass wall
    world->fillBox(Int3(20, 0, 0), Int3(22, 2, 2), 0); // rock, outside the box
    world->addObject(Float3(25.f, 15.f, 15.f), 1);
    StampTransfer transfer(*world);
    std::string bytes = StampFile::encode(transfer.copy(Int3(0, 0, 0), Int3(6, 4, 4)));
    Stamp stamp = StampFile::decode(bytes, "house.stamp");
    EXPECT_EQ(stamp.summary(), "6 x 4 x 4 cubes, 2 zones, 1 object");

    // The fresh world numbers its types otherwise: grass is 0 and water is 1, with no sand.
    createWorld();
    addType("grass.png");
    addType("water.png", false);
    // An empty text means no problem. The 2 passed here is the number of object types, which
    // covers the stamp's object type 1.
    ASSERT_EQ(transfer.placementProblem(stamp, Int3(3, 2, 1), 2), "");
    testing::internal::CaptureStdout();
    // place returns how many types it had to add. Grass is matched by texture; sand is missing, so
    // it is appended as id 2, and the addition is printed on stdout.
    EXPECT_EQ(transfer.place(stamp, Int3(3, 2, 1), StampTransfer::PLACE_REPLACING), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Add cube type with sand.png, etc. and collidable = 1\n");
    EXPECT_EQ(typeNames(), (std::vector<std::string>{"grass.png", "water.png", "sand.png"}));
    // Every zone is shifted by the corner (3,2,1): the floor (0,0,0)-(6,1,4) lands at
    // (3,2,1)-(9,3,5). The object moves by 10 world units per cube, so (25,15,15) + (30,20,10) =
    // (55,35,25).
    EXPECT_EQ(zones(),
              (std::vector<std::string>{"(3,2,1)-(9,3,5) sand.png", "(3,3,1)-(4,6,5) grass.png"}));
    EXPECT_EQ(objects(), (std::vector<std::string>{"55,35,25 1"}));

    // Copied back from where it went, it is the same stamp.
    EXPECT_EQ(StampFile::encode(transfer.copy(Int3(3, 2, 1), Int3(9, 6, 5))), bytes);
    // Placed again, its types are found: none is added.
    EXPECT_EQ(transfer.place(stamp, Int3(3, 2, 1), StampTransfer::PLACE_REPLACING), 0);
    EXPECT_EQ(zones().size(), 2u) << "the second placement replaced the first";
}

// A stamp of one sand cube at (1, 0, 0) in a box of 4 cubes a side.
Stamp oneSandCube() {
    // The helper comes from TestStamps.h. Its one zone covers the cube at x 1..2 in a box 4 cubes
    // on each side.
    Stamp stamp = oneZoneStamp(Int3(4, 4, 4), "sand.png",
                               AxisBox(Float3(1.f, 0.f, 0.f), Float3(2.f, 1.f, 1.f)));
    CubeTypeRecord& sand = stamp.cubeTypes[0];
    sand.noStretch = sand.noDivideBy8 = sand.noRandomTexCoords = true;
    return stamp;
}

// The placement at (2,0,0) covers x 2..6 and y, z 0..4. The first rock fill is cut at x = 2 and
// keeps 0..2; the fill at 8..10 stays whole. The inside fill and the inside object are removed.
// The object at x = 60 lies on the high face, so it stays. The sand cube lands at x 3..4.
TEST_F(StampTransferTest, ReplacingKeepsThePartsOfZonesOutsideTheBoxAndTheirShadows) {
    addType("rock.png");
    addType("sand.png");
    world->fillBox(Int3(0, 0, 0), Int3(4, 1, 1), 0);  // crosses the box's low x face
    world->fillBox(Int3(8, 0, 0), Int3(10, 1, 1), 0); // outside
    world->fillBox(Int3(2, 2, 0), Int3(3, 3, 1), 0);  // inside
    world->addObject(Float3(25.f, 25.f, 5.f), 0);     // inside
    world->addObject(Float3(60.f, 5.f, 5.f), 0);      // on the box's high x face: outside
    // The second zone in this region is the rock fill at x 8..10. Its fourth face is marked as
    // facing away from light, and the buffers are built so that the test can see the placement
    // clear them.
    WorldRegion* region = worldIndexator->getRegion(Int3(1, 1, 1));
    region->cubeZones[1].faceAwayFromLight[3] = true; // the zone outside has shadows
    region->buildBuffers();
    StampTransfer(*world).place(oneSandCube(), Int3(2, 0, 0), StampTransfer::PLACE_REPLACING);
    EXPECT_EQ(zones(),
              (std::vector<std::string>{"(0,0,0)-(2,1,1) rock.png", "(3,0,0)-(4,1,1) sand.png",
                                        "(8,0,0)-(10,1,1) rock.png"}));
    EXPECT_EQ(objects(), (std::vector<std::string>{"60,5,5 0"}));
    EXPECT_EQ(world->getNbCubeType(), 2) << "sand was found";
    EXPECT_EQ(region->regionVBO, nullptr) << "the region is built again";
    // A minimum x of 80 world units is cube 8, the fill left whole. The cut remainder at x 0..2
    // must not carry over any shadow flag.
    for (const CubeZone& zone : region->cubeZones)
        EXPECT_EQ(zone.faceAwayFromLight[3], zone.minCorner().x() == 80.f)
            << "only the zone left whole keeps its shadows";
}

TEST_F(StampTransferTest, KeepingFillsOnlyTheSpaceNoZoneTakes) {
    addType("rock.png");
    addType("sand.png");
    world->fillBox(Int3(1, 1, 1), Int3(3, 3, 3), 0);
    world->fillBox(Int3(3, 0, 0), Int3(6, 1, 1), 0); // crosses the box's high x face
    Stamp stamp = oneSandCube();
    // Widening the sand zone to the whole 4 x 4 x 4 box makes the keeping mode fill every cube
    // that no rock zone takes.
    stamp.zones[0].box = AxisBox(Float3(0.f, 0.f, 0.f), Float3(4.f, 4.f, 4.f));
    StampTransfer(*world).place(stamp, Int3(0, 0, 0), StampTransfer::PLACE_KEEPING);
    // The two rock zones stay whole; the sand around them fills the rest of the box exactly.
    float sandVolume = 0.f;
    int rockZones = 0;
    worldIndexator->forEachRegion([&](const WorldRegion& region) {
        for (size_t i = 0; i < region.cubeZones.size(); ++i) {
            const CubeZone& a = region.cubeZones[i];
            if (a.cubeTypeId == 0) {
                ++rockZones;
                continue;
            }
            // Zone sizes are in world units, so dividing by 10^3 = 1000 gives cubes.
            sandVolume += a.size.x() * a.size.y() * a.size.z() / 1000.f;
            EXPECT_TRUE(AxisBox(Float3(0, 0, 0), Float3(40, 40, 40))
                            .contains(AxisBox(a.minCorner(), a.maxCorner())));
            for (size_t j = 0; j < region.cubeZones.size(); ++j) {
                const CubeZone& b = region.cubeZones[j];
                bool overlaps = AxisBox(a.minCorner(), a.maxCorner())
                                    .overlaps(AxisBox(b.minCorner(), b.maxCorner()));
                // A sand zone may overlap no other zone in its region, rock included. This check
                // only compares zones that share a region.
                EXPECT_FALSE(j != i && overlaps) << i << " and " << j;
            }
        }
    });
    EXPECT_EQ(rockZones, 2);
    // The rock at 1..3 on every axis takes 2 x 2 x 2 = 8 cubes inside the box. The rock at x 3..6
    // takes only its part at x 3..4, 1 cube. That leaves 64 - 8 - 1 = 55 cubes of sand.
    EXPECT_EQ(sandVolume, 64.f - 8.f - 1.f);
}

// ---- Placements refused ----

TEST_F(StampTransferTest, PlacementsThatCannotBeDoneSayWhy) {
    addType("rock.png");
    world->fillBox(Int3(0, 0, 0), Int3(2, 2, 2), 0);
    world->addObject(Float3(5.f, 5.f, 5.f), 1);
    StampTransfer transfer(*world);
    const Stamp stamp = transfer.copy(Int3(0, 0, 0), Int3(2, 2, 2));
    // Renaming the back face of the stamp's only type points it at a texture file that does not
    // exist.
    Stamp foreign = stamp;
    foreign.cubeTypes[0].names[3] = "nothing.png";
    // A type that no zone uses is neither checked nor added.
    Stamp unused = stamp;
    unused.cubeTypes.push_back(foreign.cubeTypes[0]);
    struct Case {
        const char* name;
        const Stamp& stamp;
        Int3 corner;
        int objectTypes;
        std::string problem;
    };
    // The third argument is the number of object types, and the stamp's object uses type 1: a
    // count of 2 allows it, 1 allows only 0, and 0 allows none. The stamp's type at index 0 is
    // reported as "cube type 1". In the beyond-the-table case the grown table, 125002 x 2 x 125002
    // regions, is far above the bound of 2097152.
    for (const Case& c :
         {Case{"fits", stamp, Int3(100, 0, 0), 2, ""},
          Case{"beyond the table", stamp, Int3(2000000, 0, 2000000), 2,
               "the box from (2000000, 0, 2000000) to (2000002, 2, 2000002) lies beyond the "
               "region table's bound of 2097152 regions (the table would grow to 125002 x 2 x "
               "125002 regions to hold it)"},
          Case{"too far out", stamp, Int3(0, 20000000, 0), 2,
               "the box at (0, 20000000, 0) lies too far from the origin"},
          Case{"a texture this game lacks", foreign, Int3(0, 0, 0), 2,
               "its cube type 1 needs the missing file cube_textures/nothing.png"},
          Case{"a type no zone uses naming a texture this game lacks", unused, Int3(0, 0, 0), 2,
               ""},
          Case{"objects of a type the script lacks", stamp, Int3(0, 0, 0), 1,
               "its objects use object type 1, and the script's object types go from 0 to 0"},
          Case{"objects where the script has none", stamp, Int3(0, 0, 0), 0,
               "its objects use object type 1, and the script defines no object type"}})
        EXPECT_EQ(transfer.placementProblem(c.stamp, c.corner, c.objectTypes), c.problem) << c.name;
    // The appended type is used by no zone, so it is not added, and the rock it copied is matched.
    // The world still has its single type.
    EXPECT_EQ(transfer.place(unused, Int3(0, 0, 0), StampTransfer::PLACE_REPLACING), 0);
    EXPECT_EQ(world->getNbCubeType(), 1);
}

} // namespace
