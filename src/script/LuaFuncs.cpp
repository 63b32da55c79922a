#include "script/LuaFuncs.h"

#include "FailureReport.h"
#include "FileManager.h"
#include "script/CustomObject.h"
#include "script/LuaApi.h"
#include "script/ScriptWatchdog.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <vector>

bool LuaFuncs::isDevMode = false;
bool LuaFuncs::isTrusted = false;
size_t LuaFuncs::memoryLimitBytes = size_t(256) << 20;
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
int LuaFuncs::exitCode = 0;
bool LuaFuncs::hiddenRequest = false;
bool LuaFuncs::isClosing = false;
Color LuaFuncs::fogColour(255, 255, 255, 255);

namespace {

// ---- Memory -------------------------------------------------------------------------------------

// What the interpreter holds, against its limit. For one interpreter: reset when one is made.
struct MemoryUse {
    size_t bytes = 0;
    size_t limit = 0; // 0: none
    bool isLimitSuspended = false;
    bool isOverLimit = false; // an allocation was refused since the outermost call began
} memory;

// Lua 5.1's allocator contract: nsize 0 frees; a shrink must not fail.
void* limitedAllocation(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        memory.bytes -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && memory.limit > 0 && !memory.isLimitSuspended &&
        memory.bytes - oldSize + newSize > memory.limit) {
        memory.isOverLimit = true;
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown)
        memory.bytes = memory.bytes - oldSize + newSize;
    return grown;
}

// ---- The sandbox --------------------------------------------------------------------------------

bool isBytecode(const char* text, size_t length) {
    return length > 0 && text[0] == LUA_SIGNATURE[0];
}

const char* const bytecodeRefused = "precompiled bytecode is refused: scripts load Lua source";

// load's pieces come from a function; a first piece that starts bytecode ends the reading.
struct PieceReader {
    bool isFirst = true;
    bool isBytecode = false;
};

const char* readPiece(lua_State* lua, void* data, size_t* size) {
    PieceReader& reader = *static_cast<PieceReader*>(data);
    luaL_checkstack(lua, 2, "too many nested functions");
    lua_pushvalue(lua, 1);
    lua_call(lua, 0, 1);
    *size = 0;
    if (lua_isnil(lua, -1))
        return nullptr;
    if (!lua_isstring(lua, -1))
        luaL_error(lua, "reader function must return a string");
    lua_replace(lua, 3); // kept on the stack while the parser reads it
    const char* piece = lua_tolstring(lua, 3, size);
    if (reader.isFirst && isBytecode(piece, *size)) {
        reader.isBytecode = true;
        *size = 0;
        return nullptr;
    }
    reader.isFirst = false;
    return piece;
}

int loadResult(lua_State* lua, int status, bool isRefused) {
    if (status == 0 && !isRefused)
        return 1;
    lua_pushnil(lua);
    if (isRefused)
        lua_pushstring(lua, bytecodeRefused);
    else
        lua_insert(lua, -2); // the message after nil
    return 2;
}

// load as the base library has it, refusing bytecode.
int sourceOnlyLoad(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(lua, 2, "=(load)");
    lua_settop(lua, 3);
    PieceReader reader;
    int status = lua_load(lua, readPiece, &reader, name);
    return loadResult(lua, status, reader.isBytecode);
}

int sourceOnlyLoadString(lua_State* lua) {
    size_t length;
    const char* text = luaL_checklstring(lua, 1, &length);
    const char* name = luaL_optstring(lua, 2, text);
    if (isBytecode(text, length))
        return loadResult(lua, 0, true);
    return loadResult(lua, luaL_loadbuffer(lua, text, length, name), false);
}

// os.exit ends the program through its normal shutdown, which keeps the editor's unsaved work.
int quitThroughShutdown(lua_State* lua) {
    lua_Number code = lua_isnumber(lua, 1) ? lua_tonumber(lua, 1) : 0;
    LuaFuncs::exitCode = code >= 0 && code <= 255 ? static_cast<int>(code) : 1;
    return ScriptWatchdog::stopForQuit(lua);
}

void openLibrary(lua_State* lua, lua_CFunction open, const char* name) {
    lua_pushcfunction(lua, open);
    lua_pushstring(lua, name);
    lua_call(lua, 1, 0);
}

void setField(lua_State* lua, const char* table, const char* name, lua_CFunction function) {
    lua_getglobal(lua, table);
    lua_pushcfunction(lua, function);
    lua_setfield(lua, -2, name);
    lua_pop(lua, 1);
}

