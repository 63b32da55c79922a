#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Types 0 to 3 count their manage and draw calls; lua_loop draws the world, runs each() and
// prints the counts of the frame. Cases redefine start(), each() and the type functions.
const std::string prelude = R"(
frame = 0
m = {} d = {}
function count(t, k) t[k] = (t[k] or 0) + 1 end
function lua_onUninitGame() if model then unload3DModel(model) end end
function lua_getNbObjects() return 4 end
for t = 0, 3 do
  _G['lua_load_' .. t] = function() end
  _G['lua_unload_' .. t] = function() end
  _G['lua_manage_' .. t] = function() count(m, t) end
  _G['lua_draw_' .. t] = function() count(d, t) end
end
function start() end
function each() end
function lua_onInitGame() setPlayerMovementNone() start() end
function lua_loop()
  frame = frame + 1
  draw3DWorld()
  each()
  for t = 0, 3 do
    print('frame ' .. frame .. ' type ' .. t .. ': managed ' .. (m[t] or 0) .. ', drawn ' .. (d[t] or 0))
  end
  m = {} d = {}
end
)";

struct HostileCase {
    const char* name;
    std::string lua;
    int frames;
    int exitCode;
    std::vector<std::string> printed; // each expected once in stdout
    std::string report;               // in stderr when exitCode is 1
};

std::string counts(int frame, int type, int managed, int drawn) {
    return "lua print: frame " + std::to_string(frame) + " type " + std::to_string(type) +
           ": managed " + std::to_string(managed) + ", drawn " + std::to_string(drawn) + "\n";
}

