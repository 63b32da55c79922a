// The world editor driven with real keys and clicks: cube types made through its dialog, a
// landscape generated and saved, the menus opened from the Menu button; keys released under
// Shift, menus while the dialog asks, help without its picture, and the clicks of a frame
// whose first command shows progress.
#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

struct EditedWorld : FixtureWorld {
    explicit EditedWorld(const std::string& bytes = emptyWorldBytes()) : FixtureWorld("") {
        writeFile(data, bytes);
        writeSignalledScript(drawingScriptTemplate());
    }
    // The script signals the test through files: Lua's io library, which only a trusted script
    // has.
    std::vector<std::string> arguments() const {
        return {"--trust-script", "--world_dat",    data,  "--world_lua",
                script,           "--world_config", config};
    }
};

void click(const std::string& window, int x, int y) {
    xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1 sleep 0.4");
}

// Window pixels of the editor's menus in an 800 x 600 window: the Menu button, and item i of a
// menu whose top-left corner is (x, y).
const int menuButtonX = 750, menuButtonY = 15;
int itemY(int menuY, int item) {
    return menuY + 30 + 50 * item + 20;
}

// Where each "Generate random at" line put its region, and its kind, as "x;y;z; kind".
std::vector<std::string> generatedRegions(const std::string& out) {
    std::vector<std::string> regions;
    const std::string line = "Generate random at ", corner = "> (", kind = ") (type ";
    for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
        size_t from = out.find(corner, at) + corner.size();
        size_t to = out.find(kind, from);
        regions.push_back(out.substr(from, to - from) + " " + out.substr(to + kind.size(), 1));
    }
    return regions;
}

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
        {"--trust-script", "--world_dat", w.data, "--world_lua", w.script, "--world_config",
         w.config, "--screenshot", shot},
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

