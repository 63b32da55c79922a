// The player found inside solid cubes stands on them instead of falling through the ground: a
// box filled at the player's feet in the editor and saved, at the next start; a saved game whose
// position is inside a wall.
#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>

namespace {

// Starts the player just above the ground, by the box's corner, and prints where its feet are
// every 20 frames. everyFrame runs in each frame.
struct StartWorld : FixtureWorld {
    explicit StartWorld(bool withBox = false, const std::string& everyFrame = "")
        : FixtureWorld("") {
        writeFile(data, groundWorldBytes(withBox));
        writeSignalledScript(replaceAll(
            drawingScriptTemplate("  if frame % 20 == 0 then\n"
                                  "    local x, y, z = getPlayerPosition()\n"
                                  "    print(string.format('feet %.2f %.2f %.2f', x, y, z))\n"
                                  "  end\n" +
                                  everyFrame),
            "function lua_onInitGame() end",
            "function lua_onInitGame()\n"
            "  setPlayerMovementWalk()\n"
            "  setPlayerPosition(100, 1, 100)\n"
            "  setCameraAngleAndDistance(-20, 45, 60)\n"
            "end"));
    }
    std::vector<std::string> arguments(const std::string& screenshot = "") const {
        std::vector<std::string> a = {"--trust-script", "--world_dat",    data,  "--world_lua",
                                      script,           "--world_config", config};
        if (!screenshot.empty())
            a.insert(a.end(), {"--screenshot", screenshot});
        return a;
    }
};

// The feet heights the script printed, in order.
std::vector<float> feetHeights(const std::string& out) {
    std::vector<float> heights;
    std::regex line("feet [-0-9.]+ ([-0-9.]+) [-0-9.]+\n");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        heights.push_back(std::stof((*it)[1]));
    return heights;
}

} // namespace

// As a new user met it: a box filled from the editor's first cursor position (the player's
// feet) and saved; at the next start the player stood inside it and fell through the island.
TEST(SafeStart, APlayerStartingInsideABoxFromTheEditorStandsOnIt) {
    StartWorld w;
    ProcessResult build = runTessera(w.arguments(), [&](const std::string&) {
        w.waitUntilRunning();
        xdotool("sleep 0.5 key a sleep 0.3 key space sleep 0.2 key Up sleep 0.2 key Left "
                "sleep 0.2 key Prior Prior Prior Prior sleep 0.2 key space sleep 0.3 key s "
                "sleep 0.5");
        xdotool("key Escape sleep 0.3 key q");
    });
    ASSERT_EQ(build.exitCode, 0) << build.err;
    ASSERT_NE(build.out.find("==== World saved to file\n"), std::string::npos) << build.out;
    EXPECT_EQ(build.out.find("inside solid cubes"), std::string::npos) << build.out;

    w.clearSignals();
    std::string shot = buildPath("safe_start_on_the_box.png");
    ProcessResult start = runTessera(w.arguments(shot), [&](const std::string&) {
        w.waitUntilRunning();
        xdotool("sleep 3");
        w.signalDone();
    });
    EXPECT_EQ(start.exitCode, 0) << start.err;
    EXPECT_NE(start.out.find("==== The player's body was inside solid cubes at (100, 1, 100) by "
                             "setPlayerPosition: lifted straight up to y = 40"),
              std::string::npos)
        << start.out;
    std::vector<float> heights = feetHeights(start.out);
    ASSERT_GE(heights.size(), 2u) << start.out;
    for (float y : heights)
        EXPECT_NEAR(y, 40.f, 0.1f) << "the player stands on the box";
}

// Leaving edit mode after filling a box around the player puts it on the box.
TEST(SafeStart, LeavingEditModeLiftsThePlayerOntoWhatWasBuilt) {
    StartWorld w;
    ProcessResult r = runTessera(w.arguments(), [&](const std::string&) {
        w.waitUntilRunning();
        xdotool("sleep 0.5 key a sleep 0.3 key space sleep 0.2 key Up sleep 0.2 key Left "
                "sleep 0.2 key Prior Prior Prior Prior sleep 0.2 key space sleep 0.3 key a "
                "sleep 2");
        w.signalDone();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(" when edit mode was left: lifted straight up to y = 40"),
              std::string::npos)
        << r.out;
    std::vector<float> heights = feetHeights(r.out);
    ASSERT_FALSE(heights.empty());
    EXPECT_NEAR(heights.back(), 40.f, 0.1f);
}

// A saved game whose position is inside a wall (the box) loads with the player on the wall.
TEST(SafeStart, ASavedGameInsideAWallLoadsOnTopOfIt) {
    std::string savedGame = makeTempDirectory("saves") + "/inside.savegame";
    StartWorld w(true, "  if frame == 20 then loadGame('" + savedGame + "') end\n");
    // Position, yaw, pitch, walking; no global variables.
    float player[5] = {104.f, 12.f, 104.f, 45.f, -20.f};
    int32_t movement = 0;
    uint32_t variables = 0;
    std::string bytes(reinterpret_cast<const char*>(player), sizeof player);
    bytes.append(reinterpret_cast<const char*>(&movement), 4);
    bytes.append(reinterpret_cast<const char*>(&variables), 4);
    writeFile(savedGame, bytes);
    ProcessResult r = runTessera(w.arguments(), [&](const std::string&) {
        w.waitUntilRunning();
        xdotool("sleep 2");
        w.signalDone();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("==== The player's body was inside solid cubes at (104, 12, 104) after "
                         "the saved game was loaded: lifted straight up to y = 40"),
              std::string::npos)
        << r.out;
    std::vector<float> heights = feetHeights(r.out);
    ASSERT_FALSE(heights.empty());
    EXPECT_NEAR(heights.back(), 40.f, 0.1f);
}
