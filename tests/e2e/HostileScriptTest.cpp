/*
 * Runs the game on throwaway fixture worlds whose scripts or files misuse the engine, and checks
 * that each run ends with the expected exit code and messages and with no sanitizer report or
 * timeout. The first test appends each HostileCase's Lua to a shared prelude. The prelude tallies
 * the manage and draw calls for object types 0 to 3 and prints them once per frame, so the printed
 * lines show how the engine walked its objects. The second test builds a fixture whose script
 * loads a saved game. It lets each BadFile's prepare step swap the world, script, settings or
 * saved game for something else and add arguments, then looks for the refusal message. Every case
 * gets its own FixtureWorld, so no case sees another's files.
 */
#include "FileManager.h"
#include "FixtureWorld.h"
#include "LuaBytecode.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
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

// One run of the game: the script is the prelude followed by lua, run for frames frames, then
// judged on the exit code, the printed lines and the report. Aggregate initialization lets a table
// entry stop after report, so arguments and extraConfig keep their empty defaults unless a case
// needs them.
struct HostileCase {
    // Shown by SCOPED_TRACE on every failure of the case.
    const char* name;
    // Appended after the prelude, so any function it defines replaces the prelude's function of
    // the same name, such as start, each or lua_draw_0.
    std::string lua; // FIXTURE_DIR stands for the world's directory
    // Passed as --frames, so the prelude's count lines run up to this frame unless the script or
    // an error ends the run sooner.
    int frames;
    // 0, or a script's os.exit code, for a run that ends normally; 1 also makes the test require
    // the engine's ERROR marker in stderr.
    int exitCode;
    // A string may span several lines, as "lua print: 1\nlua print: 0\n" does, which also fixes
    // the order of two prints.
    std::vector<std::string> printed; // each expected once in stdout
    // An empty report demands nothing, since std::string::find of an empty string returns 0 rather
    // than npos.
    std::string report;               // in stderr
    // Added after the fixed arguments, for flags such as --dev or --trust-script.
    std::vector<std::string> arguments = {};
    // Appended to the world configuration after the setting that turns frustum culling off, for
    // example a script time limit or memory limit.
    std::string extraConfig = "";
};

// The extraConfig of the watchdog cases; the reports they expect name this one-second limit.
const std::string timeoutOfOneSecond = "<int><script_timeout_s>1</script_timeout_s></int>";
// Shared by the cases that start the game with --trust-script, in this table and in the bad-file
// table.
const std::vector<std::string> trusted = {"--trust-script"};

// Calls every function that reads a string argument or pushes a string, each with numbers
// where it takes strings (a conversion, which allocates), while finalizers remove the current
// object, unload the sprite and model the calls use and raise errors. Errors are caught: in
// development mode a wrong call is a Lua error too.
const std::string finalizerStorm = R"(
function start() createObject(10, 10, 10, 0) sprite = load2DSprite('whiteTexture.png')
  model = load3DModel('models/coin.obj') end
local calls = {
  function() return getObjectLocalVariables() end,
  function() setObjectLocalVariables(1, 2, 3, 4, 12345) end,
  function() setObjectLocalVariables(1, 2, 3, 4, string.rep('s', 200)) end,
  function() changeConfigValueString(12345, 67890) end,
  function() changeConfigValueInt(12345, 1) end,
  function() setGlobalVar(12345, 1) end, function() getGlobalVar(12345) end,
  function() addToGlobalVar(12345, 1) end, function() getKey(5) end,
  function() drawText(12345, 10, 10) end, function() drawTextCenter(12345) end,
  function() loadGame(12345) end, function() print(12345) end,
  function() draw2DSprite(sprite, 1, 1) end, function() draw3DModel(model) end,
  function() loadSound('sounds/coin.wav') end,
  function() unload3DModel(load3DModelAnimated(100, 'models/coin.obj', 'models/coin.obj')) end,
}
local stormy = false
local function round(i)
  local p = newproxy(true)
  local kind = i % 4
  getmetatable(p).__gc = function()
    if kind == 0 then removeObject(10, 10, 10) createObject(10, 10, 10, 0)
    elseif kind == 1 then unload2DSprite(sprite) sprite = load2DSprite('whiteTexture.png')
      unload3DModel(model) model = load3DModel('models/coin.obj')
    elseif kind == 2 then if stormy then error('a finalizer fails') end
    else setObjectLocalVariables(9, 9, 9, 9, string.rep('f', 300)) end
  end
  for _, call in ipairs(calls) do pcall(call) end
