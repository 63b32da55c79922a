/*
 * Checks that in development mode each kind of script error is kept in LuaFuncs::scriptError,
 * printed once on stderr after "ERROR : ", and the script is called no more. The errors covered
 * are a syntax error, a missing function, a runtime error, failed argument checks, and a
 * non-number object count. call maps a case's name to getNbObjects, callTypeFunction or
 * callScriptFunction. The parameterised test replays each case's calls three times, and the script
 * counts its own calls in the global calls. A second test shows that getNbObjects keeps returning
 * the script's last answer while the script waits.
 */
#include "ProcessRunner.h"
#include "script/LuaFuncs.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>

namespace {

// name becomes the test name; script is the case's Lua text.
struct WaitingError {
    const char* name;
    const char* script;
    std::vector<std::string> calls; // lua_getNbObjects, lua_manage_N or a lifecycle function
    const char* expected;           // SCRIPT stands for the script's path
};

inline void PrintTo(const WaitingError& c, std::ostream* os) {
    *os << c.name;
}

// A name with the "lua_manage_" prefix goes to callTypeFunction with the number after the
// 11-character prefix: "lua_manage_2" gives 2. Any other name except lua_getNbObjects is called as
// a script function.
void call(const std::string& name) {
    if (name == "lua_getNbObjects")
        LuaFuncs::getNbObjects();
    else if (name.rfind("lua_manage_", 0) == 0)
        LuaFuncs::callTypeFunction("lua_manage", std::stoi(name.substr(11)));
    else
        LuaFuncs::callScriptFunction(name.c_str());
}

// isDevMode is static. TearDown clears it after each case, including a failed one.
class ScriptDevModeErrors : public testing::TestWithParam<WaitingError> {
protected:
    void SetUp() override { LuaFuncs::isDevMode = true; }
    void TearDown() override { LuaFuncs::isDevMode = false; }
};

} // namespace

// In development mode every kind of script error is kept with the text the failure report would
// carry (and the script's file and line), printed once, and the script is called no more.
TEST_P(ScriptDevModeErrors, WaitWithTheReportsTextPrintedOnce) {
    const WaitingError& c = GetParam();
    std::string path = makeTempDirectory("dev") + "/world.lua";
    // The prefixed "calls = 0\n" pushes the case's script down one line. That is why its errors
    // are reported from SCRIPT:2, SCRIPT:3 for "\nassert(1, 2)", and SCRIPT:4 for the assert on
    // the case's third line.
    writeFile(path, std::string("calls = 0\n") + c.script);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto host = std::make_unique<LuaFuncs>(nullptr, nullptr, path);
    // Three rounds show that an error waits: later rounds must neither print again nor call into
    // the script.
    for (int round = 0; round < 3; ++round)
        for (const std::string& name : c.calls)
            call(name);
    std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    std::string expected = replaceAll(c.expected, "SCRIPT", path);
    EXPECT_EQ(LuaFuncs::scriptError, expected);
    // stderr must hold exactly one line, so the error was printed once.
    EXPECT_EQ(err, "ERROR : " + expected + "\n");
    // No error path may leave values on the Lua stack.
    EXPECT_EQ(lua_gettop(LuaFuncs::lua), 0);
    lua_getglobal(LuaFuncs::lua, "calls");
    // The failing function ran at most once across all three rounds.
    EXPECT_LE(lua_tointeger(LuaFuncs::lua, -1), 1); // no call after the error
    lua_pop(LuaFuncs::lua, 1);
    // Destroying the host must clear the kept error.
    host.reset();
    EXPECT_TRUE(LuaFuncs::scriptError.empty()); // gone with the interpreter
}

// In empty_script, only the first missing function, lua_onInitGame, is reported, because lua_loop
// is not called once the script waits. In object_count_not_a_number, the message has no script
// line, because the check is on the value returned to the engine.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptDevModeErrors,
    testing::Values(
        WaitingError{"syntax",
                     "function (",
                     {},
                     "lua ('in file SCRIPT'): SCRIPT:2: '<name>' expected near '('"},
        WaitingError{"empty_script",
                     "",
                     {"lua_onInitGame", "lua_loop"},
                     "lua ('calling function lua_onInitGame'): attempt to call a nil value"},
        WaitingError{"runtime_in_loop",
                     "function lua_loop() calls = calls + 1 error('boom') end",
                     {"lua_loop"},
                     "lua ('calling function lua_loop'): SCRIPT:2: boom"},
        WaitingError{"count_check_in_main_chunk",
                     "\nassert(1, 2)",
                     {"lua_loop"},
                     "lua ('in file SCRIPT'): SCRIPT:3: assert expects 1 argument, got "
                     "2\nCondition: argc == 1"},
        WaitingError{
            "assert_in_init",
            "function lua_onInitGame()\n  calls = calls + 1\n  assert(0)\nend",
            {"lua_onInitGame"},
            "lua ('calling function lua_onInitGame'): SCRIPT:4: assert: An assert condition "
            "into lua script was false.\nCondition: lua_tointeger(lua, 1)"},
        WaitingError{
            "handle_check_in_manage",
            "function lua_manage_2() calls = calls + 1 draw3DModel(nil) end",
            {"lua_manage_2"},
            "lua ('calling function lua_manage_2'): SCRIPT:2: draw3DModel: the model handle is "
            "nil\nCondition: modelp != 0"},
        WaitingError{"value_check_in_loop",
                     "function lua_loop() calls = calls + 1 playSound(12) end",
                     {"lua_loop"},
                     "lua ('calling function lua_loop'): SCRIPT:2: playSound: the argument is not "
                     "a sound handle"},
        WaitingError{"object_count_not_a_number",
                     "function lua_getNbObjects() calls = calls + 1 return nil end",
                     {"lua_getNbObjects"},
                     "lua ('calling function lua_getNbObjects'): Condition: lua_isnumber(lua, "
                     "-1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The editor keeps asking for the number of object types while the script waits: it gets the
// last answer the script gave.
TEST(ScriptDevMode, ObjectTypeCountKeptWhileWaiting) {
    LuaFuncs::isDevMode = true;
    std::string path = makeTempDirectory("dev") + "/world.lua";
    writeFile(path, "n = 3 function lua_getNbObjects() return n end\n"
                    "function lua_loop() error('stop') end");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        // Scoped so the host is destroyed before the output capture ends and before isDevMode is
        // cleared.
        LuaFuncs host(nullptr, nullptr, path);
        // The first answer comes from the script's n = 3.
        EXPECT_EQ(LuaFuncs::getNbObjects(), 3);
        // lua_loop raises an error, so the script now waits.
        LuaFuncs::callScriptFunction("lua_loop");
        EXPECT_TRUE(LuaFuncs::isWaiting());
        // Still 3, even though the script is no longer called.
        EXPECT_EQ(LuaFuncs::getNbObjects(), 3);
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    LuaFuncs::isDevMode = false;
}
