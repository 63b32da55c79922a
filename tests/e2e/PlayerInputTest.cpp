#include "FileManager.h"
#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

// Prints the camera's yaw and distance when the test asks (by creating "ask"), and writes
// "ready" once the game runs.
std::string cameraScript(const std::string& directory) {
    return "frame = 0\n"
           "function lua_onInitGame() end function lua_onUninitGame() end\n"
           "function lua_getNbObjects() return 0 end\n"
           "function lua_loop()\n"
           "  frame = frame + 1\n"
           "  draw3DWorld() draw2DWorld()\n"
           "  if frame == 10 then io.open('" +
           directory +
           "/ready', 'w'):close() end\n"
           "  local ask = io.open('" +
           directory +
           "/ask', 'r')\n"
           "  if ask then ask:close() os.remove('" +
           directory +
           "/ask')\n"
           "    local pitch, yaw, distance = getCameraAngleAndDistance()\n"
           "    print('camera ' .. math.floor(yaw + 0.5) .. ' ' .. distance) end\n"
           "  if frame == 3000 then quitGame() end\n"
           "end\n";
}

} // namespace

TEST(PlayerInput, MouseTurnsTheCameraAndTheWheelStaysWithinItsRange) {
    FixtureWorld w("");
    writeFile(w.script, cameraScript(w.directory));
    auto ask = [&] {
        writeFile(w.directory + "/ask", "");
        waitForFile(w.directory + "/ask", false);
    };
    ProcessResult r = runTessera({"--trust-script", "--world_dat", w.data, "--world_lua", w.script,
                                  "--world_config", w.config},
                                 [&](const std::string& window) {
                                     waitForFile(w.directory + "/ready", true);
                                     ask();
                                     // The pointer is warped back to the centre (400, 300) after
                                     // every motion.
                                     xdotool("mousemove --window " + window + " 500 300 sleep 0.3");
                                     ask();
                                     for (int i = 0; i < 25; ++i)
                                         xdotool("click 5");
                                     xdotool("sleep 0.3");
                                     ask();
                                     for (int i = 0; i < 25; ++i)
                                         xdotool("click 4");
                                     xdotool("sleep 0.3");
                                     ask();
                                     xdotool("key Escape sleep 0.3 key q");
                                 });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::pair<int, float>> answers;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string lua, print, camera;
        int yaw;
        float distance;
        if (words >> lua >> print >> camera >> yaw >> distance && camera == "camera")
            answers.push_back({yaw, distance});
    }
    ASSERT_EQ(answers.size(), 4u) << r.out;
    EXPECT_EQ(answers[0], std::make_pair(0, 30.f));
    EXPECT_EQ(answers[1].first, -50);   // 100 pixels to the right at half a degree a pixel
    EXPECT_EQ(answers[2].second, 90.f); // the wheel stops at 90
    EXPECT_EQ(answers[3].second, 0.f);  // and at 0
}

// Scripts read keys as held states once a frame. A tap shorter than a frame (as a fast typist
// or a test tool makes it) reads as down for the frame it came in, and as up afterwards.
TEST(PlayerInput, ATapShorterThanAFrameIsSeenByOneFrame) {
    FixtureWorld w("");
    w.writeSignalledScript(drawingScriptTemplate(R"(
  for _, key in ipairs({'2', '3'}) do
    if getKey(key) ~= 0 then print(key .. ' down') end
  end)"));
    ProcessResult r =
        runTessera({"--trust-script", "--world_dat", w.data, "--world_lua", w.script,
                    "--world_config", w.config},
                   [&](const std::string&) {
                       w.waitUntilRunning();
                       xdotool("key 2 sleep 0.5 keydown 3 sleep 0.6 keyup 3 sleep 0.5");
                       w.signalDone();
                   });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOccurrences(r.out, "lua print: 2 down\n"), 1u) << r.out;
    EXPECT_GE(countOccurrences(r.out, "lua print: 3 down\n"), 3u) << r.out;
}
