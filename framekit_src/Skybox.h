#pragma once

#include "BasicVector.h"

#include <string>

class Sprite;

// Six images around the viewer: slots bottom, top, left, right, front, back.
class Skybox {
public:
    explicit Skybox(const std::string& directory);
    ~Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    void draw();

    Sprite* sprites[6] = {};
    unsigned int textures[6] = {};
    Float3 size{100.f, 100.f, 100.f};
    std::string directory;
};
