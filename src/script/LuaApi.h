#pragma once

struct lua_State;

// Registers the script API's functions as globals of the interpreter, in their fixed order.
void registerScriptApi(lua_State* lua);
