#include "Frustum.h"

namespace {
Matrix4 product(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.f;
            for (int k = 0; k < 4; ++k)
                sum += a.at(row, k) * b.at(k, column);
            r.at(row, column) = sum;
        }
    return r;
}
} // namespace

Frustum::Frustum() {
    for (float(&plane)[4] : planes) {
        plane[0] = plane[1] = plane[2] = 0.f;
        plane[3] = 1.f;
    }
}

// A point is shown when -w <= x, y, z <= w in clip coordinates: each bound, as a combination of
// the rows of projection x model-view, is a plane in world coordinates.
Frustum::Frustum(const Matrix4& projection, const Matrix4& modelView) {
    Matrix4 clip = product(projection, modelView);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            float sign = side == 0 ? 1.f : -1.f;
            for (int k = 0; k < 4; ++k)
                planes[2 * axis + side][k] = clip.at(3, k) + sign * clip.at(axis, k);
        }
}

bool Frustum::mayShowBox(const Float3& low, const Float3& high) const {
    for (const float(&plane)[4] : planes) {
        // The corner of the box farthest along the plane's normal.
        float distance = plane[3];
        for (int axis = 0; axis < 3; ++axis)
            distance += plane[axis] * (plane[axis] >= 0.f ? high[axis] : low[axis]);
        if (distance < 0.f)
            return false;
    }
    return true;
}
