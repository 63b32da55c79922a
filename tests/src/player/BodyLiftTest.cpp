#include "player/BodyLift.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Solid boxes with their faces included, as cube zones are.
struct SolidBox {
    Float3 low, high;
};

struct Column {
    std::vector<SolidBox> boxes;
    mutable int questions = 0;

    bool isSolid(const Float3& p) const {
        ++questions;
        for (const SolidBox& b : boxes)
            if (p.x() >= b.low.x() && p.x() <= b.high.x() && p.y() >= b.low.y() &&
                p.y() <= b.high.y() && p.z() >= b.low.z() && p.z() <= b.high.z())
                return true;
        return false;
    }
};

// The player's body (6 units wide, 10 tall) with the cube edge of the fixture worlds (10), a
// world whose table ends at 640.
const BodyLift::Box body{3.f, 10.f};
const float cubeEdge = 10.f;
const float worldTop = 640.f;

SolidBox cubes(float x0, float y0, float z0, float x1, float y1, float z1) {
    return {Float3(x0, y0, z0), Float3(x1, y1, z1)};
}

struct LiftCase {
    const char* name;
    std::vector<SolidBox> boxes;
    Float3 feet;
    float expected; // the feet height, to within the clearance above it
    bool isOnTopOfWorld;
};

void PrintTo(const LiftCase& c, std::ostream* os) {
    *os << c.name;
}

class BodyLiftCases : public testing::TestWithParam<LiftCase> {};

} // namespace

TEST_P(BodyLiftCases, GoesStraightUpToTheFirstPlaceItFits) {
    const LiftCase& c = GetParam();
    Column column{c.boxes};
    BodyLift lift(body, cubeEdge / 2, [&](const Float3& p) { return column.isSolid(p); });
    BodyLift::Result r = lift.lift(c.feet, worldTop);
    EXPECT_GE(r.height, c.expected);
    EXPECT_LE(r.height, c.expected + 2 * BodyLift::clearance);
    EXPECT_EQ(r.isOnTopOfWorld, c.isOnTopOfWorld);
    EXPECT_TRUE(lift.fits(Float3(c.feet.x(), r.height, c.feet.z())));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyLiftCases,
    testing::Values(
        LiftCase{
            "FreeStaysWhereItIs", {cubes(-50, 0, -50, 50, 40, 50)}, Float3(0, 41, 0), 41, false},
        LiftCase{
            "InsideABoxGoesOntoIt", {cubes(-50, 0, -50, 50, 40, 50)}, Float3(0, 20, 0), 40, false},
        // Feet exactly on a top face touch it: they could not walk off.
        LiftCase{"OnATopFaceGoesJustAboveIt",
                 {cubes(-50, 0, -50, 50, 40, 50)},
                 Float3(0, 40, 0),
                 40,
                 false},
        LiftCase{"HeadInACeilingGoesAboveTheCeiling",
                 {cubes(-50, 0, -50, 50, 10, 50), cubes(-50, 25, -50, 50, 30, 50)},
                 Float3(0, 18, 0),
                 30,
                 false},
        LiftCase{"BodyTouchingAWallGoesOverTheWall",
                 {cubes(2, 0, -50, 50, 70, 50)},
                 Float3(0, 5, 0),
                 70,
                 false},
        LiftCase{"AGapTallEnoughIsTheFirstPlace",
                 {cubes(-50, 0, -50, 50, 40, 50), cubes(-50, 55, -50, 50, 100, 50)},
                 Float3(0, 10, 0),
                 40,
                 false},
        LiftCase{"AGapTooLowIsPassed",
                 {cubes(-50, 0, -50, 50, 40, 50), cubes(-50, 45, -50, 50, 100, 50)},
                 Float3(0, 10, 0),
                 100,
                 false},
        // Half a cube edge, the sample step, is the narrowest a zone can be and still be seen.
        LiftCase{"ASmallZoneInTheMiddleOfTheBodyIsFound",
                 {cubes(-2, 12, -2, 2, 17, 2)},
                 Float3(0, 8, 0),
                 17,
                 false},
        // A column solid to the top of the world: nothing is above that top.
        LiftCase{"ATowerToTheTopGoesOnTopOfTheWorld",
                 {cubes(-5, -200, -5, 5, 640, 5)},
                 Float3(0, 0, 0),
                 640,
                 true},
        LiftCase{"ATowerBelowTheTopGoesOntoTheTower",
                 {cubes(-5, -1360, -5, 5, 600, 5)},
                 Float3(0, -1000, 0),
                 600,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// A 200-cube-tall tower to the top of the world: one question per step on the way up, not one
// per point of the body.
TEST(BodyLift, RisesThroughATallTowerWithOneQuestionAStep) {
    Column column{{cubes(-5, -1360, -5, 5, 640, 5)}};
    BodyLift lift(body, cubeEdge / 2, [&](const Float3& p) { return column.isSolid(p); });
    BodyLift::Result r = lift.lift(Float3(0, -1360, 0), worldTop);
    EXPECT_TRUE(r.isOnTopOfWorld);
    EXPECT_EQ(r.height, worldTop + BodyLift::clearance);
    // 2000 units in steps of half the sample step (2.5 units): 800 steps.
    EXPECT_LT(column.questions, 1000);
}

TEST(BodyLift, AWorldTallerThanTheStepsAllowIsScannedInLongerSteps) {
    Column column{{cubes(-5, -1e7f, -5, 5, 1e7f, 5)}};
    BodyLift lift(body, cubeEdge / 2, [&](const Float3& p) { return column.isSolid(p); });
    BodyLift::Result r = lift.lift(Float3(0, -1e7f, 0), 1e7f);
    EXPECT_TRUE(r.isOnTopOfWorld);
    EXPECT_LT(column.questions, 3 * BodyLift::maxSteps);
}
