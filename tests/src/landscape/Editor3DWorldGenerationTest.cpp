/*
 * Drives Editor3DWorldGeneration square by square: flat slabs, hillsides, height grids laid as
 * vertical or horizontal runs of boxes, random clusters and objects, heightmap tiles and whole
 * landscapes. GenerationTest hands the generator a draw function that pops a scripted deque, so
 * the list fixes every random choice in a test, and leftover or missing draws fail the test.
 * Results are read back from the regions' zones, converted from 10-unit world coordinates to
 * cubes, and from the boxes the generator records in its begin and end lists. Larger runs are
 * checked against ReferenceWorldGeneration and against fixed digests.
 */
#include "CubeWorldFixture.h"
#include "ProgressRecorder.h"
#include "ReferenceWorldGeneration.h"
#include "TestImages.h"
#include "landscape/Editor3DWorldGeneration.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A box of cubes in cube units, as the zones of the world hold it.
struct Box {
    // -1 for boxes taken from the generator's recorded lists, which carry no type.
    int type;
    Int3 begin, end;
    // Corners are compared as stored, so a box with its corners swapped counts as a different box.
    bool operator==(const Box& o) const {
        return type == o.type && begin == o.begin && end == o.end;
    }
};

// Lets gtest show a Box in failure messages.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "type " << b.type << " " << b.begin << " - " << b.end;
}

// 32-cube regions; cube type 0 is the body, 1 the top layer.
class GenerationTest : public CubeWorldTest {
protected:
    void SetUp() override {
        CubeWorldTest::SetUp();
        createWorld(32);
        // body and top are the type ids addType returns, and every generation in the file uses
        // them.
        body = addType("rock.png");
        top = addType("grass.png");
        // Reset before the generator is built, because a previous test may have changed the static
        // settings.
        resetSettings();
        // The draw function feeds the generator its random numbers from the draws deque.
        generator.reset(new Editor3DWorldGeneration(world.get(), [this] { return draw(); }));
    }
    void TearDown() override {
        // A test that scripts more draws than the generator takes fails here.
        EXPECT_TRUE(draws.empty()) << draws.size() << " scripted draws left";
        resetSettings();
        // The generator, built on world.get(), is released before the base fixture tears down.
        generator.reset();
        CubeWorldTest::TearDown();
    }
    static void resetSettings() {
        Editor3DWorldGeneration::heightmapAccuracy = 2;
        Editor3DWorldGeneration::heightmapHeightFactor = 2;
        Editor3DWorldGeneration::additionalRandomCubes = 0;
        Editor3DWorldGeneration::randomObjectCount = 0;
    }
    // Running out records a failure and returns 0, so the generation still finishes and the rest
    // of the test still reports.
    int draw() {
        if (draws.empty()) {
            ADD_FAILURE() << "more draws than scripted";
            return 0;
        }
        int value = draws.front();
        draws.pop_front();
        return value;
    }

    // By default there is no grid (a null pointer and a 0 x 0 size) and the square is 32 cubes.
    // Stdout is captured into output, where the generator writes its progress marks.
    bool generate(const Int3& centre, int kind, const std::vector<unsigned char>& heights = {},
                  int columns = 0, int rows = 0, int range = 32) {
        Editor3DWorldGeneration::GridSize size;
        size.columns = columns;
        size.rows = rows;
        testing::internal::CaptureStdout();
        // An empty vector gives a null pointer rather than indexing element 0 of nothing.
        bool result = generator->generateRegion(
            centre, kind, heights.empty() ? nullptr : &heights[0], size, range, body, top, 0);
        output = testing::internal::GetCapturedStdout();
        return result;
    }

    // Rounds world coordinates to cubes of 10 units, so (-160, 50, 155) gives (-16, 5, 16).
    static Int3 cubes(const Float3& p) {
        return Int3(std::lround(p.x() / 10.f), std::lround(p.y() / 10.f),
                    std::lround(p.z() / 10.f));
    }
    // Every zone of every region, in the order forEachRegion visits them, with corners as minimum
    // and maximum.
    static std::vector<Box> zones() {
        std::vector<Box> all;
        worldIndexator->forEachRegion([&](WorldRegion& region) {
            for (const CubeZone& zone : region.cubeZones)
                all.push_back(
                    Box{zone.cubeTypeId, cubes(zone.minCorner()), cubes(zone.maxCorner())});
        });
        return all;
    }
    static bool hasZone(const Box& box) {
        std::vector<Box> all = zones();
        return std::find(all.begin(), all.end(), box) != all.end();
    }
    // Sums width x height x depth over the zones of one type, in a long because a landscape holds
    // many cubes. A zone from (8, 0, 0) to (16, 3, 16) counts 8 x 3 x 16 = 384.
    static long volume(int type) {
        long cubeCount = 0;
        for (const Box& b : zones())
            if (b.type == type) {
                Int3 d = b.end - b.begin;
                cubeCount += static_cast<long>(d.x()) * d.y() * d.z();
            }
        return cubeCount;
    }
    // Sorted by x, then y, then z.
    static std::vector<Float3> objects() {
        std::vector<Float3> all;
        worldIndexator->forEachRegion([&](WorldRegion& region) {
            for (const CustomObject& object : region.objects)
                all.push_back(object.position);
        });
        // Sorting makes the list independent of which region holds each object.
        std::sort(all.begin(), all.end(), [](const Float3& a, const Float3& b) {
            return std::tie(a.x(), a.y(), a.z()) < std::tie(b.x(), b.y(), b.z());
        });
        return all;
    }
    // Probes the centre of a cube, so cube (1, 5, 0) is tested at (15, 55, 5).
    static bool solid(int x, int y, int z) {
        return worldIndexator->isSolidAt(Float3(x * 10.f + 5.f, y * 10.f + 5.f, z * 10.f + 5.f));
    }
    // The recorded boxes, given type -1 so that they compare against at().
    std::vector<Box> recorded() const {
        return boxes(generator->cubesPosBeg, generator->cubesPosEnd);
    }
    static std::vector<Box> boxes(const std::vector<Int3>& begins, const std::vector<Int3>& ends) {
        std::vector<Box> list;
        // Stops at the shorter list if the two lengths differ.
        for (size_t k = 0; k < begins.size() && k < ends.size(); ++k)
            list.push_back(Box{-1, begins[k], ends[k]});
        return list;
    }
    static Box at(const Int3& begin, const Int3& end) { return Box{-1, begin, end}; }

