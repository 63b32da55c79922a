#pragma once

#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

// Calls visit on every region of the table, x outermost, then y, then z.
template <typename F> void forEachRegion(F visit) {
    const Int3& size = worldIndexator->tableRegionSize;
    for (int x = 0; x < size.x(); ++x)
        for (int y = 0; y < size.y(); ++y)
            for (int z = 0; z < size.z(); ++z)
                visit(*worldIndexator->getRegion(Int3(x, y, z)));
}
