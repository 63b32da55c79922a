#pragma once

#include "world/WorldFileWriter.h"

#include <array>
#include <cstdint>
#include <string>

// The records of world.dat written from plain values, for programs that make world files
// without an indexed world: the demo's world tool, the tests' fixtures and the fuzz seeds. They
// also write what the engine never does (padding after a block, odd face counts, boxes that are
// not finite), which the reader must take or refuse.

// "WORLD", the version and the number of cube type records that follow.
inline void writeWorldStart(WorldFileWriter& out, int32_t cubeTypeCount) {
    out.writeBytes("WORLD", 5);
    out.writeInt32(1);
    out.writeInt32(cubeTypeCount);
}

// Textures of the top, the bottom, then the four sides; then the flags no stretch, no divide by
// 8, no random texture offsets and collidable.
inline void writeCubeTypeRecord(WorldFileWriter& out, const std::array<std::string, 6>& textures,
                                const std::array<bool, 4>& flags) {
    for (const std::string& texture : textures)
        out.writeString(texture);
    for (bool flag : flags)
        out.writeByte(flag ? 1 : 0);
}

// The table's first region and its size in regions. The regions follow, x outermost, then y,
// then z, each a block of zones and a block of objects.
inline void writeRegionTable(WorldFileWriter& out, const Int3& origin, const Int3& size) {
    for (int axis = 0; axis < 3; ++axis)
        out.writeInt32(origin[axis]);
    for (int axis = 0; axis < 3; ++axis)
        out.writeInt32(size[axis]);
}

// A block's number of records and the number of bytes after them that the reader skips
// (none when negative). The caller writes both.
inline void writeBlockStart(WorldFileWriter& out, int32_t recordCount, int32_t padding = 0) {
    out.writeInt32(recordCount);
    out.writeInt32(padding);
}

inline void writeEmptyRegions(WorldFileWriter& out, int count) {
    for (int i = 0; i < 2 * count; ++i)
        writeBlockStart(out, 0);
}

// A zone's centre, full size and cube type, then per face (-X, +X, -Y, +Y, -Z, +Z) the number
// of its shadow triangles' vertices (-1: the face is away from the light). A positive count is
// followed by that many made-up vertices.
inline void writeZoneRecord(WorldFileWriter& out, const Float3& position, const Float3& size,
                            int32_t cubeType, const std::array<int32_t, 6>& faceVertexCounts = {}) {
    out.writeFloat3(position);
    out.writeFloat3(size);
    out.writeInt32(cubeType);
    out.writeInt32(0); // reserved
    for (int32_t count : faceVertexCounts) {
        out.writeInt32(count);
        for (int32_t v = 0; v < count; ++v)
            out.writeFloat3(Float3(0.5f * v, 1.f, -0.5f));
    }
}

inline void writeObjectRecord(WorldFileWriter& out, const Float3& position, int32_t type) {
    out.writeFloat3(position);
    out.writeInt32(type);
}

// No cube types and the 2 x 2 x 2 table of empty regions from (-1, -1, -1) that a new world
// starts with: 165 bytes.
inline std::string emptyWorldBytes() {
    WorldFileWriter out;
    writeWorldStart(out, 0);
    writeRegionTable(out, Int3(-1, -1, -1), Int3(2, 2, 2));
    writeEmptyRegions(out, 8);
    return out.data;
}
