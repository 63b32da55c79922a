// The demo game in game/ played for a few hundred frames with real key presses: it must start,
// react to its keys, save and load a game, and shut down cleanly.
#include "../../tools/ContentCommon.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The game's files seen from a fresh directory, so that the saved game the run writes into
// its working directory stays out of the source tree.
std::string linkGameDirectory() {
    std::string directory = makeTempDirectory("demo_game");
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath("game"))) {
        std::string name = entry.path().filename().string();
        if (name == "extensions.txt" || entry.path().extension() == ".savegame")
            continue;
        fs::create_symlink(entry.path(), fs::path(directory) / name);
    }
    return directory;
}

// The script reads held keys once a frame, so each key stays down for several frames.
void hold(const std::string& key, double seconds) {
    std::ostringstream command;
    command << "keydown " << key << " sleep " << seconds << " keyup " << key << " sleep 0.3";
    xdotool(command.str());
}

void playAFewMoves(const std::string&) {
    hold("3", 0.8);     // fly
    hold("space", 1.0); // rise
    hold("1", 0.8);     // walk again, falling back to the ground
    hold("k", 0.8);     // save
    hold("e", 1.5);     // walk forwards
    hold("j", 0.8);     // load: back where the game was saved
    hold("2", 0.8);     // car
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
    ProcessResult r =
        runTessera({"--frames", "300", "--screenshot", screenshot}, playAFewMoves, 300, directory);

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("sprites.size() == 0"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Loading script 'world.lua' ... done."), std::string::npos);
    EXPECT_NE(r.out.find("Saving game into file world.dat.savegame"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Loading game from file world.dat.savegame"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(directory + "/world.dat.savegame"));
    // Sky, textured ground, the player and the text: a drawn frame has many colours.
    EXPECT_GT(distinctColours(screenshot), 1000) << screenshot;
}
