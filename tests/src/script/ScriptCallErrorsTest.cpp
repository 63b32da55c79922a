// A wrong call of an engine function reads as a script error in both modes: the script's file
// and line, the function, what was wrong in words, then the check's condition.
#include "ProcessRunner.h"
#include "script/LuaFuncs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One wrong call: a name used as the test name suffix, the script text, the line of the call, the
// sentence expected after "path:line: ", and the condition.
struct WrongCall {
    const char* name;
    const char* script; // the wrong call is on the line `line` of the script
    int line;
    const char* sentence;
    const char* condition; // nullptr: the check has none
};

inline void PrintTo(const WrongCall& c, std::ostream* os) {
    *os << c.name;
}

const WrongCall wrongCalls[] = {
    {"too_few", "createObject(1, 2, 3)", 1, "createObject expects 4 arguments, got 3", "argc == 4"},
    {"too_many", "x = 1\nprint('count', x)", 2, "print expects 1 argument, got 2", "argc == 1"},
    {"none_expected", "getTime(1)", 1, "getTime expects no arguments, got 1", "argc == 0"},
    {"optional_path", "saveGame('a', 'b')", 1, "saveGame expects 0 or 1 arguments, got 2",
     "argc == 0 || argc == 1"},
    {"variadic", "load3DModelAnimated(100)", 1,
     "load3DModelAnimated expects at least 2 arguments, got 1", "argc >= 2"},
    {"inside_a_function", "function f()\n  local a = 1\n  drawText('x', a)\nend\nf()", 3,
     "drawText expects 3 arguments, got 2", "argc == 3"},
    {"key_of_two_characters", "getKey('ab')", 1, "getKey: the key is one character, not \"ab\"",
     "chars.size() == 1"},
    {"colour_out_of_range", "setColor(255, 0, 0, 256)", 1,
     "setColor: each component is a whole number from 0 to 255",
     "r < 256 && g < 256 && b < 256 && a < 256"},
    {"nil_handle", "draw3DModel(nil)", 1, "draw3DModel: the model handle is nil", "modelp != 0"},
    {"number_as_handle", "playSound(12)", 1, "playSound: the argument is not a sound handle",
     nullptr},
    {"table_as_name", "setGlobalVar({}, 1)", 1, "setGlobalVar: the name is not a string",
     "lua_isstring(lua, 1)"},
    {"false_assert", "assert(false)", 1, "assert: An assert condition into lua script was false.",
     "lua_toboolean(lua, 1)"},
    {"no_world_yet", "createObject(0, 0, 0, 1)", 1,
     "createObject needs the world: call it from lua_onInitGame or later",
     "LuaFuncs::world != NULL"},
};

// Each script gets its own world.lua under a directory from makeTempDirectory.
std::string writeScript(const std::string& text) {
    std::string path = makeTempDirectory("wrong-call") + "/world.lua";
    writeFile(path, text);
    return path;
}

// Builds "path:line: sentence", for example ".../world.lua:2: print expects 1 argument, got 2".
std::string located(const std::string& path, const WrongCall& c) {
    return path + ":" + std::to_string(c.line) + ": " + c.sentence;
}

class WrongCalls : public testing::TestWithParam<WrongCall> {};

} // namespace

TEST_P(WrongCalls, EndTheGameWithTheScriptLineFirst) {
    const WrongCall& c = GetParam();
    std::string path = writeScript(c.script);
    // No function name is passed, since every script here makes its wrong call while its main
    // chunk runs.
    ProcessResult r = runProcess({buildPath("tests/script_probe"), path}, {"TESSERA_NO_DIALOG=1"});
    EXPECT_EQ(r.exitCode, 1);
    // Matching the preamble's end together with "Script error: " requires the located sentence to
    // follow the preamble and its blank line directly.
    const std::string preambleEnd = "para el depuracion del programa :\n\n";
    EXPECT_NE(r.err.find(preambleEnd + "Script error: " + located(path, c) + "\n"),
              std::string::npos)
        << r.err;
    // When the check has no condition, no Condition line is looked for.
    if (c.condition) {
        EXPECT_NE(r.err.find(std::string("\nCondition: ") + c.condition + "\n"), std::string::npos)
            << r.err;
    }
    // The sentence replaces any separate "Message: " line.
    EXPECT_EQ(r.err.find("Message: "), std::string::npos) << r.err;
}

TEST_P(WrongCalls, StopTheScriptWithTheSameSentenceInDevelopmentMode) {
    const WrongCall& c = GetParam();
    std::string path = writeScript(c.script);
    // isDevMode is static. It is set just for building this host and cleared after, so other tests
    // run in the normal mode.
    LuaFuncs::isDevMode = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // In development mode the error does not end the process: building the host runs the script,
    // and the error is kept in LuaFuncs::scriptError. The captured output is read and dropped.
    auto host = std::make_unique<LuaFuncs>(nullptr, nullptr, path);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    LuaFuncs::isDevMode = false;
    // Compared exactly, so the text starts with "lua ('in file PATH'): " and, when there is a
    // condition, ends with it and no newline.
    std::string expected = "lua ('in file " + path + "'): " + located(path, c);
    if (c.condition)
        expected += std::string("\nCondition: ") + c.condition;
    EXPECT_EQ(LuaFuncs::scriptError, expected);
}

// Each test is named by its case name, for example too_few.
INSTANTIATE_TEST_SUITE_P(Cases, WrongCalls, testing::ValuesIn(wrongCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// assert must hold for true and for any nonzero number, including -2. Reaching the print shows the
// script went on, and the probe writes the printed text with a "lua print: " prefix.
TEST(ScriptAssert, TrueAndNonZeroHold) {
    std::string path = writeScript("assert(true) assert(1) assert(-2) print('held')");
    ProcessResult r = runProcess({buildPath("tests/script_probe"), path}, {"TESSERA_NO_DIALOG=1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("lua print: held\n"), std::string::npos) << r.out;
}
