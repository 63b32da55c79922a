// The editor's shadow commands over the region table against the reference (the computation as
// it was before occluders were indexed and regions computed in parallel): the same shadow
// triangles, in the same order, and the same flags for every zone, whatever the number of
// threads; the lines they print and the progress they show.
#include "CubeWorldFixture.h"
#include "ProgressRecorder.h"
#include "ReferenceStaticShadows.h"
#include "shadows/WorldShadows.h"
#include "world/CubeZone.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Copy of one zone's flags and per-face vertices, taken so a run can be compared after the lists
// are reset.
struct ZoneShadows {
    bool away[6];
    std::vector<Float3> triangles[6];
};

// Appends in the list's own zone order, so snapshots of the same table line up zone by zone.
void appendZoneShadows(const ZoneList& zones, std::vector<ZoneShadows>& all) {
    zones.forEachWithShadows([&](const CubeZone& zone, const ShadowTriangleLists& triangles) {
        all.emplace_back();
        for (int face = 0; face < 6; ++face) {
            all.back().away[face] = zone.faceAwayFromLight[face];
            all.back().triangles[face] = triangles[face].toVector();
        }
    });
}

// Regions are flattened in forEachRegion order; the region test below relies on that order to find
// its slice.
std::vector<ZoneShadows> worldShadows() {
    std::vector<ZoneShadows> all;
    worldIndexator->forEachRegion(
        [&](WorldRegion& region) { appendZoneShadows(region.cubeZones, all); });
    return all;
}

// Clears every zone's triangles and flags before a run, so the reference's results left in the
// table cannot pass as the engine's.
void forgetShadows() {
    worldIndexator->forEachRegion([](WorldRegion& region) {
        for (size_t i = 0; i < region.cubeZones.size(); ++i) {
            region.cubeZones.setShadowTriangles(i, ShadowTriangleLists());
            region.cubeZones[i].faceAwayFromLight = FaceFlags();
        }
    });
}

// Bit for bit, vertex for vertex; describes the first difference.
std::string firstDifference(const std::vector<ZoneShadows>& a, const std::vector<ZoneShadows>& b) {
    // Counts are compared first so the indexing below stays in range.
    if (a.size() != b.size())
        return "zone counts differ";
    for (size_t z = 0; z < a.size(); ++z)
        for (int face = 0; face < 6; ++face) {
            std::ostringstream where;
            where << "zone " << z << " face " << face << ": ";
            // Flags are checked before vertices; only the first difference is reported.
            if (a[z].away[face] != b[z].away[face])
                return where.str() + "flags differ";
            const std::vector<Float3>& p = a[z].triangles[face];
            const std::vector<Float3>& q = b[z].triangles[face];
            if (p.size() != q.size()) {
                where << p.size() << " vertices against " << q.size();
                return where.str();
            }
            for (size_t v = 0; v < p.size(); ++v)
                if (!(p[v] == q[v])) {
                    where << "vertex " << v << " " << p[v] << " against " << q[v];
                    return where.str();
                }
        }
    // An empty string means identical, which is what the tests expect.
    return "";
}

size_t vertexCount(const std::vector<ZoneShadows>& shadows) {
    size_t count = 0;
    for (const ZoneShadows& zone : shadows)
        for (const std::vector<Float3>& list : zone.triangles)
            count += list.size();
    return count;
}

// 16-cube regions of 160 units; cube types 0 solid, 1 not solid.
class WorldShadowsTest : public SolidAndGhostWorldTest {
protected:
    void box(const Int3& from, const Int3& to, bool isSolid = true) {
        world->fillBox(from, to, isSolid ? solid : ghost);
    }
    // Heights per cube column over [-side, side) on x and z, laid as the landscape generator
    // lays them: a body box under a one-cube top layer, footprints of 1 x 2 cubes.
    void hills(int side, const std::function<int(int, int)>& height) {
        // Footprints are 1 x 2 cubes, so z steps by 2.
        for (int x = -side; x < side; ++x)
            for (int z = -side; z < side; z += 2) {
                int h = height(x, z);
                // Example: h = 5 gives a body box over y 0..4 and a top layer over 4..5. When h <=
                // 1 there is only the top layer.
                if (h > 1)
                    box(Int3(x, 0, z), Int3(x + 1, h - 1, z + 2));
                box(Int3(x, h - 1, z), Int3(x + 1, h, z + 2));
            }
    }

