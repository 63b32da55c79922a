#pragma once

#include "BasicVector.h"
#include "world/ZoneOccluderGrid.h"

#include <cstdint>
#include <vector>

class CubeZone;

// The candidate occluders of a region's zones under the region's light, filed so that the
// zones that may shade a face, and the solid zones that may cover a shadow, are found without
// a walk over every candidate. Built once per region (on any thread: it reads no cube type),
// then only read, so that several threads can share it.
//
// An occluder shades a face only when its projection from the light falls on the face. Seen
// from the light, every point lies on a ray whose slopes, (h - light.h) / (a - light.a) and
// (v - light.v) / (a - light.a) along the face's axis a and its in-plane axes h and v, do not
// depend on where the ray meets the face's plane: an occluder covers a rectangle of slopes, a
// face another, and the occluder can reach the face only when the two overlap. Per face
// direction the candidates are filed in a grid of slopes.
class ShadowOccluderIndex {
public:
    struct Box {
        Float3 min;
        Float3 max;
    };

    // solidTypes[id] tells whether cube type id is solid; other ids count as not solid.
    ShadowOccluderIndex(const std::vector<CubeZone*>& candidates, const Float3& light,
                        const std::vector<bool>& solidTypes);

    const Float3& light() const { return lightPosition; }

    // The candidates (by their place in the list) that may shade the face of the zone, in
    // list order: a superset of those whose projection reaches the face from the right side of
    // its plane.
    void occludersOf(const CubeZone& zone, int face, std::vector<uint32_t>& out) const;
    const CubeZone* candidate(uint32_t place) const { return candidates[place]; }
    // The candidate's box, kept together with the others' for quick reading.
    const Box& boxOf(uint32_t place) const { return boxes[place]; }

    // The solid candidates whose box may hold the point.
    const std::vector<const CubeZone*>& solidZonesAt(const Float3& point) const {
        return solidZones.candidatesAt(point);
    }

private:
    struct Entry {
        uint32_t candidate; // its place in the candidate list
        float key;          // the bound of its box that the face's plane must not pass
        double slopeLow[2];
        double slopeHigh[2];
    };
    struct FaceGrid {
        double origin[2] = {0., 0.};
        double cellWidth[2] = {1., 1.};
        int cellsPerAxis = 1;
        std::vector<Entry> entries;
        // Entry numbers per cell, in key order; wide: entries spanning too many cells.
        std::vector<std::vector<uint32_t>> cells;
        std::vector<uint32_t> wide;
        // Candidates whose slopes cannot be computed (non-finite boxes): always looked at.
        std::vector<uint32_t> unfiled;
    };

    void buildFace(int face);
    bool fileEntry(int face, uint32_t candidate, Entry& entry) const;
    void placeInCells(FaceGrid& grid);
    int cellOf(const FaceGrid& grid, int axis, double slope) const;
    // Walks a list in key order while the face's plane allows the key.
    void collectAllowed(const FaceGrid& grid, const std::vector<uint32_t>& list, int face,
                        float plane, const double low[2], const double high[2],
                        std::vector<uint32_t>& found) const;

    const std::vector<CubeZone*>& candidates;
    std::vector<Box> boxes;
    Float3 lightPosition;
    FaceGrid faces[6];
    ZoneOccluderGrid solidZones;
};
