#pragma once

#include "BasicVector.h"
#include "world/ShadowTriangleLists.h"

#include <cstdint>
#include <vector>

class WorldFileReader;
class WorldFileWriter;

// An axis-aligned box filled with cubes of one type: the unit of world geometry. Shadow faces
// are numbered 0 -X, 1 +X, 2 -Y, 3 +Y, 4 -Z, 5 +Z.
class CubeZone {
public:
    int32_t cubeTypeId = 0;
    Float3 position; // centre
    Float3 size;     // full extent per axis
    int32_t reserved = 0;
    ShadowTriangleLists shadowTriangles; // relative to position
    bool faceAwayFromLight[6] = {false, false, false, false, false, false};

    // Position, size, id, reserved and six empty face counts.
    static constexpr size_t minimumRecordBytes = 56;

    CubeZone() = default;
    CubeZone(int32_t cubeTypeId, const Float3& position, const Float3& size);

    // Solid zones only, bounds inclusive; marks the cube type used.
    bool containsPoint(const Float3& point) const;
    // The box alone, whatever the type, bounds inclusive; reads no cube type.
    bool boxContainsPoint(const Float3& point) const;
    Float3 minCorner() const;
    Float3 maxCorner() const;

    size_t recordBytes() const;
    void write(WorldFileWriter& out) const;
    // Refuses cube type ids outside the file's types and positions or sizes that are not finite.
    void read(WorldFileReader& in);
};
