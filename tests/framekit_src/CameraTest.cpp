#include "Camera.h"
#include "ProcessRunner.h"
#include "Scene3D.h"

#include <gtest/gtest.h>

namespace {
void expectSameOrientation(Camera& a, Camera& b) {
    Quaternion p = a.orientation(), q = b.orientation();
    // q and -q are the same rotation
    float sign = (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w) < 0 ? -1.f : 1.f;
    EXPECT_NEAR(p.x, sign * q.x, 1e-5);
    EXPECT_NEAR(p.y, sign * q.y, 1e-5);
    EXPECT_NEAR(p.z, sign * q.z, 1e-5);
    EXPECT_NEAR(p.w, sign * q.w, 1e-5);
}
} // namespace

TEST(Camera, StartsAtTheOriginWithTheIdentity) {
    Camera c;
    EXPECT_EQ(c.position(), Float3(0, 0, 0));
    EXPECT_FLOAT_EQ(c.orientation().w, 1.f);
    EXPECT_EQ(c.angleX(), 0.f);
    EXPECT_EQ(c.angleY(), 0.f);
    EXPECT_FLOAT_EQ(c.rotationMatrix.m[0], 1.f);
    EXPECT_FLOAT_EQ(c.rotationMatrix.m[15], 1.f);
}

TEST(Camera, YawAndPitchCommuteThroughTheirComposition) {
    Camera a, b;
    a.rotateY(30);
    a.rotateX(20);
    b.rotateX(20);
    b.rotateY(30);
    expectSameOrientation(a, b);
    Camera c;
    c.setRotation(Float3(20, 30, 0));
    expectSameOrientation(a, c);
}

TEST(Camera, SetAngleIsAbsolute) {
    Camera a, b;
    a.setAngleX(45);
    a.setAngleX(45);
    EXPECT_FLOAT_EQ(a.angleX(), 45.f);
    b.rotateX(45);
    expectSameOrientation(a, b);
    a.rotateY(370);
    EXPECT_FLOAT_EQ(a.angleY(), 370.f); // angles accumulate without wrapping
    a.setAngleY(10);
    EXPECT_FLOAT_EQ(a.angleY(), 10.f);
}

TEST(Camera, RotationMatrixFollowsTheAngles) {
    Camera c;
    c.rotateY(90); // the view turns left: the world's -x axis comes in front (-z)
    const Matrix4& m = c.rotationMatrix;
    // image of world +x under the view rotation by -90 degrees about y is +z
    EXPECT_NEAR(m.at(2, 0), 1.f, 1e-5);
    EXPECT_NEAR(m.at(0, 0), 0.f, 1e-5);
}

struct TurnCase {
    float yaw, targetYaw;
    int64_t period;
    float low, high;
};

inline void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.yaw << "->" << c.targetYaw << "@" << c.period;
}

class TurnCamera : public testing::TestWithParam<TurnCase> {};

TEST_P(TurnCamera, TakesTheShorterWayAndTheFrameFraction) {
    const TurnCase& c = GetParam();
    Float3 r = Scene3D::turnedRotation(Float3(0, c.yaw, 0), Float3(0, c.targetYaw, 0), c.period);
    EXPECT_GE(r.y(), c.low);
    EXPECT_LE(r.y(), c.high);
    EXPECT_EQ(r.z(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnCamera,
    testing::Values(TurnCase{170, -170, 10000, -190, -170},       // across +-180: the short way
                    TurnCase{170, -170, 10000, -188.1f, -187.9f}, // a tenth closed per 10 ms
                    TurnCase{-170, 170, 10000, 187.9f, 188.1f},
                    TurnCase{10, 50, 200000, 50, 50}, // a 0.2 s frame reaches the target
                    TurnCase{10, 50, 100000, 50, 50}, // so does 0.1 s
                    TurnCase{10, 50, 0, 10, 10}));    // no time, no turn

TEST(Scene3DMath, PositionAround) {
    Float3 level = Scene3D::positionAround(Float3(1, 2, 3), 10, 0, 0);
    EXPECT_NEAR(level.x(), 1.f, 1e-4);
    EXPECT_NEAR(level.y(), 2.f, 1e-4);
    EXPECT_NEAR(level.z(), 13.f, 1e-4); // behind a camera that looks along -z
    Float3 turned = Scene3D::positionAround(Float3(0, 0, 0), 10, 0, 90);
    EXPECT_NEAR(turned.x(), 10.f, 1e-4); // yaw 90 looks along -x, so the camera sits at +x
    EXPECT_NEAR(turned.z(), 0.f, 1e-4);
    Float3 above = Scene3D::positionAround(Float3(0, 0, 0), 10, -90, 0);
    EXPECT_NEAR(above.y(), 10.f, 1e-4); // looking down from above
    EXPECT_EQ(Scene3D::positionAround(Float3(4, 5, 6), 0, 33, 44), Float3(4, 5, 6));
}

TEST(Scene3DMath, LightAttenuation) {
    float linear, quadratic;
    Scene3D::lightAttenuation(100, linear, quadratic);
    EXPECT_FLOAT_EQ(linear, 0.01f);
    EXPECT_FLOAT_EQ(quadratic, 0.00005f);
    for (float range : {0.f, -1.f}) {
        Scene3D::lightAttenuation(range, linear, quadratic);
        EXPECT_EQ(linear, 0.f);
        EXPECT_EQ(quadratic, 0.f);
    }
}

TEST(Camera, NonZeroRollEndsTheProgram) {
    ProcessResult r =
        runProcess({buildPath("tests/device_probe"), "roll"}, {"TESSERA_NO_DIALOG=1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\nCondition: rot.z() == 0.f\n"), std::string::npos) << r.err;
}
