#pragma once

#include <vector>

class CubeZone;
class VBO;
class ZoneOccluderGrid;

// Static shadow triangles are added to geometry only while this is set (options menu).
extern bool isStaticShadowDisplayed;

// Adds the zone's visible faces and, with the switch on, its shadow triangles to the target.
// Only solid zones of the same region (filed in occluders) can hide a face.
void buildZoneGeometry(const CubeZone& zone, VBO& target, const ZoneOccluderGrid& occluders);
void buildZoneGeometry(const CubeZone& zone, VBO& target, const std::vector<CubeZone>& regionZones);
// Every zone of a region in list order, with one occluder index for all of them.
void buildRegionGeometry(const std::vector<CubeZone>& regionZones, VBO& target);
