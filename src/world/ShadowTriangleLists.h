#pragma once

#include "BasicVector.h"

#include <array>
#include <memory>
#include <vector>

// The shadow triangles of a zone's six faces (numbered as CubeZone's), three vertices each. The
// lists exist only once a face gets any: a big world holds a million zones, most of them without
// shadows, and an empty set costs one pointer instead of six vectors.
class ShadowTriangleLists {
public:
    ShadowTriangleLists() = default;
    ShadowTriangleLists(const ShadowTriangleLists& other);
    ShadowTriangleLists& operator=(const ShadowTriangleLists& other);
    ShadowTriangleLists(ShadowTriangleLists&&) noexcept = default;
    ShadowTriangleLists& operator=(ShadowTriangleLists&&) noexcept = default;

    const std::vector<Float3>& operator[](int face) const;
    // Creates the six lists on first use.
    std::vector<Float3>& operator[](int face);
    // Every face without triangles, and the lists gone.
    void clear() { faces.reset(); }

    // The six lists, or none while there are none.
    const std::vector<Float3>* begin() const;
    const std::vector<Float3>* end() const;

private:
    std::unique_ptr<std::array<std::vector<Float3>, 6>> faces;
};
