#pragma once

#include "Color.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

struct lua_State;
class Font;
class SoundManager;
class World;

// The script host: one Lua 5.1 interpreter running world.lua, its lifecycle calls and the state
// the script API shares with the engine. One host exists at a time; its state is module-wide.
class LuaFuncs {
public:
    LuaFuncs(SoundManager* soundCache, Font* font, const std::string& scriptPath);
    ~LuaFuncs();
    LuaFuncs(const LuaFuncs&) = delete;
    LuaFuncs& operator=(const LuaFuncs&) = delete;

    // One global lookup and one protected call; the stack is left as it was found.
    static void callScriptFunction(const char* name);
    // Calls name_type (e.g. lua_manage_2), formatting the name into a fixed buffer.
    static void callTypeFunction(const char* baseName, int type);
    static int getNbObjects();
    [[noreturn]] static void reportScriptError(const char* name, bool isFile);

    static void saveGlobalVariables(FILE* file);
    static void loadGlobalVariables(FILE* file);
    static void clearGlobalVariables() { globalVariables.clear(); }
    static std::string takePendingLoad();
    static std::string takePendingSave();

    static lua_State* lua;
    static World* world;
    static SoundManager* soundCache;
    static Font* font;
    static std::map<std::string, int32_t> globalVariables;
    static std::string pendingLoad;
    static std::string pendingSave;
    static bool quitRequested;
    static bool hiddenRequest;
    static Color fogColour; // set by the script, white until then

private:
    static void loadScript(const std::string& path);
};

// Registers the script API's functions as globals of the interpreter, in their fixed order.
void registerScriptApi(lua_State* lua);
