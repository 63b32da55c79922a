#include "shadows/ShadowOccluderIndex.h"

#include "world/CubeZone.h"

#include <algorithm>
#include <cmath>

namespace {

// More cells a side would cost more to build than they save.
constexpr int maxCellsPerAxis = 256;
// An entry over more cells than this is looked at by every query instead of being filed.
constexpr size_t maxCellsPerEntry = 64;
// Slope ranges are widened by this share of the coordinates' size: far more than the rounding
// of the single-precision projection that decides in the end, so that no occluder it accepts
// is left out here.
constexpr double roundingMargin = 1e-5;
constexpr double absoluteMargin = 1e-3;

int normalAxis(int face) {
    return face / 2;
}
// The in-plane axes of a face: h, then v.
int inPlaneAxis(int face, int which) {
    if (which == 0)
        return face < 2 ? 1 : 0;
    return face < 4 ? 2 : 1;
}
bool isMaxFace(int face) {
    return face % 2 == 1;
}

std::vector<const CubeZone*> solidCandidates(const std::vector<CubeZone*>& candidates,
                                             const std::vector<bool>& solidTypes) {
    std::vector<const CubeZone*> solid;
    for (const CubeZone* zone : candidates) {
        size_t id = static_cast<size_t>(zone->cubeTypeId);
        if (zone->cubeTypeId >= 0 && id < solidTypes.size() && solidTypes[id])
            solid.push_back(zone);
    }
    return solid;
}

// The occluder must lie wholly on the plane's side of the light along the face's axis: every
// corner between the light and the plane, none level with the light.
bool liesOnPlaneSideOfLight(const Float3& low, const Float3& high, const Float3& light, int face) {
    int a = normalAxis(face);
    return isMaxFace(face) ? high[a] < light[a] : low[a] > light[a];
}

// The bound of an occluder's box that has to be on the light's side of the face's plane (or on
// it). The x and z faces see an occluder cut at their plane, so only its far end counts there;
// the y faces see it whole, so its near end does.
float planeKey(const Float3& low, const Float3& high, int face) {
    int a = normalAxis(face);
    bool nearEnd = a == 1;
    return isMaxFace(face) == nearEnd ? low[a] : high[a];
}

bool planeAllows(float key, float plane, int face) {
    return isMaxFace(face) ? key >= plane : key <= plane;
}

bool isFinite(const Float3& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

} // namespace

ShadowOccluderIndex::ShadowOccluderIndex(const std::vector<CubeZone*>& candidates,
                                         const Float3& light, const std::vector<bool>& solidTypes)
    : candidates(candidates), lightPosition(light),
      solidZones(solidCandidates(candidates, solidTypes)) {
    boxes.reserve(candidates.size());
    for (const CubeZone* zone : candidates)
        boxes.push_back(Box{zone->minCorner(), zone->maxCorner()});
    for (int face = 0; face < 6; ++face)
        buildFace(face);
}

bool ShadowOccluderIndex::fileEntry(int face, uint32_t candidate, Entry& entry) const {
    const Float3& low = boxes[candidate].min;
    const Float3& high = boxes[candidate].max;
    if (!isFinite(low) || !isFinite(high) || !isFinite(lightPosition))
        return false;
    int a = normalAxis(face);
    entry.candidate = candidate;
    entry.key = planeKey(low, high, face);
    for (int which = 0; which < 2; ++which) {
        int h = inPlaneAxis(face, which);
        double first = 0.;
        for (int corner = 0; corner < 4; ++corner) {
            double along = (corner & 1 ? high : low)[a];
            double across = (corner & 2 ? high : low)[h];
            double slope = (across - lightPosition[h]) / (along - lightPosition[a]);
            if (corner == 0)
                first = entry.slopeLow[which] = entry.slopeHigh[which] = slope;
            entry.slopeLow[which] = std::min(entry.slopeLow[which], slope);
            entry.slopeHigh[which] = std::max(entry.slopeHigh[which], slope);
        }
        if (!std::isfinite(first) || !std::isfinite(entry.slopeLow[which]) ||
            !std::isfinite(entry.slopeHigh[which]))
            return false;
    }
    return true;
}

void ShadowOccluderIndex::buildFace(int face) {
    FaceGrid& grid = faces[face];
    for (uint32_t i = 0; i < candidates.size(); ++i) {
        if (!liesOnPlaneSideOfLight(boxes[i].min, boxes[i].max, lightPosition, face))
            continue;
        Entry entry;
        if (fileEntry(face, i, entry))
            grid.entries.push_back(entry);
        else
            grid.unfiled.push_back(i);
    }
    // Entries in key order, so that every cell lists them in that order.
    bool descending = isMaxFace(face);
    std::sort(grid.entries.begin(), grid.entries.end(),
              [descending](const Entry& e, const Entry& f) {
                  if (e.key != f.key)
                      return descending ? e.key > f.key : e.key < f.key;
                  return e.candidate < f.candidate;
              });
    placeInCells(grid);
}

// The grid spans the middle of the entries' slopes; the few beyond it fall into the border
// cells.
void ShadowOccluderIndex::placeInCells(FaceGrid& grid) {
    size_t count = grid.entries.size();
    if (count == 0)
        return;
    grid.cellsPerAxis = static_cast<int>(std::min<double>(
        maxCellsPerAxis, std::max(1., std::ceil(std::sqrt(static_cast<double>(count) / 2.)))));
    for (int which = 0; which < 2; ++which) {
        std::vector<double> centres;
        centres.reserve(count);
        for (const Entry& entry : grid.entries)
            centres.push_back((entry.slopeLow[which] + entry.slopeHigh[which]) * 0.5);
        size_t lowRank = count / 100;
        size_t highRank = count - 1 - count / 100;
        std::nth_element(centres.begin(), centres.begin() + static_cast<long>(lowRank),
                         centres.end());
        double low = centres[lowRank];
        std::nth_element(centres.begin(), centres.begin() + static_cast<long>(highRank),
                         centres.end());
        double high = centres[highRank];
        grid.origin[which] = low;
        grid.cellWidth[which] = high > low ? (high - low) / grid.cellsPerAxis : 1.;
    }
    grid.cells.assign(static_cast<size_t>(grid.cellsPerAxis) * grid.cellsPerAxis, {});
    for (uint32_t e = 0; e < count; ++e) {
        const Entry& entry = grid.entries[e];
        int from0 = cellOf(grid, 0, entry.slopeLow[0]), to0 = cellOf(grid, 0, entry.slopeHigh[0]);
        int from1 = cellOf(grid, 1, entry.slopeLow[1]), to1 = cellOf(grid, 1, entry.slopeHigh[1]);
        size_t span = static_cast<size_t>(to0 - from0 + 1) * static_cast<size_t>(to1 - from1 + 1);
        if (span > maxCellsPerEntry) {
            grid.wide.push_back(e);
            continue;
        }
        for (int c1 = from1; c1 <= to1; ++c1)
            for (int c0 = from0; c0 <= to0; ++c0)
                grid.cells[static_cast<size_t>(c1) * grid.cellsPerAxis + c0].push_back(e);
    }
}

int ShadowOccluderIndex::cellOf(const FaceGrid& grid, int axis, double slope) const {
    double cell = std::floor((slope - grid.origin[axis]) / grid.cellWidth[axis]);
    if (!(cell >= 0.))
        return 0;
    return cell >= grid.cellsPerAxis ? grid.cellsPerAxis - 1 : static_cast<int>(cell);
}

void ShadowOccluderIndex::collectAllowed(const FaceGrid& grid, const std::vector<uint32_t>& list,
                                         int face, float plane, const double low[2],
                                         const double high[2], std::vector<uint32_t>& found) const {
    for (uint32_t e : list) {
        const Entry& entry = grid.entries[e];
        if (!planeAllows(entry.key, plane, face))
            return;
        if (entry.slopeLow[0] <= high[0] && entry.slopeHigh[0] >= low[0] &&
            entry.slopeLow[1] <= high[1] && entry.slopeHigh[1] >= low[1])
            found.push_back(entry.candidate);
    }
}

void ShadowOccluderIndex::occludersOf(const CubeZone& zone, int face,
                                      std::vector<uint32_t>& out) const {
    const FaceGrid& grid = faces[face];
    int a = normalAxis(face);
    float plane = isMaxFace(face) ? zone.maxCorner()[a] : zone.minCorner()[a];
    double toPlane = static_cast<double>(plane) - lightPosition[a];
    double low[2], high[2];
    bool bounded = true;
    for (int which = 0; which < 2; ++which) {
        int h = inPlaneAxis(face, which);
        double half = std::abs(zone.size[h] * 0.5);
        double centre = zone.position[h];
        double margin = roundingMargin * (std::abs(centre) + half + std::abs(lightPosition[h]) +
                                          std::abs(plane) + std::abs(lightPosition[a])) +
                        absoluteMargin;
        double first = (centre - half - margin - lightPosition[h]) / toPlane;
        double second = (centre + half + margin - lightPosition[h]) / toPlane;
        low[which] = std::min(first, second);
        high[which] = std::max(first, second);
        bounded = bounded && std::isfinite(low[which]) && std::isfinite(high[which]);
    }
    std::vector<uint32_t>& found = out;
    found.assign(grid.unfiled.begin(), grid.unfiled.end());
    if (!bounded) {
        // A face whose slopes cannot be computed may be reached by anything on its side.
        for (const Entry& entry : grid.entries)
            found.push_back(entry.candidate);
    } else if (!grid.entries.empty()) {
        int from0 = cellOf(grid, 0, low[0]), to0 = cellOf(grid, 0, high[0]);
        int from1 = cellOf(grid, 1, low[1]), to1 = cellOf(grid, 1, high[1]);
        for (int c1 = from1; c1 <= to1; ++c1)
            for (int c0 = from0; c0 <= to0; ++c0)
                collectAllowed(grid, grid.cells[static_cast<size_t>(c1) * grid.cellsPerAxis + c0],
                               face, plane, low, high, found);
        collectAllowed(grid, grid.wide, face, plane, low, high, found);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}
