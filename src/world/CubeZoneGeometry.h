#pragma once

#include "world/ShadowTriangleLists.h"

class CubeZone;
class VBO;
class ZoneList;
class ZoneOccluderGrid;

// Static shadow triangles are added to geometry only while this is set (options menu).
extern bool isStaticShadowDisplayed;

// Adds the zone's visible faces and, with the switch on, its shadow triangles to the target.
// Only solid zones of the same region (filed in occluders) can hide a face.
void buildZoneGeometry(const CubeZone& zone, VBO& target, const ZoneOccluderGrid& occluders,
                       const ShadowTriangleLists& shadowTriangles = ShadowTriangleLists());
// Every zone of a region in list order, with one occluder index for all of them.
void buildRegionGeometry(const ZoneList& regionZones, VBO& target);
