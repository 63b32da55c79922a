#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <string>
#include <vector>

// A script-driven object placed in the world. Only position and id are stored in world.dat;
// the rest belongs to the script and starts zeroed. Every object (a copy too) has its own
// serial number, so the script API can tell whether the object it last managed still exists.
// Copies keep the identity, which therefore follows an object as it moves between regions and
// lets the editor's undo find it.
struct CustomObject {
    Float3 position;
    int id = 0;
    float localFloats[3] = {0.f, 0.f, 0.f};
    int localInt = 0;
    std::string localString;
    bool autoDestroy = false;
    bool isBeingManaged = false; // its manage call is running: removal is deferred
    uint64_t serial;
    uint64_t identity;

    CustomObject();
    CustomObject(const Float3& position, int id);
    CustomObject(const CustomObject& other);
    CustomObject& operator=(const CustomObject& other);
    ~CustomObject();
};

// The per-type script functions lua_load_N, lua_manage_N, lua_draw_N and lua_unload_N, called
// as objects become active, are managed and drawn, and go away.
bool manageCustomObject(CustomObject& object);
void drawCustomObject(CustomObject& object);
void resetCustomObjectTypeUse();
void unloadUnusedCustomObjectTypes();
void unloadAllCustomObjectTypes();

// The object whose manage call began last, or nullptr when none was managed or it no longer
// exists (removed, or moved to another region).
CustomObject* currentCustomObject();
float currentObjectDistanceToPlayer();
// Whether drawn objects show their marker box (the world sets it in edit mode).
extern bool showObjectBoxes;
// Type states: 0 unloaded, 1 loaded, 2 managed this frame.
extern std::vector<int> customObjectIsUsed;
