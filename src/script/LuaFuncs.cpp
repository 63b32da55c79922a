#include "script/LuaFuncs.h"

#include "FailureReport.h"
#include "script/LuaApi.h"

#include <lua.hpp>

#include <cstdio>
#include <iostream>
#include <vector>

bool LuaFuncs::isDevMode = false;
SoundManager* LuaFuncs::soundCache = nullptr;
Font* LuaFuncs::font = nullptr;
lua_State* LuaFuncs::lua = nullptr;
std::string LuaFuncs::scriptError;
int LuaFuncs::objectTypeCount = 0;
ScriptResources LuaFuncs::resources;
World* LuaFuncs::world = nullptr;
std::map<std::string, int32_t> LuaFuncs::globalVariables;
std::string LuaFuncs::pendingLoad;
std::string LuaFuncs::pendingSave;
bool LuaFuncs::quitRequested = false;
bool LuaFuncs::hiddenRequest = false;
Color LuaFuncs::fogColour(255, 255, 255, 255);

LuaFuncs::LuaFuncs(SoundManager* sounds, Font* defaultFont, const std::string& scriptPath) {
    soundCache = sounds;
    font = defaultFont;
    globalVariables.clear();
    quitRequested = false;
    loadScript(scriptPath);
}

LuaFuncs::~LuaFuncs() {
    if (lua)
        lua_close(lua);
    lua = nullptr;
    scriptError.clear();
    // Outside development mode the interpreter goes only at shutdown, and what its script left
    // loaded is reported there as ever.
    if (isDevMode)
        resources.releaseAll(soundCache);
}

void LuaFuncs::loadScript(const std::string& path) {
    std::cout << "Loading script '" << path << "' ... " << std::flush;
    if (lua)
        lua_close(lua);
    scriptError.clear();
    lua = luaL_newstate();
    luaL_openlibs(lua);
    registerScriptApi(lua);
    if (luaL_loadfile(lua, path.c_str()) != 0 || lua_pcall(lua, 0, LUA_MULTRET, 0) != 0)
        reportScriptError(path.c_str(), true);
    lua_settop(lua, 0);
    std::cout << (isWaiting() ? "failed." : "done.") << std::endl;
}

void LuaFuncs::callScriptFunction(const char* name) {
    if (isWaiting())
        return;
    lua_getglobal(lua, name);
    if (lua_pcall(lua, 0, 1, 0) != 0)
        reportScriptError(name, false);
    lua_pop(lua, 1);
}

void LuaFuncs::callTypeFunction(const char* baseName, int type) {
    static char name[64];
    std::snprintf(name, sizeof name, "%s_%d", baseName, type);
    callScriptFunction(name);
}

int LuaFuncs::getNbObjects() {
    if (isWaiting())
        return objectTypeCount;
    lua_getglobal(lua, "lua_getNbObjects");
    if (lua_pcall(lua, 0, 1, 0) != 0)
        reportScriptError("lua_getNbObjects", false);
    else if (isDevMode && !lua_isnumber(lua, -1))
        waitOnScriptError("lua ('calling function lua_getNbObjects'): " +
                          failureDetailsText("lua_isnumber(lua, -1)", nullptr));
    else
        ASSERT(lua_isnumber(lua, -1));
    if (!isWaiting())
        objectTypeCount = static_cast<int>(lua_tointeger(lua, -1));
    lua_pop(lua, 1);
    return objectTypeCount;
}

void LuaFuncs::reportScriptError(const char* functionName, bool isFile) {
    ASSERT(functionName != NULL);
    const char* error = lua ? lua_tostring(lua, -1) : nullptr;
    std::string message = std::string("lua ('") + (isFile ? "in file " : "calling function ") +
                          functionName + "'): " + (error ? error : "(no message)");
    if (isDevMode)
        waitOnScriptError(message);
    else
        ASSERT_FAIL(message);
}

void LuaFuncs::waitOnScriptError(const std::string& text) {
    if (isWaiting())
        return;
    scriptError = text;
    std::cout.flush();
    std::cerr << "ERROR : " << text << std::endl;
}

void LuaFuncs::saveGlobalVariables(FILE* file) {
    uint32_t count = static_cast<uint32_t>(globalVariables.size());
    std::fwrite(&count, 4, 1, file);
    for (const auto& [name, value] : globalVariables) {
        uint32_t length = static_cast<uint32_t>(name.size());
        std::fwrite(&length, 4, 1, file);
        std::fwrite(name.data(), 1, length, file);
        std::fwrite(&value, 4, 1, file);
    }
}

void LuaFuncs::loadGlobalVariables(FILE* file) {
    globalVariables.clear();
    uint32_t count = 0;
    if (std::fread(&count, 4, 1, file) != 1)
        count = 0;
    for (; count > 0; --count) {
        uint32_t length = 0;
        if (std::fread(&length, 4, 1, file) != 1)
            length = 0;
        // A name cannot be longer than what is left of the file.
        std::string name;
        std::vector<char> buffer(4096);
        while (length > 0) {
            size_t chunk = std::min<size_t>(length, buffer.size());
            size_t got = std::fread(buffer.data(), 1, chunk, file);
            name.append(buffer.data(), got);
            if (got < chunk)
                break;
            length -= static_cast<uint32_t>(chunk);
        }
        int32_t value = -1;
        if (std::fread(&value, 4, 1, file) != 1)
            value = -1;
        globalVariables[name] = value;
        if (std::feof(file))
            break; // the rest of the count has nothing left to read
    }
}

std::string LuaFuncs::takePendingLoad() {
    std::string name;
    name.swap(pendingLoad);
    return name;
}

std::string LuaFuncs::takePendingSave() {
    std::string name;
    name.swap(pendingSave);
    return name;
}
