// F12 takes a screenshot into screenshots/ of the game folder, in play, in the editor and in the
// menus; held down it takes one; a screenshots/ that is a file is reported and the game goes on.
// The window is titled after the game folder.
#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// A copy of the demo's folder (its engine pictures, models and sounds) to run a game in.
std::string copyOfTheDemoFolder(const std::string& name) {
    std::string folder = makeTempDirectory("games") + "/" + name;
    EXPECT_EQ(system(("cp -r '" + sourcePath("game") + "' '" + folder + "'").c_str()), 0);
    return folder;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct PlayedWorld : FixtureWorld {
    PlayedWorld() : FixtureWorld("") {
        writeFile(data, worldBytes({"dirt.png", "grass_top.png"}));
        writeSignalledScript(drawingScriptTemplate());
    }
    std::vector<std::string> arguments() const {
        return {"--trust-script", "--world_dat",    data,  "--world_lua",
                script,           "--world_config", config};
    }
};

std::string pictureSize(const std::string& path) {
    return runProcess({"identify", "-format", "%wx%h", path}).out;
}

} // namespace

TEST(Screenshots, F12InPlayInTheEditorAndInTheMenusTakesOnePicturePerPress) {
    PlayedWorld w;
    std::string game = copyOfTheDemoFolder("game");
    ProcessResult r = runTessera(
        w.arguments(),
        [&](const std::string&) {
            w.waitUntilRunning();
            xdotool("key F12 sleep 0.5");                 // in play
            xdotool("key a sleep 0.3 key F12 sleep 0.5"); // in the editor
            // In the main menu: the key neither closes it nor reaches the game.
            xdotool("key Escape sleep 0.3 key F12 sleep 0.5");
            xdotool("key Escape sleep 0.3");
            // Held for two seconds: the window system repeats it, one picture is taken.
            xdotool("keydown F12 sleep 2 keyup F12 sleep 0.5");
            w.signalDone();
        },
        90, game);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> pictures = filesIn(game + "/screenshots");
    ASSERT_EQ(pictures.size(), 4u) << r.out;
    std::regex name("screenshot_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}(_[0-9]+)?"
                    "\\.png");
    for (const std::string& picture : pictures) {
        EXPECT_TRUE(std::regex_match(picture, name)) << picture;
        EXPECT_EQ(pictureSize(game + "/screenshots/" + picture), "800x600");
        EXPECT_NE(r.out.find("Screenshot saved as screenshots/" + picture + "\n"),
                  std::string::npos)
            << r.out;
    }
    EXPECT_EQ(countOccurrences(r.out, "Screenshot saved as "), 4u);
}

TEST(Screenshots, AScreenshotsFileInsteadOfAFolderIsReportedAndTheGameGoesOn) {
    PlayedWorld w;
    std::string game = copyOfTheDemoFolder("game");
    writeFile(game + "/screenshots", "my notes");
    ProcessResult r = runTessera(
        w.arguments(),
        [&](const std::string&) {
            w.waitUntilRunning();
            xdotool("key F12 sleep 0.5 key a sleep 0.3 key a sleep 0.3");
            w.signalDone();
        },
        90, game);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Screenshot not saved: screenshots is not a folder\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(readFile(game + "/screenshots"), "my notes");
}

// The title as the window manager reads it, with the name of the folder the game runs in.
TEST(WindowTitle, IsTesseraFollowedByTheGameFoldersName) {
    PlayedWorld w;
    std::string game = copyOfTheDemoFolder("My Island");
    std::string title, property;
    ProcessResult r = runTessera(
        w.arguments(),
        [&](const std::string& window) {
            w.waitUntilRunning();
            title = xdotool("getwindowname " + window);
            property = runProcess({"xprop", "-id", window, "WM_NAME"}).out;
            w.signalDone();
        },
        90, game);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(title, "Tessera - My Island\n");
    EXPECT_EQ(property, "WM_NAME(STRING) = \"Tessera - My Island\"\n");
}