end
-- A finalizer's error rises from whatever allocation ran it: every round is protected, and
-- the finalizers left over run without failing once the storm is over.
function storm()
  collectgarbage('setstepmul', 1000)
  stormy = true
  for i = 1, 150 do pcall(round, i) end
  stormy = false
  collectgarbage('collect') collectgarbage('collect')
end
function lua_manage_0() count(m, 0) storm() end
function each() storm() print('storm weathered in frame ' .. frame) end
)";

// Builds the line the prelude prints for one type in one frame, with the engine's "lua print: "
// prefix: counts(2, 1, 2, 2) gives "lua print: frame 2 type 1: managed 2, drawn 2\n". The prelude
// clears its tallies after printing, so each line holds one frame's calls only.
std::string counts(int frame, int type, int managed, int drawn) {
    return "lua print: frame " + std::to_string(frame) + " type " + std::to_string(type) +
           ": managed " + std::to_string(managed) + ", drawn " + std::to_string(drawn) + "\n";
}

// The printed lines trace the engine's passes. In the case where objects are made during a pass,
// frame 1 manages and draws one object each of types 0 and 1. Every lua_manage_0 adds a type 0
// object and every lua_draw_1 adds a type 1 object, and a new object is first counted in the next
// frame. So both types' tallies go 1, 2, 4, 8 through frame 4.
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

    // ---- A stranger's script in its sandbox
    {"a script cannot run programs",
     R"(function start() os.execute('id > FIXTURE_DIR/pwned.txt') end)",
     2,
     1,
     {},
     "attempt to call field 'execute' (a nil value)"},
    {"nor read files",
     R"(function start() print(io.open('/etc/passwd'):read('*a')) end)",
     2,
     1,
     {},
     "attempt to index global 'io' (a nil value)"},
    {"nor run other files",
     R"(function start() dofile('/etc/passwd') end)",
     2,
     1,
     {},
     "attempt to call global 'dofile' (a nil value)"},
    {"nor load modules",
     R"(function start() require('os') end)",
     2,
     1,
     {},
     "attempt to call global 'require' (a nil value)"},
    {"nor write a saved game outside the game folder",
     R"(function start() setGlobalVar('\necho pwned\n', 1) saveGame('FIXTURE_DIR/pwned.txt') end)",
     2,
     1,
     {},
     "/pwned.txt' is no saved game's name: a file name ending in .savegame, without a folder"},
    {"nor over the world file",
     R"(function start() saveGame('world.dat') end)",
     2,
     1,
     {},
     "saveGame: 'world.dat' is no saved game's name: a file name ending in .savegame"},
    {"nor up a folder",
     R"(function start() loadGame('../x.savegame') end)",
     2,
     1,
     {},
     "loadGame: '../x.savegame' is no saved game's name"},
    {"nor past a NUL byte",
     R"(function start() saveGame('pwned.txt\0.savegame') end)",
     2,
     1,
     {},
     "saveGame: 'pwned.txt\\0.savegame' is no saved game's name"},
    {"nor a hidden file",
     R"(function start() saveGame('.savegame') end)",
     2,
     1,
     {},
     "saveGame: '.savegame' is no saved game's name"},
    {"nor load bytecode",
     R"(function start() print(select(2, loadstring(string.dump(function() end)))) end)",
     2,
     0,
     {"lua print: precompiled bytecode is refused: scripts load Lua source\n"},
     ""},
    {"os.exit quits through the normal shutdown, with its code",
     R"(function each() if frame == 2 then os.exit(3) end end
        function lua_onUninitGame() print('uninit') end)",
     5,
     3,
     {"lua print: uninit\n", counts(1, 0, 0, 0)},
     ""},
    {"os.exit under pcall quits too",
     R"(function each() pcall(os.exit, 4) print('went on') end)",
     5,
     4,
     {},
     ""},
    {"a metatable on the globals that fails the engine's lookup",
     R"(function start() setmetatable(_G, {__index = function(t, k) error('no global ' .. k) end})
          createObject(10, 10, 10, 4) end
        function lua_getNbObjects() return 5 end)",
     3,
     1,
     {},
     "lua ('calling function lua_load_4'): "},

    // ---- The watchdog, with a limit of one second
    {"an endless lua_loop",
     R"(function each() while true do end end)",
     3,
     1,
     {},
     "lua_loop did not return within 1 s",
     {},
     timeoutOfOneSecond},
    {"an endless object function",
     R"(function start() createObject(10, 10, 10, 0) end
        function lua_manage_0() while true do end end)",
     3,
     1,
     {},
     "lua ('calling function lua_manage_0'): ",
     {},
     timeoutOfOneSecond},
    {"an endless lua_draw: lua_loop drew it",
     R"(function start() createObject(10, 10, 10, 0) end
        function lua_draw_0() while true do end end)",
     3,
     1,
     {},
     "lua_loop did not return within 1 s",
     {},
     timeoutOfOneSecond},
    {"an endless lua_loop under --dev waits, and the game goes on",
     R"(function each() if frame == 2 then while true do end end end)",
     4,
     0,
     {},
     "lua ('calling function lua_loop'): ",
     {"--dev"},
     timeoutOfOneSecond},
    {"a script that takes all the memory",
     R"(function each() local t = {} for i = 1, 1e8 do t[i] = {} end end)",
     2,
     1,
     {},
     "not enough memory (the script went over its 16 MB: script_memory_mb in world.xml)",
     {},
     "<int><script_memory_mb>16</script_memory_mb></int>"},

    // ---- Finalizers during the engine's functions
    {"a finalizer removes the current object while its long string is read",
     R"(function start() createObject(10, 10, 10, 0) end
        function lua_manage_0()
          setObjectLocalVariables(1, 2, 3, 4, string.rep('s', 200))
          collectgarbage('setstepmul', 1000)
          for i = 1, 20000 do
            local p = newproxy(true)
            getmetatable(p).__gc = function() removeObject(10, 10, 10) end
            local a, b, c, n, s = getObjectLocalVariables()
          end
        end)",
     3,
     1,
     {},
     "getObjectLocalVariables: no current object",
     trusted},
    {"finalizers remove, unload and fail during every function that reads or pushes strings",
     finalizerStorm,
     3,
     0,
     {"lua print: storm weathered in frame 3\n"},
     "",
     {"--dev", "--trust-script"}},

    // ---- Numbers out of bounds
    {"an object type beyond the largest",
     R"(function start() createObject(0, 40, 40, 2147483647) end)",
     2,
     1,
     {},
     "createObject: object type 2147483647 is beyond the largest, 65535"},
    {"the largest object type",
     R"(function start() createObject(10, 10, 10, 65535) end
        lua_load_65535 = function() print('largest loaded') end lua_unload_65535 = function() end
        lua_manage_65535 = function() end lua_draw_65535 = function() end)",
     2,
     0,
     {"lua print: largest loaded\n"},
     ""},
    {"text and sprites drawn at the ends of the int range",
     R"(function start() sprite = load2DSprite('whiteTexture.png') end
        function each() drawText('xy', 1e10, 1e10) drawText('x\ny', -1e10, 2147483600)
          draw2DSprite(sprite, 1e10, -1e10) draw2DSprite(sprite, -1e300, 1e300)
          print('drawn in frame ' .. frame) end
        function lua_onUninitGame() unload2DSprite(sprite) end)",
     2,
     0,
     {"lua print: drawn in frame 2\n"},
     ""},
    {"speeds that are not finite",
     R"(function start() setPlayerSpeed(1/0, 1/0, 1/0) end)",
     2,
     1,
     {},
     "setPlayerSpeed: speed (inf, inf, inf) is not finite"},
    {"speeds that are not numbers",
     R"(function start() setPlayerSpeed(0/0, 0/0, 0/0) end)",
     2,
     1,
     {},
     "setPlayerSpeed: speed (nan, nan, nan) is not finite"},
    {"the largest speeds leave the player where it is finite",
     R"(function start() setPlayerMovementWalk() setPlayerSpeed(3e38, 3e38, -3e38) end
        function each() local x, y, z = getPlayerPosition()
          local finite = math.abs(x) < 1/0 and math.abs(y) < 1/0 and math.abs(z) < 1/0
          if frame == 3 then print('finite ' .. tostring(finite)) end end)",
     3,
     0,
     {"lua print: finite true\n"},
     ""},
    {"a camera that is not finite",
     R"(function start() setCameraAngleAndDistance(0/0, 0, 30) end)",
     2,
     1,
     {},
     "setCameraAngleAndDistance: angles and distance (nan, 0, 30) is not finite"},
};

} // namespace

