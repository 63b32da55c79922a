#pragma once

struct LaunchSettings;

// A game is a folder holding world.dat, world.xml and world.lua, with whatever pictures, models
// and sounds they name (the engine's own files come from the engine data folder when the folder
// has none). This is what the command line does with game folders before the engine starts:
// make one from the starter game or the demo, enter it, and say what it lacks.
class GameFolder {
public:
    static constexpr int startTheGame = -1;
    // Acts on the settings' version and folder options: prints the version, writes a starter
    // game, copies the demo, enters the game folder and checks its files. Gives the exit code to
    // end with, having said why, or startTheGame.
    static int prepare(LaunchSettings& settings);
};