// The base library without what reads files or bytecode, string, table, math, and of os only
// the clock. Nor newproxy, which the manual does not name: it is the one way to a finalizer
// (__gc), and Lua 5.1 runs finalizers with its hooks off, where no watchdog can stop them.
void openSandbox(lua_State* lua) {
    openLibrary(lua, luaopen_base, "");
    openLibrary(lua, luaopen_table, LUA_TABLIBNAME);
    openLibrary(lua, luaopen_string, LUA_STRLIBNAME);
    openLibrary(lua, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(lua, luaopen_os, LUA_OSLIBNAME);
    for (const char* name : {"dofile", "loadfile", "newproxy"}) {
        lua_pushnil(lua);
        lua_setglobal(lua, name);
    }
    lua_register(lua, "load", sourceOnlyLoad);
    lua_register(lua, "loadstring", sourceOnlyLoadString);
    lua_getglobal(lua, LUA_OSLIBNAME);
    lua_newtable(lua);
    for (const char* name : {"time", "clock", "date", "difftime"}) {
        lua_getfield(lua, -2, name);
        lua_setfield(lua, -2, name);
    }
    lua_setglobal(lua, LUA_OSLIBNAME);
    lua_pop(lua, 1);
}

void openLibraries(lua_State* lua) {
    if (LuaFuncs::isTrusted)
        luaL_openlibs(lua);
    else
        openSandbox(lua);
    setField(lua, LUA_OSLIBNAME, "exit", quitThroughShutdown);
}

// ---- Calls --------------------------------------------------------------------------------------

// Looks the global function up and calls it inside the host's protected call: _G may have a
// metatable whose __index runs the script, which may fail or loop.
int callGlobal(lua_State* lua) {
    lua_getglobal(lua, static_cast<const char*>(lua_touserdata(lua, 1)));
    lua_call(lua, 0, 1);
    return 1;
}

// For one interpreter: callGlobal, kept in the registry so that a call allocates nothing.
int callGlobalReference = LUA_NOREF;

// The error value as text, without converting it in place: a conversion allocates.
std::string errorText(lua_State* lua) {
    if (lua_type(lua, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(lua, -1, &length);
        return std::string(text, length);
    }
    if (lua_type(lua, -1) == LUA_TNUMBER) {
        char number[32];
        std::snprintf(number, sizeof number, LUA_NUMBER_FMT, lua_tonumber(lua, -1));
        return number;
    }
    return "(no message)";
}

// luaL_loadfile's handling of a first line starting with '#': it is skipped, its line end kept.
std::string withoutHashLine(const std::string& source) {
    if (source.empty() || source[0] != '#')
        return source;
    size_t end = source.find('\n');
    if (end == std::string::npos)
        return "";
    std::string rest = source.substr(end);
    return rest.size() > 1 && isBytecode(rest.data() + 1, rest.size() - 1) ? rest.substr(1) : rest;
}

// An error outside every protected call, which the host never leaves: reported, not an abort.
int reportPanic(lua_State* lua) {
    ASSERT_FAIL("lua: error outside a protected call: " + errorText(lua));
    return 0;
}

int clampedTypeCount(lua_Number count) {
    if (!(count > 0))
        return 0;
    return static_cast<int>(std::min<lua_Number>(count, CustomObject::maxType + 1));
}

} // namespace

LuaFuncs::LuaFuncs(SoundManager* sounds, Font* defaultFont, const std::string& scriptPath) {
    soundCache = sounds;
    font = defaultFont;
    globalVariables.clear();
    quitRequested = false;
    exitCode = 0;
    loadScript(scriptPath);
}

LuaFuncs::~LuaFuncs() {
    closeInterpreter();
    scriptError.clear();
    resources.releaseStamps();
    // Outside development mode the interpreter goes only at shutdown, and what its script left
    // loaded is reported there as ever.
    if (isDevMode)
        resources.releaseAll(soundCache);
}

// The finalizers of what a trusted script made run as the interpreter closes; calls into the
// engine are refused then (the engine may be half gone).
void LuaFuncs::closeInterpreter() {
    if (!lua)
        return;
    isClosing = true;
    lua_close(lua);
    lua = nullptr;
    isClosing = false;
}

void LuaFuncs::loadScript(const std::string& path) {
    std::cout << "Loading script '" << path << "' ... " << std::flush;
    closeInterpreter();
    scriptError.clear();
    memory = MemoryUse();
    memory.limit = memoryLimitBytes;
    lua = lua_newstate(limitedAllocation, nullptr);
    ASSERT_MSG(lua != NULL, "no memory for the script's interpreter");
    lua_atpanic(lua, reportPanic);
    // The script has not run yet: nothing here can meet a finalizer.
    openLibraries(lua);
    registerScriptApi(lua);
    lua_pushcfunction(lua, callGlobal);
    callGlobalReference = luaL_ref(lua, LUA_REGISTRYINDEX);
    ScriptWatchdog::attach(lua);
    runMainChunk(path);
    lua_settop(lua, 0);
    std::cout << (isWaiting() ? "failed." : "done.") << std::endl;
}

void LuaFuncs::failLoading(const std::string& path, const std::string& message) {
    lua_pushlstring(lua, message.data(), message.size());
    reportScriptError(path.c_str(), true);
}

void LuaFuncs::runMainChunk(const std::string& path) {
    // A script cannot be larger than what the interpreter may hold; a FIFO or a device would
    // block or never end.
    size_t largest = memoryLimitBytes > 0 ? memoryLimitBytes : std::numeric_limits<size_t>::max();
    std::string source, problem;
    if (!FileManager::readRegularFile(path, largest, source, problem))
        return failLoading(path, "Script file " + problem);
    std::string chunk = withoutHashLine(source);
    if (!isTrusted && isBytecode(chunk.data(), chunk.size()))
        return failLoading(path, FileManager::getFileName(path) + ": " + bytecodeRefused +
                                     " (start with --trust-script to run your own)");
    std::string chunkName = "@" + path;
    if (luaL_loadbuffer(lua, chunk.data(), chunk.size(), chunkName.c_str()) != 0)
        return reportScriptError(path.c_str(), true);
    std::string watchName = "the main chunk of " + FileManager::getFileName(path);
    runWatched(path.c_str(), watchName.c_str(), true, 0, LUA_MULTRET);
}

bool LuaFuncs::isCallable() {
    return lua && !isWaiting() && !isClosing &&
           ScriptWatchdog::stopReason() == ScriptWatchdog::STOP_NONE;
}

bool LuaFuncs::runGlobal(const char* name) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, callGlobalReference);
    lua_pushlightuserdata(lua, const_cast<char*>(name));
    return runWatched(name, name, false, 1, 1);
}