// A key released while Shift changed its character still comes up: "1" released as "!" does
// not stay held (which made every later "g" a hillside), nor "t" released as "T" (which made
// page up choose object types). Shift with a digit types a character, not page up.
TEST(EditorKeys, KeysComeUpWhateverShiftDidAndShiftedDigitsAreNoPageKeys) {
    EditedWorld w(worldBytes({"dirt.png", "grass_top.png"}));
    ProcessResult r = runTessera(w.arguments(), [&](const std::string&) {
        w.waitUntilRunning();
        xdotool("key a sleep 0.3 key i sleep 0.3");
        const std::string shiftedRelease = "sleep 0.2 keydown shift sleep 0.2 keyup ";
        xdotool("keydown 1 " + shiftedRelease + "1 sleep 0.2 keyup shift sleep 0.2 key g sleep 1");
        xdotool("key shift+1 sleep 0.3 key g sleep 1");
        xdotool("keydown t " + shiftedRelease +
                "t sleep 0.2 keyup shift sleep 0.2 key Prior "
                "sleep 0.3 key g sleep 1");
        w.signalDone();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(generatedRegions(r.out),
              (std::vector<std::string>{"0;0;0; 0", "0;0;0; 0", "0;1;0; 0"}))
        << r.out;
}

// Choosing Help without its picture (in neither the game folder nor the engine's files) says so
// and opens the menu without it.
TEST(EditorMenus, HelpWithoutItsPictureOpensWithoutIt) {
    EditedWorld w;
    std::string game = makeTempDirectory("game");
    std::string data = makeTempDirectory("data");
    ASSERT_EQ(
        system(("cp -r " + sourcePath("game") + "/. " + game + " && cp -r " + sourcePath("data") +
                "/. " + data + " && rm " + data + "/menus/editor_box.png")
                   .c_str()),
        0);
    setenv("TESSERA_DATA_DIR", data.c_str(), 1);
    std::string shot = buildPath("editor_help_without_picture.png");
    std::vector<std::string> arguments = w.arguments();
    arguments.insert(arguments.end(), {"--screenshot", shot});
    ProcessResult r = runTessera(
        arguments,
        [&](const std::string& window) {
            w.waitUntilRunning();
            xdotool("key a sleep 0.3");
            click(window, menuButtonX, menuButtonY);
            click(window, 120, itemY(50, 0));
            w.signalDone();
        },
        90, game);
    unsetenv("TESSERA_DATA_DIR");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("The help picture menus/editor_box.png is missing: the help opens "
                         "without it\n"),
              std::string::npos)
        << r.out;
}

// While the cube type dialog asks its questions, the menus cannot remove the type it modifies:
// the dialog then ends on the type it started on.
TEST(EditorMenus, TheCubeTypeDialogKeepsItsTypeWhileMenusAreUsed) {
    EditedWorld w(worldBytes({"dirt.png"}));
    ProcessResult r = runTessera(w.arguments(), [&](const std::string& window) {
        w.waitUntilRunning();
        xdotool("key a sleep 0.3 keydown F3 sleep 0.3 key m sleep 0.3 keyup F3 sleep 0.3");
        click(window, menuButtonX, menuButtonY);
        click(window, 120, itemY(50, 1));  // "Cube aggregate types", opened at (150, 100)
        click(window, 170, itemY(100, 3)); // "Remove last cube type [F3+r]"
        xdotool("type --delay 60 'grass_top.png'");
        xdotool("sleep 0.2 key --delay 120 Return Return Return Return Return Return y y y y "
                "sleep 0.4 key s sleep 1");
        w.signalDone();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("The cube type dialog is still asking: answer it or press Escape before "
                         "this command\n"),
              std::string::npos)
        << r.out;
    std::string saved = readFile(w.data);
    EXPECT_NE(saved.find("grass_top.png"), std::string::npos) << "the type was modified";
    EXPECT_EQ(saved.find("dirt.png"), std::string::npos);
}

namespace {

// A world large enough for reading it to show progress: one cube type, and 40 regions of
// 10,000 one-cube zones each, 30 regions and more away along x (beyond the view distance, so
// that they are never drawn). Cube edge 10, regions of 32 cubes.
std::string worldOfManyZones() {
    const int tableX = 75, firstFull = 35, zonesPerRegion = 10000;
    WorldFileWriter out;
    writeStartWithSolidCubeTypes(out, {"dirt.png"});
    writeRegionTable(out, Int3(-1, -1, -1), Int3(tableX, 2, 2));
    for (int x = 0; x < tableX; ++x)
        for (int yz = 0; yz < 4; ++yz) {
            bool isFull = x >= firstFull && yz == 3; // the region of absolute y and z 0
            writeBlockStart(out, isFull ? zonesPerRegion : 0);
            for (int n = 0; isFull && n < zonesPerRegion; ++n) {
                float corner = (x - 1) * 320.f;
                writeZoneRecord(out,
                                Float3(corner + 5.f + 10.f * (n % 32), 5.f + 10.f * (n / 1024),
                                       5.f + 10.f * (n / 32 % 32)),
                                Float3(10.f, 10.f, 10.f), 0, {-1, -1, -1, -1, -1, -1});
            }
            writeBlockStart(out, 0); // no objects
        }
    return out.data;
}

} // namespace

// A menu command may show progress, which pumps window events while the frame still walks its
// mouse events: the frame's own events must all be handled, once, and those that come during
// the progress must not take their place. Here "Load world" and "Save world" are clicked in
// the same frame while the wheel turns: the load shows progress, and the save must follow.
TEST(EditorMenus, AllOfAFramesClicksActAfterACommandThatShowsProgress) {
    EditedWorld w(worldOfManyZones());
    ProcessResult r = runTessera(
        w.arguments(),
        [&](const std::string& window) {
            w.waitUntilRunning();
            xdotool("key a sleep 0.3");
            click(window, menuButtonX, menuButtonY);
            click(window, 120, itemY(50, 7)); // "Save and load", opened at (150, 100)
            w.holdNextFrame();
            const std::string at = "mousemove --window " + window + " 170 ";
            xdotool(at + std::to_string(itemY(100, 1)) + " mousedown 1 mouseup 1 " + at +
                    std::to_string(itemY(100, 0)) + " mousedown 1 mouseup 1 mousemove --window " +
                    window + " 600 560");
            xdotool("click --repeat 600 --delay 5 4 sleep 0.5"); // the wheel
            w.signalDone();
        },
        120);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOccurrences(r.out, "==== Loading world from file '" + w.data + "'\n"), 2u);
    EXPECT_EQ(countOccurrences(r.out, "==== Saving world to file '" + w.data + "'\n"), 1u)
        << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
}

namespace {

// Puts the cursor at the origin, marks its corner, moves it one cube on every axis and fills
// the box. Not where the editor opened: that is at the player's feet, and the player falls
// through the empty world, farther the slower the frames run.
const char* const fillOneCube =
    "key i sleep 0.2 key space sleep 0.2 key Right Up Prior sleep 0.2 key space sleep 0.4";

} // namespace

TEST(EditorHistory, UndoRedoAndReloadWithRealKeysThenQuittingKeepsTheUnsavedWork) {
    EditedWorld w;
    std::string emptyWorld, oneCube, afterUndo, afterRedo, unsavedBack, damaged;
    std::string shot = buildPath("editor_history.png");
    ProcessResult r =
        runTessera({"--trust-script", "--world_dat", w.data, "--world_lua", w.script,
                    "--world_config", w.config, "--screenshot", shot},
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
    ProcessResult first = runTessera({"--trust-script", "--world_dat", w.data, "--world_lua",
                                      w.script, "--world_config", w.config},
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
        runTessera({"--trust-script", "--world_dat", w.data, "--world_lua", w.script,
                    "--world_config", w.config},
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