    int body = 0, top = 0;
    // Scripted results for draw, taken from the front.
    std::deque<int> draws;
    std::string output;
    std::unique_ptr<Editor3DWorldGeneration> generator;
};

TEST_F(GenerationTest, FlatSlabIsOneTopLayerOverTheSquare) {
    // Kind 0 without a grid lays one slab of the top type, one cube thick, at the centre's y.
    EXPECT_TRUE(generate(Int3(0, 5, 0), 0));
    // A single "=" marks the square as done.
    EXPECT_EQ(output, "=");
    // The square runs from 16 below the centre up to 16 above, end excluded, so cube -16 lies
    // inside and cube 16 outside.
    EXPECT_EQ(recorded(), std::vector<Box>({at(Int3(-16, 5, -16), Int3(16, 6, 16))}));
    EXPECT_EQ(volume(top), 32 * 32);
    EXPECT_EQ(volume(body), 0);
    EXPECT_TRUE(solid(-16, 5, 15));
    EXPECT_FALSE(solid(16, 5, 0));
    EXPECT_FALSE(solid(0, 6, 0));
}

TEST_F(GenerationTest, OneRegionWritesItsLineAroundTheSquaresMark) {
    testing::internal::CaptureStdout();
    // x and z start 16 below the given centre: 3 - 16 = -13 and 5 - 16 = -11.
    generator->generateOneRegion(Int3(3, 4, 5), 32, body, top, 0, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Generate random at BasicVector<3,?(sizeof=4)> (3;4;5;) (type 2)=\n");
    EXPECT_EQ(generator->cubesPosBeg.front(), Int3(-13, 20, -11));
}

struct HillsideCase {
    int kind;
    // The first and last recorded strips of the kind.
    Int3 firstBegin, firstEnd, lastBegin, lastEnd;
};

class Hillside : public GenerationTest, public testing::WithParamInterface<HillsideCase> {};

TEST_P(Hillside, StripsOneCubeThickClimbAcrossTheSquare) {
    const HillsideCase& c = GetParam();
    // With the centre at y 20, the strips climb from y 4 to y 35, one cube per strip across the 32
    // strips.
    EXPECT_TRUE(generate(Int3(0, 20, 0), c.kind));
    std::vector<Box> strips = recorded();
    // One strip per column of cubes across the square.
    ASSERT_EQ(strips.size(), 32u);
    EXPECT_EQ(strips.front(), at(c.firstBegin, c.firstEnd));
    EXPECT_EQ(strips.back(), at(c.lastBegin, c.lastEnd));
    // Every strip is 1 x 1 x 33 cubes, whatever the order of its corners.
    EXPECT_EQ(volume(top), 32 * 33);
    EXPECT_EQ(volume(body), 0);
    for (const Box& strip : {strips.front(), strips.back()}) {
        // Kinds 2 and 4 record begin above end (36 over 35), so the lower corner is taken axis by
        // axis.
        Int3 low(std::min(strip.begin.x(), strip.end.x()), std::min(strip.begin.y(), strip.end.y()),
                 std::min(strip.begin.z(), strip.end.z()));
        // The lowest cube of each end strip is solid and the cube above it is not, so the strips
        // are one cube thick.
        EXPECT_TRUE(solid(low.x(), low.y(), low.z())) << strip;
        EXPECT_FALSE(solid(low.x(), low.y() + 1, low.z())) << strip;
    }
}

// Kinds 1 and 2 lay strips along z and step in x, while 3 and 4 lay them along x and step in z;
// the even kinds descend.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Hillside,
    testing::Values(
        HillsideCase{1, Int3(-16, 4, -16), Int3(-15, 5, 17), Int3(15, 35, -16), Int3(16, 36, 17)},
        HillsideCase{2, Int3(-16, 36, -16), Int3(-15, 35, 17), Int3(15, 5, -16), Int3(16, 4, 17)},
        HillsideCase{3, Int3(-16, 4, -16), Int3(17, 5, -15), Int3(-16, 35, 15), Int3(17, 36, 16)},
        HillsideCase{4, Int3(-16, 36, -16), Int3(17, 35, -15), Int3(-16, 5, 15), Int3(17, 4, 16)}),
    [](const auto& info) { return "kind" + std::to_string(info.param.kind); });

