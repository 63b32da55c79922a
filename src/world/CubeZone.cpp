#include "world/CubeZone.h"

#include "FailureReport.h"
#include "world/CubeType.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"

#include <sstream>

namespace {
constexpr size_t vertexBytes = 12;
} // namespace

CubeZone::CubeZone(int32_t parCubeTypeId, const Float3& parPosition, const Float3& parSize)
    : cubeTypeId(parCubeTypeId), position(parPosition), size(parSize) {}

Float3 CubeZone::minCorner() const {
    return Float3(position.x() - size.x() / 2, position.y() - size.y() / 2,
                  position.z() - size.z() / 2);
}

Float3 CubeZone::maxCorner() const {
    return Float3(position.x() + size.x() / 2, position.y() + size.y() / 2,
                  position.z() + size.z() / 2);
}

bool CubeZone::containsPoint(const Float3& point) const {
    int id = cubeTypeId;
    ASSERT(id >= 0);
    if (!getCubeType(id)->isCollidable)
        return false;
    return boxContainsPoint(point);
}

bool CubeZone::boxContainsPoint(const Float3& point) const {
    for (int i = 0; i < 3; ++i) {
        float half = size[i] / 2;
        if (point[i] < position[i] - half || point[i] > position[i] + half)
            return false;
    }
    return true;
}

size_t CubeZone::recordBytes() const {
    size_t bytes = minimumRecordBytes;
    for (int face = 0; face < 6; ++face)
        if (!faceAwayFromLight[face])
            bytes += shadowTriangles[face].size() * vertexBytes;
    return bytes;
}

void CubeZone::write(WorldFileWriter& out) const {
    out.writeFloat3(position);
    out.writeFloat3(size);
    out.writeInt32(cubeTypeId);
    out.writeInt32(reserved);
    for (int face = 0; face < 6; ++face) {
        if (faceAwayFromLight[face]) {
            out.writeInt32(-1);
            continue;
        }
        out.writeInt32(static_cast<int32_t>(shadowTriangles[face].size()));
        for (const Float3& vertex : shadowTriangles[face])
            out.writeFloat3(vertex);
    }
}

void CubeZone::read(WorldFileReader& in) {
    position = in.readFiniteFloat3("zone position");
    size = in.readFiniteFloat3("zone size");
    size_t idOffset = in.position;
    cubeTypeId = in.readInt32("zone cube type id");
    if (cubeTypeId < 0 || cubeTypeId >= in.cubeTypeCount) {
        std::ostringstream problem;
        problem << "zone cube type id " << cubeTypeId << " is outside the list of "
                << in.cubeTypeCount << " cube types";
        in.fail(idOffset, problem.str());
    }
    reserved = in.readInt32("zone reserved field");
    shadowTriangles.clear();
    for (int face = 0; face < 6; ++face) {
        faceAwayFromLight[face] = false;
        size_t countOffset = in.position;
        int32_t count = in.readInt32("shadow face vertex count");
        if (count == -1) {
            faceAwayFromLight[face] = true;
            continue;
        }
        if (count <= 0)
            continue;
        if (static_cast<size_t>(count) > in.remaining() / vertexBytes) {
            std::ostringstream problem;
            problem << "shadow face vertex count " << count
                    << " is more than the rest of the file can hold (" << in.remaining()
                    << " bytes left)";
            in.fail(countOffset, problem.str());
        }
        shadowTriangles[face].reserve(static_cast<size_t>(count));
        for (int32_t v = 0; v < count; ++v)
            shadowTriangles[face].push_back(in.readFloat3("shadow vertex"));
    }
}
