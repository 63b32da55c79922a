#include "script/ScriptArguments.h"

#include "Font.h"
#include "app/World.h"
#include "player/Player.h"
#include "script/CustomObject.h"
#include "world/WorldIndexator.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

// Numbers beyond the float range read as infinities, which the functions that place things
// refuse.
float floatArg(lua_State* lua, int i) {
    double value = lua_tonumber(lua, i);
    const double largest = std::numeric_limits<float>::max();
    if (value > largest || value < -largest)
        return value > 0 ? std::numeric_limits<float>::infinity()
                         : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Truncated toward zero; numbers beyond the int range read as its nearest end, NaN as 0.
int intArg(lua_State* lua, int i) {
    double value = std::trunc(lua_tonumber(lua, i));
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::max<double>(
        std::numeric_limits<int>::min(), std::min<double>(std::numeric_limits<int>::max(), value)));
}

// Numbers among the arguments from first to last become strings in place: the conversion
// allocates, so it comes before anything that a finalizer or an error could harm. stringArg
// then reads them without allocating in Lua.
void convertStringArgs(lua_State* lua, int first, int last) {
    for (int i = first; i <= last; ++i)
        lua_tolstring(lua, i, nullptr);
}

std::string stringArg(lua_State* lua, int i) {
    size_t length = 0;
    const char* s = lua_tolstring(lua, i, &length);
    return s ? std::string(s, length) : std::string();
}

void pushEngineString(lua_State* lua, const std::string& bytes) {
    LuaFuncs::holdCollector(lua);
    lua_pushlstring(lua, bytes.data(), bytes.size());
    LuaFuncs::releaseCollector(lua);
}

// nil reads as a null handle; any other value that is not a handle is refused by name.
void* handleArg(lua_State* lua, int i, const char* function, const char* kind) {
    if (!lua_isnil(lua, i) && !lua_islightuserdata(lua, i))
        SCRIPT_FAIL(std::string(function) + ": the argument is not a " + kind + " handle");
    return lua_touserdata(lua, i);
}

// Three numbers from argument `first` on: a point where the function places something in the
// world, which must be finite.
Float3 placedPointArg(lua_State* lua, int first, const char* function, const char* what) {
    Float3 p(floatArg(lua, first), floatArg(lua, first + 1), floatArg(lua, first + 2));
    SCRIPT_ASSERT_MSG(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()),
                      std::string(function) + ": " + what + " " + positionText(p) +
                          " is not finite");
    return p;
}

Float3 placedPositionArg(lua_State* lua, int first, const char* function) {
    return placedPointArg(lua, first, function, "position");
}

int pushFloat3(lua_State* lua, const Float3& v) {
    lua_pushnumber(lua, v.x());
    lua_pushnumber(lua, v.y());
    lua_pushnumber(lua, v.z());
    return 3;
}

World& requireWorld(const char* function) {
    SCRIPT_ASSERT_MSG(LuaFuncs::world != NULL,
                      std::string(function) +
                          " needs the world: call it from lua_onInitGame or later");
    return *LuaFuncs::world;
}

Player& requirePlayer(const char* function) {
    World& world = requireWorld(function);
    SCRIPT_ASSERT_MSG(world.player != NULL, std::string(function) + " needs the player");
    return *world.player;
}

CustomObject& requireCurrentObject(const char* function) {
    CustomObject* currentObject = currentCustomObject();
    SCRIPT_ASSERT_MSG(
        currentObject != NULL,
        std::string(function) +
            ": no current object (none was managed, or it was auto-destroyed or removed "
            "since)");
    return *currentObject;
}

// The region table could hold the regions from one point's to the other's: a box beyond any
// table it can make ends with a report naming `what`.
void requireRoomFor(const Float3& from, const Float3& to, const std::string& what) {
    std::string problem = worldIndexator->roomProblem(worldIndexator->absoluteIndexOf(from),
                                                      worldIndexator->absoluteIndexOf(to), what);
    if (!problem.empty())
        SCRIPT_FAIL(problem);
}

void requireRoomFor(const Float3& point, const std::string& what) {
    requireRoomFor(point, point, what);
}

Font& requireFont(const char* function) {
    SCRIPT_ASSERT_MSG(LuaFuncs::font != NULL, std::string(function) + ": no font");
    return *LuaFuncs::font;
}
