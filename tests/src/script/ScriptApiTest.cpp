/*
 * Runs script functions with wrong arguments, each in its own probe process, and expects exit code
 * 1 with the failed check's condition on stderr. runCall writes a world.lua whose lua_loop makes
 * the one call and starts tests/script_probe on it, so a check that ends the program ends only the
 * child. Further tests run values that are not handles, and bad stamp names, files and arguments,
 * the same way. The model tests instead build a LuaFuncs host in this process and read
 * Animated3DModel fields directly: framePeriod, currentFrame, nextFrameTime and isAnimating. These
 * tests show how setModelAnimationSpeed and drawAtTime behave.
 */
#include "Animated3DModel.h"
#include "ProcessRunner.h"
#include "TestDevice.h"
#include "script/LuaFuncs.h"

#include <lua.hpp>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// One case: the Lua call to make, and the text expected right after "Condition: " on stderr.
struct ApiCheck {
    const char* call;
    const char* condition;
};

// Runs a script whose lua_loop makes the one call, in its own process.
ProcessResult runCall(const std::string& call) {
    std::string dir = makeTempDirectory("api");
    // The call sits inside lua_loop, the function name the probe is given below, so it runs when
    // the probe calls that function.
    writeFile(dir + "/world.lua", "function lua_loop() " + call + " end");
    // A child process is needed because a failed check ends the program with exit code 1, which
    // would otherwise end the test binary itself.
    return runProcess({buildPath("tests/script_probe"), dir + "/world.lua", "lua_loop"},
                      {"TESSERA_NO_DIALOG=1"});
}

} // namespace

// Lets googletest print a parameter as its call text alone.
inline void PrintTo(const ApiCheck& c, std::ostream* os) {
    *os << c.call;
}

// Holds no state; each instance gets one ApiCheck through GetParam.
class ScriptApiChecks : public testing::TestWithParam<ApiCheck> {};

// Every script function checks its arguments first: a wrong count (or a nil handle, or a wrong
// kind of value) ends the program with the condition and exit code 1.
TEST_P(ScriptApiChecks, EndTheProgramWithTheirCondition) {
    ProcessResult r = runCall(GetParam().call);
    // Exit code 1 is how a failed argument check ends the program.
    EXPECT_EQ(r.exitCode, 1);
    // The newline on each side makes this an exact line match. For example, "\nCondition: argc ==
    // 0\n" is not found inside "\nCondition: argc == 0 || argc == 1\n".
    EXPECT_NE(r.err.find(std::string("\nCondition: ") + GetParam().condition + "\n"),
              std::string::npos)
        << r.err;
}

