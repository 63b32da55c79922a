/*
 * Files box numbers into a square grid of cells over one landscape square, so that overlap and
 * ground queries look only at the cells under their footprint. reset sizes the grid and forgets
 * every box, and add files the next number into each cell its columns reach. The queries read the
 * caller's begin and end corners by those numbers, so the caller's lists must follow the order of
 * add. A box filed in several cells comes out once per query because it is stamped with the
 * query's number.
 */
#include "LandscapeBoxIndex.h"

#include <algorithm>
#include <utility>

namespace {
// A square of any size is cut into about this many cells a side.
constexpr int targetCellsPerAxis = 64;

// The columns a box covers along one axis: from begin to end - 1; a box empty along the axis
// still overlaps the clusters that reach over both of its bounds, which hold both columns.
std::pair<int64_t, int64_t> coveredColumns(int begin, int end) {
    // Example: begin 3, end 7 gives columns 3..6; begin 5, end 5 gives 4..5. The subtraction is
    // done in 64 bits, so end - 1 cannot overflow.
    int64_t last = static_cast<int64_t>(end) - 1;
    return {std::min<int64_t>(begin, last), std::max<int64_t>(begin, last)};
}
} // namespace

void LandscapeBoxIndex::reset(int lowX, int lowZ, int side) {
    originX = lowX;
    originZ = lowZ;
    // The parameter is clamped, so a side of zero or less still gives one cell.
    side = std::max(side, 1);
    // Side 1000 gives cells of 15 cubes and (1000 + 14) / 15 = 67 cells per axis, covering 1005
    // columns; sides up to 127 get one-cube cells.
    cellSide = std::max(1, side / targetCellsPerAxis);
    cellsPerAxis = (side + cellSide - 1) / cellSide;
    // resize keeps the existing cell vectors, so each one is cleared to drop the box numbers of
    // the previous square.
    cells.resize(static_cast<size_t>(cellsPerAxis) * cellsPerAxis);
    for (std::vector<int>& cell : cells)
        cell.clear();
    boxCount = 0;
    // queries keeps running, and it is at least 1 when used, so the -1 stamps of new boxes never
    // match.
    seenBy.clear();
}

int LandscapeBoxIndex::cellOf(int64_t coordinate, int low) const {
    // Anything before the square goes to cell 0 and anything past it to the last cell. With
    // 15-cube cells starting at 0, coordinate 31 is cell 2.
    int64_t offset = coordinate - low;
    int64_t cell = offset >= 0 ? offset / cellSide : -1;
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(cell, cellsPerAxis - 1)));
}

void LandscapeBoxIndex::add(const Int3& begin, const Int3& end) {
    std::pair<int64_t, int64_t> xs = coveredColumns(begin.x(), end.x());
    std::pair<int64_t, int64_t> zs = coveredColumns(begin.z(), end.z());
    for (int cx = cellOf(xs.first, originX); cx <= cellOf(xs.second, originX); ++cx)
        for (int cz = cellOf(zs.first, originZ); cz <= cellOf(zs.second, originZ); ++cz)
            cells[static_cast<size_t>(cz) * cellsPerAxis + cx].push_back(boxCount);
    // Box numbers count up from 0 in add order, and each box starts with a stamp that matches no
    // query.
    ++boxCount;
    seenBy.push_back(-1);
}

void LandscapeBoxIndex::collect(int fromX, int toX, int fromZ, int toZ,
                                std::vector<int>& boxes) const {
    // Each call takes a new query number, so stamps left by earlier calls never hide a box.
    ++queries;
    boxes.clear();
    for (int cx = fromX; cx <= toX; ++cx)
        for (int cz = fromZ; cz <= toZ; ++cz)
            for (int k : cells[static_cast<size_t>(cz) * cellsPerAxis + cx])
                if (seenBy[static_cast<size_t>(k)] != queries) {
                    seenBy[static_cast<size_t>(k)] = queries;
                    boxes.push_back(k);
                }
}

int LandscapeBoxIndex::lowestFreeBase(const Int3& B, const Int3& E, const std::vector<Int3>& begins,
                                      const std::vector<Int3>& ends) const {
    std::vector<int> boxes;
    // The cells run from the smaller to the larger corner on each axis, whichever order B and E
    // have.
    collect(cellOf(std::min(B.x(), E.x()), originX), cellOf(std::max(B.x(), E.x()), originX),
            cellOf(std::min(B.z(), E.z()), originZ), cellOf(std::max(B.z(), E.z()), originZ),
            boxes);
    // Box k blocks the base heights y with y + height >= begin.y and y < end.y.
    int64_t height = static_cast<int64_t>(E.y()) - B.y();
    std::vector<std::pair<int64_t, int64_t>> blocked;
    for (int k : boxes) {
        const Int3& begin = begins[static_cast<size_t>(k)];
        const Int3& end = ends[static_cast<size_t>(k)];
        // Only boxes whose footprint overlaps in x and z block heights; a cell's list may also
        // hold boxes that do not overlap.
        if (E.x() >= begin.x() && B.x() < end.x() && E.z() >= begin.z() && B.z() < end.z())
            blocked.emplace_back(begin.y() - height, end.y());
    }
    // Sorted by lowest blocked height. With B.y 0 and E.y 2, boxes over y 1..4 and 5..8 block [-1,
    // 4) and [3, 8), so the base climbs to 4 and then to 8.
    std::sort(blocked.begin(), blocked.end());
    int64_t base = B.y();
    for (const std::pair<int64_t, int64_t>& range : blocked) {
        // A range starting above the base leaves the base free, and every later range starts at
        // least as high.
        if (range.first > base)
            break;
        base = std::max(base, range.second);
    }
    return static_cast<int>(base);
}

int LandscapeBoxIndex::highestTopAt(int x, int z, const std::vector<Int3>& begins,
                                    const std::vector<Int3>& ends) const {
    // Box 0 only supplies the starting height and is never tested against (x, z), so at least one
    // box must have been added.
    int top = ends[0].y();
    int cx = cellOf(x, originX);
    int cz = cellOf(z, originZ);
    for (int k : cells[static_cast<size_t>(cz) * cellsPerAxis + cx]) {
        const Int3& begin = begins[static_cast<size_t>(k)];
        const Int3& end = ends[static_cast<size_t>(k)];
        // Only the boxes filed in the single cell of (x, z) are tested, and a point on a box's
        // edge does not count as inside.
        if (k > 0 && end.y() > top && begin.x() < x && x < end.x() && begin.z() < z && z < end.z())
            top = end.y();
    }
    return top;
}