// Scripts that misuse the engine as game writers do: each ends in exit code 0 with the sound
// result, or in exit code 1 with a report saying what was wrong; never a signal, a sanitizer
// report or a hang.
TEST(HostileScripts, EndWithTheSoundResultOrAClearReport) {
    // Every case runs in its own FixtureWorld, and because the checks are EXPECT rather than
    // ASSERT, a failing case does not stop the cases after it.
    for (const HostileCase& c : hostileCases) {
        SCOPED_TRACE(c.name);
        // The counts take in every object near the camera, in view or not (the mouse turns the
        // camera).
        FixtureWorld w("", "<bool><disable_frustum_culling>true</disable_frustum_culling></bool>" +
                               c.extraConfig);
        // FIFO_DIR is not used here; FIXTURE_DIR becomes the fixture's folder, so a sandbox case
        // aims its writes at the folder where the last check of the loop looks for pwned.txt.
        writeFile(w.script, replaceAll(prelude + c.lua, "FIXTURE_DIR", w.directory));
        // The world, script and configuration are the fixture's, and the run ends after c.frames
        // frames unless the script or an error ends it first.
        std::vector<std::string> arguments = {
            "--world_dat",    w.data,   "--world_lua", w.script,
            "--world_config", w.config, "--frames",    std::to_string(c.frames)};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // No callback is given, so no input reaches the window during the run.
        ProcessResult r = runTessera(arguments, {}, 60);
        EXPECT_FALSE(r.timedOut);
        // stderr is printed on a mismatch because the reports and the sanitizer lines go there.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // Exactly once, not just present, so the case fails if a pass runs an object twice or a
        // line is printed in two frames.
        for (const std::string& line : c.printed)
            EXPECT_EQ(countOccurrences(r.out, line), 1u) << line << "\n" << r.out;
        // A run that ends with code 1 must also show the engine's error marker in stderr, not only
        // the case's report.
        if (c.exitCode == 1) {
            EXPECT_NE(r.err.find("ERROR : "), std::string::npos) << r.err;
        }
        // Checked for every case, including exit-0 ones: under --dev the endless lua_loop case
        // expects its error in stderr while the game goes on.
        EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
        // A failure report ends the process where it stands, without tearing the game down:
        // the sanitizer build then lists what was still allocated, and only that is expected.
        for (const char* sanitizer : {"runtime error", "ERROR: AddressSanitizer"})
            EXPECT_EQ(r.err.find(sanitizer), std::string::npos) << r.err;
        // Only a run that ends normally must be free of any sanitizer line, a leak listing
        // included; a code-1 run may list what it left allocated.
        if (c.exitCode != 1) {
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        }
        // Checked after every case, not only the sandbox ones: no script may leave pwned.txt in
        // the fixture's folder.
        EXPECT_FALSE(FileManager::fileExists(w.directory + "/pwned.txt"));
    }
}

