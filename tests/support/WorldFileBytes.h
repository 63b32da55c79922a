#pragma once

#include "world/WorldFileWriter.h"

// The start of a world file written byte by byte: magic, version, one cube type named
// "rock.png" on every face with all four flags set, and a 2 x 2 x 2 region table at
// (-1, -1, -1). The regions follow.
inline void writeHeaderWithOneCubeType(WorldFileWriter& out) {
    out.writeBytes("WORLD", 5);
    out.writeInt32(1);
    out.writeInt32(1);
    for (int i = 0; i < 6; ++i)
        out.writeString("rock.png");
    for (int i = 0; i < 4; ++i)
        out.writeByte(1);
    for (int v : {-1, -1, -1, 2, 2, 2})
        out.writeInt32(v);
}
