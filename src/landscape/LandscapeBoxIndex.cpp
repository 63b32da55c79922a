#include "landscape/LandscapeBoxIndex.h"

#include "FailureReport.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int columnsPerCell = 4;
constexpr int maxCellsPerAxis = 64;

// The columns a box covers along one axis: from begin to end - 1; a box empty along the axis
// still holds an object's place over both of its bounds.
std::pair<int64_t, int64_t> coveredColumns(int begin, int end) {
    int64_t last = static_cast<int64_t>(end) - 1;
    return {std::min<int64_t>(begin, last), std::max<int64_t>(begin, last)};
}

bool overlaps(const Int3& B, const Int3& E, const Int3& begin, const Int3& end) {
    return E >= begin && B < end;
}
} // namespace

void LandscapeBoxIndex::reset(int lowX, int lowZ, int parSide) {
    originX = lowX;
    originZ = lowZ;
    side = std::max(parSide, 1);
    columns.resize(static_cast<size_t>(side) * side);
    for (Column& column : columns)
        column.clear();
    asideBoxes.clear();
    boxCount = 0;
    boxesInCells = 0;
    cellSide = std::max(columnsPerCell, (side + maxCellsPerAxis - 1) / maxCellsPerAxis);
    cellsPerAxis = (side + cellSide - 1) / cellSide;
    cells.resize(static_cast<size_t>(cellsPerAxis) * cellsPerAxis);
    for (std::vector<int>& cell : cells)
        cell.clear();
}

bool LandscapeBoxIndex::isInside(int64_t x, int64_t z) const {
    return x >= originX && x < static_cast<int64_t>(originX) + side && z >= originZ &&
           z < static_cast<int64_t>(originZ) + side;
}

size_t LandscapeBoxIndex::columnIndex(int64_t x, int64_t z) const {
    return static_cast<size_t>((z - originZ) * side + (x - originX));
}

// Spans that overlap or touch the new one become one: a box resting on another continues it.
inline void LandscapeBoxIndex::fill(size_t index, int64_t begin, int64_t end) {
    Column& column = columns[index];
    // Most boxes land on the top of a column, or repeat its top span.
    if (column.empty() || column.back().end < begin) {
        column.push_back(Span{begin, end});
        return;
    }
    if (column.back().begin <= begin) {
        column.back().end = std::max(column.back().end, end);
        return;
    }
    fillBelowTop(column, begin, end);
}

void LandscapeBoxIndex::fillBelowTop(Column& column, int64_t begin, int64_t end) {
    auto first = std::lower_bound(column.begin(), column.end(), begin,
                                  [](const Span& s, int64_t y) { return s.end < y; });
    auto last = first;
    while (last != column.end() && last->begin <= end) {
        begin = std::min(begin, last->begin);
        end = std::max(end, last->end);
        ++last;
    }
    if (first == last) {
        column.insert(first, Span{begin, end});
        return;
    }
    // Merged in place: a box laid on the top of a column moves no other span.
    *first = Span{begin, end};
    column.erase(first + 1, last);
}

int LandscapeBoxIndex::cellOf(int64_t coordinate, int low) const {
    int64_t offset = coordinate - low;
    int64_t cell = offset >= 0 ? offset / cellSide : -1;
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(cell, cellsPerAxis - 1)));
}

void LandscapeBoxIndex::add(const Int3& begin, const Int3& end) {
    int box = boxCount++;
    bool filled = end > begin && isInside(begin.x(), begin.z()) &&
                  isInside(static_cast<int64_t>(end.x()) - 1, static_cast<int64_t>(end.z()) - 1);
    if (!filled) {
        asideBoxes.push_back(box);
        return;
    }
    int64_t width = static_cast<int64_t>(end.x()) - begin.x();
    for (int64_t z = begin.z(); z < end.z(); ++z) {
        size_t row = columnIndex(begin.x(), z);
        for (int64_t i = 0; i < width; ++i)
            fill(row + static_cast<size_t>(i), begin.y(), end.y());
    }
}