namespace {

// Files a stranger's game may hold instead of the world, the script, the settings or a saved
// game: each is refused with one clear line, never read for ever or waited on.
struct BadFile {
    // Shown by SCOPED_TRACE when the case fails.
    const char* name;
    // Changes the world's files; gives the arguments after the world's own.
    std::function<std::vector<std::string>(FixtureWorld&)> prepare;
    // 1 for a run that ends with a message. 0 where the damage is reported and the game runs its
    // frames, which also requires the script's line saying the game goes on.
    int exitCode;
    std::string expected; // in stderr for exit code 1, else in stdout
};

// The default script of this table. SAVED is replaced by a saved game's name or path, and lua_loop
// prints its line in every frame, which shows the game went on after a refused load.
const std::string loadsTheSavedGame = R"(
function lua_onInitGame() loadGame('SAVED') end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop() draw3DWorld() print('the game goes on') end
)";

// Turns path into a FIFO that no process writes to, so opening it for reading would wait for a
// writer.
void makeFifo(const std::string& path) {
    // mkfifo fails when the path already exists, and the fixture has already written its file
    // there.
    std::remove(path.c_str());
    // An ASSERT here returns only from this helper, not from the test; the failure is still
    // recorded.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}

// A world file whose one object has the type given.
std::string worldWithObjectType(int32_t type) {
    // Writes the world file's sections in turn with the writer's helpers and places one object at
    // (1, 2, 3). Its one caller passes 2147483647, the largest int32_t, which lies past the
    // engine's largest type of 65535.
    WorldFileWriter out;
    writeStartWithSolidCubeTypes(out, {});
    writeRegionTable(out, Int3(-1, -1, -1), Int3(2, 2, 2));
    writeEmptyRegions(out, 7);
    writeBlockStart(out, 0);
    writeBlockStart(out, 1);
    writeObjectRecord(out, Float3(1.f, 2.f, 3.f), type);
    return out.data;
}

// A saved game of the player at (x, y, z) with that yaw, and no variables, in the test's folder
// (which only a trusted script may name).
std::function<std::vector<std::string>(FixtureWorld&)> savedGame(float x, float y, float z,
                                                                 float yaw) {
    // Captures the coordinates by value, since the lambda is called from the test long after
    // savedGame has returned.
    return [=](FixtureWorld& w) {
        // Each fixture has its own folder, so the cases never share this file.
        std::string path = w.directory + "/damaged.savegame";
        // The file holds raw bytes in host order: these five floats, then two zero int32_t values,
        // 28 bytes where float has 4 bytes.
        const float floats[5] = {x, y, z, yaw, 0.f};
        const int32_t tail[2] = {0, 0};
        writeFile(path, std::string(reinterpret_cast<const char*>(floats), sizeof floats) +
                            std::string(reinterpret_cast<const char*>(tail), sizeof tail));
        // The script loads the file by its full path rather than by a bare .savegame name.
        writeFile(w.script, replaceAll(loadsTheSavedGame, "SAVED", path));
        return trusted;
    };
}

// Edits the fixture's configuration text by replacing from with to, and adds no arguments. Each
// use relies on the fixture's file holding from exactly, such as "<size_one_cube>10<".
std::function<std::vector<std::string>(FixtureWorld&)> configured(const std::string& from,
                                                                  const std::string& to) {
    return [=](FixtureWorld& w) {
        writeFile(w.config, replaceAll(readFile(w.config), from, to));
        return std::vector<std::string>{};
    };
}

// Used as the camera yaw of a damaged saved game; the expected report prints it as inf.
const float inf = std::numeric_limits<float>::infinity();

// The code-1 cases end the run with a message. The code-0 cases all load a bad saved game, which
// is refused while the game goes on.
const std::vector<BadFile> badFiles = {
    {"a device as the world file",
     [](FixtureWorld&) {
         // Given after the fixture's own --world_dat. The expected message names /dev/zero, so the
         // later argument is the one the program uses.
         return std::vector<std::string>{"--world_dat", "/dev/zero"};
     },
     1, "\nMessage: World file '/dev/zero' is a character device, not a regular file\n"},
    {"a FIFO as the world file",
     [](FixtureWorld& w) {
         // Replaces the world file the fixture wrote; with no writer, a read of it would wait for
         // ever.
         makeFifo(w.data);
         return std::vector<std::string>{};
     },
     1, "is a FIFO (named pipe), not a regular file\n"},
    {"a FIFO as the script",
     [](FixtureWorld& w) {
         // The same for the script. Only the start of the message is matched, because the rest
         // holds the fixture's path.
         makeFifo(w.script);
         return std::vector<std::string>{};
     },
     1, "): Script file '"},
    {"a FIFO as the settings",
     [](FixtureWorld& w) {
         // The configuration file in turn; the match stops before the path, which differs on every
         // run.
         makeFifo(w.config);
         return std::vector<std::string>{};
     },
     1, "\nMessage: Configuration file '"},
    {"a script in bytecode",
     [](FixtureWorld& w) {
         // The fixture's script is replaced by bytecode of the same source, which the expected
         // message says is refused without --trust-script.
         writeFile(w.script, luaBytecodeOf(loadsTheSavedGame));
         return std::vector<std::string>{};
     },
     1,
     "precompiled bytecode is refused: scripts load Lua source (start with --trust-script to "
     "run your own)\n"},
    {"an object type beyond the largest in the world file",
     [](FixtureWorld& w) {
         // Only the world file changes; the script and configuration stay the fixture's.
         writeFile(w.data, worldWithObjectType(2147483647));
         return std::vector<std::string>{};
     },
     1, "object type id 2147483647 is beyond the largest, 65535\n"},
    {"a cube edge too small", configured("<size_one_cube>10<", "<size_one_cube>0.001<"), 1,
     "\nMessage: size_one_cube (the cube edge in world units) is 0.001: it must be from 0.01 to "
     "10000\n"},
    {"a cube edge of almost nothing", configured("<size_one_cube>10<", "<size_one_cube>1e-9<"), 1,
     "size_one_cube (the cube edge in world units) is 1e-09: it must be"},
    {"a cube edge that is not a number", configured("<size_one_cube>10<", "<size_one_cube>nan<"), 1,
     "size_one_cube (the cube edge in world units) is nan: it must be"},
    {"regions of no cubes", configured("<size_one_region>32<", "<size_one_region>0<"), 1,
     "\nMessage: size_one_region (the cubes on a region's side) is 0: it must be a whole number "
     "from 1 to 256\n"},
    {"regions of too many cubes", configured("<size_one_region>32<", "<size_one_region>100000<"), 1,
     "size_one_region (the cubes on a region's side) is 100000: it must be"},
    {"a saved game at a position that is not a number", savedGame(std::nanf(""), 0, 0, 0), 0,
     "is damaged (player position x nan is not finite): not loaded, the game goes on\n"},
    {"a saved game far beyond any world", savedGame(0, 1e38f, 0, 0), 0,
     "is damaged (player position y 1e+38 lies beyond 1e+09): not loaded, the game goes on\n"},
    {"a saved game with an infinite camera", savedGame(0, 0, 0, inf), 0,
     "is damaged (camera yaw inf is not finite): not loaded, the game goes on\n"},
    {"a FIFO as a saved game",
     [](FixtureWorld& w) {
         // A FIFO with a saved game's ending, loaded by its full path, so the only thing that can
         // make the load fail is its file type; the game then goes on.
         makeFifo(w.directory + "/fifo.savegame");
         writeFile(w.script,
                   replaceAll(loadsTheSavedGame, "SAVED", w.directory + "/fifo.savegame"));
         return trusted;
     },
     0, "/fifo.savegame' is a FIFO (named pipe), not a regular file: not loaded\n"},
    {"a device as the script",
     [](FixtureWorld&) {
         // A character device as the script, refused by its file type as the expected message
         // shows.
         return std::vector<std::string>{"--world_lua", "/dev/zero"};
     },
     1, "): Script file '/dev/zero' is a character device, not a regular file\n"},
    {"a screenshot that cannot be written",
     [](FixtureWorld& w) {
         // The path runs through folders that do not exist below the fixture's folder, so the
         // screenshot cannot be written there.
         return std::vector<std::string>{"--screenshot", w.directory + "/no/such/folder/s.png"};
     },
     1, "Could not write the screenshot '"},
};

} // namespace

