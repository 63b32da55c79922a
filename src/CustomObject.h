#pragma once

#include "BasicVector.h"

#include <string>

// A script-driven object placed in the world. Only position and id are stored in world.dat;
// the rest belongs to the script and starts zeroed.
struct CustomObject {
    Float3 position;
    int id = 0;
    float localFloats[3] = {0.f, 0.f, 0.f};
    int localInt = 0;
    std::string localString;
    bool autoDestroy = false;

    CustomObject() = default;
    CustomObject(const Float3& position, int id) : position(position), id(id) {}
};
