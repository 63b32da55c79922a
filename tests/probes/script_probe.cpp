// Loads a script and calls the named global functions in order, for tests of script failures.
// Options before the script: --trust (every library), --timeout=S (the watchdog's limit),
// --memory-mb=M (the interpreter's).
#include "script/LuaFuncs.h"
#include "script/ScriptWatchdog.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    int first = 1;
    for (; first < argc && std::string(argv[first]).compare(0, 2, "--") == 0; ++first) {
        std::string option = argv[first];
        if (option == "--trust")
            LuaFuncs::isTrusted = true;
        else if (option.compare(0, 10, "--timeout=") == 0)
            ScriptWatchdog::timeoutSeconds = std::stoi(option.substr(10));
        else if (option.compare(0, 12, "--memory-mb=") == 0)
            LuaFuncs::memoryLimitBytes = static_cast<size_t>(std::stoi(option.substr(12))) << 20;
    }
    if (first >= argc)
        return 2;
    LuaFuncs host(nullptr, nullptr, argv[first]);
    for (int i = first + 1; i < argc; ++i) {
        std::string call = argv[i];
        if (call == "lua_getNbObjects")
            std::cout << "objects " << LuaFuncs::getNbObjects() << std::endl;
        else
            LuaFuncs::callScriptFunction(call.c_str());
    }
    if (LuaFuncs::quitRequested)
        std::cout << "quit requested, exit code " << LuaFuncs::exitCode << std::endl;
    return 0;
}
