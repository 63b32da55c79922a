/*
 * Tests the LuaFuncs script host in two ways. The in-process tests drive its static lua state,
 * global-variable map and quit flag directly. The other tests write a script to a fresh temp
 * directory and run the script_probe executable on it, passing the names of functions to call,
 * then match the exit code, stdout and stderr. A failed script is expected to exit with code 1 and
 * print a "Message:" or "Condition:" report to stderr. The parameterized suites cover load and
 * call errors, argument checks in host functions, the sandboxed library set, refusal of bytecode
 * and FIFOs, the watchdog timeout, the memory limit, and os.exit turned into a quit request.
 */
#include "LuaBytecode.h"
#include "ProcessRunner.h"
#include "script/LuaFuncs.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <sys/stat.h>

namespace {

// Every call makes a new directory, and the file is always named world.lua, which the expected
// error texts rely on.
std::string writeScript(const std::string& text) {
    std::string dir = makeTempDirectory("script");
    writeFile(dir + "/world.lua", text);
    return dir + "/world.lua";
}

// The probe and script path go in front of the function names to call. The script path is appended
// to stderr so a failing assertion shows which file was used.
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
    // The constructor loads and runs the script and reports it on stdout.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading script '" + path + "' ... done.\n");
    // lua_loop returns two values. After 5000 calls the stack must still be at its starting depth,
    // so the host discards results.
    int depth = lua_gettop(LuaFuncs::lua);
    for (int i = 0; i < 5000; ++i)
        LuaFuncs::callScriptFunction("lua_loop");
    EXPECT_EQ(lua_gettop(LuaFuncs::lua), depth);
    EXPECT_EQ(LuaFuncs::getNbObjects(), 3); // a numeric string is a number
    // Calls lua_manage_2, adding 100 to the 5000 counted by the loop, giving 5100.
    LuaFuncs::callTypeFunction("lua_manage", 2);
    lua_getglobal(LuaFuncs::lua, "count");
    EXPECT_EQ(lua_tointeger(LuaFuncs::lua, -1), 5100);
    lua_pop(LuaFuncs::lua, 1);
}

TEST(ScriptHost, ConstructionClearsGlobalsAndQuit) {
    LuaFuncs::globalVariables["x"] = 1;
    LuaFuncs::quitRequested = true;
    // Constructing a host empties the global variables and clears the quit flag, whatever they
    // held before.
    LuaFuncs host(nullptr, nullptr, writeScript(""));
    EXPECT_TRUE(LuaFuncs::globalVariables.empty());
    EXPECT_FALSE(LuaFuncs::quitRequested);
}

struct ScriptFailure {
    const char* name;
    const char* script;
    std::vector<std::string> calls;
    // Both prefixes are written into the expected text itself, so a match checks which kind of
    // report was given.
    const char* expected; // after "\nMessage: " or "\nCondition: "
};

// Makes gtest show a failing case by its name instead of dumping the struct.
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

// Test names come from the name field, so each one must be unique and use only letters, digits and
// underscores. The rows check that a missing hook is a nil call, that a non-numeric object count
// fails a check, and that assert, getKey and setColor enforce their argument counts and ranges.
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
    // Booleans print as numbers (false as 0), numeric strings stay as written, and a table prints
    // with its address after "table: ".
    EXPECT_NE(r.out.find("lua print: 2\nlua print: 0\nlua print: x y\nlua print: 2.5\n"
                         "lua print: nil\nlua print: table: "),
              std::string::npos)
        << r.out;
}

