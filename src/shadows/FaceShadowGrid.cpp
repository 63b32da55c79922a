#include "shadows/FaceShadowGrid.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int maxCellsPerAxis = 128;

bool isFinite(const Float2& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
} // namespace

FaceShadowGrid::FaceShadowGrid(const std::vector<Float2>& triangles, const Float2& low,
                               const Float2& high, float cellSize) {
    file(triangles, low, high, cellSize);
}

// Only the edges of a triangle whose height range holds q.y, and that do not lie wholly left
// of q, can count a crossing: a point above, below or right of a triangle's box is never in
// it. Left of the box, the ray crosses both sides of the triangle, or none: the point is out
// as well, except that rounding may place a crossing a hair left of the box. So a triangle is
// filed in the cells its box reaches, widened on the left by far more than that rounding.
void FaceShadowGrid::file(const std::vector<Float2>& parTriangles, const Float2& low,
                          const Float2& high, float cellSize) {
    triangles.assign(parTriangles.begin(), parTriangles.end());
    origin = low;
    hasLastHolder = false;
    everywhere.clear();
    for (int axis = 0; axis < 2; ++axis) {
        float extent = high[axis] - low[axis];
        float wanted = std::ceil(extent / cellSize);
        cellsPerAxis[axis] =
            wanted >= 1.f ? static_cast<int>(std::min<float>(wanted, maxCellsPerAxis)) : 1;
        cellWidth[axis] = extent > 0.f ? extent / static_cast<float>(cellsPerAxis[axis]) : 1.f;
        if (!std::isfinite(cellWidth[axis]) || !std::isfinite(origin[axis])) {
            cellsPerAxis[axis] = 1;
            cellWidth[axis] = 1.f;
            origin[axis] = 0.f;
        }
    }
    // Counted first, then filed, in one array.
    size_t cellCount = static_cast<size_t>(cellsPerAxis[0]) * cellsPerAxis[1];
    cellStarts.assign(cellCount + 1, 0);
    ranges.resize(triangles.size() / 3);
    for (size_t t = 0; t < ranges.size(); ++t) {
        CellRange& r = ranges[t];
        if (!cellRange(&triangles[3 * t], r.fromX, r.toX, r.fromY, r.toY)) {
            everywhere.push_back(static_cast<uint32_t>(3 * t));
            r = CellRange{0, -1, 0, -1};
        }
        for (int cy = r.fromY; cy <= r.toY; ++cy)
            for (int cx = r.fromX; cx <= r.toX; ++cx)
                ++cellStarts[static_cast<size_t>(cy) * cellsPerAxis[0] + cx + 1];
    }
    for (size_t c = 0; c < cellCount; ++c)
        cellStarts[c + 1] += cellStarts[c];
    filed.resize(cellStarts[cellCount]);
    nextPlace.assign(cellStarts.begin(), cellStarts.end() - 1);
    for (size_t t = 0; t < ranges.size(); ++t) {
        const CellRange& r = ranges[t];
        for (int cy = r.fromY; cy <= r.toY; ++cy)
            for (int cx = r.fromX; cx <= r.toX; ++cx)
                filed[nextPlace[static_cast<size_t>(cy) * cellsPerAxis[0] + cx]++] =
                    static_cast<uint32_t>(3 * t);
    }
}

bool FaceShadowGrid::cellRange(const Float2* t, int& fromX, int& toX, int& fromY, int& toY) const {
    if (!isFinite(t[0]) || !isFinite(t[1]) || !isFinite(t[2]))
        return false;
    float minX = std::min({t[0].x(), t[1].x(), t[2].x()});
    float maxX = std::max({t[0].x(), t[1].x(), t[2].x()});
    float rounding = 1e-3f + 1e-5f * (std::abs(minX) + std::abs(maxX));
    fromX = cellOf(0, minX - rounding);
    toX = cellOf(0, maxX);
    fromY = cellOf(1, std::min({t[0].y(), t[1].y(), t[2].y()}));
    toY = cellOf(1, std::max({t[0].y(), t[1].y(), t[2].y()}));
    return true;
}

int FaceShadowGrid::cellOf(int axis, float coordinate) const {
    float cell = std::floor((coordinate - origin[axis]) / cellWidth[axis]);
    if (!(cell >= 0.f))
        return 0;
    return cell >= static_cast<float>(cellsPerAxis[axis]) ? cellsPerAxis[axis] - 1
                                                          : static_cast<int>(cell);
}

bool FaceShadowGrid::isInside(const Float2& point) const {
    if (hasLastHolder && triangleContains(&triangles[lastHolder], point))
        return true;
    auto holds = [&](uint32_t i) {
        if (!triangleContains(&triangles[i], point))
            return false;
        lastHolder = i;
        hasLastHolder = true;
        return true;
    };
    for (uint32_t i : everywhere)
        if (holds(i))
            return true;
    size_t cell =
        static_cast<size_t>(cellOf(1, point.y())) * cellsPerAxis[0] + cellOf(0, point.x());
    for (uint32_t k = cellStarts[cell]; k < cellStarts[cell + 1]; ++k)
        if (holds(filed[k]))
            return true;
    return false;
}

bool FaceShadowGrid::triangleContains(const Float2* t, const Float2& q) {
    int crossings = 0;
    for (int k = 0; k < 3; ++k) {
        const Float2& u = t[k];
        const Float2& w = t[(k + 1) % 3];
        if (q.y() > std::min(u.y(), w.y()) && q.y() <= std::max(u.y(), w.y()) &&
            q.x() <= std::max(u.x(), w.x()) && u.y() != w.y() &&
            (u.x() == w.x() ||
             q.x() <= u.x() + (q.y() - u.y()) * (w.x() - u.x()) / (w.y() - u.y())))
            ++crossings;
    }
    return crossings % 2 == 1;
}