    // The reference over the whole table, then the engine's with each thread count: the same
    // shadows every time, and the same output whatever the thread count.
    void expectSameAsReference(const std::string& name) {
        testing::internal::CaptureStdout();
        ReferenceStaticShadows::calculateAllShadows(*worldIndexator);
        // The reference's printing is discarded; only its shadows are kept.
        testing::internal::GetCapturedStdout();
        std::vector<ZoneShadows> expected = worldShadows();
        EXPECT_GT(vertexCount(expected), 0u) << name << ": a scene without shadows proves little";
        std::string firstOutput;
        for (int threads : {1, 2, 3}) {
            // Every thread count starts from an empty table, so each run must produce the shadows
            // alone.
            forgetShadows();
            testing::internal::CaptureStdout();
            WorldShadows(*worldIndexator).calculateAllShadows(threads);
            std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(firstDifference(worldShadows(), expected), "")
                << name << " with " << threads << " threads";
            // The first run's output is the baseline that the other thread counts must match.
            if (firstOutput.empty())
                firstOutput = output;
            EXPECT_EQ(output, firstOutput) << name << " with " << threads << " threads";
        }
    }
};

TEST_F(WorldShadowsTest, FlatGroundWithScatteredBlocks) {
    box(Int3(-24, 0, -24), Int3(24, 1, 24));
    std::mt19937 random(1);
    for (int i = 0; i < 60; ++i) {
        // Block corners fall in -22..21 on x and z; every fifth block is not solid.
        int x = static_cast<int>(random() % 44) - 22, z = static_cast<int>(random() % 44) - 22;
        box(Int3(x, 1, z),
            Int3(x + 1 + static_cast<int>(random() % 3), 2 + random() % 3,
                 z + 1 + static_cast<int>(random() % 3)),
            i % 5 != 0);
    }
    expectSameAsReference("flat");
}

TEST_F(WorldShadowsTest, HillyLandAcrossRegionsAndTheirBorders) {
    hills(20, [](int x, int z) {
        // Heights range from 2 + lround(1) = 3 to 2 + lround(13) = 15.
        return 2 + static_cast<int>(std::lround(7 + 6 * std::sin(x * 0.3) * std::cos(z * 0.25)));
    });
    expectSameAsReference("hills");
}

TEST_F(WorldShadowsTest, TallTowersOfStackedZones) {
    box(Int3(-20, 0, -20), Int3(20, 1, 20));
    std::mt19937 random(2);
    for (int t = 0; t < 12; ++t) {
        int x = static_cast<int>(random() % 36) - 18, z = static_cast<int>(random() % 36) - 18;
        int height = 10 + static_cast<int>(random() % 50);
        // Alternately one tall box (cut at region borders) and a stack of storeys.
        if (t % 2 == 0) {
            box(Int3(x, 1, z), Int3(x + 2, height, z + 2));
        } else {
            for (int y = 1; y < height; y += 3)
                box(Int3(x, y, z), Int3(x + 2, y + 3, z + 2));
        }
    }
    expectSameAsReference("towers");
}

