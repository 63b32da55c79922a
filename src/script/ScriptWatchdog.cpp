#include "script/ScriptWatchdog.h"

#include "Platform.h"
#include "script/LuaFuncs.h"

#include <lua.hpp>

#include <cstdio>

int ScriptWatchdog::timeoutSeconds = 10;
bool (*ScriptWatchdog::isEndWanted)(bool mayPumpEvents) = nullptr;
int ScriptWatchdog::depth = 0;
ScriptWatchdog::Stop ScriptWatchdog::stop = STOP_NONE;
char ScriptWatchdog::callback[64] = "";
int64_t ScriptWatchdog::started = 0;
int64_t ScriptWatchdog::lastPump = 0;

namespace {

// Instructions between two checks: a check reads the clock, so this keeps its cost out of sight.
const int checkInterval = 10000;

// The error value of a quit: its address is unique, and a light userdata allocates nothing.
char quitToken;

} // namespace

void ScriptWatchdog::attach(lua_State* lua) {
    lua_sethook(lua, hook, LUA_MASKCOUNT, checkInterval);
}

void ScriptWatchdog::enter(const char* name) {
    if (depth++ > 0)
        return;
    std::snprintf(callback, sizeof callback, "%s", name);
    started = lastPump = platform::counterMicroseconds();
    stop = STOP_NONE;
}

void ScriptWatchdog::leave() {
    if (--depth > 0)
        return;
    stop = STOP_NONE;
    if (LuaFuncs::lua)
        attach(LuaFuncs::lua);
}

void ScriptWatchdog::hook(lua_State* lua, lua_Debug*) {
    if (depth == 0)
        return;
    if (stop == STOP_NONE) {
        // A coroutine that went on after a stop still checks at every instruction.
        if (lua_gethookcount(lua) != checkInterval)
            attach(lua);
        check(lua);
    }
    if (stop != STOP_NONE)
        raiseStop(lua);
}

void ScriptWatchdog::check(lua_State* lua) {
    int64_t now = platform::counterMicroseconds();
    int64_t elapsed = now - started;
    if (timeoutSeconds > 0 && elapsed > timeoutSeconds * int64_t(1000000)) {
        stopWith(lua, STOP_TIMEOUT);
    } else if (isEndWanted) {
        bool mayPump =
            elapsed > longCallbackMicroseconds && now - lastPump > pumpPeriodMicroseconds;
        if (mayPump)
            lastPump = now;
        if (isEndWanted(mayPump))
            stopWith(lua, STOP_QUIT);
    }
}

void ScriptWatchdog::stopWith(lua_State* lua, Stop reason) {
    stop = reason;
    if (reason == STOP_QUIT)
        LuaFuncs::quitRequested = true;
    // From now on every instruction raises, in this thread and the main one.
    lua_sethook(lua, hook, LUA_MASKCOUNT, 1);
    if (LuaFuncs::lua && LuaFuncs::lua != lua)
        lua_sethook(LuaFuncs::lua, hook, LUA_MASKCOUNT, 1);
}

int ScriptWatchdog::stopForQuit(lua_State* lua) {
    stopWith(lua, STOP_QUIT);
    return raiseStop(lua);
}

int ScriptWatchdog::raiseStop(lua_State* lua) {
    if (stop == STOP_QUIT) {
        lua_pushlightuserdata(lua, &quitToken);
        return lua_error(lua);
    }
    // The line of the script that was running: the innermost Lua function on the stack.
    lua_Debug where;
    int line = -1;
    for (int level = 0; line <= 0 && lua_getstack(lua, level, &where); ++level)
        if (lua_getinfo(lua, "Sl", &where))
            line = where.currentline;
    // Allocating could run the script's finalizers, here where hooks are off.
    LuaFuncs::holdCollector(lua);
    if (line > 0)
        lua_pushfstring(lua, "%s:%d: %s did not return within %d s", where.short_src, line,
                        callback, timeoutSeconds);
    else
        lua_pushfstring(lua, "%s did not return within %d s", callback, timeoutSeconds);
    LuaFuncs::releaseCollector(lua);
    return lua_error(lua);
}

bool ScriptWatchdog::isQuitError(lua_State* lua, int index) {
    return lua_islightuserdata(lua, index) && lua_touserdata(lua, index) == &quitToken;
}