TEST_F(GenerationTest, UniformHeightsAreOneColumnWithAOneCubeTopLayer) {
    struct Case {
        int height;
        long bodyCubes;
    };
    // A 4 x 4 grid of one height makes one box over the whole square, with no runs recorded.
    // Height 3 gives two body layers under the top: 2 x 32 x 32 cubes.
    for (const Case& c : {Case{1, 0}, Case{3, 2 * 32 * 32}}) {
        // The world persists across the loop's cases, so it is emptied first.
        world->resetRegions();
        generate(Int3(0, 0, 0), 0, std::vector<unsigned char>(16, c.height), 4, 4);
        EXPECT_EQ(recorded(), std::vector<Box>({at(Int3(-16, 0, -16), Int3(16, c.height, 16))}))
            << "height " << c.height;
        EXPECT_TRUE(generator->posBegCubesVert.empty());
        EXPECT_TRUE(generator->posBegCubesHoriz.empty());
        EXPECT_EQ(volume(top), 32 * 32) << "height " << c.height;
        EXPECT_EQ(volume(body), c.bodyCubes) << "height " << c.height;
        for (const Box& zone : zones()) {
            if (zone.type == top) {
                // The top layer is the cube at height - 1.
                EXPECT_EQ(zone.begin.y(), c.height - 1) << zone;
            }
        }
    }
}

// 4 x 4 cells of 8 x 8 cubes over the square -16..16 at height 0.
TEST_F(GenerationTest, HeightsAlongXAreLaidAsVerticalRuns) {
    std::vector<unsigned char> heights(16);
    // Column i has height i + 1 in every row. Each cell is 32 / 4 = 8 cubes on a side.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            heights[j * 4 + i] = static_cast<unsigned char>(i + 1);
    generate(Int3(0, 0, 0), 0, heights, 4, 4);
    std::vector<Box> vertical;
    for (int i = 0; i < 4; ++i)
        vertical.push_back(at(Int3(-16 + 8 * i, 0, -16), Int3(-8 + 8 * i, i + 1, 16)));
    // Each column has a single height, so there is one vertical run per column over the full z
    // range.
    EXPECT_EQ(boxes(generator->posBegCubesVert, generator->posEndCubesVert), vertical);
    // Each row: three runs closed by a height change, then the last one.
    std::vector<Box> horizontal = boxes(generator->posBegCubesHoriz, generator->posEndCubesHoriz);
    ASSERT_EQ(horizontal.size(), 16u);
    // Row 1 covers z -8..0; its first run is column 0 at height 1 and its last is column 3 at
    // height 4.
    EXPECT_EQ(horizontal[4], at(Int3(-16, 0, -8), Int3(-8, 1, 0)));
    EXPECT_EQ(horizontal[7], at(Int3(8, 0, -8), Int3(16, 4, 0)));
    // Recorded: the twelve closed horizontal runs, then the laid vertical runs.
    std::vector<Box> expected;
    // Dropping index 3 of each row keeps the runs closed by a height change. With 4 vertical runs
    // against 16 horizontal ones, the vertical runs are laid.
    for (size_t k = 0; k < horizontal.size(); ++k)
        if (k % 4 != 3)
            expected.push_back(horizontal[k]);
    expected.insert(expected.end(), vertical.begin(), vertical.end());
    EXPECT_EQ(recorded(), expected);
    // The laid run of column 3 splits into body (heights 0..3) and top (3..4). This zone covers z
    // 0..16, the part of the run on the positive side of z 0.
    EXPECT_TRUE(hasZone(Box{body, Int3(8, 0, 0), Int3(16, 3, 16)}));
    EXPECT_TRUE(hasZone(Box{top, Int3(8, 3, 0), Int3(16, 4, 16)}));
    // 8 x 32 x (1 + 2 + 3 + 4) = 2560 cubes, whatever zones they are split into.
    EXPECT_EQ(volume(top) + volume(body), 8 * 32 * (1 + 2 + 3 + 4));
}

