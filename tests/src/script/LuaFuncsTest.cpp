#include "ProcessRunner.h"
#include "script/LuaFuncs.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

std::string writeScript(const std::string& text) {
    std::string dir = makeTempDirectory("script");
    writeFile(dir + "/world.lua", text);
    return dir + "/world.lua";
}

ProcessResult runScript(const std::string& text, std::vector<std::string> calls) {
    std::string path = writeScript(text);
    calls.insert(calls.begin(), {buildPath("tests/script_probe"), path});
    ProcessResult r = runProcess(calls, {"TESSERA_NO_DIALOG=1"});
    r.err += "\n[script " + path + "]";
    return r;
}

} // namespace

TEST(ScriptHost, LoadsRunsAndKeepsTheStackBalanced) {
    std::string path =
        writeScript("count = 0\nfunction lua_loop() count = count + 1 return 1, 2 end\n"
                    "function lua_getNbObjects() return '3' end\n"
                    "function lua_manage_2() count = count + 100 end\n");
    testing::internal::CaptureStdout();
    LuaFuncs host(nullptr, nullptr, path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading script '" + path + "' ... done.\n");
    int depth = lua_gettop(LuaFuncs::lua);
    for (int i = 0; i < 5000; ++i)
        LuaFuncs::callScriptFunction("lua_loop");
    EXPECT_EQ(lua_gettop(LuaFuncs::lua), depth);
    EXPECT_EQ(LuaFuncs::getNbObjects(), 3); // a numeric string is a number
    LuaFuncs::callTypeFunction("lua_manage", 2);
    lua_getglobal(LuaFuncs::lua, "count");
    EXPECT_EQ(lua_tointeger(LuaFuncs::lua, -1), 5100);
    lua_pop(LuaFuncs::lua, 1);
}

TEST(ScriptHost, ConstructionClearsGlobalsAndQuit) {
    LuaFuncs::globalVariables["x"] = 1;
    LuaFuncs::quitRequested = true;
    LuaFuncs host(nullptr, nullptr, writeScript(""));
    EXPECT_TRUE(LuaFuncs::globalVariables.empty());
    EXPECT_FALSE(LuaFuncs::quitRequested);
}

struct ScriptFailure {
    const char* name;
    const char* script;
    std::vector<std::string> calls;
    const char* expected; // after "\nMessage: " or "\nCondition: "
};

inline void PrintTo(const ScriptFailure& c, std::ostream* os) {
    *os << c.name;
}

class ScriptFailures : public testing::TestWithParam<ScriptFailure> {};

TEST_P(ScriptFailures, EndWithTheScriptReport) {
    const ScriptFailure& f = GetParam();
    ProcessResult r = runScript(f.script, f.calls);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(f.expected), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFailures,
    testing::Values(
        ScriptFailure{"syntax", "function (", {}, "\nMessage: lua ('in file "},
        ScriptFailure{"missing_hook",
                      "",
                      {"lua_onUninitGame"},
                      "\nMessage: lua ('calling function lua_onUninitGame'): attempt to call a "
                      "nil value\n"},
        ScriptFailure{"runtime",
                      "function lua_loop() error('boom') end",
                      {"lua_loop"},
                      "\nMessage: lua ('calling function lua_loop'): "},
        ScriptFailure{"nil_object_count",
                      "function lua_getNbObjects() return nil end",
                      {"lua_getNbObjects"},
                      "\nCondition: lua_isnumber(lua, -1)\n"},
        ScriptFailure{"assert_false", "assert(0)", {}, "\nCondition: lua_tointeger(lua, 1)\n"},
        ScriptFailure{"assert_count", "assert(1, 2)", {}, "\nCondition: argc == 1\n"},
        ScriptFailure{"getKey_empty", "getKey('')", {}, "\nCondition: chars.size() == 1\n"},
        ScriptFailure{"set_color_high",
                      "setColor(255, 0, 0, 256)",
                      {},
                      "\nCondition: r < 256 && g < 256 && b < 256 && a < 256\n"},
        ScriptFailure{"set_color_negative",
                      "setColor(0, 0, 0, -1)",
                      {},
                      "\nCondition: r >= 0 && g >= 0 && b >= 0 && a >= 0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptHost, PrintForms) {
    ProcessResult r = runScript("print(2) print(false) print('x y') print('2.5') print(nil) "
                                "print({})",
                                {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("lua print: 2\nlua print: 0\nlua print: x y\nlua print: 2.5\n"
                         "lua print: nil\nlua print: table: "),
              std::string::npos)
        << r.out;
}

TEST(ScriptHost, GlobalVariablesFromTheScript) {
    ProcessResult r =
        runScript("setGlobalVar('a', 2.9) setGlobalVar('b', -2.9) print(getGlobalVar('a')) "
                  "print(getGlobalVar('b')) print(addToGlobalVar('c', 5)) print(getGlobalVar('c')) "
                  "print(getGlobalVar('unknown'))",
                  {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("lua print: 2\nlua print: -2\nlua print: 5\nlua print: 5\nlua print: 0\n"),
              std::string::npos)
        << r.out;
}

TEST(ScriptHost, GlobalVariableBlockRoundTripAndTruncation) {
    LuaFuncs::globalVariables = {{"b", 2}, {"a", 1}, {"c", -3}};
    std::string path = makeTempDirectory("globals") + "/g.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    LuaFuncs::saveGlobalVariables(f);
    std::fclose(f);
    std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 4u + 3 * 9u); // count, then length, name and value each
    EXPECT_EQ(bytes.substr(8, 1), "a");   // ascending names
    EXPECT_EQ(bytes.substr(17, 1), "b");
    LuaFuncs::globalVariables = {{"other", 9}};
    f = std::fopen(path.c_str(), "rb");
    LuaFuncs::loadGlobalVariables(f);
    std::fclose(f);
    EXPECT_EQ(LuaFuncs::globalVariables,
              (std::map<std::string, int32_t>{{"a", 1}, {"b", 2}, {"c", -3}}));

    // A count of 2 with only the first variable present: the second is empty with -1.
    std::string truncated = std::string("\x02\0\0\0", 4) + bytes.substr(4, 9);
    writeFile(path, truncated);
    f = std::fopen(path.c_str(), "rb");
    LuaFuncs::loadGlobalVariables(f);
    std::fclose(f);
    EXPECT_EQ(LuaFuncs::globalVariables, (std::map<std::string, int32_t>{{"a", 1}, {"", -1}}));

    // An absurd count does not loop over billions of missing records.
    writeFile(path, std::string("\xff\xff\xff\xff", 4));
    f = std::fopen(path.c_str(), "rb");
    LuaFuncs::loadGlobalVariables(f);
    std::fclose(f);
    EXPECT_EQ(LuaFuncs::globalVariables.size(), 1u);
}

TEST(ScriptHost, SphericalCoordinates) {
    ProcessResult r = runScript(
        "local x, y, z = cartesianCoordFromSphericalCoord(0, 0, 10) "
        "print(math.floor(x * 1000 + 0.5)) print(math.floor(z * 1000 + 0.5)) "
        "x, y, z = cartesianCoordFromSphericalCoord(90, 0, 10) print(math.floor(y * 1000 + 0.5))",
        {});
    EXPECT_NE(r.out.find("lua print: 0\nlua print: -10000\nlua print: 10000\n"), std::string::npos)
        << r.out << r.err;
}
