#pragma once

#include "FailureReport.h"

#include <string>

// A check of what the script handed the engine (argument counts, handles, values) failed. Such
// checks use the SCRIPT_ macros below instead of ASSERT: they run inside a script API call,
// before the call changes anything. Outside development mode a failed check is the failure
// report, as any other; in development mode it is thrown as a ScriptFault, which the API
// function's wrapper turns into a Lua error at the script's calling line, so the script host
// shows it and waits for a fixed script instead of ending the game.
struct ScriptFault {
    std::string text; // the report's "Condition: ..." and "Message: ..." lines
};

[[noreturn]] void scriptCheckFailed(const char* date, const char* file, const char* condition,
                                    int line, const char* time, const char* message);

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