// Each case gets a fresh fixture and runs prepare on it. The game then starts with the fixture's
// arguments followed by the case's own, for three frames.
TEST(HostileScripts, FilesThatAreNotWhatTheySeemAreRefusedClearly) {
    for (const BadFile& c : badFiles) {
        SCOPED_TRACE(c.name);
        // By default the script loads absent.savegame, a file never created; prepare may overwrite
        // the script.
        FixtureWorld w(replaceAll(loadsTheSavedGame, "SAVED", "absent.savegame"));
        std::vector<std::string> arguments = {"--world_dat",    w.data,   "--world_lua", w.script,
                                              "--world_config", w.config, "--frames",    "3"};
        // prepare runs after the fixture has written its files, so it can replace them.
        std::vector<std::string> more = c.prepare(w);
        arguments.insert(arguments.end(), more.begin(), more.end());
        ProcessResult r = runTessera(arguments, {}, 60);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        // A refusal's message is searched for in stderr and stdout together.
        EXPECT_NE((c.exitCode == 1 ? r.err + r.out : r.out).find(c.expected), std::string::npos)
            << r.out << r.err;
        // The script's per-frame line shows that the run got past the refused file.
        if (c.exitCode == 0) {
            EXPECT_NE(r.out.find("lua print: the game goes on\n"), std::string::npos) << r.out;
        }
        for (const char* sanitizer : {"runtime error", "ERROR: AddressSanitizer"})
            EXPECT_EQ(r.err.find(sanitizer), std::string::npos) << r.err;
    }
}
