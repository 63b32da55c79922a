#pragma once

#include "world/Stamp.h"

#include <string>

// A stamp whose one cube type shows the texture on all six faces (flags left as the caller
// sets them) and fills the zone: what most stamp tests place, save or load.
inline Stamp oneZoneStamp(const Int3& size, const std::string& texture, const AxisBox& zone) {
    Stamp stamp;
    stamp.size = size;
    CubeTypeRecord type;
    for (std::string& name : type.names)
        name = texture;
    stamp.cubeTypes = {type};
    stamp.zones = {{zone, 0}};
    return stamp;
}