TEST(ScriptHost, GlobalVariablesFromTheScript) {
    // Globals hold int32 values, so 2.9 and -2.9 truncate toward zero to 2 and -2. addToGlobalVar
    // on an unknown name starts from 0 and returns 5, and reading an unknown name gives 0.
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
    // A 4-byte count, then per variable a 4-byte name length, the name and a 4-byte value: 9 bytes
    // for a one-letter name.
    ASSERT_EQ(bytes.size(), 4u + 3 * 9u); // count, then length, name and value each
    // Offset 8 is the first name after the count and its length field; offset 17 is the name of
    // the second 9-byte record. Names are sorted, so "a" comes first.
    EXPECT_EQ(bytes.substr(8, 1), "a");   // ascending names
    EXPECT_EQ(bytes.substr(17, 1), "b");
    LuaFuncs::globalVariables = {{"other", 9}};
    f = std::fopen(path.c_str(), "rb");
    LuaFuncs::loadGlobalVariables(f);
    std::fclose(f);
    // Loading replaces the map, so "other" is gone.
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
    // Loading must stop when records run out instead of counting to the stated total.
    EXPECT_EQ(LuaFuncs::globalVariables.size(), 1u);
}

TEST(ScriptHost, SphericalCoordinates) {
    ProcessResult r = runScript(
        "local x, y, z = cartesianCoordFromSphericalCoord(0, 0, 10) "
        "print(math.floor(x * 1000 + 0.5)) print(math.floor(z * 1000 + 0.5)) "
        "x, y, z = cartesianCoordFromSphericalCoord(90, 0, 10) print(math.floor(y * 1000 + 0.5))",
        {});
    // At (0, 0, 10) the point is 10 along -z; at 90 degrees it is 10 along +y. The values are
    // rounded after scaling by 1000.
    EXPECT_NE(r.out.find("lua print: 0\nlua print: -10000\nlua print: 10000\n"), std::string::npos)
        << r.out << r.err;
}

namespace {

ProcessResult runWithOptions(const std::vector<std::string>& options, const std::string& path,
                             const std::vector<std::string>& calls) {
    // Options go between the probe and the script path, and the calls go after it.
    std::vector<std::string> command = {buildPath("tests/script_probe")};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(path);
    command.insert(command.end(), calls.begin(), calls.end());
    ProcessResult r = runProcess(command, {"TESSERA_NO_DIALOG=1"});
    r.err += "\n[script " + path + "]";
    return r;
}

} // namespace