// Most calls give one argument too few or too many. The last ones pass the count and fail a later
// check. getKey('ab') has the right count but two characters. setGlobalVar('a', 'x') passes the
// string test on argument 1 and fails lua_isnumber on argument 2.
INSTANTIATE_TEST_SUITE_P(
    Calls, ScriptApiChecks,
    testing::Values(
        ApiCheck{"load3DModel()", "argc == 1"}, ApiCheck{"load3DModelAnimated(1)", "argc >= 2"},
        ApiCheck{"draw3DModel()", "argc == 1"}, ApiCheck{"unload3DModel()", "argc == 1"},
        ApiCheck{"load2DSprite()", "argc == 1"}, ApiCheck{"draw2DSprite(1)", "argc == 3"},
        ApiCheck{"unload2DSprite()", "argc == 1"}, ApiCheck{"drawText('a')", "argc == 3"},
        ApiCheck{"drawTextCenter()", "argc == 1"}, ApiCheck{"print()", "argc == 1"},
        ApiCheck{"assert()", "argc == 1"}, ApiCheck{"isEditorMode(1)", "argc == 0"},
        ApiCheck{"getKey()", "argc == 1"}, ApiCheck{"getMouseInfos(1)", "argc == 0"},
        ApiCheck{"getDistanceToPlayer(1)", "argc == 0"}, ApiCheck{"move3DPosition(1)", "argc == 3"},
        ApiCheck{"setGlobalVar('a')", "argc == 2"}, ApiCheck{"getGlobalVar()", "argc == 1"},
        ApiCheck{"addToGlobalVar('a')", "argc == 2"}, ApiCheck{"getTime(1)", "argc == 0"},
        ApiCheck{"getWindowSize(1)", "argc == 0"}, ApiCheck{"quitGame(1)", "argc == 0"},
        ApiCheck{"loadGame(1, 2, 3)", "argc == 0 || argc == 1"},
        ApiCheck{"saveGame(1, 2)", "argc == 0 || argc == 1"},
        ApiCheck{"setPlayerPosition(1)", "argc == 3"},
        ApiCheck{"getPlayerPosition(1)", "argc == 0"}, ApiCheck{"setPlayerSpeed(1)", "argc == 3"},
        ApiCheck{"getPlayerSpeed(1)", "argc == 0"},
        ApiCheck{"setCameraAngleAndDistance(1)", "argc == 3"},
        ApiCheck{"getCameraAngleAndDistance(1)", "argc == 0"},
        ApiCheck{"setCurrentPosition(1)", "argc == 3"}, ApiCheck{"rotatePosition(1)", "argc == 3"},
        ApiCheck{"getCurrentObjectPosition(1)", "argc == 0"},
        ApiCheck{"setCurrentObjectPosition(1)", "argc == 3"},
        ApiCheck{"setModelAnimationSpeed(1)", "argc == 2"},
        ApiCheck{"stopModelAnimation()", "argc == 1"},
        ApiCheck{"startModelAnimation()", "argc == 1"},
        ApiCheck{"setPlayerMovementWalk(1)", "argc == 0"},
        ApiCheck{"setPlayerMovementCar(1)", "argc == 0"},
        ApiCheck{"setPlayerMovementFly(1)", "argc == 0"},
        ApiCheck{"setPlayerMovementNone(1)", "argc == 0"},
        ApiCheck{"getPlayerMovementType(1)", "argc == 0"},
        ApiCheck{"setObjectLocalVariables(1)", "argc == 5"},
        ApiCheck{"getObjectLocalVariables(1)", "argc == 0"},
        ApiCheck{"autoDestroyCurrentObject(1)", "argc == 0"}, ApiCheck{"loadSound()", "argc == 1"},
        ApiCheck{"playSound()", "argc == 1"}, ApiCheck{"isPlayingSound()", "argc == 1"},
        ApiCheck{"setColor(1)", "argc == 4"}, ApiCheck{"setFogColor(1)", "argc == 3"},
        ApiCheck{"drawSpriteFullscreen()", "argc == 1"},
        ApiCheck{"drawSpriteFullscreenStretched()", "argc == 1"},
        ApiCheck{"clearBackground(1)", "argc == 0"}, ApiCheck{"draw2DWorld(1)", "argc == 0"},
        ApiCheck{"draw3DWorld(1)", "argc == 0"}, ApiCheck{"startCubeCreation(1)", "argc == 3"},
        ApiCheck{"manageCubeCreation(1)", "argc == 0"}, ApiCheck{"createCube(1)", "argc == 7"},
        ApiCheck{"isCollidingPoint(1)", "argc == 3"}, ApiCheck{"createObject(1)", "argc == 4"},
        ApiCheck{"removeCube(1)", "argc == 3"}, ApiCheck{"removeObject(1)", "argc == 3"},
        ApiCheck{"changeConfigValueInt(1)", "argc == 2"},
        ApiCheck{"changeConfigValueBool(1)", "argc == 2"},
        ApiCheck{"changeConfigValueString(1)", "argc == 2"},
        ApiCheck{"changeConfigValueDouble(1)", "argc == 2"},
        ApiCheck{"cartesianCoordFromSphericalCoord(1)", "argc == 3"},
        ApiCheck{"draw3DModel(nil)", "modelp != 0"},
        ApiCheck{"draw2DSprite(nil, 1, 2)", "spritep != 0"},
        ApiCheck{"playSound(nil)", "soundp != 0"}, ApiCheck{"getKey('ab')", "chars.size() == 1"},
        ApiCheck{"setGlobalVar({}, 1)", "lua_isstring(lua, 1)"},
        ApiCheck{"setGlobalVar('a', 'x')", "lua_isnumber(lua, 2)"},
        ApiCheck{"loadStamp()", "argc == 1"}, ApiCheck{"placeStamp(1)", "argc == 6"},
        ApiCheck{"placeStamp(nil, 0, 0, 0, 0, '')", "stampp != 0"}),
    [](const testing::TestParamInfo<ApiCheck>& info) {
        // Cases are named call0, call1 and so on by position, because call text holds parentheses
        // and quotes. Inserting a case renumbers every case after it.
        return "call" + std::to_string(info.index);
    });

