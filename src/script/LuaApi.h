#pragma once

#include <vector>

struct lua_State;

// How many arguments a script API function takes: from `least` to `most`, or any number from
// `least` on when `most` is negative.
struct ArgumentCount {
    int least;
    int most;
    bool accepts(int count) const;
};

struct ScriptApiFunction {
    const char* name;
    ArgumentCount count;
};

// Registers the script API's functions as globals of the interpreter, in their fixed order.
void registerScriptApi(lua_State* lua);

// The registered functions, in their order, with the argument counts they accept.
std::vector<ScriptApiFunction> scriptApiFunctions();
