/*
 * Builds a frustum from a gluPerspective-style projection and a view that only moves the camera,
 * then checks which axis-aligned boxes mayShowBox rejects. A box is rejected when it lies wholly
 * outside one plane. A default Frustum accepts every box.
 */
#include "Frustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// gluPerspective's matrix, column-major.
Matrix4 perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // f is the cotangent of half the vertical field; fov * pi / 360 is that half angle in radians,
    // so 90 degrees gives f = 1.
    float f = 1.f / std::tan(fovYDegrees * 3.14159265f / 360.f);
    Matrix4 m;
    m.at(0, 0) = f / aspect;
    m.at(1, 1) = f;
    m.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    m.at(2, 3) = 2.f * zFar * zNear / (zNear - zFar);
    m.at(3, 2) = -1.f;
    return m;
}

// A camera at `eye` looking towards -Z.
Matrix4 lookingDownMinusZ(const Float3& eye) {
    // A translation by -eye with no rotation, so the camera keeps looking down -Z.
    Matrix4 m = Matrix4::identity();
    m.at(0, 3) = -eye.x();
    m.at(1, 3) = -eye.y();
    m.at(2, 3) = -eye.z();
    return m;
}

TEST(Frustum, BoxesWhollyOutsideAPlaneAreNotShown) {
    // 90 degrees both ways, from (100, 0, 0), seeing from 1 to 1000 units away.
    Frustum view(perspective(90.f, 1.f, 1.f, 1000.f), lookingDownMinusZ(Float3(100.f, 0.f, 0.f)));
    struct Case {
        const char* name;
        Float3 low, high;
        bool shown;
    };
    // At depth d the 90-degree view reaches d to each side of x = 100. At z = -45 a box must reach
    // x = 55, so one ending at x = 40 is out and one ending at x = 60 is in. A box around the eye
    // straddles every plane.
    const Case cases[] = {
        {"ahead", Float3(90.f, -10.f, -60.f), Float3(110.f, 10.f, -40.f), true},
        {"behind", Float3(90.f, -10.f, 40.f), Float3(110.f, 10.f, 60.f), false},
        {"around the eye", Float3(0.f, -50.f, -50.f), Float3(200.f, 50.f, 50.f), true},
        {"left beyond the edge", Float3(30.f, -5.f, -55.f), Float3(40.f, 5.f, -45.f), false},
        {"left reaching in", Float3(30.f, -5.f, -55.f), Float3(60.f, 5.f, -45.f), true},
        {"below beyond the edge", Float3(95.f, -90.f, -55.f), Float3(105.f, -60.f, -45.f), false},
        {"beyond the far plane", Float3(90.f, -10.f, -1200.f), Float3(110.f, 10.f, -1100.f), false},
        {"across the far plane", Float3(90.f, -10.f, -1100.f), Float3(110.f, 10.f, -900.f), true},
        {"between eye and near plane", Float3(99.9f, -0.1f, -0.5f), Float3(100.1f, 0.1f, -0.2f),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.mayShowBox(c.low, c.high), c.shown) << c.name;
    EXPECT_TRUE(Frustum().mayShowBox(Float3(1e9f, 1e9f, 1e9f), Float3(1e9f, 1e9f, 1e9f)))
        << "the frustum that holds everything";
}

} // namespace
