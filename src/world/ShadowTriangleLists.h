#pragma once

#include "BasicVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The shadow triangles of a zone's six faces (numbered as CubeZone's), three vertices each,
// relative to the zone's centre. All six faces share one array, so that a zone with shadows
// costs its vertices and a few words, whatever the number of its faces with shadows.
class ShadowTriangleLists {
public:
    // One face's vertices, in order.
    class Face {
    public:
        Face(const Float3* first, const Float3* last) : first(first), last(last) {}
        const Float3* begin() const { return first; }
        const Float3* end() const { return last; }
        size_t size() const { return static_cast<size_t>(last - first); }
        bool empty() const { return first == last; }
        const Float3& operator[](size_t i) const { return first[i]; }
        std::vector<Float3> toVector() const { return std::vector<Float3>(first, last); }
        bool operator==(const Face& other) const;

    private:
        const Float3* first;
        const Float3* last;
    };

    ShadowTriangleLists() = default;
    // Takes the six faces' lists, face 0 first.
    explicit ShadowTriangleLists(const std::vector<Float3> (&faces)[6]);

    Face operator[](int face) const;
    bool empty() const { return vertices.empty(); }
    size_t vertexCount() const { return vertices.size(); }
    // Heap bytes beyond the object itself.
    size_t heapBytes() const { return vertices.capacity() * sizeof(Float3); }
    bool operator==(const ShadowTriangleLists& other) const;

    // Building face by face, in face order: the vertices of the next face to end.
    void appendVertex(const Float3& vertex) { vertices.push_back(vertex); }
    void reserve(size_t vertexCount) { vertices.reserve(vertexCount); }
    void endFace(int face) { faceEnd[face] = static_cast<uint32_t>(vertices.size()); }

private:
    std::vector<Float3> vertices;
    uint32_t faceEnd[6] = {0, 0, 0, 0, 0, 0};
};
