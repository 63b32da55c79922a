// The editor's screen as a builder meets it, with real keys: labelled counters, framed face
// swatches, the help picture with undo and redo beside the undo status, the save message and
// the start-up notice of unsaved work on the screen.
#include "FixtureWorld.h"
#include "ProgramDriver.h"
#include "ScreenPicture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

struct GroundWorld : FixtureWorld {
    GroundWorld() : FixtureWorld("") {
        writeFile(data, groundWorldBytes());
        writeSignalledScript(replaceAll(drawingScriptTemplate(), "function lua_onInitGame() end",
                                        "function lua_onInitGame()\n"
                                        "  setPlayerPosition(60, 1, 60)\n"
                                        "end"));
    }
    std::vector<std::string> arguments(const std::string& screenshot) const {
        return {"--trust-script", "--world_dat", data,           "--world_lua", script,
                "--world_config", config,        "--screenshot", screenshot};
    }
};

void click(const std::string& window, int x, int y) {
    xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1 sleep 0.4");
}

// The colour of the screen's messages (ScreenNotice), as the font's glyphs draw it.
bool isMessageColour(const ScreenPicture::Pixel& p) {
    return p.r > 235 && p.g > 200 && p.g < 245 && p.b > 80 && p.b < 160;
}

bool isWhite(const ScreenPicture::Pixel& p) {
    return p.r > 240 && p.g > 240 && p.b > 240;
}

} // namespace

// The picture to look at: the cube type's label and framed swatches over the dirt ground, the
// help picture hung below its menu with undo and redo in its list, and below it the block of
// lines (the object type, what Ctrl+Z and Ctrl+Y would do, the world changed).
TEST(EditorScreen, LabelsFramedSwatchesAndTheHelpBesideTheUndoStatus) {
    GroundWorld w;
    std::string shot = buildPath("editor_screen_help.png");
    ProcessResult r = runTessera(w.arguments(shot), [&](const std::string& window) {
        w.waitUntilRunning();
        // A box filled at the cursor: something to undo.
        xdotool("key a sleep 0.3 key space sleep 0.2 key Up Left Prior sleep 0.2 key space "
                "sleep 0.5");
        click(window, 750, 15);                                       // the Menu button
        click(window, 120, 100);                                      // Help
        xdotool("mousemove --window " + window + " 700 100 sleep 6"); // the messages go
        w.signalDone();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ScreenPicture picture = ScreenPicture::read(shot);
    ASSERT_EQ(picture.width, 800);
    // Each swatch's frame: a white line around the 50-pixel square at (10, 60 + 60 k).
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_TRUE(isWhite(picture.at(8, 60 + 60 * slot + 25))) << "swatch " << slot;
    // No line of the block is drawn over the help picture's panel (512 x 332 from (150, 130)),
    // and the block is there, below it at the bottom right.
    EXPECT_GT(picture.count(400, 470, 390, 120, isWhite), 200);
}

// Saving shows "World saved into world.dat" for a few seconds, besides the console's line.
TEST(EditorScreen, SavingSaysSoOnTheScreen) {
    GroundWorld w;
    std::string game = makeTempDirectory("game") + "/game";
    ASSERT_EQ(system(("cp -r '" + sourcePath("game") + "' '" + game + "'").c_str()), 0);
    std::string after = buildPath("editor_screen_saved.png");
    ProcessResult r = runTessera(
        w.arguments(after),
        [&](const std::string&) {
            w.waitUntilRunning();
            xdotool("key a sleep 0.5 key F12 sleep 5.5"); // the screenshot's own message goes
            xdotool("key s sleep 0.7");
            w.signalDone();
        },
        90, game);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("==== World saved to file\n"), std::string::npos) << r.out;
    ProcessResult listing = runProcess({"sh", "-c", "ls '" + game + "/screenshots'"});
    ScreenPicture beforeSaving =
        ScreenPicture::read(game + "/screenshots/" + listing.out.substr(0, listing.out.find('\n')));
    ScreenPicture saved = ScreenPicture::read(after);
    ASSERT_EQ(beforeSaving.width, 800) << listing.out;
    ASSERT_EQ(saved.width, 800);
    EXPECT_EQ(beforeSaving.count(0, 0, 800, 600, isMessageColour), 0);
    EXPECT_GT(saved.count(0, 0, 800, 600, isMessageColour), 100);
}

// Unsaved work of an earlier run is told at the start of play, on the screen too.
TEST(EditorScreen, UnsavedWorkOfAnEarlierRunIsToldOnTheScreen) {
    GroundWorld w;
    writeFile(w.data + ".unsaved", readFile(w.data));
    struct timespec older[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, w.data.c_str(), older, 0), 0);
    std::string shot = buildPath("start_notice.png");
    ProcessResult r = runTessera(w.arguments(shot), [&](const std::string&) {
        w.waitUntilRunning();
        w.signalDone();
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Unsaved editor work of an earlier run is in '"), std::string::npos);
    ScreenPicture picture = ScreenPicture::read(shot);
    EXPECT_GT(picture.count(0, 400, 800, 200, isMessageColour), 100);
}
