#include "script/ScriptFault.h"

#include "FailureReport.h"
#include "script/LuaFuncs.h"

void scriptCheckFailed(const char* date, const char* file, const char* condition, int line,
                       const char* time, const char* message) {
    if (!LuaFuncs::isDevMode)
        failureReport(date, file, condition, line, time, message);
    throw ScriptFault{failureDetailsText(condition, message)};
}