TEST_F(WorldShadowsTest, OverhangsBridgesAndZonesThatAreNotSolid) {
    hills(12, [](int x, int z) { return 2 + (x * x + z * z) % 5; });
    std::mt19937 random(3);
    for (int i = 0; i < 25; ++i) {
        int x = static_cast<int>(random() % 24) - 12, z = static_cast<int>(random() % 24) - 12;
        int y = 8 + static_cast<int>(random() % 10);
        bool alongX = i % 2 == 0;
        // Bridges run along x on even i and along z on odd i: 4 to 17 cubes long, 1 to 3 wide and
        // 1 to 2 tall; every fourth one is not solid.
        Int3 size(alongX ? 4 + random() % 14 : 1 + random() % 3, 1 + random() % 2,
                  alongX ? 1 + random() % 3 : 4 + random() % 14);
        box(Int3(x, y, z), Int3(x, y, z) + size, i % 4 != 0);
    }
    expectSameAsReference("overhangs");
}

TEST_F(WorldShadowsTest, ZonesAlongRegionBordersAndOddSizes) {
    // Walls and slabs that end or start on the borders at -16, 0 and 16 cubes.
    for (int border : {-16, 0, 16}) {
        box(Int3(border - 1, 0, -20), Int3(border, 6, 20));
        box(Int3(border, 0, -20), Int3(border + 1, 3, 20));
        box(Int3(-20, 0, border - 2), Int3(20, 4, border));
        box(Int3(-20, 5, border), Int3(20, 6, border + 1));
    }
    // Zones of sizes and places off the cube grid, inside one region each.
    std::mt19937 random(4);
    std::uniform_real_distribution<float> inRegion(5.f, 155.f), extent(0.5f, 30.f);
    for (int i = 0; i < 80; ++i) {
        Float3 region(static_cast<float>(random() % 3) - 1.f, 0.f,
                      static_cast<float>(random() % 3) - 1.f);
        Float3 size(extent(random), extent(random), extent(random));
        Float3 centre =
            region * 160.f + Float3(inRegion(random), inRegion(random) * 0.4f, inRegion(random));
        // Clamps each axis so the zone stays 0.01 inside one 160-unit region. Example: centre x
        // 150 with size 30 has low 0, so it is moved to 160 - 15 - 0.01 = 144.99.
        for (int a = 0; a < 3; ++a) {
            float low = std::floor(centre[a] / 160.f) * 160.f;
            centre[a] = std::max(low + size[a] / 2 + 0.01f,
                                 std::min(low + 160.f - size[a] / 2 - 0.01f, centre[a]));
        }
        world->addZone(centre, size, i % 6 == 0 ? ghost : solid);
    }
    expectSameAsReference("borders");
}

TEST_F(WorldShadowsTest, OneRegionAsTheEditorsKeyComputesIt) {
    hills(16, [](int x, int z) { return 2 + (3 * x + 5 * z + 64) % 7; });
    Float3 point(45.f, 15.f, 85.f);
    // The region holding the point is the only one computed; all others keep the empty lists left
    // by forgetShadows.
    WorldRegion* region = worldIndexator->getRegion(worldIndexator->regionIndexOf(point));
    testing::internal::CaptureStdout();
    ReferenceStaticShadows::calculateAllShadows(*worldIndexator);
    testing::internal::GetCapturedStdout();
    std::vector<ZoneShadows> expected = worldShadows();
    forgetShadows();
    testing::internal::CaptureStdout();
    WorldShadows(*worldIndexator).calculateRegionShadows(point, 2);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Calculating shadows for region 1x1x1:\n" +
                          std::string(region->cubeZones.size(), '=') +
                          "\nCalculating shadows done.\n");
    std::vector<ZoneShadows> regionOnly;
    // Offset of this region's zones in the flattened reference snapshot, summed over the regions
    // that come before it in forEachRegion order.
    size_t first = 0;
    worldIndexator->forEachRegion([&](WorldRegion& r) {
        if (&r == region)
            regionOnly.assign(expected.begin() + static_cast<long>(first),
                              expected.begin() + static_cast<long>(first + r.cubeZones.size()));
        first += r.cubeZones.size();
    });
    std::vector<ZoneShadows> computed;
    appendZoneShadows(region->cubeZones, computed);
    EXPECT_EQ(firstDifference(computed, regionOnly), "");
    EXPECT_GT(vertexCount(computed), 0u);
}

