#pragma once

// What the script API's functions share: reading their arguments, pushing their results, and
// the checks of what a function needs to run (the world, the player, the current object, room
// in the region table). A failed check is a ScriptFault, told with the calling script line.
#include "BasicVector.h"
#include "script/LuaFuncs.h"
#include "script/ScriptFault.h"
#include "script/ScriptResources.h"

#include <string>

struct lua_State;
class World;
class Player;
struct CustomObject;
class Font;

// Numbers beyond the float range read as infinities, which the functions that place things
// refuse.
float floatArg(lua_State* lua, int i);
// Truncated toward zero; numbers beyond the int range read as its nearest end, NaN as 0.
int intArg(lua_State* lua, int i);
// Numbers among the arguments from first to last become strings in place: the conversion
// allocates, so it comes before anything that a finalizer or an error could harm. stringArg
// then reads them without allocating in Lua.
void convertStringArgs(lua_State* lua, int first, int last);
std::string stringArg(lua_State* lua, int i);
void pushEngineString(lua_State* lua, const std::string& bytes);
// nil reads as a null handle; any other value that is not a handle is refused by name.
void* handleArg(lua_State* lua, int i, const char* function, const char* kind);
// Three numbers from argument `first` on: a point where the function places something in the
// world, which must be finite.
Float3 placedPointArg(lua_State* lua, int first, const char* function, const char* what);
Float3 placedPositionArg(lua_State* lua, int first, const char* function);
int pushFloat3(lua_State* lua, const Float3& v);
World& requireWorld(const char* function);
Player& requirePlayer(const char* function);
CustomObject& requireCurrentObject(const char* function);
// The region table could hold the regions from one point's to the other's: a box beyond any
// table it can make ends with a report naming `what`.
void requireRoomFor(const Float3& from, const Float3& to, const std::string& what);
void requireRoomFor(const Float3& point, const std::string& what);
Font& requireFont(const char* function);

// A handle the script holds to a model, sprite or sound that it loaded and has not unloaded.
template <typename Resource> Resource* resourceArg(lua_State* lua, int i, const char* function) {
    using Kind = ScriptHandleKind<Resource>;
    Resource* handle = static_cast<Resource*>(handleArg(lua, i, function, Kind::name));
    if (handle == nullptr)
        scriptCheckFailed(
            __DATE__, __FILE__, Kind::nilCondition, __LINE__, __TIME__,
            (std::string(function) + ": the " + Kind::name + " handle is nil").c_str());
    SCRIPT_ASSERT_MSG(LuaFuncs::resources.has(handle),
                      std::string(function) + ": the argument is not a loaded " + Kind::name +
                          (Kind::isUnloadable ? " (already unloaded?)" : ""));
    return handle;
}
