/*
 * Checks the small vector and quaternion helpers: component-wise comparison and arithmetic,
 * truncating integer scaling, floor conversion and stream formatting of vectors, quaternion
 * construction, products and matrix conversion, and spherical-to-Cartesian conversion.
 */
#include "BasicVector.h"
#include "Quaternion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

// A comparison holds only if it holds for every component. So (0,2,0) and (1,1,1) are neither less
// than each other, and (1,-1,0) >= 0 fails on its second component.
TEST(BasicVector, ComparisonsHoldOnlyForEveryComponent) {
    EXPECT_FALSE(Int3(1, -1, 0) >= Int3(0, 0, 0));
    EXPECT_TRUE(Int3(0, 0, 0) >= Int3(0, 0, 0));
    EXPECT_TRUE(Int3(0, 0, 0) < Int3(1, 1, 1));
    EXPECT_FALSE(Int3(0, 2, 0) < Int3(1, 1, 1));
    EXPECT_FALSE(Int3(1, 1, 1) < Int3(0, 2, 0));
    EXPECT_TRUE(Int3(1, 2, 3) == Int3(1, 2, 3));
    EXPECT_TRUE(Int3(1, 2, 3) != Int3(1, 2, 4));
}

TEST(BasicVector, IntegerScalingTruncates) {
    EXPECT_EQ(Int2(801, 601) * 0.5f, Int2(400, 300));
    EXPECT_EQ(Int2(-3, 3) * 0.5f, Int2(-1, 1));
}

TEST(BasicVector, ArithmeticAndLength) {
    EXPECT_EQ(Int3(1, 2, 3) + Int3(1, 1, 1), Int3(2, 3, 4));
    EXPECT_EQ(Int3(1, 2, 3) - Int3(1, 1, 1), Int3(0, 1, 2));
    EXPECT_FLOAT_EQ(Float3(3, 4, 0).length(), 5.f);
    Float3 n(0, 0, 2);
    n.normalize();
    EXPECT_EQ(n, Float3(0, 0, 1));
    EXPECT_FLOAT_EQ(distance(Float3(1, 1, 1), Float3(1, 4, 5)), 5.f);
}

TEST(BasicVector, FloorToIntRoundsTowardsMinusInfinity) {
    // Covers -0, negative fractions where truncation and floor differ, and values at the edge of
    // float precision. 16777215 is 2^24 - 1 and still exact, while -16777217 and 1073741823 round
    // to a neighbouring float before the conversion.
    for (float value : {-2.5f, -2.f, -1.f, -0.75f, -0.f, 0.f, 0.25f, 1.f, 1.5f, 16777215.f,
                        -16777217.f, 1073741823.f, -1073741824.f})
        EXPECT_EQ(floorToInt(value), static_cast<int>(std::floor(value))) << value;
}

TEST(BasicVector, StreamOutput) {
    std::ostringstream out;
    out << Int3(1, 2, 3);
    EXPECT_EQ(out.str(), "BasicVector<3,?(sizeof=4)> (1;2;3;)");
    std::ostringstream f;
    f << Float2(0.5f, -1.25f);
    EXPECT_EQ(f.str(), "BasicVector<2,?(sizeof=4)> (0.5;-1.25;)");
}

TEST(Quaternion, AxisIsNormalised) {
    // The axis has length 2. Only after normalising does half the angle, pi/2, give x = sin(pi/2)
    // = 1 and w = cos(pi/2) = 0.
    Quaternion q = Quaternion::fromAxisAngle(Float3(2, 0, 0), 3.1415927f);
    EXPECT_NEAR(q.x, 1.f, 1e-6);
    EXPECT_NEAR(q.y, 0.f, 1e-6);
    EXPECT_NEAR(q.z, 0.f, 1e-6);
    EXPECT_NEAR(q.w, 0.f, 1e-6);
}

TEST(Quaternion, IdentityGivesIdentityMatrix) {
    Matrix4 m = Quaternion().toMatrix();
    Matrix4 id = Matrix4::identity();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], id.m[i]) << i;
}

TEST(Quaternion, ProductComposesRotations) {
    Quaternion a = Quaternion::fromAxisAngle(Float3(0, 1, 0), 0.5f);
    Quaternion b = Quaternion::fromAxisAngle(Float3(0, 1, 0), 0.25f);
    // About one shared axis the angles add: 0.5 + 0.25 = 0.75.
    Quaternion c = a * b;
    Quaternion expected = Quaternion::fromAxisAngle(Float3(0, 1, 0), 0.75f);
    EXPECT_NEAR(c.y, expected.y, 1e-6);
    EXPECT_NEAR(c.w, expected.w, 1e-6);
}

TEST(Quaternion, MatrixRotatesXTowardsYAboutZ) {
    // A quarter turn about +z sends +x to +y, and at takes the row first, then the column.
    Matrix4 m = Quaternion::fromAxisAngle(Float3(0, 0, 1), 3.1415927f / 2).toMatrix();
    // Column 0 is the image of +x.
    EXPECT_NEAR(m.at(0, 0), 0.f, 1e-6);
    EXPECT_NEAR(m.at(1, 0), 1.f, 1e-6);
    EXPECT_NEAR(m.at(2, 0), 0.f, 1e-6);
}

TEST(Spherical, Conversion) {
    Float3 a = sphericalToCartesian(1, 0, 0);
    EXPECT_NEAR(a.x(), 1.f, 1e-6);
    EXPECT_NEAR(a.y(), 0.f, 1e-6);
    Float3 b = sphericalToCartesian(1, 3.1415927f / 2, 0);
    EXPECT_NEAR(b.x(), 0.f, 1e-6);
    EXPECT_NEAR(b.y(), 1.f, 1e-6);
    EXPECT_NEAR(b.z(), 0.f, 1e-6);
}
