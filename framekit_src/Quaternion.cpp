/*
 * Builds unit rotation quaternions from an axis and an angle, composes them with the Hamilton
 * product, and turns one into a 4x4 rotation matrix in the flat array that OpenGL matrix calls
 * read.
 */
#include "Quaternion.h"

#include <cmath>

Quaternion Quaternion::fromAxisAngle(Float3 axis, float angle) {
    axis.normalize();
    // Half the angle goes into the quaternion: a quarter turn (pi/2) about z gives (0, 0, 0.7071,
    // 0.7071).
    float s = std::sin(angle / 2.f);
    return Quaternion(axis.x() * s, axis.y() * s, axis.z() * s, std::cos(angle / 2.f));
}

Quaternion Quaternion::operator*(const Quaternion& q) const {
    const Quaternion& p = *this;
    return Quaternion(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                      p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                      p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
                      p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

Matrix4 Quaternion::toMatrix() const {
    Matrix4 r;
    float* m = r.m;
    // The formulas assume a unit quaternion. The rotation fills indices 0-2, 4-6 and 8-10, one
    // column at a time, and index 15 is 1. The other entries keep what Matrix4's constructor gives
    // them.
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + w * z);
    m[2] = 2 * (x * z - w * y);
    m[4] = 2 * (x * y - w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + w * x);
    m[8] = 2 * (x * z + w * y);
    m[9] = 2 * (y * z - w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    m[15] = 1;
    return r;
}
