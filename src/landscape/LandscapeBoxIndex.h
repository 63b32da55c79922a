#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <vector>

// The boxes laid in one landscape square, filed by the cube columns they cover, so that a
// cluster finds where it comes to rest, and an object its ground, without a walk over every
// box of the square. The boxes themselves stay with the caller (begin and end corners, in
// cube units, in the order they were added); the index keeps what it needs of them.
class LandscapeBoxIndex {
public:
    // Files boxes over the square of side columns from (lowX, lowZ). Boxes reaching beyond it,
    // or empty along an axis, are kept aside and looked at by every query.
    void reset(int lowX, int lowZ, int side);
    void add(const Int3& begin, const Int3& end);

    // The lowest base height, from B.y up, at which the box B..E (moved up or left in place as
    // a whole) overlaps no box, where a box k overlaps when E >= begins[k] and B < ends[k] on
    // every axis. This is where lifting the box onto each box it overlaps, again and again,
    // leaves it: every lift rises to the top of a box that still blocks all heights below it.
    // The box must be no lower at E than at B, as clusters are.
    int lowestFreeBase(const Int3& B, const Int3& E, const std::vector<Int3>& begins,
                       const std::vector<Int3>& ends) const;

    // The highest end height of the boxes after the first whose footprint holds (x, z)
    // strictly inside, or the first box's end height when it is higher or none does.
    int highestTopAt(int x, int z, const std::vector<Int3>& begins,
                     const std::vector<Int3>& ends) const;

private:
    // Heights [begin, end) that boxes fill in one column: apart, in rising order.
    struct Span {
        int64_t begin;
        int64_t end;
    };
    using Column = std::vector<Span>;

    bool isInside(int64_t x, int64_t z) const;
    size_t columnIndex(int64_t x, int64_t z) const;
    void fill(size_t index, int64_t begin, int64_t end);
    static void fillBelowTop(Column& column, int64_t begin, int64_t end);
    static bool riseOver(const Column& column, int64_t height, int64_t& base);
    int cellOf(int64_t coordinate, int low) const;
    void fileInCells(const std::vector<Int3>& begins, const std::vector<Int3>& ends) const;

    int originX = 0;
    int originZ = 0;
    int side = 0;
    std::vector<Column> columns;
    // Boxes the columns do not hold, by number.
    std::vector<int> asideBoxes;
    int boxCount = 0;
    // Box numbers in cells of a few columns a side, for the objects' ground. Filed when an
    // object first asks after boxes were added: most landscapes ask for no objects.
    int cellSide = 1;
    int cellsPerAxis = 1;
    mutable std::vector<std::vector<int>> cells;
    mutable int boxesInCells = 0;
};
