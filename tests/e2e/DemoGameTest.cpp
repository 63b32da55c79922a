// The demo game in game/ played with real key presses: it must start, react to its keys, save
// and load a game, and shut down cleanly.
#include "ProgramDriver.h"
#include "RegionTableFixture.h"
#include "TestDevice.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"
#include "../../tools/ContentCommon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The game's files seen from a fresh directory, so that the saved game the run writes into
// its working directory stays out of the source tree. Its world.lua runs the game's script and
// adds two signals: a "ready" file once frames are being drawn, and a quit once the test has
// written a "done" file (so the run lasts as long as the input, at any frame rate).
std::string linkGameDirectory() {
    std::string directory = linkedGameDirectory();
    writeFile(directory + "/world.lua",
              "dofile('" + sourcePath("game/world.lua") +
                  "')\n"
                  "local gameLoop = lua_loop\n"
                  "local frames = 0\n"
                  "function lua_loop()\n"
                  "  gameLoop()\n"
                  "  frames = frames + 1\n"
                  "  if frames == 3 then io.open('ready', 'w'):close() end\n"
                  "  local done = io.open('done')\n"
                  "  if done then done:close() quitGame() end\n"
                  "end\n");
    return directory;
}

// The script reads held keys once a frame, so each key stays down for several frames.
void hold(const std::string& key, double seconds) {
    std::ostringstream command;
    command << "keydown " << key << " sleep " << seconds << " keyup " << key << " sleep 0.3";
    xdotool(command.str());
}

void playAFewMoves(const std::string& directory) {
    if (!waitForFile(directory + "/ready"))
        return;
    hold("3", 0.8);     // fly
    hold("space", 0.3); // rise
    hold("1", 0.8);     // walk again, falling back to the ground
    hold("k", 0.8);     // save
    hold("e", 1.5);     // walk forwards
    hold("j", 0.8);     // load: back where the game was saved
    hold("2", 0.8);     // car
    writeFile(directory + "/done", "");
}

int distinctColours(const std::string& path) {
    content::Canvas picture(1, 1);
    bool hasAlpha = false;
    if (!content::readPng(path, picture, hasAlpha))
        return 0;
    std::set<int> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            content::Rgba c = picture.get(x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    return static_cast<int>(colours.size());
}

} // namespace