void LandscapeBoxIndex::fileInCells(const std::vector<Int3>& begins,
                                    const std::vector<Int3>& ends) const {
    for (; boxesInCells < boxCount; ++boxesInCells) {
        const Int3& begin = begins[static_cast<size_t>(boxesInCells)];
        const Int3& end = ends[static_cast<size_t>(boxesInCells)];
        std::pair<int64_t, int64_t> xs = coveredColumns(begin.x(), end.x());
        std::pair<int64_t, int64_t> zs = coveredColumns(begin.z(), end.z());
        for (int cx = cellOf(xs.first, originX); cx <= cellOf(xs.second, originX); ++cx)
            for (int cz = cellOf(zs.first, originZ); cz <= cellOf(zs.second, originZ); ++cz)
                cells[static_cast<size_t>(cz) * cellsPerAxis + cx].push_back(boxesInCells);
    }
}

// Raises the base over the spans of the column that hold it (a span [b, e) holds the bases
// from b - height to e); true when it rose. Most columns hold a span or two.
inline bool LandscapeBoxIndex::riseOver(const Column& column, int64_t height, int64_t& base) {
    // A column that ends below the base holds none of it.
    if (column.empty() || column.back().end <= base)
        return false;
    auto span = column.begin();
    if (column.size() > 8)
        span = std::upper_bound(column.begin(), column.end(), base,
                                [](int64_t y, const Span& s) { return y < s.end; });
    while (span != column.end() && span->end <= base)
        ++span;
    bool rose = false;
    for (; span != column.end() && span->begin - height <= base; ++span) {
        base = span->end;
        rose = true;
    }
    return rose;
}

// Each column under the box, and each box kept aside, raises the base over what holds it,
// in turn and round again, until all of them in a row leave it where it is. Every rise
// crosses heights that the span or box that caused it holds, so the base ends at the lowest
// free one, whatever the order.
int LandscapeBoxIndex::lowestFreeBase(const Int3& B, const Int3& E, const std::vector<Int3>& begins,
                                      const std::vector<Int3>& ends) const {
    // Spans that touch are merged, which holds only for boxes no lower at their end.
    int64_t height = static_cast<int64_t>(E.y()) - B.y();
    ASSERT(height >= 0);
    int64_t fromX = std::max<int64_t>(std::min(B.x(), E.x()), originX);
    int64_t toX =
        std::min<int64_t>(std::max(B.x(), E.x()), static_cast<int64_t>(originX) + side - 1);
    int64_t fromZ = std::max<int64_t>(std::min(B.z(), E.z()), originZ);
    int64_t toZ =
        std::min<int64_t>(std::max(B.z(), E.z()), static_cast<int64_t>(originZ) + side - 1);
    int64_t width = std::max<int64_t>(0, toX - fromX + 1);
    int64_t depth = std::max<int64_t>(0, toZ - fromZ + 1);
    int64_t checkCount = width * depth + static_cast<int64_t>(asideBoxes.size());
    int64_t base = B.y();
    if (checkCount == 0)
        return static_cast<int>(base);
    // The checks in a row that left the base where it was, the last one that raised it
    // included.
    int64_t unmoved = 0;
    for (;;) {
        for (int64_t z = fromZ; z < fromZ + depth; ++z) {
            size_t row = columnIndex(fromX, z);
            for (size_t column = row; column < row + static_cast<size_t>(width); ++column) {
                if (riseOver(columns[column], height, base))
                    unmoved = 1;
                else if (++unmoved == checkCount)
                    return static_cast<int>(base);
            }
        }
        for (int box : asideBoxes) {
            const Int3& begin = begins[static_cast<size_t>(box)];
            const Int3& end = ends[static_cast<size_t>(box)];
            Int3 lifted(0, static_cast<int>(base - B.y()), 0);
            if (overlaps(B + lifted, E + lifted, begin, end)) {
                base = end.y();
                unmoved = 1;
            } else if (++unmoved == checkCount) {
                return static_cast<int>(base);
            }
        }
    }
}

int LandscapeBoxIndex::highestTopAt(int x, int z, const std::vector<Int3>& begins,
                                    const std::vector<Int3>& ends) const {
    fileInCells(begins, ends);
    int top = ends[0].y();
    for (int k :
         cells[static_cast<size_t>(cellOf(z, originZ)) * cellsPerAxis + cellOf(x, originX)]) {
        const Int3& begin = begins[static_cast<size_t>(k)];
        const Int3& end = ends[static_cast<size_t>(k)];
        if (k > 0 && end.y() > top && begin.x() < x && x < end.x() && begin.z() < z && z < end.z())
            top = end.y();
    }
    return top;
}
