/*
 * Files solid zones into a uniform 3D grid spread over their joint bounding box, so that a point
 * lookup returns only the zones whose boxes overlap the point's cell. The pointer-range
 * constructor keeps the zones with a valid, collidable cube type and hands them to the vector
 * constructor. That constructor sizes the grid and appends each zone to every cell its box spans.
 * candidatesAt then maps a point through cellOf and cellIndex to one cell's list.
 */
#include "world/ZoneOccluderGrid.h"

#include "world/CubeType.h"
#include "world/CubeZone.h"

#include <algorithm>
#include <cmath>

namespace {
int cellsPerAxisFor(size_t zoneCount, int maxCellsPerAxis) {
    // Worked example: 1000 zones gives a cube root of 10, so 11 cells per axis, then clamped to
    // between 1 and maxCellsPerAxis.
    int n = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(zoneCount)))) + 1;
    return std::max(1, std::min(n, maxCellsPerAxis));
}
} // namespace

std::vector<const CubeZone*> ZoneOccluderGrid::solidOf(const CubeZone* zones, size_t count) {
    std::vector<const CubeZone*> solid;
    for (const CubeZone* zone = zones; zone != zones + count; ++zone)
        if (isValidCubeTypeId(zone->cubeTypeId) && getCubeType(zone->cubeTypeId)->isCollidable)
            solid.push_back(zone);
    return solid;
}

ZoneOccluderGrid::ZoneOccluderGrid(const CubeZone* zones, size_t count, int maxCellsPerAxis)
    : ZoneOccluderGrid(solidOf(zones, count), maxCellsPerAxis) {}

ZoneOccluderGrid::ZoneOccluderGrid(std::vector<const CubeZone*> solid, int maxCellsPerAxis) {
    if (solid.empty())
        return;
    Float3 low = solid[0]->minCorner();
    Float3 high = solid[0]->maxCorner();
    for (const CubeZone* zone : solid)
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], zone->minCorner()[a]);
            high[a] = std::max(high[a], zone->maxCorner()[a]);
        }
    int perAxis = cellsPerAxisFor(solid.size(), maxCellsPerAxis);
    origin = low;
    for (int a = 0; a < 3; ++a) {
        resolution[a] = perAxis;
        float extent = high[a] - low[a];
        // On a flat axis a cell size of 1 keeps cellOf from dividing by zero, and every zone lands
        // in cell 0 of that axis.
        cellSize[a] = extent > 0.f ? extent / static_cast<float>(perAxis) : 1.f;
    }
    // Holds perAxis cubed lists; at 32 per axis that is 32768 lists.
    cells.resize(static_cast<size_t>(perAxis) * perAxis * perAxis);
    for (const CubeZone* zone : solid) {
        Int3 from, to;
        cellOf(zone->minCorner(), from);
        cellOf(zone->maxCorner(), to);
        for (int x = from.x(); x <= to.x(); ++x)
            for (int y = from.y(); y <= to.y(); ++y)
                for (int z = from.z(); z <= to.z(); ++z)
                    cells[static_cast<size_t>(cellIndex(Int3(x, y, z)))].push_back(zone);
    }
}

// The same rounding is used for zone corners and for queried points, so a point inside a
// zone always falls in a cell that lists the zone. Points beyond the grid are clamped: only
// points outside every zone can land there wrongly, and candidates are checked anyway.
void ZoneOccluderGrid::cellOf(const Float3& point, Int3& cell) const {
    for (int a = 0; a < 3; ++a) {
        float u = std::floor((point[a] - origin[a]) / cellSize[a]);
        // Written as a negated test so that NaN is also sent to cell 0.
        if (!(u >= 0.f))
            u = 0.f;
        cell[a] = u >= static_cast<float>(resolution[a]) ? resolution[a] - 1 : static_cast<int>(u);
    }
}

int ZoneOccluderGrid::cellIndex(const Int3& cell) const {
    // x varies fastest: with resolution 4, cell (1,2,3) gives 1+4*(2+4*3) = 57.
    return cell.x() + resolution.x() * (cell.y() + resolution.y() * cell.z());
}

const std::vector<const CubeZone*>& ZoneOccluderGrid::candidatesAt(const Float3& point) const {
    // A grid built from no solid zones has no cells and a resolution of 0, so the empty member
    // list is returned.
    if (cells.empty())
        return none;
    Int3 cell;
    cellOf(point, cell);
    return cells[static_cast<size_t>(cellIndex(cell))];
}
