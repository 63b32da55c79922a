/*
 * Runs the real program on small scripts and checks what they print and save: the player's speed,
 * a sound's playing state, saved global variables, and createCube's rule that a box's corners
 * differ on every axis. Each script ends itself with quitGame, so no run needs driving.
 */
#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

// Script functions that reach the player, the sounds and saved games, in the real program.
TEST(ScriptWorld, PlayerSpeedSoundStateAndSavedVariables) {
    FixtureWorld w("");
    // The saved game goes into the working directory, as a game's do.
    std::string game = linkedGameDirectory();
    // saveGame below is given a bare name, so the file lands here only because the program runs
    // with game as its working directory.
    std::string save = game + "/game.savegame";
    // Speeds are printed as thousandths rounded to integers, so a speed of 1 prints 1000 rather
    // than a float whose digits could vary.
    writeFile(w.script,
              "frame = 0 sound = nil\n"
              "function lua_onInitGame()\n"
              "  setPlayerMovementNone() setPlayerSpeed(1, 2, 3)\n"
              "  local a, b, c = getPlayerSpeed()\n"
              "  print(math.floor(a * 1000 + 0.5)) print(math.floor(b * 1000 + 0.5))\n"
              "  print(math.floor(c * 1000 + 0.5))\n"
              "  sound = loadSound('sounds/walk.wav') playSound(sound)\n"
              "  print('playing ' .. isPlayingSound(sound))\n"
              "  setGlobalVar('kept', 7) print(getGlobalVar('never'))\n"
              "end\n"
              "function lua_onUninitGame() end function lua_getNbObjects() return 0 end\n"
              "function lua_loop()\n"
              "  frame = frame + 1 draw3DWorld() draw2DWorld()\n"
              "  if frame == 2 then saveGame('game.savegame') end\n"
              "  if frame == 80 then print('finished ' .. isPlayingSound(sound)) quitGame() "
              "end\n"
              "end\n");
    // There is no driver callback: the script quits at frame 80, and the last argument makes game
    // the working directory.
    ProcessResult r = runTessera(
        {"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config}, {}, 90, game);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("lua print: 1000\nlua print: 2000\nlua print: 3000\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("lua print: playing 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("lua print: finished 0\n"), std::string::npos); // 0.3 s sound, 80 frames
    // Only the variable that was set is saved: 28 bytes and one 4-letter record of 12 bytes.
    EXPECT_EQ(readFile(save).size(), 28u + 12u);
    EXPECT_NE(r.out.find("Saving game into file game.savegame\n"), std::string::npos);
}

TEST(ScriptWorld, CreateCubeNeedsCornersThatDifferOnEveryAxis) {
    // The first box has equal x corners and places nothing, so it prints 0. The second spans cells
    // 0 to 5 on x and z, from y 100, so the point (20, 1020, 20) is solid until removeCube clears
    // it. That point is cell (2, 102, 2) at ten units a cube.
    FixtureWorld w("function lua_onInitGame()\n"
                   "  createCube(0, 100, 0, 0, 105, 5, 1)\n"
                   "  print(isCollidingPoint(0, 1020, 20))\n"
                   "  createCube(0, 100, 0, 5, 105, 5, 1)\n"
                   "  print(isCollidingPoint(20, 1020, 20))\n"
                   "  print(removeCube(20, 1020, 20)) print(isCollidingPoint(20, 1020, 20))\n"
                   "  quitGame()\n"
                   "end\n"
                   "function lua_onUninitGame() end function lua_getNbObjects() return 2 end\n"
                   "function lua_loop() end\n"
                   "for t = 0, 1 do for _, f in ipairs({'load', 'manage', 'draw', 'unload'}) do\n"
                   "  _G['lua_' .. f .. '_' .. t] = function() end end end\n");
    // The demo's world has the cube types; the boxes are made high above its island.
    ProcessResult r =
        runTessera({"--world_dat", sourcePath("game/world.dat"), "--world_lua", w.script,
                    "--world_config", sourcePath("game/world.xml"), "--frames", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("lua print: 0\nlua print: 1\nlua print: 1\nlua print: 0\n"),
              std::string::npos)
        << r.out;
}