// A stranger's script gets the base library without file access, bytecode or finalizers, and
// string, table, math and the clock part of os; a trusted one gets every library.
TEST(ScriptSandbox, OpensWhatAGameNeedsAndNothingThatReachesTheMachine) {
    // Prints the type of each base global and each os field, one per line, in the same order as
    // the expected lines built below.
    const std::string names =
        "for _, n in ipairs({'io', 'debug', 'package', 'require', 'module', 'dofile', 'loadfile', "
        "'newproxy', 'load', 'loadstring', 'string', 'table', 'math', 'coroutine', 'pcall', "
        "'collectgarbage', 'setmetatable'}) do print(n .. ' ' .. type(_G[n])) end "
        "for _, n in ipairs({'time', 'clock', 'date', 'difftime', 'exit', 'execute', 'remove', "
        "'rename', 'getenv', 'tmpname'}) do print('os.' .. n .. ' ' .. type(os[n])) end";
    std::string sandboxed, trusted;
    // The expected block is built in the script's order, so a single find checks every line
    // together.
    for (const char* n :
         {"io", "debug", "package", "require", "module", "dofile", "loadfile", "newproxy"})
        sandboxed += std::string("lua print: ") + n + " nil\n";
    for (const char* n : {"load", "loadstring"})
        sandboxed += std::string("lua print: ") + n + " function\n";
    for (const char* n : {"string", "table", "math", "coroutine"})
        sandboxed += std::string("lua print: ") + n + " table\n";
    for (const char* n : {"pcall", "collectgarbage", "setmetatable"})
        sandboxed += std::string("lua print: ") + n + " function\n";
    for (const char* n : {"time", "clock", "date", "difftime", "exit"})
        sandboxed += std::string("lua print: os.") + n + " function\n";
    for (const char* n : {"execute", "remove", "rename", "getenv", "tmpname"})
        sandboxed += std::string("lua print: os.") + n + " nil\n";
    ProcessResult r = runScript(names, {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(sandboxed), std::string::npos) << r.out;

    // With --trust every library is present; a few lines are spot-checked.
    ProcessResult all = runWithOptions({"--trust"}, writeScript(names), {});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    for (const char* line :
         {"lua print: io table\n", "lua print: debug table\n", "lua print: require function\n",
          "lua print: newproxy function\n", "lua print: os.execute function\n"})
        EXPECT_NE(all.out.find(line), std::string::npos) << line << all.out;
}

TEST(ScriptSandbox, BytecodeIsRefusedAsAFileAndFromLoad) {
    std::string bytecode = luaBytecodeOf("print('compiled')");
    ASSERT_FALSE(bytecode.empty());
    std::string dir = makeTempDirectory("bytecode");
    writeFile(dir + "/world.lua", bytecode);
    // A file of compiled bytecode is refused, and the refusal names the file.
    ProcessResult refused = runWithOptions({}, dir + "/world.lua", {});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("\nMessage: lua ('in file " + dir +
                               "/world.lua'): world.lua: precompiled bytecode is refused: scripts "
                               "load Lua source (start with --trust-script to run your own)\n"),
              std::string::npos)
        << refused.err;
    // A shebang line before the bytecode does not get it accepted.
    writeFile(dir + "/hash.lua", "#!/usr/bin/lua\n" + bytecode);
    EXPECT_EQ(runWithOptions({}, dir + "/hash.lua", {}).exitCode, 1);
    ProcessResult trusted = runWithOptions({"--trust"}, dir + "/world.lua", {});
    EXPECT_EQ(trusted.exitCode, 0) << trusted.err;
    EXPECT_NE(trusted.out.find("lua print: compiled\n"), std::string::npos) << trusted.out;

    // load and loadstring give nil and the reason for bytecode, and still compile source.
    ProcessResult loads = runScript(
        "local f, e = loadstring(string.dump(function() end)) print(tostring(f) .. ' ' .. e) "
        "local piece = string.dump(function() end) "
        "f, e = load(function() local p = piece piece = nil return p end) "
        "print(tostring(f) .. ' ' .. e) "
        "print(loadstring('return 1 + 1')()) "
        "local parts = {'return ', '2 * 3'} "
        "print(load(function() return table.remove(parts, 1) end)())",
        {});
    EXPECT_EQ(loads.exitCode, 0) << loads.err;
    EXPECT_NE(loads.out.find("lua print: nil precompiled bytecode is refused: scripts load Lua "
                             "source\nlua print: nil precompiled bytecode is refused: scripts "
                             "load Lua source\nlua print: 2\nlua print: 6\n"),
              std::string::npos)
        << loads.out;
}

// A script that is not a regular file is refused before it is opened (a FIFO would block).
TEST(ScriptSandbox, AScriptThatIsNotARegularFileIsRefused) {
    std::string dir = makeTempDirectory("fifo_script");
    // Opening a FIFO for reading would block until a writer appeared, so timedOut shows the probe
    // refused it without opening it.
    ASSERT_EQ(mkfifo((dir + "/world.lua").c_str(), 0600), 0);
    ProcessResult r = runWithOptions({}, dir + "/world.lua", {});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\nMessage: lua ('in file " + dir + "/world.lua'): Script file '" + dir +
                         "/world.lua' is a FIFO (named pipe), not a regular file\n"),
              std::string::npos)
        << r.err;
}

struct Runaway {
    const char* name;
    std::vector<std::string> options;
    std::string script;
    std::vector<std::string> calls;
    int exitCode;
    // The stream searched is chosen by the exit code, as in StopTheScriptWithAClearReport.
    std::string expected; // in stderr for exit code 1, else in stdout
};

void PrintTo(const Runaway& c, std::ostream* os) {
    *os << c.name;
}

class ScriptLimits : public testing::TestWithParam<Runaway> {};

