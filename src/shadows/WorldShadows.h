#pragma once

#include "BasicVector.h"

#include <vector>

class CubeZone;
class WorldIndexator;

// The static shadows of a whole region table or of one of its regions: the editor's shadow
// commands. Each region's zones are shaded by the zones of its column of regions and of the
// neighbouring columns towards -x and -z, under a light above and beside the region's centre.
// The regions' zones are computed on worker threads while this thread prints each region's
// marks in table order and shows the progress through the table's display.
class WorldShadows {
public:
    explicit WorldShadows(WorldIndexator& table) : table(table) {}

    // threadCount: worker threads, below 1 one per core.
    void calculateAllShadows(int threadCount = 0);
    // A point outside the table has no region to compute: nothing is done.
    void calculateRegionShadows(const Float3& point, int threadCount = 0);

private:
    std::vector<CubeZone*> columnOccluders(int x, int z) const;
    // regionLines: one "Region" line per region around its zones' marks.
    void computeShadows(const std::vector<Int3>& regions, bool regionLines, int threadCount);

    WorldIndexator& table;
};
