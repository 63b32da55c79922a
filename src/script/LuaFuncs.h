#pragma once

#include "Color.h"
#include "script/ScriptResources.h"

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
//
// In development mode a script error does not end the program: the host keeps its text, calls
// the script no more (every call returns at once) and the main manager shows it until a reload
// loads a script again.
//
// Games come from strangers: the script runs in a sandbox (the base library without file access
// or bytecode, string, table, math and the clock part of os; os.exit quits through the normal
// shutdown), within a memory limit, and under a watchdog (ScriptWatchdog). Every call into the
// interpreter is protected, the global lookup included.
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
    // Clamped to 0 to CustomObject::maxType + 1.
    static int getNbObjects();
    // The error on top of the interpreter's stack, raised by the file or the named function:
    // the failure report, or in development mode the error the script waits on.
    static void reportScriptError(const char* name, bool isFile);
    // The script can be called: loaded, not waiting on an error, not being stopped or closed.
    static bool isCallable();

    // Lua may run a collection step, and with it the script's finalizers, at any allocation
    // (lua_pushlstring does before it copies its bytes). The engine pushes bytes it owns, and
    // raises its errors, with the collector held: no script runs meanwhile, and the memory
    // limit does not refuse these few bytes.
    static void holdCollector(lua_State* lua);
    static void releaseCollector(lua_State* lua);
    // Development mode: the first error since the script was loaded is kept and printed once.
    static void waitOnScriptError(const std::string& text);
    static bool isWaiting() { return !scriptError.empty(); }

    static void saveGlobalVariables(FILE* file);
    static void loadGlobalVariables(FILE* file);
    static void clearGlobalVariables() { globalVariables.clear(); }
    static std::string takePendingLoad();
    static std::string takePendingSave();

    // For the whole run: set at start-up.
    static bool isDevMode;
    // "--trust-script": every standard library as Lua has it, bytecode accepted (os.exit still
    // quits through the normal shutdown). For a writer's own tools, never for a stranger's game.
    static bool isTrusted;
    // What the interpreter may allocate ("script_memory_mb"); 0: no limit.
    static size_t memoryLimitBytes;
    static SoundManager* soundCache;
    static Font* font;
    // For one interpreter: replaced when a script is loaded, gone when it is unloaded. What the
    // script loaded is freed with it in development mode; otherwise the one interpreter lasts
    // until shutdown, where what it left loaded shows.
    static lua_State* lua;
    static std::string scriptError; // empty while the script runs
    static ScriptResources resources;
    // Cleared when a script is loaded: the quit request, and the variables, which a
    // development-mode reload puts back (MainManager::reloadScript).
    static std::map<std::string, int32_t> globalVariables;
    static bool quitRequested;
    static int exitCode; // asked by os.exit
    // Never reset by a reload, so a new script finds them as the old one left them: the world
    // reference (refreshed every frame), the pending save-game requests, the hidden request,
    // the fog colour and the last number of object types (given while the script waits).
    static World* world;
    static std::string pendingLoad;
    static std::string pendingSave;
    static bool hiddenRequest;
    static Color fogColour; // set by the script, white until then
    static int objectTypeCount;

    // While the interpreter closes its finalizers run: they may call nothing of the engine.
    static bool isClosing;

private:
    static void loadScript(const std::string& path);
    static void runMainChunk(const std::string& path);
    static void failLoading(const std::string& path, const std::string& message);
    static void closeInterpreter();
    // Runs name() protected and watched; true with its one result on the stack. A failure is
    // reported and a quit noted, each leaving the stack as it was.
    static bool runGlobal(const char* name);
    // Calls the function below the arguments, protected and watched, as runGlobal does.
    static bool runWatched(const char* name, const char* watchName, bool isFile, int arguments,
                           int results);
};
