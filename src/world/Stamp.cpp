/*
 * Transforms a stamp in place and describes it. turnQuarter and mirror move zone boxes and object
 * positions within the stamp's box and cycle or swap the side face texture names of the cube
 * types. Both then call keepZonesInside to clip the zones back to the box and drop any that are
 * left without volume. summary formats the sizes and counts for display, and isSameCubeType
 * compares two type records field by field.
 */
#include "world/Stamp.h"

#include "FailureReport.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace {
// Face slots of cube types: 2 front (+z), 3 back (-z), 4 left (-x), 5 right (+x).
constexpr int front = 2, back = 3, left = 4, right = 5;

// Adds a plain s except for one: 1 zone, 0 zones, 25 zones.
std::string counted(size_t count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}
} // namespace

std::string Stamp::summary() const {
    std::ostringstream text;
    text << size.x() << " x " << size.y() << " x " << size.z() << " cubes, "
         << counted(zones.size(), "zone") << ", " << counted(objects.size(), "object");
    return text.str();
}

void Stamp::turnQuarter() {
    float sizeX = static_cast<float>(size.x());
    for (Zone& zone : zones) {
        const AxisBox old = zone.box;
        // Worked example in a box 4 wide on x: a zone from x 1 to 3 and z 0 to 2 becomes z 4-3=1
        // to 4-1=3 and x 0 to 2. The new low z comes from the old high x, so low stays below high.
        zone.box.low = Float3(old.low.z(), old.low.y(), sizeX - old.high.x());
        zone.box.high = Float3(old.high.z(), old.high.y(), sizeX - old.low.x());
    }
    for (Object& object : objects) {
        const Float3 old = object.position;
        object.position = Float3(old.z(), old.y(), sizeX - old.x());
    }
    for (CubeTypeRecord& type : cubeTypes) {
        std::string* names = type.names;
        // After this cycle, front holds the old left, left the old back, back the old right and
        // right the old front, so the textures follow the turn. Moving through one temporary
        // copies no strings.
        std::string oldFront = std::move(names[front]);
        names[front] = std::move(names[left]);
        names[left] = std::move(names[back]);
        names[back] = std::move(names[right]);
        names[right] = std::move(oldFront);
    }
    // The size is swapped only after the loops, because they need the old x size.
    size = Int3(size.z(), size.y(), size.x());
    keepZonesInside();
}

void Stamp::mirror(int axis) {
    ASSERT(axis == 0 || axis == 2);
    // Along the axis, a coordinate c becomes extent - c, and a box's low and high trade places:
    // with extent 10, a zone from 2 to 5 becomes 5 to 8.
    float extent = static_cast<float>(size[axis]);
    for (Zone& zone : zones) {
        float low = zone.box.low[axis];
        zone.box.low[axis] = extent - zone.box.high[axis];
        zone.box.high[axis] = extent - low;
    }
    for (Object& object : objects)
        object.position[axis] = extent - object.position[axis];
    for (CubeTypeRecord& type : cubeTypes)
        std::swap(type.names[axis == 0 ? left : front], type.names[axis == 0 ? right : back]);
    keepZonesInside();
}

void Stamp::keepZonesInside() {
    // Clips first, then erases zones whose clipped box has no volume. Erase-remove keeps the
    // remaining zones in their order.
    AxisBox box(Float3(0.f, 0.f, 0.f), toFloat3(size));
    for (Zone& zone : zones)
        zone.box = zone.box.intersection(box);
    zones.erase(std::remove_if(zones.begin(), zones.end(),
                               [](const Zone& zone) { return !zone.box.hasVolume(); }),
                zones.end());
}

bool isSameCubeType(const CubeTypeRecord& a, const CubeTypeRecord& b) {
    // Names are compared face by face, so the same textures on different faces count as different
    // types.
    return std::equal(a.names, a.names + 6, b.names) && a.noStretch == b.noStretch &&
           a.noDivideBy8 == b.noDivideBy8 && a.noRandomTexCoords == b.noRandomTexCoords &&
           a.isCollidable == b.isCollidable;
}
