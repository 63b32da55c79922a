/*
 * Corners and point tests of a zone, derived from its centre position and full size. containsPoint
 * consults the cube type before testing the box; boxContainsPoint tests the box alone. Example:
 * position (4, 0, 0) and size (2, 2, 2) give corners (3, -1, -1) and (5, 1, 1).
 */
#include "world/CubeZone.h"

#include "FailureReport.h"
#include "world/CubeType.h"

#include <type_traits>

// The records of a big world take their memory from this size: keep it.
static_assert(sizeof(CubeZone) == 28, "a zone's record is its box, its type and its face flags");
static_assert(std::is_trivially_copyable<CubeZone>::value, "zones are moved as bytes");

CubeZone::CubeZone(int32_t parCubeTypeId, const Float3& parPosition, const Float3& parSize)
    : position(parPosition), size(parSize), cubeTypeId(parCubeTypeId) {}

Float3 CubeZone::minCorner() const {
    return Float3(position.x() - size.x() / 2, position.y() - size.y() / 2,
                  position.z() - size.z() / 2);
}

Float3 CubeZone::maxCorner() const {
    return Float3(position.x() + size.x() / 2, position.y() + size.y() / 2,
                  position.z() + size.z() / 2);
}

// The signed 24-bit id is read once and must not be negative. A zone whose type is not collidable
// never contains a point.
bool CubeZone::containsPoint(const Float3& point) const {
    int id = cubeTypeId;
    ASSERT(id >= 0);
    if (!getCubeType(id)->isCollidable)
        return false;
    return boxContainsPoint(point);
}

// Points on a face count as inside, unlike AxisBox::holdsPoint.
bool CubeZone::boxContainsPoint(const Float3& point) const {
    for (int i = 0; i < 3; ++i) {
        float half = size[i] / 2;
        if (point[i] < position[i] - half || point[i] > position[i] + half)
            return false;
    }
    return true;
}
