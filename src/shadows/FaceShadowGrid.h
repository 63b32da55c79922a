#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <vector>

// The shadow cast on one face of a zone: triangles (three points each) in the face's
// (horizontal, vertical) coordinates, filed in a grid over the face, so that whether a point
// lies in the shadow is decided by the few triangles around it instead of by all of them.
class FaceShadowGrid {
public:
    FaceShadowGrid() = default;
    FaceShadowGrid(const std::vector<Float2>& triangles, const Float2& low, const Float2& high,
                   float cellSize);

    // Files the triangles in a grid that spans low..high in cells of about cellSize; points
    // beyond fall into its border cells, which reach out without end, so every point still
    // meets every triangle that may hold it. The grid's room is kept for the next face.
    void file(const std::vector<Float2>& triangles, const Float2& low, const Float2& high,
              float cellSize);

    // True when some triangle holds the point (triangleContains). Not for several threads at
    // once: it remembers the last triangle that held a point.
    bool isInside(const Float2& point) const;

    // Counts the crossings of a ray from q towards +x with the triangle's edges: an edge (u, w)
    // counts when q.y > min(u.y, w.y), q.y <= max(u.y, w.y), q.x <= max(u.x, w.x), u.y != w.y
    // and q.x is left of it; odd is inside. Points on some edges count as inside, on others
    // not.
    static bool triangleContains(const Float2* t, const Float2& q);

private:
    int cellOf(int axis, float coordinate) const;
    // The cells a triangle may hold a point of, or false when it is to be tried everywhere.
    bool cellRange(const Float2* t, int& fromX, int& toX, int& fromY, int& toY) const;

    std::vector<Float2> triangles;
    Float2 origin;
    float cellWidth[2] = {1.f, 1.f};
    int cellsPerAxis[2] = {1, 1};
    // Triangle numbers by cell: those of cell c from cellStarts[c] to cellStarts[c + 1]. Those
    // with coordinates that are not finite are tried for every point.
    std::vector<uint32_t> cellStarts;
    std::vector<uint32_t> filed;
    std::vector<uint32_t> everywhere;
    struct CellRange {
        int fromX, toX, fromY, toY;
    };
    std::vector<CellRange> ranges;
    std::vector<uint32_t> nextPlace;
    // Points come tile by tile, and a tile's neighbours mostly lie in the same triangle: it is
    // tried first.
    mutable uint32_t lastHolder = 0;
    mutable bool hasLastHolder = false;
};