TEST(DemoGame, PlaysWithKeysSavesLoadsAndEndsCleanly) {
    std::string directory = linkGameDirectory();
    std::string screenshot = directory + "/demo.png";
    // The frame limit only ends a run whose input never came. The signals need Lua's io library,
    // which only a trusted script has.
    ProcessResult r = runTessera(
        {"--trust-script", "--frames", "3000", "--screenshot", screenshot},
        [&](const std::string&) { playAFewMoves(directory); }, 300, directory);

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("sprites.size() == 0"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Loading script 'world.lua' ... done."), std::string::npos);
    EXPECT_NE(r.out.find("Saving game into file world.dat.savegame"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Loading game from file world.dat.savegame"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(directory + "/world.dat.savegame"));
    // A drawn frame, not a cleared one: textures, sky and text give it many colours (the mouse
    // turns the camera, so what the frame shows varies from run to run).
    EXPECT_GT(distinctColours(screenshot), 100) << screenshot;
}

namespace {

struct Walk {
    const char* name;
    float x, y, z, yaw;
    bool jumps;
    const char* goal; // a Lua condition on the position px, py, pz
    bool stopsAtGoal; // else it keeps pushing (against whatever stops it)
    // Expected end: a box around the final position, and the lowest top height reached.
    float minX, maxX, minZ, maxZ, minHighest;
};

void PrintTo(const Walk& w, std::ostream* os) {
    *os << w.name;
}

// A script that pushes the player forwards every frame and, when asked, jumps whenever it
// stands on something; one second after the goal (or after 30 seconds) it quits, reporting
// where the player ended and the highest point reached. Time is counted as the player's
// physics counts it (at most 0.1 s a frame), so the walk is the same at any frame rate.
std::string walkerScript(const Walk& w) {
    std::ostringstream s;
    s << "highest = " << w.y << "\n"
      << "elapsed = 0\n"
      << "goalAt = nil\n"
      << "function lua_onInitGame()\n"
      << "  setPlayerMovementWalk() setPlayerPosition(" << w.x << ", " << w.y << ", " << w.z
      << ")\n"
      << "  setCameraAngleAndDistance(-20, " << w.yaw << ", 30)\n"
      << "end\n"
      << "function lua_getNbObjects() return 2 end\n"
      << "for t = 0, 1 do\n"
      << "  _G['lua_load_' .. t] = function() end _G['lua_manage_' .. t] = function() end\n"
      << "  _G['lua_draw_' .. t] = function() end _G['lua_unload_' .. t] = function() end\n"
      << "end\n"
      << "function lua_loop()\n"
      << "  draw3DWorld() draw2DWorld()\n"
      << "  elapsed = elapsed + math.min(getPeriodDuration(), 100000)\n"
      << "  local px, py, pz = getPlayerPosition()\n"
      << "  if py > highest then highest = py end\n"
      << "  if goalAt == nil and (" << w.goal << ") then goalAt = elapsed end\n"
      << "  local forward, vertical, strafe = getPlayerSpeed()\n"
      << "  forward = 5\n"
      << "  if goalAt ~= nil and " << (w.stopsAtGoal ? "true" : "false")
      << " then forward = 0 end\n"
      << "  if " << (w.jumps ? "true" : "false") << " and vertical == 0 then vertical = 1.25 end\n"
      << "  setPlayerSpeed(forward, vertical, 0)\n"
      << "  if elapsed > 30000000 or (goalAt ~= nil and elapsed > goalAt + 1000000) then\n"
      << "    quitGame()\n"
      << "  end\n"
      << "end\n"
      << "function lua_onUninitGame()\n"
      << "  local px, py, pz = getPlayerPosition()\n"
      << "  print(string.format('walker %.1f %.1f %.1f %.1f', px, py, pz, highest))\n"
      << "end\n";
    return s.str();
}

class DemoWalk : public testing::TestWithParam<Walk> {};

} // namespace

// Walking in the real game: the house's door lets the player in, the tower's steps can be
// climbed by jumping up to the level of its top.
TEST_P(DemoWalk, ReachesItsGoal) {
    const Walk& w = GetParam();
    std::string directory = makeTempDirectory("demo_walk");
    std::string script = directory + "/walker.lua";
    writeFile(script, walkerScript(w));
    // The frame limit only ends a walk whose script never quits.
    ProcessResult r = runTessera({"--world_lua", script, "--frames", "5000"}, {}, 240);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    size_t at = r.out.find("lua print: walker ");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::istringstream report(r.out.substr(at + 18));
    float x = 0, y = 0, z = 0, highest = 0;
    report >> x >> y >> z >> highest;
    std::string end = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_GE(x, w.minX) << end;
    EXPECT_LE(x, w.maxX) << end;
    EXPECT_GE(z, w.minZ) << end;
    EXPECT_LE(z, w.maxZ) << end;
    EXPECT_GE(highest, w.minHighest) << end;
}

// World units: cubes of 10, the square's ground at 30, the house's back wall at z -130, the
// steps rising along +x from x 40 to the tower top at height 130.
INSTANTIATE_TEST_SUITE_P(Demo, DemoWalk,
                         testing::Values(Walk{"IntoTheHouse", -90, 31, -30, 0, false, "pz < -100",
                                              false, -95, -85, -130, -100, 30},
                                         Walk{"UpTheTowerSteps", 20, 31, -70, -90, true, "py > 129",
                                              true, 120, 140, -80, -60, 129}),
                         [](const testing::TestParamInfo<Walk>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// Where the demo's coins rest, as its world file holds them (read in the demo's folder, where
// the pictures of the progress display are).
std::vector<Float3> demoCoinPlaces() {
    ensureTestDevice();
    std::vector<Float3> places;
    fs::path previousDirectory = fs::current_path();
    fs::current_path(sourcePath("game"));
    {
        std::unique_ptr<IndexedWorld> world = openTestWorld("world.dat", 32);
        worldIndexator->forEachRegion([&](WorldRegion& region) {
            for (const CustomObject& object : region.objects)
                if (object.id == 0)
                    places.push_back(object.position);
        });
    }
    fs::current_path(previousDirectory);
    return places;
}

// The demo's script with the test's hook after it, in one file as the sandbox wants it: before
// the game's lua_loop the player goes far away from every coin for a few frames (the coins'
// type unloads), then onto the next coin for a few frames; the game's own rules count it.
std::string coinCollectorScript(const std::vector<Float3>& coins) {
    std::ostringstream s;
    s << readFile(sourcePath("game/world.lua")) << "\n-- The test's hook\nCOIN_PLACES = {\n";
    for (const Float3& c : coins)
        s << "  {" << c.x() << ", " << c.y() << ", " << c.z() << "},\n";
    s << "}\n"
      << "local gameLoop, gameUnload, gameUninit = lua_loop, lua_unload_0, lua_onUninitGame\n"
      << "local nextCoin, phase, phaseFrames = 1, 'away', 0\n"
      << "function lua_unload_0() gameUnload() print('coins unloaded') end\n"
      << "function lua_onUninitGame()\n"
      << "  print('score ' .. getGlobalVar('score') .. (winTime and ', won' or ''))\n"
      << "  gameUninit()\n"
      << "end\n"
      << "function lua_loop()\n"
      << "  if nextCoin <= #COIN_PLACES then\n"
      << "    phaseFrames = phaseFrames + 1\n"
      << "    if phase == 'away' then\n"
      << "      setPlayerMovementNone() setPlayerPosition(20000, 500, 20000)\n"
      << "      if phaseFrames >= 3 then phase, phaseFrames = 'coin', 0 end\n"
      << "    else\n"
      << "      local p = COIN_PLACES[nextCoin]\n"
      << "      setPlayerMovementWalk() setPlayerPosition(p[1], p[2], p[3])\n"
      << "      if phaseFrames >= 3 then nextCoin, phase, phaseFrames = nextCoin + 1, 'away', 0 "
         "end\n"
      << "    end\n"
      << "  end\n"
      << "  gameLoop()\n"
      << "end\n";
    return s.str();
}

} // namespace

// The demo played to its end: every coin found, each after a walk away from all of them (its
// heads-up display keeps its coin picture when the coins' type unloads), the win shown, and the
// game ending by itself.
TEST(DemoGame, CanBeWonWalkingAwayFromEveryCoinAndBack) {
    std::vector<Float3> coins = demoCoinPlaces();
    ASSERT_EQ(coins.size(), 30u);
    std::string directory = linkGameDirectory();
    writeFile(directory + "/world.lua", coinCollectorScript(coins));
    std::string screenshot = directory + "/won.png";
    ProcessResult r =
        runTessera({"--frames", "5000", "--screenshot", screenshot}, {}, 300, directory);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    EXPECT_GE(countOccurrences(r.out, "lua print: coins unloaded\n"), 30u) << r.out;
    EXPECT_NE(r.out.find("lua print: score 30, won\n"), std::string::npos) << r.out;
    // The last frame shows "All 30 coins found in m:ss!" in yellow across the middle.
    ProcessResult yellow = runProcess({"convert", screenshot, "-fuzz", "12%", "-fill", "black",
                                       "+opaque", "rgb(255,220,60)", "-fill", "white", "-opaque",
                                       "rgb(255,220,60)", "-format", "%[fx:mean*w*h]", "info:"});
    EXPECT_GT(std::stod(yellow.out.empty() ? "0" : yellow.out), 300.) << screenshot;
}
