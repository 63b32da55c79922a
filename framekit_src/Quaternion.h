#pragma once

#include "BasicVector.h"
#include "Matrix4.h"

// Rotation quaternion (x, y, z, w); the identity is (0, 0, 0, 1).
class Quaternion {
public:
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;

    Quaternion() = default;
    Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // The axis is normalised first; the angle is in radians.
    static Quaternion fromAxisAngle(Float3 axis, float angle);

    // Hamilton product p * q.
    Quaternion operator*(const Quaternion& q) const;
    Quaternion conjugate() const { return Quaternion(-x, -y, -z, w); }
    Matrix4 toMatrix() const;
};