TEST_F(GenerationTest, HeightsAlongZAreLaidAsHorizontalRuns) {
    std::vector<unsigned char> heights(16);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            heights[j * 4 + i] = static_cast<unsigned char>(2 * j + 1);
    generate(Int3(0, 0, 0), 0, heights, 4, 4);
    std::vector<Box> horizontal;
    for (int j = 0; j < 4; ++j)
        horizontal.push_back(at(Int3(-16, 0, -16 + 8 * j), Int3(16, 2 * j + 1, -8 + 8 * j)));
    // One horizontal run per row over the full x range.
    EXPECT_EQ(boxes(generator->posBegCubesHoriz, generator->posEndCubesHoriz), horizontal);
    std::vector<Box> vertical = boxes(generator->posBegCubesVert, generator->posEndCubesVert);
    ASSERT_EQ(vertical.size(), 16u);
    EXPECT_EQ(vertical[0], at(Int3(-16, 0, -16), Int3(-8, 1, -8)));
    std::vector<Box> all = recorded();
    // Twelve closed vertical runs, then the four laid horizontal runs: horizontal wins by 4
    // against 16.
    ASSERT_EQ(all.size(), 12u + 4u);
    EXPECT_EQ(std::vector<Box>(all.end() - 4, all.end()), horizontal);
    // The one-high row is the top type alone.
    EXPECT_TRUE(hasZone(Box{top, Int3(-16, 0, -16), Int3(0, 1, -8)}));
    // Row 3 has height 7: six body layers and the top at y 6.
    EXPECT_TRUE(hasZone(Box{body, Int3(0, 0, 8), Int3(16, 6, 16)}));
    EXPECT_TRUE(hasZone(Box{top, Int3(0, 6, 8), Int3(16, 7, 16)}));
}

TEST_F(GenerationTest, EqualRunCountsChooseTheHorizontalRuns) {
    // Every cell has height 1 except cell 0, which has height 2. Column 0 and row 0 each split in
    // two, so both directions count 5 runs.
    std::vector<unsigned char> heights(16, 1);
    heights[0] = 2;
    generate(Int3(0, 0, 0), 0, heights, 4, 4);
    ASSERT_EQ(generator->posBegCubesVert.size(), 5u);
    ASSERT_EQ(generator->posBegCubesHoriz.size(), 5u);
    std::vector<Box> horizontal = boxes(generator->posBegCubesHoriz, generator->posEndCubesHoriz);
    std::vector<Box> all = recorded();
    // One closed run per pass, then the five laid runs.
    ASSERT_EQ(all.size(), 7u);
    // On the tie, the horizontal runs are laid.
    EXPECT_EQ(std::vector<Box>(all.begin() + 2, all.end()), horizontal);
    // Row 0's second run takes the remaining cells, x -8..16 at height 1.
    EXPECT_EQ(horizontal[1], at(Int3(-8, 0, -16), Int3(16, 1, -8)));
    EXPECT_TRUE(hasZone(Box{top, Int3(-8, 0, -16), Int3(0, 1, -8)}));
    // This piece would come from a laid vertical run (column 0 below row 0), so its absence shows
    // that the vertical runs were not laid.
    EXPECT_FALSE(hasZone(Box{top, Int3(-16, 0, -8), Int3(-8, 1, 0)}));
}

TEST_F(GenerationTest, ClustersAreLiftedOntoRecordedBoxesUntilTheyOverlapNone) {
    Editor3DWorldGeneration::additionalRandomCubes = 10;
    std::vector<int> zeros(12, 0);
    draws = {14, 99, 0, 99, 0}; // four clusters: drawn single, big, single, big
    // Big at the centre: every side extends one cube.
    draws.insert(draws.end(), {16, 16});
    draws.insert(draws.end(), zeros.begin(), zeros.end());
    // Big one cube towards +x: rests on the first.
    draws.insert(draws.end(), {17, 16});
    draws.insert(draws.end(), zeros.begin(), zeros.end());
    // Two singles under the overhang of the second.
    draws.insert(draws.end(), {17, 16, 17, 16});
    // The slab comes first, then each cluster in the order drawn, each raised until it overlaps no
    // box recorded before it.
    generate(Int3(0, 0, 0), 0);
    EXPECT_EQ(recorded(),
              std::vector<Box>({at(Int3(-16, 0, -16), Int3(16, 1, 16)),
                                at(Int3(-1, 1, -1), Int3(1, 3, 1)),
                                at(Int3(0, 3, -1), Int3(2, 5, 1)), at(Int3(1, 1, 0), Int3(2, 2, 1)),
                                // lifted onto the single, then onto the big one
                                // recorded before it
                                at(Int3(1, 5, 0), Int3(2, 6, 1))}));
    // The bigs are two cubes high: one body layer under the top layer.
    EXPECT_EQ(volume(body), 4 + 4);
    // Slab 32 x 32, the tops of both bigs (2 x 2 each) and the two singles.
    EXPECT_EQ(volume(top), 32 * 32 + 4 + 4 + 1 + 1);
    EXPECT_TRUE(solid(1, 5, 0));
    // Between the first single (y 1) and the second big (from y 3), the cube at y 2 stays empty.
    EXPECT_FALSE(solid(1, 2, 0));
}

