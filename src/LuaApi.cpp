// The script API: native functions registered as globals of the interpreter. Each checks its
// argument count, converts its arguments and calls the engine part that owns the effect.
#include "LuaFuncs.h"

#include "DeviceManager.h"
#include "FailureReport.h"
#include "KeyboardManager.h"
#include "Scene2D.h"
#include "Scene3D.h"

#include <GL/glew.h>
#include <lua.hpp>

#include <cmath>
#include <iostream>
#include <string>

namespace {

// lua_tonumber gives 0 for a value that is neither a number nor a numeric string, so a wrong
// argument reads as 0.
float floatArg(lua_State* lua, int i) { return static_cast<float>(lua_tonumber(lua, i)); }
// Reads the argument as lua_Integer and narrows it to int; a non-number also reads as 0.
int intArg(lua_State* lua, int i) { return static_cast<int>(lua_tointeger(lua, i)); }
// lua_tolstring gives null for values other than strings and numbers, and those become an empty
// string. The length keeps embedded zero bytes, and a number argument is turned into a string in
// place on the stack.
std::string stringArg(lua_State* lua, int i) {
    size_t length = 0;
    const char* s = lua_tolstring(lua, i, &length);
    return s ? std::string(s, length) : std::string();
}

int l_print(lua_State* lua) {
    // Takes exactly one argument and returns no results.
    int argc = lua_gettop(lua);
    ASSERT(argc == 1);
    std::cout << "lua print: ";
    switch (lua_type(lua, 1)) {
    case LUA_TNUMBER:
        std::cout << lua_tonumber(lua, 1);
        break;
    case LUA_TSTRING:
        // A string that Lua can read as a number, such as "1e1", is printed as that number, 10.
        if (lua_isnumber(lua, 1))
            std::cout << lua_tonumber(lua, 1);
        else
            std::cout << stringArg(lua, 1);
        break;
    case LUA_TBOOLEAN:
        // Booleans print as 1 or 0.
        std::cout << (lua_toboolean(lua, 1) ? 1 : 0);
        break;
    case LUA_TLIGHTUSERDATA:
        std::cout << reinterpret_cast<uintptr_t>(lua_touserdata(lua, 1));
        break;
    case LUA_TNIL:
        std::cout << "nil";
        break;
    default:
        // Tables, functions and other reference values print their type name and address.
        std::cout << lua_typename(lua, lua_type(lua, 1)) << ": " << lua_topointer(lua, 1);
    }
    std::cout << std::endl;
    return 0;
}

int l_assert(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 1);
    // The condition is read as an integer: a nonzero number passes, while zero or any value
    // lua_tointeger cannot read as a number fails.
    ASSERT_MSG(lua_tointeger(lua, 1), "An assert condition into lua script was false.");
    return 0;
}

int l_getKey(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 1);
    std::string chars = stringArg(lua, 1);
    // Only a one-character string names a key; the byte goes through unsigned char so that codes
    // above 127 stay positive.
    ASSERT(chars.size() == 1);
    lua_pushinteger(lua, GLManager::keyboardManager->isKeyDown(static_cast<unsigned char>(chars[0])));
    return 1;
}

int l_getMouseInfos(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 0);
    // Pushes a 0 or 1 for each button flag, then the mouse x and y; the result count of 5 holds
    // only while there are three flags.
    for (bool down : GLManager::isMouseButtonDown)
        lua_pushinteger(lua, down ? 1 : 0);
    lua_pushinteger(lua, GLManager::mousePosition.x());
    lua_pushinteger(lua, GLManager::mousePosition.y());
    return 5;
}

int l_getPeriodDuration(lua_State* lua) {
    // Arguments are neither checked nor used.
    lua_pushinteger(lua, static_cast<lua_Integer>(GLManager::periodMicroseconds));
    return 1;
}

int l_setGlobalVar(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 2);
    ASSERT(lua_isstring(lua, 1));
    ASSERT(lua_isnumber(lua, 2));
    // lua_isstring also accepts numbers, whose string form then becomes the name; the value is
    // narrowed to int.
    LuaFuncs::globalVariables[stringArg(lua, 1)] = intArg(lua, 2);
    return 0;
}

int l_getGlobalVar(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 1);
    ASSERT(lua_isstring(lua, 1));
    auto it = LuaFuncs::globalVariables.find(stringArg(lua, 1));
    // An unknown name reads as 0 and is not added to the map.
    lua_pushinteger(lua, it == LuaFuncs::globalVariables.end() ? 0 : it->second);
    return 1;
}

int l_addToGlobalVar(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 2);
    ASSERT(lua_isstring(lua, 1));
    ASSERT(lua_isnumber(lua, 2));
    // operator[] creates a missing name at 0 before the addition.
    int32_t& value = LuaFuncs::globalVariables[stringArg(lua, 1)];
    // The sum is formed in 64 bits and narrowed back to int32_t, which keeps its low 32 bits:
    // 2147483647 + 1 stores -2147483648.
    value = static_cast<int32_t>(static_cast<int64_t>(value) + intArg(lua, 2));
    lua_pushinteger(lua, value);
    return 1;
}

