#pragma once

#include "BasicVector.h"

#include <cstddef>
#include <vector>

class CubeZone;

// Solid zones (those of one region, or the shadow candidates of a column) filed by position, so
// that finding the zones that may contain a point costs a look at one cell instead of a walk
// over every zone.
class ZoneOccluderGrid {
public:
    // One cell per axis files every zone together, as a plain walk over the region would.
    ZoneOccluderGrid(const CubeZone* zones, size_t count, int maxCellsPerAxis = 32);
    // Zones the caller found solid; reads no cube type, so it can be built on any thread.
    explicit ZoneOccluderGrid(std::vector<const CubeZone*> solidZones, int maxCellsPerAxis = 32);

    // Every solid zone that may contain the point (a superset of those that do).
    const std::vector<const CubeZone*>& candidatesAt(const Float3& point) const;

private:
    static std::vector<const CubeZone*> solidOf(const CubeZone* zones, size_t count);
    void cellOf(const Float3& point, Int3& cell) const;
    int cellIndex(const Int3& cell) const;

    Float3 origin;
    Float3 cellSize{1.f, 1.f, 1.f};
    Int3 resolution{0, 0, 0};
    std::vector<std::vector<const CubeZone*>> cells;
    std::vector<const CubeZone*> none;
};