TEST_F(GenerationTest, ClustersAreClampedToTheSquareAndDroppedWhenEmpty) {
    Editor3DWorldGeneration::additionalRandomCubes = 10;
    // An odd side of 15: u = 7, the slab covers -7..7.
    draws = {2, 99, 10};
    draws.insert(draws.end(), {0, 7, 2, 0, 2, 0, 0, 0}); // medium at (-7, 0)
    draws.insert(draws.end(), {14, 0});                  // single at (7, -7): x 7..7 once clamped
    generate(Int3(0, 0, 0), 0, {}, 0, 0, 15);
    // Clamped to the slab's -7 edge, the medium comes out as x -7..-6, one cube wide. The single,
    // clamped to x 7..7, holds no cubes and is not recorded.
    EXPECT_EQ(recorded(), std::vector<Box>({at(Int3(-7, 0, -7), Int3(7, 1, 7)),
                                            at(Int3(-7, 1, -3), Int3(-6, 3, 1))}));
    // The 14 x 14 slab plus the medium's 1 x 2 x 4 cubes.
    EXPECT_EQ(volume(top) + volume(body), 14 * 14 + 1 * 2 * 4);
}

TEST_F(GenerationTest, ObjectsStandOnTheHighestBoxStrictlyAroundThem) {
    struct Case {
        int kind;
        std::vector<int> draws;
        std::vector<Float3> objects;
    };
    std::vector<Case> cases = {
        // A hillside's strips are one cube wide: nothing lies strictly inside them.
        {1,
         {3, 0, 0, 17, 5, 31, 31},
         {Float3(-160, -150, -160), Float3(10, -150, -110), Float3(150, -150, 150)}},
        // A medium cluster x -3..3, y 1..7, z -3..3 on the slab.
        {0,
         {1, 10, 16, 16, 2, 2, 2, 2, 2, 2, 2, 18, 18, 13, 16},
         {Float3(-30, 10, 0), Float3(20, 70, 20)}},
    };
    // Five objects per square; the two cases differ in which boxes lie around the objects.
    Editor3DWorldGeneration::randomObjectCount = 5;
    for (const Case& c : cases) {
        world->resetRegions();
        // Clusters only for the flat case, so the hillside case draws none.
        Editor3DWorldGeneration::additionalRandomCubes = c.kind == 0 ? 10 : 0;
        draws.assign(c.draws.begin(), c.draws.end());
        generate(Int3(0, 0, 0), c.kind);
        // In the cluster case, one object stands on the slab at y 10 (one cube) and one on the
        // cluster's top at y 70 (seven cubes); the hillside objects come out at y -150.
        EXPECT_EQ(objects(), c.objects) << "kind " << c.kind;
    }
}

TEST(GenerationTileHeights, CellsSampleTheTileEvenlyAndScaleTheRed) {
    struct Case {
        int bytesPerPixel, factor;
        float tx, tz;
        int firstX, firstY;
    };
    const int side = 64;
    for (const Case& c : {Case{3, 2, -4.f, -4.f, 0, 0}, Case{4, 1, 1.f, -2.f, 40, 16},
                          Case{3, 4, 3.f, 3.f, 56, 56}}) {
        std::vector<unsigned char> pixels(side * side * c.bytesPerPixel, 7);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                pixels[(y * side + x) * c.bytesPerPixel] = static_cast<unsigned char>(3 * x + y);
        Editor3DWorldGeneration::heightmapHeightFactor = c.factor;
        // 32-cube regions with accuracy 8: 4 x 4 cells, each two pixels apart in an 8-pixel tile.
        unsigned char heights[16];
        // With 64 pixels and 8-pixel tiles, tile t starts at pixel 8 (t + 4): -4 gives 0, 1 gives
        // 40, -2 gives 16 and 3 gives 56. Only the first byte of each pixel is read, whether
        // pixels take 3 or 4 bytes.
        Editor3DWorldGeneration::tileHeights(pixels.data(), side, side, c.bytesPerPixel, 8, c.tx,
                                             c.tz, 4, heights);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                int red = 3 * (c.firstX + 2 * i) + c.firstY + 2 * j;
                // For example, in case two, cell (1, 0) has red 3 x 42 + 16 = 142; with factor 1
                // its height is 142 / 10 + 1 = 15.
                EXPECT_EQ(heights[j * 4 + i], red * c.factor / 10 + 1)
                    << "tile " << c.tx << "," << c.tz << " cell " << i << "," << j;
            }
    }
    // The factor is static, so it is restored for the other tests.
    Editor3DWorldGeneration::heightmapHeightFactor = 2;
}

