#pragma once

#include "BasicVector.h"
#include "world/AxisBox.h"
#include "world/CubeType.h"

#include <cstdint>
#include <string>
#include <vector>

// A box of the world lifted out of it: what the editor's clipboard holds and a stamp file keeps.
// Everything is in cube units from the box's low corner, so that it can be turned, mirrored and
// placed anywhere, in any world: the cube zones inside the box (clipped to it, without shadows),
// the cube types they use as the world file describes them (six face texture names and four
// flags, by which another world finds its own or adds them) and the objects with their types.
class Stamp {
public:
    struct Zone {
        AxisBox box;      // inside the stamp's box
        int32_t cubeType; // in cubeTypes
    };
    struct Object {
        Float3 position; // inside the stamp's box, faces included
        int32_t type;
    };

    Int3 size; // in cubes
    std::vector<CubeTypeRecord> cubeTypes;
    std::vector<Zone> zones;
    std::vector<Object> objects;

    bool isEmpty() const { return zones.empty() && objects.empty(); }
    // "12 x 8 x 10 cubes, 25 zones, 2 objects"
    std::string summary() const;

    // A quarter turn around the vertical axis, anticlockwise seen from above: what faced +z
    // faces +x afterwards. The sizes on x and z swap, and the side faces of the cube types turn
    // with the zones (the front texture shows on the right face).
    void turnQuarter();
    // Along x (axis 0) or z (axis 2): that coordinate runs the other way across the box, and the
    // cube types' two faces across that axis swap.
    void mirror(int axis);

private:
    // Rounding may leave a transformed zone a hair outside the box, or a thin one without
    // volume: it is put back, or dropped, so that a file can still hold the stamp.
    void keepZonesInside();
};

// The same six face textures and four flags: the same cube type in any world.
bool isSameCubeType(const CubeTypeRecord& a, const CubeTypeRecord& b);
