#include "player/BodyLift.h"

#include <algorithm>
#include <cmath>
#include <utility>

BodyLift::BodyLift(const Box& parBox, float parSampleStep, SolidTest parIsSolid)
    : box(parBox), sampleStep(parSampleStep), isSolid(std::move(parIsSolid)) {
    counts[0] = sampleCount(2.f * box.halfWidth);
    counts[1] = sampleCount(box.height);
    counts[2] = counts[0];
}

// Both ends and evenly spaced points between them, no further apart than the step.
int BodyLift::sampleCount(float extent) const {
    if (!(extent > 0.f) || !(sampleStep > 0.f))
        return 1;
    return static_cast<int>(std::min(std::ceil(extent / sampleStep), 64.f)) + 1;
}

Float3 BodyLift::samplePoint(const Float3& feet, int index) const {
    int i[3] = {index % counts[0], index / counts[0] % counts[1], index / (counts[0] * counts[1])};
    float low[3] = {-box.halfWidth, 0.f, -box.halfWidth};
    float extent[3] = {2.f * box.halfWidth, box.height, 2.f * box.halfWidth};
    Float3 point = feet;
    for (int a = 0; a < 3; ++a)
        if (counts[a] > 1)
            point[a] += low[a] + extent[a] * static_cast<float>(i[a]) / (counts[a] - 1);
    return point;
}

bool BodyLift::fits(const Float3& feet) const {
    int total = counts[0] * counts[1] * counts[2];
    if (isSolid(samplePoint(feet, lastTouching)))
        return false;
    for (int index = 0; index < total; ++index)
        if (index != lastTouching && isSolid(samplePoint(feet, index))) {
            lastTouching = index;
            return false;
        }
    return true;
}

BodyLift::Result BodyLift::lift(const Float3& feet, float worldTop) const {
    float top = worldTop + clearance;
    if (feet.y() >= top || fits(feet))
        return {feet.y(), false};
    // Half a sample step: a place with that much room above the body's height is not missed.
    float step = std::max(sampleStep * 0.5f, (top - feet.y()) / maxSteps);
    Float3 at = feet;
    float blocked = feet.y(); // the box touches a solid there
    float free = top;         // and fits there (the top by definition)
    for (float y = feet.y() + step;; y = blocked + step) {
        at.y() = std::min(y, top);
        if (at.y() >= top || !(at.y() > blocked))
            break;
        if (fits(at)) {
            free = at.y();
            break;
        }
        blocked = at.y();
    }
    // Down to the top face that blocked the step below.
    while (free - blocked > clearance) {
        at.y() = blocked + (free - blocked) * 0.5f;
        if (!(at.y() > blocked && at.y() < free))
            break;
        if (fits(at))
            free = at.y();
        else
            blocked = at.y();
    }
    return {free, free == top};
}