class HeightmapGeneration : public GenerationTest {
protected:
    void SetUp() override {
        GenerationTest::SetUp();
        // The tests write world_heightmap.png into this directory, so generation must run from it.
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    bool generateFromHeightmap(int tilesPerSide) {
        testing::internal::CaptureStdout();
        // Centre (0, 2, 0) with 32-cube tiles, tilesPerSide tiles along each side.
        bool result =
            generator->generateFromHeightmap(Int3(0, 2, 0), 32, body, top, tilesPerSide, 0);
        output = testing::internal::GetCapturedStdout();
        return result;
    }
};

// Missing from the game folder and from the engine's own files (else the engine's is used).
TEST_F(HeightmapGeneration, MissingHeightmapBuildsNothing) {
    setenv("TESSERA_DATA_DIR", directory.c_str(), 1);
    EXPECT_FALSE(generateFromHeightmap(8));
    // Unset so that later tests see the default lookup again.
    unsetenv("TESSERA_DATA_DIR");
    EXPECT_EQ(output, "Generate random full world ...\n");
    // A failed load lays no zones.
    EXPECT_TRUE(zones().empty());
}

TEST_F(HeightmapGeneration, UniformColourGivesOneColumnPerTile) {
    std::vector<unsigned char> rgba;
    for (int p = 0; p < 16 * 16; ++p)
        rgba.insert(rgba.end(), {100, 30, 30, 255});
    writeRgbaPng(directory + "/world_heightmap.png", 16, 16, rgba);
    Editor3DWorldGeneration::heightmapAccuracy = 8;
    EXPECT_TRUE(generateFromHeightmap(8));
    EXPECT_EQ(output.rfind("Generate random full world ...\n", 0), 0u) << output;
    // One "=" per tile, right before the last line.
    size_t marks = output.find(std::string(64, '=') + "... Generate random full world done.\n");
    ASSERT_NE(marks, std::string::npos) << output;
    // The character before the marks is not a mark, so there are exactly 64.
    EXPECT_NE(output[marks - 1], '=') << output;
    // Height 100 * 2 / 10 + 1 = 21 above the cursor; the last tile is the one at +x, +z.
    EXPECT_EQ(recorded(), std::vector<Box>({at(Int3(96, 2, 96), Int3(128, 23, 128))}));
    std::vector<Box> all = zones();
    // Each tile gives one body zone and one top zone.
    EXPECT_EQ(all.size(), 2u * 64u);
    for (const Box& zone : all) {
        EXPECT_EQ(zone.end.x() - zone.begin.x(), 32) << zone;
        EXPECT_EQ(zone.end.z() - zone.begin.z(), 32) << zone;
    }
    // 64 tiles of 32 x 32 cubes, each with 20 body layers under its one top layer.
    EXPECT_EQ(volume(body), 64L * 32 * 32 * 20);
    // The landscape spans -128..128 (8 tiles of 32), and y 22 is the top layer: 2 + 21 - 1.
    EXPECT_TRUE(solid(-128, 22, -128));
    // x -129 lies just outside the landscape.
    EXPECT_FALSE(solid(-129, 2, 0));
}

TEST_F(GenerationTest, HeightGridLargerThanTheSquareEndsTheProgram) {
    // A forked child would end inside the window system's exit handlers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Editor3DWorldGeneration::GridSize size;
    // 33 columns in a 32-cube square break the condition the message names, and the process exits
    // with code 1.
    size.columns = 33;
    size.rows = 1;
    std::vector<unsigned char> heights(33, 1);
    EXPECT_EXIT(generator->generateRegion(Int3(0, 0, 0), 0, heights.data(), size, 32, body, top, 0),
                testing::ExitedWithCode(1),
                testing::HasSubstr("Condition: sizeHeightmap.width() <= rangeGeneration && "
                                   "sizeHeightmap.height() <= rangeGeneration"));
}

// Every zone (type, centre, size) and object (position, type) of the table, region by region,
// in list order.
std::string worldContents() {
    std::ostringstream out;
    worldIndexator->forEachRegion([&](WorldRegion& region) {
        for (const CubeZone& zone : region.cubeZones)
            out << "zone " << zone.cubeTypeId << " " << zone.position << " " << zone.size << "\n";
        for (const CustomObject& object : region.objects)
            out << "object " << object.id << " " << object.position << "\n";
    });
    return out.str();
}

// The first line where two listings differ, with its number ("" when they are the same).
std::string firstDifferentLine(const std::string& a, const std::string& b) {
    std::istringstream first(a), second(b);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        bool moreA = static_cast<bool>(std::getline(first, lineA));
        bool moreB = static_cast<bool>(std::getline(second, lineB));
        // Both listings ended on the same line, so they are the same.
        if (!moreA && !moreB)
            return "";
        if (moreA != moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": " + (moreA ? lineA : "(end)") + " against " +
                   (moreB ? lineB : "(end)");
    }
}

// One line per recorded box, begin then end, matched by index.
std::string boxList(const Editor3DWorldGeneration& generator) {
    std::ostringstream out;
    for (size_t k = 0; k < generator.cubesPosBeg.size(); ++k)
        out << generator.cubesPosBeg[k] << " " << generator.cubesPosEnd[k] << "\n";
    return out.str();
}

// A heightmap of 64 x 64 RGB pixels: rolling hills with steps and noise.
std::vector<unsigned char> hillPixels(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(0, 40);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The sine and cosine swing 80 either way around 100 and the noise adds 0..40, so red
            // stays within 20..220; green and blue are 0.
            int h =
                100 + static_cast<int>(80 * std::sin(x * 0.2) * std::cos(y * 0.15)) + noise(random);
            pixels.insert(pixels.end(), {static_cast<unsigned char>(std::min(255, h)), 0, 0});
        }
    return pixels;
}

