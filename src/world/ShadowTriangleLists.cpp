#include "world/ShadowTriangleLists.h"

ShadowTriangleLists::ShadowTriangleLists(const ShadowTriangleLists& other)
    : faces(other.faces ? std::make_unique<std::array<std::vector<Float3>, 6>>(*other.faces)
                        : nullptr) {}

ShadowTriangleLists& ShadowTriangleLists::operator=(const ShadowTriangleLists& other) {
    if (this != &other)
        *this = ShadowTriangleLists(other);
    return *this;
}

const std::vector<Float3>& ShadowTriangleLists::operator[](int face) const {
    static const std::vector<Float3> none;
    return faces ? (*faces)[static_cast<size_t>(face)] : none;
}

std::vector<Float3>& ShadowTriangleLists::operator[](int face) {
    if (!faces)
        faces = std::make_unique<std::array<std::vector<Float3>, 6>>();
    return (*faces)[static_cast<size_t>(face)];
}

const std::vector<Float3>* ShadowTriangleLists::begin() const {
    return faces ? faces->data() : nullptr;
}

const std::vector<Float3>* ShadowTriangleLists::end() const {
    return faces ? faces->data() + faces->size() : nullptr;
}
