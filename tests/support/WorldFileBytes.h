#pragma once

#include "world/WorldFileRecords.h"

#include <string>
#include <vector>

// The tests' world files, written record by record.

// The start of a world file with one solid cube type per texture name (that texture on its six
// faces, with texture repeat); the region table follows.
inline void writeStartWithSolidCubeTypes(WorldFileWriter& out,
                                         const std::vector<std::string>& cubeTypeTextures) {
    writeWorldStart(out, static_cast<int32_t>(cubeTypeTextures.size()));
    for (const std::string& t : cubeTypeTextures)
        writeCubeTypeRecord(out, {t, t, t, t, t, t}, {false, false, false, true});
}

// A world without cubes: those cube types and a table of x * y * z empty regions from
// (-1, -1, -1).
inline std::string worldBytes(const std::vector<std::string>& cubeTypeTextures, int x = 2,
                              int y = 2, int z = 2) {
    WorldFileWriter out;
    writeStartWithSolidCubeTypes(out, cubeTypeTextures);
    writeRegionTable(out, Int3(-1, -1, -1), Int3(x, y, z));
    writeEmptyRegions(out, x * y * z);
    return out.data;
}

// One cube type named "rock.png" on every face with all four flags set, and a 2 x 2 x 2 table
// from (-1, -1, -1) whose last region holds one zone (followed by `padding` bytes 0xEE) and one
// object of type 4 at (1, 2, 3).
inline std::string oneZoneWorldBytes(int32_t padding, const Float3& position, const Float3& size,
                                     const std::array<int32_t, 6>& faceVertexCounts) {
    WorldFileWriter out;
    writeWorldStart(out, 1);
    writeCubeTypeRecord(out,
                        {"rock.png", "rock.png", "rock.png", "rock.png", "rock.png", "rock.png"},
                        {true, true, true, true});
    writeRegionTable(out, Int3(-1, -1, -1), Int3(2, 2, 2));
    writeEmptyRegions(out, 7);
    writeBlockStart(out, 1, padding);
    writeZoneRecord(out, position, size, 0, faceVertexCounts);
    for (int i = 0; i < padding; ++i)
        out.writeByte(0xEE);
    writeBlockStart(out, 1);
    writeObjectRecord(out, Float3(1.f, 2.f, 3.f), 4);
    return out.data;
}
