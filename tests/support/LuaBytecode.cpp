/*
 * Compiles source in a fresh Lua state and collects lua_dump's output by appending each chunk to a
 * string, which stays empty if compiling fails.
 */
#include "LuaBytecode.h"

#include <lua.hpp>

namespace {

int appendChunk(lua_State*, const void* bytes, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return 0;
}

} // namespace

std::string luaBytecodeOf(const std::string& source) {
    lua_State* lua = luaL_newstate();
    std::string bytes;
    if (luaL_loadstring(lua, source.c_str()) == 0)
        lua_dump(lua, appendChunk, &bytes);
    lua_close(lua);
    return bytes;
}