// The engine's generator against the reference (the record walks it had before the recorded
// boxes were indexed): the same boxes, zones and objects from the same random draws.
class LandscapeReference : public GenerationTest {
protected:
    // Runs the same generation with the engine's generator and with the reference, each from
    // the same seed into an emptied world, and compares everything they made.
    template <typename Generate> void expectSameAsReference(unsigned seed, Generate generate) {
        std::string made[2], recordedBoxes[2];
        for (int reference = 0; reference < 2; ++reference) {
            // Both runs start from an emptied world.
            world->resetRegions();
            std::mt19937 random(seed);
            // Shifting right by one turns the 32-bit output into a non-negative int.
            auto draw = [&random] { return static_cast<int>(random() >> 1); };
            std::unique_ptr<Editor3DWorldGeneration> generator(
                reference ? new ReferenceWorldGeneration(world.get(), draw)
                          : new Editor3DWorldGeneration(world.get(), draw));
            testing::internal::CaptureStdout();
            generate(*generator);
            // The progress text is discarded; only the world and the recorded boxes are compared.
            testing::internal::GetCapturedStdout();
            made[reference] = worldContents();
            recordedBoxes[reference] = boxList(*generator);
        }
        // A non-empty world keeps the comparison from passing on two empty listings.
        EXPECT_GT(made[0].size(), 0u);
        EXPECT_EQ(firstDifferentLine(made[0], made[1]), "") << "seed " << seed;
        EXPECT_EQ(firstDifferentLine(recordedBoxes[0], recordedBoxes[1]), "") << "seed " << seed;
    }
};

TEST_F(LandscapeReference, EverySquareKindWithTheMostClustersAndObjects) {
    // Many clusters and objects per square, so each run consumes many draws.
    Editor3DWorldGeneration::additionalRandomCubes = 1000;
    Editor3DWorldGeneration::randomObjectCount = 100;
    std::vector<unsigned char> steps(16 * 16), rough(32 * 32);
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i] = static_cast<unsigned char>(1 + (i % 16) / 4 + (i / 16) / 3);
    std::mt19937 heights(7);
    for (unsigned char& h : rough)
        h = static_cast<unsigned char>(1 + heights() % 20);
    for (unsigned seed = 1; seed <= 3; ++seed)
        for (int kind = 0; kind <= 4; ++kind)
            expectSameAsReference(seed * 10 + static_cast<unsigned>(kind), [&](auto& generator) {
                Editor3DWorldGeneration::GridSize none;
                generator.generateRegion(Int3(-5, 3, 40), kind, nullptr, none, 32, body, top, 0);
            });
    for (unsigned seed = 1; seed <= 3; ++seed)
        for (const std::vector<unsigned char>* grid : {&steps, &rough})
            expectSameAsReference(seed, [&](auto& generator) {
                Editor3DWorldGeneration::GridSize size;
                size.columns = size.rows = grid == &steps ? 16 : 32;
                generator.generateRegion(Int3(17, -4, -30), 0, grid->data(), size, 32, body, top,
                                         1);
            });
}

TEST_F(LandscapeReference, LandscapeOfTilesFromAHeightmap) {
    Editor3DWorldGeneration::additionalRandomCubes = 1000;
    Editor3DWorldGeneration::randomObjectCount = 20;
    Editor3DWorldGeneration::heightmapAccuracy = 1;
    std::vector<unsigned char> pixels = hillPixels(3);
    expectSameAsReference(5, [&](auto& generator) {
        // 64 x 64 RGB pixels with 4 tiles per side.
        generator.generateFromPixels(pixels.data(), 64, 64, 3, Int3(-20, 0, 10), 32, body, top, 4,
                                     0);
    });
}

// A landscape shows its progress through the table's display (the window's bar), paced:
// tiles done of all tiles, rising.
TEST_F(LandscapeReference, HeightmapLandscapeShowsItsProgress) {
    Editor3DWorldGeneration::additionalRandomCubes = 1000;
    std::vector<unsigned char> pixels = hillPixels(4);
    ProgressRecorder progress;
    // The table reports progress through the recorder's display.
    worldIndexator->progressDisplay = progress.display();
    Editor3DWorldGeneration generation(world.get());
    testing::internal::CaptureStdout();
    progress.run([&] {
        generation.generateFromPixels(pixels.data(), 64, 64, 3, Int3(0, 0, 0), 32, body, top, 16,
                                      -1);
    });
    testing::internal::GetCapturedStdout();
    // 64 x 64 pixels at 16 tiles per side make 256 tiles, and progress must be shown at regular
    // steps and rising.
    progress.expectShownRegularly("256 tiles", 256, true);
}

// Zones are added one by one while a landscape is laid: at its end, no region keeps room for
// more.
TEST_F(LandscapeReference, ALandscapeLeavesNoRoomKeptInItsRegions) {
    Editor3DWorldGeneration::additionalRandomCubes = 1000;
    std::vector<unsigned char> pixels = hillPixels(4);
    Editor3DWorldGeneration generation(world.get());
    testing::internal::CaptureStdout();
    generation.generateFromPixels(pixels.data(), 64, 64, 3, Int3(0, 0, 0), 32, body, top, 4, -1);
    testing::internal::GetCapturedStdout();
    size_t zones = 0;
    worldIndexator->forEachRegion([&zones](const WorldRegion& region) {
        // heapBytes equal to the zones' own size means no spare capacity is kept.
        EXPECT_EQ(region.cubeZones.heapBytes(), region.cubeZones.size() * sizeof(CubeZone));
        zones += region.cubeZones.size();
    });
    // Over 1000 zones, so the check covered many regions.
    EXPECT_GT(zones, 1000u);
}