TEST_F(WorldShadowsTest, WholeWorldPrintsOneLinePerRegionInTableOrder) {
    box(Int3(-3, 0, -3), Int3(3, 2, 3));
    box(Int3(-1, 2, -1), Int3(1, 5, 1));
    testing::internal::CaptureStdout();
    WorldShadows(*worldIndexator).calculateAllShadows(2);
    std::string output = testing::internal::GetCapturedStdout();
    std::ostringstream expected;
    expected << "Calculating shadows ... please wait ... (size=" << worldIndexator->tableRegionSize
             << ")\n";
    const Int3& size = worldIndexator->tableRegionSize;
    // Regions are printed with z looping outside y, while each line names them as x, y, z.
    for (int x = 0; x < size.x(); ++x)
        for (int z = 0; z < size.z(); ++z)
            for (int y = 0; y < size.y(); ++y)
                expected << "Region " << x << "x" << y << "x" << z << " "
                         << std::string(worldIndexator->getRegion(Int3(x, y, z))->cubeZones.size(),
                                        '=')
                         << "\n";
    expected << "... calculating shadows done.\n";
    EXPECT_EQ(output, expected.str());
}

// The whole-world command shows its progress through the table's display (the window's bar),
// paced: zones done of all zones, rising.
TEST_F(WorldShadowsTest, WholeWorldShowsItsProgress) {
    hills(48, [](int x, int z) { return 2 + (x * x + 3 * z * z) % 9; });
    size_t zones = 0;
    worldIndexator->forEachRegion([&](WorldRegion& region) { zones += region.cubeZones.size(); });
    ProgressRecorder progress;
    // Progress goes through the table's display hook, which the recorder replaces for this test.
    worldIndexator->progressDisplay = progress.display();
    testing::internal::CaptureStdout();
    progress.run([] { WorldShadows(*worldIndexator).calculateAllShadows(1); });
    testing::internal::GetCapturedStdout();
    progress.expectShownRegularly(std::to_string(zones) + " zones", static_cast<int64_t>(zones),
                                  true);
}

// A column of tens of thousands of zones (a dense cloud of cubes, 128 cubes tall): the
// command ends, and shows its progress within the column's regions too.
TEST_F(WorldShadowsTest, ColumnOfTensOfThousandsOfZonesEnds) {
    std::mt19937 random(6);
    std::set<std::tuple<int, int, int>> cubes;
    // The set drops repeats, so there are exactly 20000 distinct cubes in a 16 x 128 x 16 column.
    while (cubes.size() < 20000)
        cubes.insert(std::make_tuple(static_cast<int>(random() % 16),
                                     static_cast<int>(random() % 128),
                                     static_cast<int>(random() % 16)));
    for (const auto& cube : cubes) {
        Int3 corner(std::get<0>(cube), std::get<1>(cube), std::get<2>(cube));
        box(corner, corner + Int3(1, 1, 1));
    }
    ProgressRecorder progress;
    worldIndexator->progressDisplay = progress.display();
    testing::internal::CaptureStdout();
    progress.run([] { WorldShadows(*worldIndexator).calculateAllShadows(2); });
    std::string output = testing::internal::GetCapturedStdout();
    // One mark per zone on the region lines, after the first line.
    EXPECT_EQ(countOccurrences(output.substr(output.find('\n')), "="), 20000u);
    size_t shaded = 0;
    worldIndexator->forEachRegion([&](WorldRegion& region) {
        for (size_t i = 0; i < region.cubeZones.size(); ++i)
            shaded += region.cubeZones.shadowTrianglesOf(i).vertexCount();
    });
    EXPECT_GT(shaded, 0u);
    // Shading must also appear in this dense column, and progress must rise regularly to 20000.
    progress.expectShownRegularly("20000 zones in one column", 20000, true);
}

} // namespace
