#pragma once

#include "FailureReport.h"

#include <string>

// A check of what the script handed the engine (argument counts, handles, values) failed. Such
// checks use the SCRIPT_ macros below instead of ASSERT: they run inside a script API call,
// before the call changes anything, and throw a ScriptFault. The API function's wrapper catches
// it, where no C++ object of the function is left, and names the script's file and line and the
// function: outside development mode in the failure report, in development mode as a Lua error
// at the script's calling line, so the script host shows it and waits for a fixed script
// instead of ending the game.
struct ScriptFault {
    const char* date;
    const char* file;
    std::string condition; // empty: none
    int line;
    const char* time;
    std::string message; // what was wrong, in words; empty: none
};

struct lua_State;

[[noreturn]] void scriptCheckFailed(const char* date, const char* file, const char* condition,
                                    int line, const char* time, const char* message);

// Tells the script's writer which line called `function` and what was wrong: outside
// development mode in the failure report, headed by that sentence (the game ends here); in
// development mode by giving the sentence, with the check's condition, for the Lua error.
std::string tellScriptFault(lua_State* lua, const char* function, const ScriptFault& fault);

#define SCRIPT_ASSERT(cond)                                                                        \
    do {                                                                                           \
        if (!(cond))                                                                               \
            scriptCheckFailed(__DATE__, __FILE__, #cond, __LINE__, __TIME__, nullptr);             \
    } while (0)

#define SCRIPT_ASSERT_MSG(cond, msg)                                                               \
    do {                                                                                           \
        if (!(cond))                                                                               \
            scriptCheckFailed(__DATE__, __FILE__, #cond, __LINE__, __TIME__,                       \
                              failure_detail::text(msg));                                          \
    } while (0)

#define SCRIPT_FAIL(msg)                                                                           \
    scriptCheckFailed(__DATE__, __FILE__, nullptr, __LINE__, __TIME__, failure_detail::text(msg))