// A number, a string and a table passed where a handle is wanted. No condition is checked, only
// the sentence naming the function and the kind it wanted.
TEST(ScriptApiHandles, ValuesThatAreNotHandlesAreRefusedByName) {
    const char* calls[][2] = {
        {"draw3DModel(12345)", "draw3DModel: the argument is not a model handle"},
        {"playSound('beep')", "playSound: the argument is not a sound handle"},
        {"unload2DSprite({})", "unload2DSprite: the argument is not a sprite handle"}};
    // Each call runs in a separate process, so one case ending the program does not hide the next.
    for (auto& c : calls) {
        ProcessResult r = runCall(c[0]);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c[1]), std::string::npos) << r.err;
    }
}

// Stamps are read from the game folder's stamps/ only; what is wrong with a name, a file or the
// arguments ends the program with a report saying so (the file and the byte offset for a
// damaged stamp).
TEST(ScriptApiStamps, BadNamesFilesAndArgumentsAreReported) {
    // Serves as the game folder; it is also given to runProcess as its last argument.
    std::string game = makeTempDirectory("stamp_game");
    // mkdir returns 0 on success. ASSERT ends the test here because every case below needs the
    // stamps folder.
    ASSERT_EQ(mkdir((game + "/stamps").c_str(), 0777), 0);
    // Content that the expected message below reports as corrupt at byte offset 5.
    writeFile(game + "/stamps/cut.stamp", "STAMP\x01");
    // The cases are a name with path characters, an empty name, a missing file, the damaged file,
    // and a string given as a stamp handle. The messages that end in "\n" must end the line
    // exactly there.
    const char* calls[][2] = {
        {"loadStamp('../world')",
         "loadStamp: the name '../world' may only hold letters, digits, - and _\n"},
        {"loadStamp('')", "loadStamp: a stamp needs a name\n"},
        {"loadStamp('none')", "loadStamp: stamps/none.stamp does not exist\n"},
        {"loadStamp('cut')", "loadStamp: Stamp file 'stamps/cut.stamp' is corrupt at "
                             "byte offset 5: file ends inside version\n"},
        {"placeStamp('house', 0, 0, 0, 0, '')", "placeStamp: the argument is not a stamp handle"}};
    for (auto& c : calls) {
        // The same world.lua is rewritten for each case before its process starts.
        writeFile(game + "/world.lua", std::string("function lua_loop() ") + c[0] + " end");
        ProcessResult r =
            runProcess({buildPath("tests/script_probe"), game + "/world.lua", "lua_loop"},
                       {"TESSERA_NO_DIALOG=1"}, game);
        // Streaming c[0] labels a failure with the call that produced it.
        EXPECT_EQ(r.exitCode, 1) << c[0];
        EXPECT_NE(r.err.find(c[1]), std::string::npos) << c[0] << "\n" << r.err;
    }
}