int l_getTime(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 0);
    lua_pushinteger(lua, getTimeMs());
    return 1;
}

int l_getWindowSize(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 0);
    // Pushes the 2D scene's virtual size as width, then height.
    lua_pushinteger(lua, GLManager::scene2D->virtualSize.x());
    lua_pushinteger(lua, GLManager::scene2D->virtualSize.y());
    return 2;
}

int l_quitGame(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 0);
    // Only sets the flag; nothing stops inside this call.
    LuaFuncs::quitRequested = true;
    return 0;
}

int l_move3DPosition(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 3);
    // Moves relative to the current matrix, so successive calls add to earlier moves and
    // rotations.
    glTranslatef(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3));
    return 0;
}

int l_setCurrentPosition(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 3);
    // Reloading the camera's view matrix first measures the translation from the world origin and
    // drops earlier moves and rotations.
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3));
    return 0;
}

int l_rotatePosition(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 3);
    rotateDegrees(Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3)));
    return 0;
}

int l_setColor(lua_State* lua) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 4);
    int r = intArg(lua, 1), g = intArg(lua, 2), b = intArg(lua, 3), a = intArg(lua, 4);
    // Each channel must lie in 0..255 before it is narrowed to GLubyte, so no value wraps.
    ASSERT(r < 256 && g < 256 && b < 256 && a < 256);
    ASSERT(r >= 0 && g >= 0 && b >= 0 && a >= 0);
    glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b),
               static_cast<GLubyte>(a));
    return 0;
}

int l_cartesianCoordFromSphericalCoord(lua_State* lua) {
    ASSERT(lua_gettop(lua) == 3);
    const float pi = 3.1415927f;
    // The first angle is converted to radians unchanged; the second is negated and shifted by
    // -pi/2, so (90, 0, r) gives a = pi/2 and b = -pi/2, with the third argument as the radius.
    float a = floatArg(lua, 1) * pi / 180.f;
    float b = -floatArg(lua, 2) * pi / 180.f - pi / 2.f;
    Float3 p = sphericalToCartesian(floatArg(lua, 3), a, b);
    lua_pushnumber(lua, p.x());
    lua_pushnumber(lua, p.y());
    lua_pushnumber(lua, p.z());
    return 3;
}

// Shared by the four config setters: it requires a key and a value, takes the key from argument 1,
// and leaves each setter to read argument 2 in its own type.
template <typename Setter> int changeConfig(lua_State* lua, Setter set) {
    int argc = lua_gettop(lua);
    ASSERT(argc == 2);
    set(deviceManager->config, stringArg(lua, 1));
    return 0;
}

int l_changeConfigValueInt(lua_State* lua) {
    return changeConfig(lua, [&](XMLSimple& c, const std::string& k) { c.setInt(k, intArg(lua, 2)); });
}
int l_changeConfigValueBool(lua_State* lua) {
    return changeConfig(lua, [&](XMLSimple& c, const std::string& k) {
        // Any value except false and nil counts as true.
        c.setBool(k, lua_toboolean(lua, 2) != 0);
    });
}
int l_changeConfigValueString(lua_State* lua) {
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setString(k, stringArg(lua, 2)); });
}
int l_changeConfigValueDouble(lua_State* lua) {
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setDouble(k, lua_tonumber(lua, 2)); });
}

} // namespace

void registerScriptApi(lua_State* lua) {
    // Registering print and assert replaces any globals of those names that already exist, such as
    // the base library's.
    const luaL_Reg functions[] = {
        {"print", l_print},
        {"assert", l_assert},
        {"getKey", l_getKey},
        {"getMouseInfos", l_getMouseInfos},
        {"move3DPosition", l_move3DPosition},
        {"getPeriodDuration", l_getPeriodDuration},
        {"setGlobalVar", l_setGlobalVar},
        {"getGlobalVar", l_getGlobalVar},
        {"addToGlobalVar", l_addToGlobalVar},
        {"getTime", l_getTime},
        {"getWindowSize", l_getWindowSize},
        {"quitGame", l_quitGame},
        {"setCurrentPosition", l_setCurrentPosition},
        {"rotatePosition", l_rotatePosition},
        {"setColor", l_setColor},
        {"changeConfigValueInt", l_changeConfigValueInt},
        {"changeConfigValueBool", l_changeConfigValueBool},
        {"changeConfigValueString", l_changeConfigValueString},
        {"changeConfigValueDouble", l_changeConfigValueDouble},
        {"cartesianCoordFromSphericalCoord", l_cartesianCoordFromSphericalCoord},
    };
    // lua_register sets each function as a global under its name.
    for (const luaL_Reg& f : functions)
        lua_register(lua, f.name, f.func);
}