bool LuaFuncs::runWatched(const char* name, const char* watchName, bool isFile, int arguments,
                          int results) {
    if (!ScriptWatchdog::isRunning())
        memory.isOverLimit = false;
    ScriptWatchdog::enter(watchName);
    int status = lua_pcall(lua, arguments, results, 0);
    ScriptWatchdog::leave();
    if (status == 0)
        return true;
    if (ScriptWatchdog::isQuitError(lua, -1))
        quitRequested = true;
    else
        reportScriptError(name, isFile);
    lua_pop(lua, 1);
    return false;
}

void LuaFuncs::callScriptFunction(const char* name) {
    if (isCallable() && runGlobal(name))
        lua_pop(lua, 1);
}

void LuaFuncs::callTypeFunction(const char* baseName, int type) {
    static char name[64];
    std::snprintf(name, sizeof name, "%s_%d", baseName, type);
    callScriptFunction(name);
}

int LuaFuncs::getNbObjects() {
    if (!isCallable() || !runGlobal("lua_getNbObjects"))
        return objectTypeCount;
    if (isDevMode && !lua_isnumber(lua, -1))
        waitOnScriptError("lua ('calling function lua_getNbObjects'): " +
                          failureDetailsText("lua_isnumber(lua, -1)", nullptr));
    else
        ASSERT(lua_isnumber(lua, -1));
    if (!isWaiting())
        objectTypeCount = clampedTypeCount(lua_tonumber(lua, -1));
    lua_pop(lua, 1);
    return objectTypeCount;
}

void LuaFuncs::holdCollector(lua_State* state) {
    lua_gc(state, LUA_GCSTOP, 0);
    memory.isLimitSuspended = true;
}

void LuaFuncs::releaseCollector(lua_State* state) {
    memory.isLimitSuspended = false;
    lua_gc(state, LUA_GCRESTART, 0);
}

void LuaFuncs::reportScriptError(const char* functionName, bool isFile) {
    ASSERT(functionName != NULL);
    std::string error = lua ? errorText(lua) : "(no message)";
    if (memory.isOverLimit && error == "not enough memory")
        error += " (the script went over its " + std::to_string(memory.limit >> 20) +
                 " MB: script_memory_mb in world.xml)";
    std::string message = std::string("lua ('") + (isFile ? "in file " : "calling function ") +
                          functionName + "'): " + error;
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
