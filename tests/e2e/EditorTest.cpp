// The world editor driven with real keys and clicks: cube types made through its dialog, a
// landscape generated and saved, the menus opened from the Menu button.
#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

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

namespace {

// Waits until the program has written the file anew (saves are replaced by a rename).
std::string savedBytes(const std::string& path, const std::string& keys) {
    struct stat before = {};
    stat(path.c_str(), &before);
    xdotool(keys);
    for (int attempt = 0; attempt < 300; ++attempt) {
        struct stat now = {};
        if (stat(path.c_str(), &now) == 0 && now.st_ino != before.st_ino)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return readFile(path);
}

// Marks the cursor's corner, moves the cursor one cube on every axis and fills the box.
const char* const fillOneCube =
    "key space sleep 0.2 key Right Up Prior sleep 0.2 key space sleep 0.4";

} // namespace

TEST(EditorHistory, UndoRedoAndReloadWithRealKeysThenQuittingKeepsTheUnsavedWork) {
    EditedWorld w;
    std::string emptyWorld, oneCube, afterUndo, afterRedo, unsavedBack, damaged;
    std::string shot = buildPath("editor_history.png");
    ProcessResult r =
        runTessera({"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config,
                    "--screenshot", shot},
                   [&](const std::string&) {
                       w.waitUntilRunning();
                       xdotool("key a sleep 0.3");
                       addCubeTypeThroughTheDialog("dirt.png");
                       emptyWorld = savedBytes(w.data, "key s");
                       xdotool(fillOneCube);
                       afterUndo = savedBytes(w.data, "key ctrl+z sleep 0.3 key s");
                       afterRedo = savedBytes(w.data, "key ctrl+y sleep 0.3 key s");
                       // A reload by mistake: its undo gives the unsaved world back.
                       unsavedBack =
                           savedBytes(w.data, "key ctrl+z sleep 0.3 key l sleep 0.5 key ctrl+z "
                                              "sleep 0.3 key s");
                       xdotool("key ctrl+shift+z sleep 0.5"); // redoes the reload: the cube again
                       damaged = "WORLD" + std::string(20, '\x7f');
                       writeFile(w.data, damaged);
                       xdotool("key l sleep 0.5");
                       w.signalDone(); // the script quits: the shutdown of every quit
                   });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(afterUndo, emptyWorld) << "the fill undone";
    EXPECT_EQ(afterRedo.size(), emptyWorld.size() + 56) << "the fill redone: one zone more";
    EXPECT_EQ(unsavedBack, emptyWorld);
    for (const char* line : {"Undone: Fill box\n", "Redone: Fill box\n", "Undone: Load world\n",
                             "Redone: Load world\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("==== World not reloaded: '" + w.data +
                         "' is missing or damaged; the world in memory is kept as it was\n"
                         "Condition: versionFile == 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(readFile(w.data), damaged) << "the world file is never written at quit";
    EXPECT_EQ(readFile(w.data + ".unsaved"), afterRedo) << "the world in memory, kept";
    EXPECT_NE(r.out.find("==== Unsaved changes of the editor written to '" + w.data +
                         ".unsaved'; '" + w.data + "' is unchanged\n"),
              std::string::npos)
        << r.out;
}

TEST(EditorHistory, StartUpTellsOfUnsavedWorkAndClosingTheWindowKeepsIt) {
    EditedWorld w;
    std::string withType;
    ProcessResult first =
        runTessera({"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config},
                   [&](const std::string&) {
                       w.waitUntilRunning();
                       xdotool("key a sleep 0.3");
                       addCubeTypeThroughTheDialog("dirt.png");
                       withType = savedBytes(w.data, "key s");
                       w.signalDone();
                   });
    ASSERT_EQ(first.exitCode, 0) << first.err;
    for (const char* signal : {"/ready", "/done"})
        std::remove((w.directory + signal).c_str());
    std::string unsaved = w.data + ".unsaved";
    writeFile(unsaved, withType);
    struct timespec older[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, w.data.c_str(), older, 0), 0);

    ProcessResult second =
        runTessera({"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config},
                   [&](const std::string& window) {
                       w.waitUntilRunning();
                       xdotool("key a sleep 0.3");
                       xdotool(fillOneCube);
                       runProcess({buildPath("tests/close_window_probe"), window});
                   });
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("Unsaved editor work of an earlier run is in '" + unsaved +
                              "', newer than '" + w.data + "': to use it, rename it to '" + w.data +
                              "' or start with --world_dat " + unsaved + "\n"),
              std::string::npos)
        << second.out;
    EXPECT_EQ(readFile(w.data), withType);
    EXPECT_EQ(readFile(unsaved).size(), withType.size() + 56) << "the cube filled before closing";
}
