#pragma once

#include "BasicVector.h"
#include "world/ShadowTriangleLists.h"

#include <vector>

class CubeZone;
class WorldIndexator;

// The static shadow computation as it was before occluders were indexed and regions computed
// in parallel, kept unchanged so that tests and benchmarks can hold the engine's to it: every
// zone walks every candidate of its column and the two neighbouring ones.
class ReferenceStaticShadows {
public:
    // Sets the zone's flags and gives its triangles.
    static ShadowTriangleLists
    calculateShadows(CubeZone& zone, const std::vector<CubeZone*>& candidates, const Float3& light);
    // Every zone of the table, column by column, one thread, nothing printed.
    static void calculateAllShadows(WorldIndexator& table);

    static bool addShadowCell(std::vector<Float3>& out, float plane,
                              const std::vector<Float2>& triangles2D, int face, float minHoriz,
                              float maxHoriz, float minVert, float maxVert);
    static Float2 searchShadowEdge(const std::vector<Float2>& triangles2D, const Float2& inside,
                                   const Float2& outside);
    static bool isInsideShadow(const std::vector<Float2>& triangles2D, const Float2& point);
};
