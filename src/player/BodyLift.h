#pragma once

#include "BasicVector.h"

#include <functional>

// Where a body found inside solid cubes goes: straight up to the first height at which its box
// touches nothing solid, or, when it fits nowhere below the top of the world (a column solid to
// the top), onto that top, above which nothing is. Solidity is asked point by point, as the
// player's collisions ask it, at points no further apart than the sample step: no cube zone
// narrower than that step can hide between them.
class BodyLift {
public:
    // The body's box around its feet: from halfWidth before to halfWidth after the feet along x
    // and z, and from the feet up to height.
    struct Box {
        float halfWidth;
        float height;
    };
    using SolidTest = std::function<bool(const Float3& point)>;

    struct Result {
        float height; // of the feet
        bool isOnTopOfWorld;
    };

    // Above a top face the feet are this much higher than the face: a face is solid, and feet
    // standing exactly on it could not walk off.
    static constexpr float clearance = 1.f / 64.f;
    // The scan upwards takes at most this many steps, however tall the world.
    static constexpr int maxSteps = 100000;

    BodyLift(const Box& box, float sampleStep, SolidTest isSolid);

    bool fits(const Float3& feet) const;
    // The lowest feet height, from feet.y up, at which the box fits (feet.y itself when it fits
    // there), found to within the clearance; worldTop + clearance when it fits nowhere below. A
    // gap leaving less than half a sample step of room around the body may be passed.
    Result lift(const Float3& feet, float worldTop) const;

private:
    int sampleCount(float extent) const;
    Float3 samplePoint(const Float3& feet, int index) const;

    Box box;
    float sampleStep;
    SolidTest isSolid;
    int counts[3];
    // The sample that touched a solid last is asked first: rising through a tall solid, one
    // question per step is then enough.
    mutable int lastTouching = 0;
};
