// The world editor driven with real keys and clicks: cube types made through its dialog, a
// landscape generated and saved, the menus opened from the Menu button.
#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>


namespace {

// Draws the world, writes READY_FILE once frames are running and quits once DONE_FILE exists,
// so that the last frame is the editor's.
const std::string editorScriptTemplate = R"(
frame = 0
function lua_onInitGame() end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  frame = frame + 1
  if frame == 10 then local f = io.open('READY_FILE', 'w') f:write('ready') f:close() end
  local done = io.open('DONE_FILE')
  if done then done:close() quitGame() end
  clearBackground()
  draw3DWorld()
  draw2DWorld()
end
)";

struct EditedWorld : FixtureWorld {
    EditedWorld() : FixtureWorld("") { writeSignalledScript(editorScriptTemplate); }
};

// The dialog of a new cube type: one texture for the six faces, texture repeat, collidable.
void addCubeTypeThroughTheDialog(const std::string& texture) {
    // Held keys are read once a frame: F3 stays down across frames.
    xdotool("keydown F3 sleep 0.3 key q sleep 0.3 keyup F3 sleep 0.3");
    xdotool("type --delay 60 '" + texture + "'"); // takes every argument after it as text
    xdotool(
        "sleep 0.2 key --delay 120 Return Return Return Return Return Return y y y y sleep 0.4");
}

} // namespace

TEST(Editor, MakesCubeTypesGeneratesALandscapeAndSavesIt) {
    EditedWorld w;
    std::string shot = buildPath("editor_menus.png");
    size_t emptySize = readFile(w.data).size();
    ProcessResult r = runTessera(
        {"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config, "--screenshot",
         shot},
        [&](const std::string& window) {
            w.waitUntilRunning();
            xdotool("key a sleep 0.3");
            addCubeTypeThroughTheDialog("dirt.png");
            addCubeTypeThroughTheDialog("grass_top.png");
            // The first type is the ground, the second its top layer.
            xdotool("keydown F3 sleep 0.3 key Page_Down sleep 0.3 keyup F3 sleep 0.2 key g sleep 1 "
                    "key s "
                    "sleep 1");
            xdotool("mousemove --window " + window + " 750 15 click 1 sleep 0.4");
            xdotool("mousemove --window " + window + " 120 90 click 1 sleep 0.4"); // Help
            // Help opens at (150, 100): its title bar drags it, and its picture, to (450, 30).
            xdotool("mousemove --window " + window + " 170 110 sleep 0.2 mousedown 1 sleep 0.3");
            xdotool("mousemove --window " + window + " 320 80 sleep 0.3");
            xdotool("mousemove --window " + window + " 470 40 sleep 0.3 mouseup 1 sleep 1");
            w.signalDone();
        });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOccurrences(r.out, "Add cube type with dirt.png, etc. and collidable = 1\n"), 1u)
        << r.out;
    EXPECT_EQ(
        countOccurrences(r.out, "Add cube type with grass_top.png, etc. and collidable = 1\n"), 1u);
    EXPECT_NE(r.out.find("Generate random at "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" (type 0)"), std::string::npos);
    std::string saved = readFile(w.data);
    EXPECT_GT(saved.size(), emptySize);
    EXPECT_NE(saved.find("grass_top.png"), std::string::npos) << "the new types are saved";

    // The help picture's dark panel hangs below the dragged "Help" menu, no longer where the
    // menu opened.
    auto brightness = [&](const std::string& crop) {
        ProcessResult mean = runProcess({"convert", shot, "-crop", crop, "-colorspace", "Gray",
                                         "-format", "%[fx:mean]", "info:"});
        return std::stod(mean.out.empty() ? "1" : mean.out);
    };
    EXPECT_LT(brightness("300x150+470+150"), 0.3);
    EXPECT_GT(brightness("250x150+160+200"), 0.3);
}
