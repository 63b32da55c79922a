#pragma once

#include "BasicVector.h"
#include "Matrix4.h"

// The six planes that bound what a view shows, taken from its projection and model-view
// matrices (OpenGL's, column-major), to tell the boxes that lie wholly outside it: whatever is
// drawn there gives no pixel, so it need not be drawn at all.
class Frustum {
public:
    // A frustum that holds everything.
    Frustum();
    Frustum(const Matrix4& projection, const Matrix4& modelView);

    // False only when the box (world coordinates, low to high corner) lies wholly on the outer
    // side of one plane; a box that is outside but near a corner of the frustum may still be
    // taken as inside.
    bool mayShowBox(const Float3& low, const Float3& high) const;

private:
    // a x + b y + c z + d >= 0 inside.
    float planes[6][4];
};
