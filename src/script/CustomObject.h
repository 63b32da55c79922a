#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <string>
#include <vector>

// A script-driven object placed in the world. Only position and id are stored in world.dat;
// the rest belongs to the script and starts zeroed. Every object (a copy too) gets its own serial
// number and keeps it for life: moving between regions splices its list node, so the script API
// finds the object it last managed wherever it went, and knows when it no longer exists. Copies
// keep the identity, so the editor's undo, which keeps copies, finds the object it stands for.
struct CustomObject {
    // Type numbers run from 0 to this: the engine keeps a state for every number up to the
    // largest met, so scripts and world files naming a larger one are refused.
    static constexpr int maxType = 65535;

    Float3 position;
    int id = 0;
    float localFloats[3] = {0.f, 0.f, 0.f};
    int localInt = 0;
    std::string localString;
    bool autoDestroy = false;
    // A pass (manage or draw) is running the object's script: a removal only marks it as
    // removed, and the pass erases it once the script returns.
    bool isInUse = false;
    bool isRemoved = false;
    // The first frame whose passes visit the object: one made while a pass runs waits for the
    // next frame, so a script that creates objects cannot keep a pass from ending.
    uint64_t firstFrame = 0;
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

// The object whose manage call began last, wherever it moved since; nullptr when none was
// managed or it no longer exists (auto-destroyed, removed, its world unloaded).
CustomObject* currentCustomObject();
float currentObjectDistanceToPlayer();
// Set by the world before every drawing pass: whether drawn objects show their marker box (in
// edit mode).
extern bool showObjectBoxes;

// Where an object type stands with the script.
enum CustomObjectTypeState {
    OBJECT_TYPE_UNLOADED, // its load function has not run, or its unload function has since
    OBJECT_TYPE_LOADED,   // no object of the type managed since the frame began
    OBJECT_TYPE_MANAGED,  // loaded, and an object of the type managed this frame
};
// The state of each object type, by type number. For the whole run: it grows with the types
// met and never shrinks; every type is unloaded when the script is unloaded, and those not
// managed in a frame at the end of the frame's world update.
extern std::vector<CustomObjectTypeState> customObjectIsUsed;