// Endless loops are stopped by the watchdog, wherever they run; greedy scripts by the memory
// limit; os.exit asks for a quit instead of ending the process. Each ends soundly and soon.
TEST_P(ScriptLimits, StopTheScriptWithAClearReport) {
    const Runaway& c = GetParam();
    // Every row writes a new world.lua, so the reported file names match.
    ProcessResult r = runWithOptions(c.options, writeScript(c.script), c.calls);
    // A run that hit the process timeout would mean the script's own limit never fired.
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE((c.exitCode == 1 ? r.err : r.out).find(c.expected), std::string::npos)
        << r.out << r.err;
}

// The timeout report names the callback that ran long and, where possible, the line number
// (world.lua:3). The limit still fires when the loop sits inside pcall, a coroutine or an __index
// metamethod on _G. An object count of 1e300 is capped at 65536 with exit 0. The 16 MB limit stops
// both a growing table and one 2^29-byte string. os.exit, even under pcall, only records a quit
// with its code.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptLimits,
    testing::Values(
        Runaway{"loop",
                {"--timeout=1"},
                "function lua_loop()\n  while true do end\nend",
                {"lua_loop"},
                1,
                "\nMessage: lua ('calling function lua_loop'): "},
        Runaway{"loop_names_callback_and_line",
                {"--timeout=1"},
                "function lua_loop()\n  local i = 0\n  while true do i = i + 1 end\nend",
                {"lua_loop"},
                1,
                "world.lua:3: lua_loop did not return within 1 s\n"},
        Runaway{"main_chunk",
                {"--timeout=1"},
                "x = 0\nwhile true do x = x + 1 end",
                {},
                1,
                ": the main chunk of world.lua did not return within 1 s\n"},
        Runaway{"caught_by_pcall",
                {"--timeout=1"},
                "function lua_loop() while true do pcall(function() while true do end end) "
                "end end",
                {"lua_loop"},
                1,
                "lua_loop did not return within 1 s\n"},
        Runaway{"in_a_coroutine",
                {"--timeout=1"},
                "function lua_loop() coroutine.wrap(function() while true do end end)() end",
                {"lua_loop"},
                1,
                "lua_loop did not return within 1 s\n"},
        Runaway{"in_the_globals_metatable",
                {"--timeout=1"},
                "setmetatable(_G, {__index = function() while true do end end})",
                {"lua_missing"},
                1,
                "lua_missing did not return within 1 s\n"},
        Runaway{
            "globals_metatable_fails",
            {},
            "setmetatable(_G, {__index = function(t, k) error('no global ' .. k) end})",
            {"lua_missing"},
            1,
            "\nMessage: lua ('calling function lua_missing'): ",
        },
        Runaway{"object_count_beyond_the_types",
                {},
                "function lua_getNbObjects() return 1e300 end",
                {"lua_getNbObjects"},
                0,
                "objects 65536\n"},
        Runaway{"memory",
                {"--memory-mb=16"},
                "function lua_loop() local t = {} for i = 1, 1e9 do t[i] = 'entry ' .. i end end",
                {"lua_loop"},
                1,
                ": not enough memory (the script went over its 16 MB: script_memory_mb in "
                "world.xml)\n"},
        Runaway{"memory_of_one_string",
                {"--memory-mb=16"},
                "function lua_loop() local s = string.rep('x', 2^29) end",
                {"lua_loop"},
                1,
                "not enough memory (the script went over its 16 MB"},
        Runaway{"exit_is_a_quit",
                {},
                "function lua_loop() os.exit(3) print('after') end",
                {"lua_loop", "lua_loop"},
                0,
                "quit requested, exit code 3\n"},
        Runaway{"exit_caught_by_pcall",
                {},
                "function lua_loop() pcall(os.exit, 4) print('went on') end",
                {"lua_loop"},
                0,
                "quit requested, exit code 4\n"}),
    [](const auto& info) { return std::string(info.param.name); });