// The generator as it stood before its recorded boxes were indexed, before the squares of a
// landscape were made on a worker, and before zones found their regions faster, made exactly
// these worlds: digests of every region's zones and objects, in list order, regions by their
// index, then the boxes recorded for the last square.
class GenerationDigest : public HeightmapGeneration {
protected:
    static uint64_t digestOf(const Editor3DWorldGeneration& generation) {
        // Regions are keyed by their index in world terms (table index plus regionOrigin), so the
        // map orders them the same whatever the table's origin.
        std::map<std::tuple<int, int, int>, std::string> regions;
        worldIndexator->forEachIndexedRegion([&](const Int3& posIndex, const WorldRegion& region) {
            std::ostringstream out;
            for (const CubeZone& zone : region.cubeZones)
                out << "zone " << zone.cubeTypeId << " " << zone.position << " " << zone.size
                    << "\n";
            for (const CustomObject& object : region.objects)
                out << "object " << object.id << " " << object.position << "\n";
            Int3 index = posIndex + worldIndexator->regionOrigin;
            // Empty regions are skipped, so the digest does not depend on how far the table grew.
            if (!out.str().empty())
                regions[std::make_tuple(index.x(), index.y(), index.z())] = out.str();
        });
        std::ostringstream all;
        for (const auto& region : regions)
            all << "region " << std::get<0>(region.first) << " " << std::get<1>(region.first) << " "
                << std::get<2>(region.first) << "\n"
                << region.second;
        for (size_t k = 0; k < generation.cubesPosBeg.size(); ++k)
            all << "box " << generation.cubesPosBeg[k] << " " << generation.cubesPosEnd[k] << "\n";
        // Each byte is xored into the 64-bit value, which is then multiplied, wrapping modulo
        // 2^64.
        uint64_t digest = 14695981039346656037ull;
        for (char c : all.str())
            digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return digest;
    }

    template <typename Generate> uint64_t digestAfter(unsigned seed, Generate generate) {
        world->resetRegions();
        std::mt19937 random(seed);
        Editor3DWorldGeneration generation(world.get(),
                                           [&random] { return static_cast<int>(random() >> 1); });
        testing::internal::CaptureStdout();
        generate(generation);
        testing::internal::GetCapturedStdout();
        return digestOf(generation);
    }

    // hillPixels as the heightmap file.
    void writeHillHeightmap(unsigned seed) {
        // The RGB hill pixels with an opaque alpha added to each.
        std::vector<unsigned char> rgb = hillPixels(seed), rgba;
        for (size_t p = 0; p < rgb.size(); p += 3)
            rgba.insert(rgba.end(), {rgb[p], rgb[p + 1], rgb[p + 2], 255});
        writeRgbaPng(directory + "/world_heightmap.png", 64, 64, rgba);
    }
};

TEST_F(GenerationDigest, WorldsAreTheSameAsBeforeTheFasterGeneration) {
    Editor3DWorldGeneration::additionalRandomCubes = 1000;
    Editor3DWorldGeneration::randomObjectCount = 100;
    std::vector<unsigned char> rough(32 * 32);
    std::mt19937 heights(7);
    for (unsigned char& h : rough)
        h = static_cast<unsigned char>(1 + heights() % 20);
    writeHillHeightmap(3);
    std::vector<uint64_t> digests;
    digests.push_back(digestAfter(1, [&](Editor3DWorldGeneration& generation) {
        Editor3DWorldGeneration::GridSize none;
        // Five kinds on squares 40 cubes apart along x, all in one world.
        for (int kind = 0; kind <= 4; ++kind)
            generation.generateRegion(Int3(-5 + 40 * kind, 3, 40), kind, nullptr, none, 32, body,
                                      top, 0);
    }));
    digests.push_back(digestAfter(2, [&](Editor3DWorldGeneration& generation) {
        Editor3DWorldGeneration::GridSize size;
        size.columns = size.rows = 32;
        generation.generateRegion(Int3(17, -4, -30), 0, rough.data(), size, 32, body, top, 1);
    }));
    // Three heightmap runs at accuracies 1, 2 and 4; the object count and the last argument vary
    // between them.
    for (int accuracy : {1, 2, 4}) {
        Editor3DWorldGeneration::heightmapAccuracy = accuracy;
        Editor3DWorldGeneration::randomObjectCount = accuracy == 4 ? 0 : 20;
        digests.push_back(digestAfter(3, [&](Editor3DWorldGeneration& generation) {
            generation.generateFromHeightmap(Int3(-20, 0, 10), 32, body, top, 4,
                                             accuracy == 2 ? 0 : -1);
        }));
    }
    // One digest per run, in the order they were pushed.
    EXPECT_THAT(digests, testing::ElementsAre(17447501381574248031ull, 15575907072774624123ull,
                                              10224212599836552628ull, 10314952226884101967ull,
                                              5988512632724481511ull));
}

} // namespace
