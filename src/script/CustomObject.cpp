/*
 * Keeps the bookkeeping for script objects: a registry from serial to live object, updated by
 * every constructor and the destructor, and a per-type state table that drives the per-type script
 * calls. manageCustomObject records the current object and its distance to the player before
 * running the type's manage function, so the script can reach them through currentCustomObject and
 * currentObjectDistanceToPlayer. A type loads at its first manage or draw and is marked managed
 * each time an object of it is managed. Types that no object managed since the last reset are
 * unloaded.
 */
#include "script/CustomObject.h"

#include "FailureReport.h"
#include "GLManager.h"
#include "Scene3D.h"
#include "app/World.h"
#include "player/Player.h"
#include "script/LuaFuncs.h"

#include <GL/glew.h>

#include <cmath>
#include <unordered_map>

bool showObjectBoxes = false;
std::vector<CustomObjectTypeState> customObjectIsUsed;

namespace {

// For the whole run: serials are never reused, and every object, wherever it is, is listed by
// its serial from its construction to its destruction.
uint64_t nextSerial = 1;
std::unordered_map<uint64_t, CustomObject*> liveObjects;
// The object whose manage call began last and its distance to the player: set by each manage
// call and never reset (an object gone since is no longer listed).
uint64_t currentSerial = 0;
float currentDistance = 0.f;

// Checks that the type lies within 0..maxType and pads the table with unloaded entries up to it:
// with size 3 and id 5, entries 3, 4 and 5 are added. Every index into customObjectIsUsed below
// follows this call.
void extendTypeTable(int id) {
    ASSERT_MSG(id >= 0, "custom object with a negative type " + std::to_string(id));
    ASSERT_MSG(id <= CustomObject::maxType, "custom object with the type " + std::to_string(id) +
                                                ", beyond the largest, " +
                                                std::to_string(CustomObject::maxType));
    while (static_cast<int>(customObjectIsUsed.size()) <= id)
        customObjectIsUsed.push_back(OBJECT_TYPE_UNLOADED);
}

// The load function runs once until the next unload, and the state changes only after it returns.
void loadTypeIfNeeded(int id) {
    if (customObjectIsUsed[id] == OBJECT_TYPE_UNLOADED) {
        LuaFuncs::callTypeFunction("lua_load", id);
        customObjectIsUsed[id] = OBJECT_TYPE_LOADED;
    }
}

// Without a world or a player, the distance is measured from the origin.
Float3 playerPosition() {
    if (LuaFuncs::world && LuaFuncs::world->player)
        return LuaFuncs::world->player->position();
    return Float3(0, 0, 0);
}

} // namespace

// A new object is its own identity, so identity equals serial until an assignment copies another
// object's identity.
CustomObject::CustomObject() : serial(nextSerial++), identity(serial) {
    liveObjects[serial] = this;
}

CustomObject::CustomObject(const Float3& p, int type)
    : position(p), id(type), serial(nextSerial++), identity(serial) {
    liveObjects[serial] = this;
}

// A copy takes a fresh serial and its own registry entry but keeps the identity. isInUse and
// isRemoved are not copied, so they start false.
CustomObject::CustomObject(const CustomObject& o)
    : position(o.position), id(o.id), localInt(o.localInt), localString(o.localString),
      autoDestroy(o.autoDestroy), firstFrame(o.firstFrame), serial(nextSerial++),
      identity(o.identity) {
    for (int i = 0; i < 3; ++i)
        localFloats[i] = o.localFloats[i];
    liveObjects[serial] = this;
}

// Assignment keeps the object's own serial, so its registry entry stays valid, and it leaves the
// pass flags as they are.
CustomObject& CustomObject::operator=(const CustomObject& o) {
    position = o.position;
    id = o.id;
    for (int i = 0; i < 3; ++i)
        localFloats[i] = o.localFloats[i];
    localInt = o.localInt;
    localString = o.localString;
    autoDestroy = o.autoDestroy;
    firstFrame = o.firstFrame;
    identity = o.identity;
    return *this;
}

// Once the current object is destroyed, removing its entry makes currentCustomObject return
// nullptr.
CustomObject::~CustomObject() {
    liveObjects.erase(serial);
}

// The current serial and distance are set before the script runs, so the script can query them.
// autoDestroy is read afterwards, so the manage function can set it.
bool manageCustomObject(CustomObject& object) {
    extendTypeTable(object.id);
    currentSerial = object.serial;
    Float3 p = playerPosition();
    float dx = object.position.x() - p.x(), dy = object.position.y() - p.y(),
          dz = object.position.z() - p.z();
    currentDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    loadTypeIfNeeded(object.id);
    customObjectIsUsed[object.id] = OBJECT_TYPE_MANAGED;
    LuaFuncs::callTypeFunction("lua_manage", object.id);
    return object.autoDestroy;
}

// Loading the view matrix replaces the caller's modelview for this object, and the pop restores
// it. Drawing loads the type but does not mark it managed.
void drawCustomObject(CustomObject& object) {
    extendTypeTable(object.id);
    glPushMatrix();
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(object.position.x(), object.position.y(), object.position.z());
    if (showObjectBoxes)
        drawBox(nullptr, Float3(5, 5, 5), Float3(1, 1, 1), false);
    loadTypeIfNeeded(object.id);
    LuaFuncs::callTypeFunction("lua_draw", object.id);
    glPopMatrix();
}

void resetCustomObjectTypeUse() {
    for (CustomObjectTypeState& state : customObjectIsUsed)
        if (state == OBJECT_TYPE_MANAGED)
            state = OBJECT_TYPE_LOADED;
}

// lua_unload runs only for types that are loaded but not managed since the last reset.
void unloadUnusedCustomObjectTypes() {
    for (size_t id = 0; id < customObjectIsUsed.size(); ++id)
        if (customObjectIsUsed[id] == OBJECT_TYPE_LOADED) {
            LuaFuncs::callTypeFunction("lua_unload", static_cast<int>(id));
            customObjectIsUsed[id] = OBJECT_TYPE_UNLOADED;
        }
}

// Resetting first turns every managed type back to loaded, so every loaded type is unloaded.
void unloadAllCustomObjectTypes() {
    resetCustomObjectTypeUse();
    unloadUnusedCustomObjectTypes();
}

// An object marked as removed counts as gone even though it is still listed.
CustomObject* currentCustomObject() {
    auto it = liveObjects.find(currentSerial);
    return it == liveObjects.end() || it->second->isRemoved ? nullptr : it->second;
}

float currentObjectDistanceToPlayer() {
    return currentDistance;
}