const std::vector<HostileCase> hostileCases = {
    {"an object removes itself while it is drawn; the others are still drawn once",
     R"(function start() createObject(10, 10, 10, 0) createObject(20, 10, 10, 1)
          createObject(30, 10, 10, 1) end
        function lua_draw_0() count(d, 0) print(removeObject(10, 10, 10))
          print(removeObject(10, 10, 10)) end)",
     3,
     0,
     {"lua print: 1\nlua print: 0\n", counts(1, 0, 1, 1), counts(1, 1, 2, 2), counts(2, 0, 0, 0),
      counts(2, 1, 2, 2), counts(3, 1, 2, 2)},
     ""},
    {"an object removes itself while it is managed: removed at once",
     R"(function start() createObject(10, 10, 10, 0) end
        function lua_manage_0() count(m, 0) print(removeObject(10, 10, 10))
          print(removeObject(10, 10, 10)) end)",
     2,
     0,
     {"lua print: 1\nlua print: 0\n", counts(1, 0, 1, 0), counts(2, 0, 0, 0)},
     ""},
    {"the current object follows its object when it moves, across a region border too",
     R"(function start() createObject(10, 10, 10, 0) end
        function lua_manage_0() count(m, 0) local x, y, z = getCurrentObjectPosition()
          setCurrentObjectPosition(x + 100, y, z) end
        function lua_draw_0() count(d, 0) print('drawn, current at ' .. getCurrentObjectPosition()) end
        function each() print('loop, current at ' .. getCurrentObjectPosition())
          setObjectLocalVariables(frame, 0, 0, 0, 'frame ' .. frame) getDistanceToPlayer()
          local a, b, c, i, s = getObjectLocalVariables() print(s) end)",
     4,
     0,
     {"lua print: drawn, current at 110\n", "lua print: loop, current at 110\n",
      "lua print: frame 1\n", "lua print: drawn, current at 410\n",
      "lua print: loop, current at 410\n", "lua print: frame 4\n", counts(4, 0, 1, 1)},
     ""},
    {"an object moved from lua_loop is in its new region at once; removed, it is gone",
     R"(function start() createObject(10, 10, 10, 0) end
        function each() if frame == 2 then setCurrentObjectPosition(1000, 10, 10)
          print(removeObject(1000, 10, 10)) getCurrentObjectPosition() end end)",
     4,
     1,
     {"lua print: 1\n"},
     "getCurrentObjectPosition: no current object"},
    {"setCurrentObjectPosition without a current object does nothing",
     R"(function start() setCurrentObjectPosition(1, 2, 3) print('still running') end)",
     2,
     0,
     {"lua print: still running\n"},
     ""},
    {"createObject at an infinite position",
     R"(function start() createObject(1/0, 0, 0, 0) end)",
     2,
     1,
     {},
     "createObject: position (inf, 0, 0) is not finite"},
    {"createObject at a position that is not a number",
     R"(function start() createObject(0/0, 5, 0, 0) end)",
     2,
     1,
     {},
     "createObject: position (nan, 5, 0) is not finite"},
    {"createObject far away: within the table's bound it grows, beyond it is refused",
     R"(function start() createObject(1e6, 10, 10, 1) print(removeObject(1e6, 10, 10))
          createObject(1e9, 0, 1e9, 0) end)",
     2,
     1,
     {"lua print: 1\n"},
     "position (1e+09, 0, 1e+09) lies beyond the region table's bound of 2097152 regions"},
    {"createCube with a corner that is not finite",
     R"(function start() createCube(0, 0, 0, 1/0, 1, 1, 0) end)",
     2,
     1,
     {},
     "createCube: corner (inf, 1, 1) is not finite"},
    {"setPlayerPosition at a position that is not a number",
     R"(function start() setPlayerPosition(0/0, 0, 0) end)",
     2,
     1,
     {},
     "setPlayerPosition: position (nan, 0, 0) is not finite"},
    {"setCurrentObjectPosition at an infinite position",
     R"(function start() createObject(10, 10, 10, 0) end
        function lua_manage_0() setCurrentObjectPosition(0, -1/0, 0) end)",
     2,
     1,
     {},
     "setCurrentObjectPosition: position (0, -inf, 0) is not finite"},
    {"animation speeds of zero, tiny, negative and huge",
     R"(function start() model = load3DModelAnimated(100, 'models/coin.obj', 'models/coin.obj') end
        function each() for _, s in ipairs({0, 1e-9, -1e-9, -5, 1e300, 1/0}) do
          setModelAnimationSpeed(model, s) setCurrentPosition(0, 0, 0) draw3DModel(model) end
          print('speeds drawn') end)",
     3,
     0,
     {"lua print: speeds drawn\nlua print: frame 3"},
     ""},
    {"an animation speed that is not a number",
     R"(function start() model = load3DModel('models/coin.obj') setModelAnimationSpeed(model, 0/0) end)",
     2,
     1,
     {},
     "setModelAnimationSpeed: speed nan is not a number"},
    {"lua_draw grows the table: the frame still draws every region in view once",
     R"(function start() createObject(10, 10, 10, 0) createObject(330, 10, 10, 1) end
        function lua_draw_0() count(d, 0) if frame == 2 then createObject(-5000, 10, 10, 2) end end)",
     3,
     0,
     {counts(1, 1, 1, 1), counts(2, 0, 1, 1), counts(2, 1, 1, 1), counts(3, 1, 1, 1)},
     ""},
    {"objects made while a pass runs are first managed and drawn in the next frame",
     R"(function start() createObject(10, 10, 10, 0) createObject(20, 10, 10, 1) end
        function lua_manage_0() count(m, 0) local x, y, z = getCurrentObjectPosition()
          createObject(x, y, z, 0) end
        function lua_draw_1() count(d, 1) createObject(20, 10, 10, 1) end)",
     4,
     0,
     {counts(1, 0, 1, 1), counts(1, 1, 1, 1), counts(2, 0, 2, 2), counts(2, 1, 2, 2),
      counts(3, 0, 4, 4), counts(3, 1, 4, 4), counts(4, 0, 8, 8), counts(4, 1, 8, 8)},
     ""},
};

} // namespace

// Scripts that misuse the engine as game writers do: each ends in exit code 0 with the sound
// result, or in exit code 1 with a report saying what was wrong; never a signal, a sanitizer
// report or a hang.
TEST(HostileScripts, EndWithTheSoundResultOrAClearReport) {
    for (const HostileCase& c : hostileCases) {
        SCOPED_TRACE(c.name);
        // The counts take in every object near the camera, in view or not (the mouse turns the
        // camera).
        FixtureWorld w(prelude + c.lua,
                       "<bool><disable_frustum_culling>true</disable_frustum_culling></bool>");
        ProcessResult r =
            runTessera({"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config,
                        "--frames", std::to_string(c.frames)},
                       {}, 60);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        for (const std::string& line : c.printed)
            EXPECT_EQ(countOccurrences(r.out, line), 1u) << line << "\n" << r.out;
        if (c.exitCode == 1) {
            EXPECT_NE(r.err.find("ERROR : "), std::string::npos) << r.err;
        }
        EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
        // A failure report ends the process where it stands, without tearing the game down:
        // the sanitizer build then lists what was still allocated, and only that is expected.
        for (const char* sanitizer : {"runtime error", "ERROR: AddressSanitizer"})
            EXPECT_EQ(r.err.find(sanitizer), std::string::npos) << r.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        }
    }
}
