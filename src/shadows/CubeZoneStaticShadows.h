#pragma once

#include "BasicVector.h"
#include "world/ShadowTriangleLists.h"

#include <vector>

class CubeZone;
class FaceShadowGrid;
class ShadowOccluderIndex;

// The shadows that cube zones cast on each other under one far point light, computed once on
// the editor's request and stored with the zones. Shadow faces: 0 -X, 1 +X, 2 -Y, 3 +Y, 4 -Z,
// 5 +Z; on each face the two in-plane axes are called horizontal and vertical (y, z for the x
// faces, x, z for the y faces, x, y for the z faces).
class CubeZoneStaticShadows {
public:
    // Sets the zone's faceAwayFromLight flags and gives its shadow triangles (relative to its
    // centre) from the candidate occluders, which may include the zone itself.
    static ShadowTriangleLists
    calculateShadows(CubeZone& zone, const std::vector<CubeZone*>& candidates, const Float3& light);
    // The same against candidates and a light filed once for many zones (a region's). Reads no
    // cube type and writes only the zone's flags: zones can be computed on several threads at
    // once.
    static ShadowTriangleLists calculateShadows(CubeZone& zone,
                                                const ShadowOccluderIndex& occluders);
    // Which cube types are solid (only solid zones hide a shadow), read on the calling thread.
    static std::vector<bool> solidCubeTypes();

    // Covers the face rectangle [minHoriz, maxHoriz] x [minVert, maxVert] where the shadow
    // triangles fall, appending 6 vertices per emitted piece; true when the whole cell was
    // found shadowed.
    static bool addShadowCell(std::vector<Float3>& out, float plane, const FaceShadowGrid& shadow,
                              int face, float minHoriz, float maxHoriz, float minVert,
                              float maxVert);

    // A point within 0.1 of the shadow's edge on the segment from a shadowed point to a lit one.
    static Float2 searchShadowEdge(const FaceShadowGrid& shadow, const Float2& inside,
                                   const Float2& outside);
};
