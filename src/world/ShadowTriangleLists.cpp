/*
 * Stores the six faces' vertices end to end in one vector, with faceEnd marking where each face
 * stops.
 */
#include "world/ShadowTriangleLists.h"

#include <algorithm>
#include <cstring>

bool ShadowTriangleLists::Face::operator==(const Face& other) const {
    return size() == other.size() && std::equal(first, last, other.first);
}

ShadowTriangleLists::ShadowTriangleLists(const std::vector<Float3> (&faces)[6]) {
    size_t total = 0;
    for (const std::vector<Float3>& face : faces)
        total += face.size();
    vertices.reserve(total);
    for (int face = 0; face < 6; ++face) {
        vertices.insert(vertices.end(), faces[face].begin(), faces[face].end());
        endFace(face);
    }
}

ShadowTriangleLists::Face ShadowTriangleLists::operator[](int face) const {
    const Float3* base = vertices.data();
    // Face i starts where the previous face ends: sizes 3, 0 and 6 give ends 3, 3 and 9, so face 2
    // spans 3 to 9. A Face points into vertices and goes stale once the vector grows.
    uint32_t from = face == 0 ? 0 : faceEnd[face - 1];
    return Face(base + from, base + faceEnd[face]);
}

// Compared as the bytes a world file holds, so that -0 and 0, or two NaNs, count as written.
bool ShadowTriangleLists::operator==(const ShadowTriangleLists& other) const {
    // The empty test keeps memcmp from being given a null data pointer.
    return std::equal(faceEnd, faceEnd + 6, other.faceEnd) &&
           vertices.size() == other.vertices.size() &&
           (vertices.empty() || std::memcmp(vertices.data(), other.vertices.data(),
                                            vertices.size() * sizeof(Float3)) == 0);
}
