#pragma once

#include "BasicVector.h"

// Abstract base of the drawable 3D things (models, animated models, the world scene).
class Object3D {
public:
    Object3D() : position(0.f, 0.f, 0.f) {}
    virtual bool isCollidingPoint(const Float3& /*point*/) { return false; }
    virtual bool isCollidingSegment(const Float3& from, const Float3& to, Float3& hitPoint) = 0;
    virtual bool intersectRay(const Float3& /*a*/, const Float3& /*b*/, Float3& /*hitPoint*/) {
        return false;
    }
    virtual ~Object3D() = default;
    virtual void draw() = 0;

    Float3 position;
};
