/*
 * Checks the water's pure helpers against fixed values: camera snapping to a grid of 50, a bobbing
 * height that rises and falls over a period of 4000 ms, wave amplitude and a checkerboard
 * displacement, the rim's geometry and the underwater test. Parameterized suites carry the
 * snapping and bobbing tables, and they name each case from its input. The last test builds a
 * Water on a test device, working from the cube world data directory. It calls prepare twice and
 * reads the sizes, the snapped position and the current height that prepare leaves in the object's
 * fields.
 */
#include "DeviceManager.h"
#include "ProcessRunner.h"
#include "TestDevice.h"
#include "world/Water.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

struct SnapCase {
    float coordinate, snapped;
};

class WaterSnapTest : public testing::TestWithParam<SnapCase> {};

// Snapping truncates towards zero to a multiple of 50, so -74 gives -50, 49.9 gives 0 and 1234
// gives 1200.
TEST_P(WaterSnapTest, FollowsTheCameraInStepsOfFiftyTruncatedTowardsZero) {
    EXPECT_FLOAT_EQ(Water::snapToGrid(GetParam().coordinate), GetParam().snapped);
}

INSTANTIATE_TEST_SUITE_P(Coordinates, WaterSnapTest,
                         testing::Values(SnapCase{-74.f, -50.f}, SnapCase{74.f, 50.f},
                                         SnapCase{49.9f, 0.f}, SnapCase{-49.9f, 0.f},
                                         SnapCase{50.f, 50.f}, SnapCase{1234.f, 1200.f}),
                         [](const auto& info) {
                             // GoogleTest names may not contain a minus sign or a point. The value
                             // is therefore scaled by 10 and its sign spelled out, so -74 becomes
                             // "minus740".
                             int v = static_cast<int>(info.param.coordinate * 10.f);
                             return (v < 0 ? "minus" : "") + std::to_string(v < 0 ? -v : v);
                         });

struct BobbingCase {
    int timeMs;
    float height;
};

class WaterBobbingTest : public testing::TestWithParam<BobbingCase> {};

// The height is -1 at 0 ms and +1 at 2000 ms, linear in between and back down by 4000 ms. Times
// repeat with that period: 6000 acts as 2000, and -1000 acts as 3000, giving 0.
TEST_P(WaterBobbingTest, IsATriangleWaveOfFourSeconds) {
    EXPECT_FLOAT_EQ(Water::bobbingHeight(GetParam().timeMs), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Times, WaterBobbingTest,
                         testing::Values(BobbingCase{0, -1.f}, BobbingCase{500, -0.5f},
                                         BobbingCase{1000, 0.f}, BobbingCase{2000, 1.f},
                                         BobbingCase{3000, 0.f}, BobbingCase{3500, -0.5f},
                                         BobbingCase{4000, -1.f}, BobbingCase{6000, 1.f},
                                         BobbingCase{-1000, 0.f}),
                         [](const auto& info) {
                             int t = info.param.timeMs;
                             return (t < 0 ? "minus" : "") + std::to_string(t < 0 ? -t : t) + "ms";
                         });

// A height of 0 gives no amplitude, and a height of ±1 gives ±√2/2 times the second argument,
// keeping the sign of the height.
TEST(WaterWavesTest, AmplitudeFollowsSineOfTheBobbingHeight) {
    EXPECT_FLOAT_EQ(Water::waveAmplitude(0.f, 2.f), 0.f);
    EXPECT_NEAR(Water::waveAmplitude(1.f, 2.f), 0.7071068f * 2.f, 1e-5f);
    EXPECT_NEAR(Water::waveAmplitude(-1.f, 3.f), -0.7071068f * 3.f, 1e-5f);
}

// Inside the patch a vertex with both indices even gets +A, one with both odd gets -A, and one
// with mixed parity gets 0. Any vertex with an index of -3 or 4 is on the border and gets 0
// whatever its parity, as (4,4) and (-3,-3) show.
TEST(WaterWavesTest, PatchIsACheckerboardWithAFlatBorder) {
    const float A = 2.f;
    struct Vertex {
        int p, q;
        float displacement;
    };
    for (const Vertex& v :
         {Vertex{0, 0, A}, Vertex{2, -2, A}, Vertex{1, 1, -A}, Vertex{-1, 3, -A}, Vertex{0, 1, 0.f},
          Vertex{-1, 2, 0.f}, Vertex{-3, 0, 0.f}, Vertex{4, 0, 0.f}, Vertex{0, -3, 0.f},
          Vertex{2, 4, 0.f}, Vertex{-3, -3, 0.f}, Vertex{4, 4, 0.f}})
        EXPECT_FLOAT_EQ(Water::waveDisplacement(v.p, v.q, A), v.displacement)
            << "vertex " << v.p << ", " << v.q;
}

// Half of the 2825 size is 1412.5, and 1587.5 + 1412.5 = 3000, which is half the square of 6000.
TEST(WaterWavesTest, RimReachesTheSquaresEdge) {
    EXPECT_FLOAT_EQ(Water::rimCentre(6000.f), 1587.5f);
    EXPECT_FLOAT_EQ(Water::rimSize(6000.f), 2825.f);
    // The outer rim edge lies at half the square from its centre.
    EXPECT_FLOAT_EQ(Water::rimCentre(6000.f) + Water::rimSize(6000.f) / 2.f, 3000.f);
}

// The result is true only when the first value is strictly below the second. Equal values count as
// above the water.
TEST(WaterTintTest, TintsOnlyBelowTheCurrentSurface) {
    EXPECT_TRUE(Water::isUnderWater(-0.5f, 0.f));
    EXPECT_FALSE(Water::isUnderWater(-0.5f, -1.f));
    EXPECT_FALSE(Water::isUnderWater(0.f, 0.f));
}

TEST(WaterPrepareTest, SizesTheSquareAroundTheCameraForTheViewDistance) {
    ensureTestDevice();
    // The device must exist and the working directory must be the cube world data directory before
    // the Water is constructed.
    ASSERT_EQ(chdir(sourcePath("tests/data/cube_world").c_str()), 0);
    Water water(10.f);
    EXPECT_FLOAT_EQ(water.outerSize, 30.f);
    EXPECT_FLOAT_EQ(water.heightCurrent, -1.f);

    // A view distance of 3000 gives a square of 6000, which holds 6000 / 50 = 120 repeats. The
    // camera's x and z snap to -50 and 150 by the rule tested above. The current height 0 matches
    // the bobbing height at 1000 ms, just as the -1 before the first prepare matches it at 0 ms.
    water.prepare(0.f, 3000.f, Float3(-74.f, 20.f, 174.f), 1000);
    EXPECT_FLOAT_EQ(water.outerSize, 6000.f);
    EXPECT_FLOAT_EQ(water.innerSize, 0.f);
    EXPECT_FLOAT_EQ(water.repeats, 120.f);
    EXPECT_FLOAT_EQ(water.x, -50.f);
    EXPECT_FLOAT_EQ(water.z, 150.f);
    EXPECT_FLOAT_EQ(water.heightCurrent, 0.f);

    water.prepare(10.f, 40.f, Float3(0.f, 0.f, 0.f), 2000);
    EXPECT_FLOAT_EQ(water.repeats, 1.f); // (80 - 20) / 50 truncated
    // At 2000 ms the bobbing height is 1, and that is what is stored here even though the first
    // argument is now 10.
    EXPECT_FLOAT_EQ(water.heightCurrent, 1.f);
}

} // namespace
