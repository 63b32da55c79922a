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

// Cube types "dirt.png" and "grass_top.png" and a dirt ground (x and z 0 to 320, y -10 to 0) in
// a table of 2 x 2 x 2 regions of 320 units from (-1, -1, -1); with a box, also a dirt block x
// and z 100 to 110, y 0 to 40 on it.
inline std::string groundWorldBytes(bool withBox = false) {
    WorldFileWriter out;
    writeStartWithSolidCubeTypes(out, {"dirt.png", "grass_top.png"});
    writeRegionTable(out, Int3(-1, -1, -1), Int3(2, 2, 2));
    for (int region = 0; region < 8; ++region) {
        // x outermost, then y, then z: the region of x 0, y -1, z 0 is the sixth; the box's is
        // the eighth.
        bool isGround = region == 5, isBox = withBox && region == 7;
        writeBlockStart(out, isGround || isBox ? 1 : 0);
        if (isGround)
            writeZoneRecord(out, Float3(160.f, -5.f, 160.f), Float3(320.f, 10.f, 320.f), 0);
        if (isBox)
            writeZoneRecord(out, Float3(105.f, 20.f, 105.f), Float3(10.f, 40.f, 10.f), 0);
        writeBlockStart(out, 0);
    }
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

// A big world as the engine writes them: cube types rock.png and grass.png, and
// regionsPerSide x 1 x regionsPerSide regions of 16 x 16 one-cube columns (cube edge 10, regions
// of 16 cubes) from the origin, in a table from (-1, -1, -1); every seventh zone has shadow
// vertices on its top face and three faces turned away from the light, every 97th a reserved
// field, and each region one object. 256 zones a region: 32 x 32 regions hold 262,144.
inline std::string columnWorldBytes(int regionsPerSide) {
    WorldFileWriter out;
    writeStartWithSolidCubeTypes(out, {"rock.png", "grass.png"});
    writeRegionTable(out, Int3(-1, -1, -1), Int3(regionsPerSide + 1, 2, regionsPerSide + 1));
    for (int x = -1; x < regionsPerSide; ++x)
        for (int y = -1; y <= 0; ++y)
            for (int z = -1; z < regionsPerSide; ++z) {
                bool filled = x >= 0 && y == 0 && z >= 0;
                writeBlockStart(out, filled ? 256 : 0);
                for (int i = 0; filled && i < 256; ++i) {
                    Float3 centre(x * 160.f + (i / 16) * 10.f + 5.f, 5.f + (i % 5) * 10.f,
                                  z * 160.f + (i % 16) * 10.f + 5.f);
                    std::array<int32_t, 6> faces = {};
                    if (i % 7 == 0)
                        faces = {0, -1, -1, 6, 0, -1};
                    writeZoneRecord(out, centre, Float3(10.f, 10.f, 10.f), i % 2, faces);
                    if (i % 97 == 0) {
                        size_t reservedAt = out.data.size() - 24 - 4 - (i % 7 == 0 ? 72 : 0);
                        out.data.replace(reservedAt, 4, std::string("\x2A\0\0\0", 4));
                    }
                }
                writeBlockStart(out, filled ? 1 : 0);
                if (filled)
                    writeObjectRecord(out, Float3(x * 160.f + 1.f, 2.f, z * 160.f + 3.f), 1);
            }
    return out.data;
}
