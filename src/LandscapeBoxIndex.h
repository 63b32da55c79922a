#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <vector>

// The boxes laid in one landscape square, filed by the cube columns their footprints cover, so
// that a cluster finds the boxes it may rest on, and an object its ground, without a walk over
// every box of the square. The boxes themselves stay with the caller (begin and end corners,
// in cube units, in the order they were added); the index keeps their numbers.
class LandscapeBoxIndex {
public:
    // Files boxes over the square of side columns from (lowX, lowZ); footprints and queries
    // beyond it fall into the border cells, so nothing is missed there, only found less fast.
    void reset(int lowX, int lowZ, int side);
    void add(const Int3& begin, const Int3& end);

    // The lowest base height, from B.y up, at which the box B..E (moved up or left in place as
    // a whole) overlaps no box, where a box k overlaps when E >= begins[k] and B < ends[k] on
    // every axis. This is where lifting the box onto each box it overlaps, again and again,
    // leaves it: every lift rises to the top of a box that still blocks all heights below it.
    int lowestFreeBase(const Int3& B, const Int3& E, const std::vector<Int3>& begins,
                       const std::vector<Int3>& ends) const;

    // The highest end height of the boxes after the first whose footprint holds (x, z)
    // strictly inside, or the first box's end height when it is higher or none does.
    int highestTopAt(int x, int z, const std::vector<Int3>& begins,
                     const std::vector<Int3>& ends) const;

private:
    int cellOf(int64_t coordinate, int low) const;
    void collect(int fromX, int toX, int fromZ, int toZ, std::vector<int>& boxes) const;

    int originX = 0;
    int originZ = 0;
    int cellSide = 1; // cubes
    int cellsPerAxis = 1;
    std::vector<std::vector<int>> cells;
    int boxCount = 0;
    // Per box, the number of the last query that found it: each box is looked at once.
    mutable std::vector<int64_t> seenBy;
    mutable int64_t queries = 0;
};
