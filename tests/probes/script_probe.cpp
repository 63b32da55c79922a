// Loads a script and calls the named global functions in order, for tests of script failures.
#include "script/LuaFuncs.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    LuaFuncs host(nullptr, nullptr, argv[1]);
    for (int i = 2; i < argc; ++i) {
        std::string call = argv[i];
        if (call == "lua_getNbObjects")
            std::cout << "objects " << LuaFuncs::getNbObjects() << std::endl;
        else
            LuaFuncs::callScriptFunction(call.c_str());
    }
    return 0;
}