TEST(ScriptApiModels, AnimationSpeedSetsTheFramePeriod) {
    // Called before any model is loaded in this process.
    ensureTestDevice();
    std::string dir = makeTempDirectory("api");
    // 250 is the first argument, the frame period checked below, and the same model path given
    // twice makes two frames.
    writeFile(dir + "/world.lua", "model = load3DModelAnimated(250, '" +
                                      sourcePath("game/models/coin.obj") + "', '" +
                                      sourcePath("game/models/coin.obj") + "')\n");
    // Building the host runs world.lua's main chunk, which leaves the handle in global model. The
    // host lives to the end of the test, so LuaFuncs::lua stays usable.
    LuaFuncs host(nullptr, nullptr, dir + "/world.lua");
    lua_getglobal(LuaFuncs::lua, "model");
    // The handle is userdata pointing at the Animated3DModel; lua_touserdata gives NULL for a
    // non-userdata value, which the ASSERT catches.
    auto* model = static_cast<Animated3DModel*>(lua_touserdata(LuaFuncs::lua, -1));
    // Pops the value just read, leaving the Lua stack as it was.
    lua_pop(LuaFuncs::lua, 1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->framePeriod, 250);
    EXPECT_EQ(model->frames.size(), 2u);
    // Period follows 100000 / speed: speed 200 gives 500 ms and speed 1000 gives 100 ms.
    for (auto [speed, period] : {std::pair{200, 500}, {1000, 100}}) {
        luaL_dostring(LuaFuncs::lua,
                      ("setModelAnimationSpeed(model, " + std::to_string(speed) + ")").c_str());
        EXPECT_EQ(model->framePeriod, period);
    }
    luaL_dostring(LuaFuncs::lua, "stopModelAnimation(model)");
    EXPECT_FALSE(model->isAnimating);
    luaL_dostring(LuaFuncs::lua, "startModelAnimation(model)");
    EXPECT_TRUE(model->isAnimating);
    // Frees the model; model is not used after this.
    luaL_dostring(LuaFuncs::lua, "unload3DModel(model)");
}

// Speed 0 stops the frames; tiny speeds give the longest period (an hour), huge ones the
// shortest (0); a negative speed plays the frames the other way round.
TEST(ScriptApiModels, AnimationSpeedsOfZeroTinyHugeAndNegativeHaveSaneMeanings) {
    ensureTestDevice();
    std::string dir = makeTempDirectory("api");
    std::string coin = "'" + sourcePath("game/models/coin.obj") + "'";
    writeFile(dir + "/world.lua",
              "model = load3DModelAnimated(250, " + coin + ", " + coin + ", " + coin + ")\n");
    LuaFuncs host(nullptr, nullptr, dir + "/world.lua");
    lua_getglobal(LuaFuncs::lua, "model");
    auto* model = static_cast<Animated3DModel*>(lua_touserdata(LuaFuncs::lua, -1));
    lua_pop(LuaFuncs::lua, 1);
    ASSERT_NE(model, nullptr);
    auto setSpeed = [](const std::string& speed) {
        luaL_dostring(LuaFuncs::lua, ("setModelAnimationSpeed(model, " + speed + ")").c_str());
    };
    // With speed 0, five draws one second apart must leave the shown frame unchanged.
    setSpeed("0");
    int clock = 1000;
    int shown = model->currentFrame;
    for (int i = 0; i < 5; ++i, clock += 1000)
        model->drawAtTime(clock);
    EXPECT_EQ(model->currentFrame, shown) << "speed 0 stops the frames";

    // Period would be 1e14 ms by 100000 / speed; it is capped at one hour, 3600000 ms.
    setSpeed("1e-9");
    EXPECT_EQ(model->framePeriod, 3600 * 1000);
    // The next frame time is 2147483000 + 3600000 = 2150083000, which is above INT_MAX
    // (2147483647). The expected value is therefore computed as long long.
    model->drawAtTime(2147483000); // near the end of the clock's range: no overflow
    EXPECT_EQ(model->nextFrameTime, 2147483000LL + 3600 * 1000);
    // A huge speed gives period 0.
    setSpeed("1e300");
    EXPECT_EQ(model->framePeriod, 0);

    // -200 gives the same period as 200, 500 ms; only the direction differs.
    setSpeed("-200");
    EXPECT_EQ(model->framePeriod, 500);
    // Resetting to time 0 and frame 0 makes the draw at 100 ms due, so it steps exactly once.
    model->nextFrameTime = 0;
    model->currentFrame = 0;
    model->drawAtTime(100);
    EXPECT_EQ(model->currentFrame, 1) << "upwards";
    setSpeed("200");
    // 700 is past 100 + 500, so this draw steps once more, back to frame 0.
    model->drawAtTime(700);
    EXPECT_EQ(model->currentFrame, 0) << "downwards again";
    luaL_dostring(LuaFuncs::lua, "unload3DModel(model)");
}
