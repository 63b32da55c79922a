#include "script/ScriptFault.h"

#include "script/LuaFuncs.h"

#include <lua.hpp>

namespace {

// "world.lua:36: " for the script line that called the running API function, as Lua's own
// errors name it; empty when no script line called it. Reads the call stack without allocating.
std::string callingScriptLine(lua_State* lua) {
    lua_Debug caller;
    if (lua_getstack(lua, 1, &caller) == 0 || lua_getinfo(lua, "Sl", &caller) == 0 ||
        caller.currentline <= 0)
        return std::string();
    return std::string(caller.short_src) + ":" + std::to_string(caller.currentline) + ": ";
}

// "world.lua:36: createObject expects 4 arguments, got 3": the line, the function, what was
// wrong. Most checks' messages start with their function's name already.
std::string scriptErrorSentence(lua_State* lua, const std::string& function,
                                const std::string& what) {
    bool isNamed = what.compare(0, function.size(), function) == 0 &&
                   (what.size() == function.size() || what[function.size()] == ':' ||
                    what[function.size()] == ' ');
    std::string said =
        isNamed ? what
                : function + ": " + (what.empty() ? "a check of its arguments failed" : what);
    return callingScriptLine(lua) + said;
}

} // namespace

void scriptCheckFailed(const char* date, const char* file, const char* condition, int line,
                       const char* time, const char* message) {
    throw ScriptFault{date, file, condition ? condition : "", line, time, message ? message : ""};
}

std::string tellScriptFault(lua_State* lua, const char* function, const ScriptFault& fault) {
    std::string sentence = scriptErrorSentence(lua, function, fault.message);
    const char* condition = fault.condition.empty() ? nullptr : fault.condition.c_str();
    if (!LuaFuncs::isDevMode)
        failureReportWithHeadline("Script error: " + sentence, fault.date, fault.file, condition,
                                  fault.line, fault.time, nullptr);
    if (condition)
        sentence += std::string("\nCondition: ") + condition;
    return sentence;
}
