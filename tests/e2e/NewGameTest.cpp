// A game of one's own as a new user makes it: "tessera --new DIR", then "tessera DIR" from
// anywhere; and the mistakes such a user makes on the way.
#include "ProcessRunner.h"
#include "ProgramDriver.h"
#include "app/Application.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

// True whenever stat succeeds, so a file and a folder both count; a stat failure of any kind reads
// as absent.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The set keeps the "." and ".." that readdir reports, so an untouched empty folder compares equal
// to {".", ".."}. A folder that cannot be opened gives an empty set, which fails those
// comparisons.
std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// What is checked before any window opens: run without a display to show it.
ProcessResult runWithoutDisplay(const std::vector<std::string>& arguments,
                                const std::string& workingDirectory, bool asNobody = false) {
    // Removing DISPLAY means no window can open, so any run that gets past the start-up checks
    // fails differently from one those checks end.
    std::vector<std::string> command = {"env", "-u", "DISPLAY", buildPath("src/tessera")};
    // setpriv goes in front of env so that env and the program both run as uid and gid 65534 with
    // no supplementary groups.
    if (asNobody)
        command.insert(command.begin(),
                       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Each run gets TESSERA_NO_DIALOG=1.
    return runProcess(command, {"TESSERA_NO_DIALOG=1"}, workingDirectory);
}

std::string newGame(const std::string& parent, const std::string& name = "mygame") {
    // The name is relative to parent, which is the working directory. A failed exit is recorded as
    // a test failure, but the path is still returned and the caller carries on.
    ProcessResult r = runProcess({buildPath("src/tessera"), "--new", name}, {}, parent);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return parent + "/" + name;
}

// The share of the picture's pixels clearly greener than they are red and blue.
double grassShare(const std::string& picture) {
    // -fx evaluates the condition for each pixel, with channels in 0..1, giving 1 or 0; the mean
    // is then the share. For example r=0.2, g=0.5, b=0.3 counts, because 0.5 > 0.28 and 0.5 >
    // 0.38.
    ProcessResult r = runProcess({"convert", picture, "-fx", "g > r + 0.08 && g > b + 0.08",
                                  "-format", "%[fx:mean]", "info:"});
    // Empty output, as when convert fails, reads as 0 so that stod does not throw.
    return std::stod(r.out.empty() ? "0" : r.out);
}

} // namespace

TEST(NewGame, WrittenThenRunFromAnotherFolder) {
    std::string home = makeTempDirectory("new_game");
    ProcessResult made = runProcess({buildPath("src/tessera"), "--new", "mygame"}, {}, home);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(made.out.find("A new game is in 'mygame':\n"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("Start it with:\n  tessera mygame\n"), std::string::npos) << made.out;
    std::string game = home + "/mygame";
    for (const char* file :
         {"world.dat", "world.xml", "world.lua", "cube_textures/grass_top.png",
          "cube_textures/dirt.png", "cube_textures/stone.png", "cube_textures/planks.png",
          "models/gem.obj", ".luarc.json", "scripting/tessera.lua"})
        EXPECT_TRUE(exists(game + "/" + file)) << file;
    // The shadowed twins appear only when the game runs; the check at 351 sees one being made from
    // its cube_textures original.
    EXPECT_FALSE(exists(game + "/cube_shadowed_textures")) << "the engine makes the twins";
    EXPECT_FALSE(exists(game + "/scripting/.luarc.json"));
    // --new writes nothing beside the folder it names.
    EXPECT_EQ(entriesOf(home), (std::set<std::string>{".", "..", "mygame"}));

    std::string elsewhere = makeTempDirectory("elsewhere");
    ProcessResult run =
        runTessera({game, "--frames", "60", "--screenshot", "start.png"}, {}, 120, elsewhere);
    // The game is named by its absolute path, so it runs from an unrelated folder.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Making image 'cube_shadowed_textures/grass_top.png' from "
                           "'cube_textures/grass_top.png'\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("Loading model 'models/gem.obj' ... "), std::string::npos)
        << "the gem is drawn";
    // The picture asked for is where the user is; what the engine writes, in the game folder.
    EXPECT_EQ(entriesOf(elsewhere), (std::set<std::string>{".", "..", "start.png"}));
    // The engine's extensions.txt lands in the game folder even though the run started elsewhere.
    EXPECT_TRUE(exists(game + "/extensions.txt"));
    std::string shot = buildPath("new_game.png");
    // The screenshot is copied to the build path so that the file named in the failure message can
    // be looked at.
    ASSERT_EQ(std::system(("cp " + elsewhere + "/start.png " + shot).c_str()), 0);
    // More than 15% clearly green pixels is taken as the grass ground being in view.
    EXPECT_GT(grassShare(shot), 0.15) << "the ground is in view: " << shot;
}

// The starter's script is there to be changed: one more engine function, and it still runs.
TEST(NewGame, TheStarterScriptEditedStillRuns) {
    std::string game = newGame(makeTempDirectory("edited_game"));
    std::string script = readFile(game + "/world.lua");
    // The new lines go right after this exact line of the starter. The ASSERT below stops the test
    // if the starter no longer holds it, because replaceAll would then change nothing.
    const std::string init = "    setPlayerPosition(START_X, START_Y, START_Z)\n";
    ASSERT_NE(script.find(init), std::string::npos);
    writeFile(game + "/world.lua",
              replaceAll(script, init,
                         init + "    createCube(-2, 2, -2, 2, 6, 2, 2) -- a stone block\n"
                                "    print('built ' .. tostring(isCollidingPoint(0, 30, 0)))\n"));
    // This run starts from the game's parent folder.
    ProcessResult r = runTessera({game, "--frames", "20"}, {}, 90, game + "/..");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("lua print: built true\n"), std::string::npos) << r.out;
}

// The key the starter reacts to: "g" places a gem in front of the player.
TEST(NewGame, TheStarterPlacesAGemOnItsKey) {
    std::string game = newGame(makeTempDirectory("key_game"));
    std::string ready = game + "/ready";
    // Appending after the starter's code lets starterLoop capture the starter's lua_loop before
    // the new definition replaces it. The new loop still runs the starter each frame. It writes
    // the ready file at frame 10, then quits once gemsPlaced is positive, so no --frames limit is
    // needed. io.open needs --trust-script.
    std::ofstream(game + "/world.lua", std::ios::app)
        << "\nlocal starterLoop = lua_loop\nframes = 0\n"
           "function lua_loop()\n"
           "  starterLoop()\n"
           "  frames = frames + 1\n"
           "  if frames == 10 then io.open('"
        << ready
        << "', 'w'):close() end\n"
           "  if gemsPlaced > 0 then print('gems placed: ' .. gemsPlaced) quitGame() end\n"
           "end\n";
    ProcessResult r = runTessera({game, "--trust-script"}, [&](const std::string&) {
        // A failed ASSERT here returns only from the lambda, so no key is sent and the run goes on
        // without input.
        ASSERT_TRUE(waitForFile(ready));
        xdotool("key g");
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("lua print: gems placed: 1\n"), std::string::npos) << r.out;
}

TEST(NewGame, AFolderNameWithSpaces) {
    std::string home = makeTempDirectory("spaces");
    ProcessResult made = runProcess({buildPath("src/tessera"), "--new", "my game"}, {}, home);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The printed start command quotes the name so that it can be pasted into a shell.
    EXPECT_NE(made.out.find("  tessera 'my game'\n"), std::string::npos) << made.out;
    // "my game" reaches the program as a single argument.
    ProcessResult run = runTessera({"my game", "--frames", "3"}, {}, 90, home);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(exists(home + "/my game/extensions.txt"));
}

// One bad command line, the exit code it must give, and its exact standard error.
struct BadStart {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string message; // the whole of standard error, with "HOME" for the test's folder
};
inline void PrintTo(const BadStart& b, std::ostream* os) {
    *os << b.name;
}

class NewGameBadStart : public testing::TestWithParam<BadStart> {};

// Each ends with one message and nothing written: in a folder holding "taken" (a file), "full"
// (a folder with a file), "empty" and "half" (a game without its script).
TEST_P(NewGameBadStart, EndsWithOneMessageAndWritesNothing) {
    // Every case shares the same folder, so whatever a case writes shows up in the comparisons at
    // the end.
    std::string home = makeTempDirectory("bad_start");
    writeFile(home + "/taken", "a file");
    mkdir((home + "/full").c_str(), 0755);
    writeFile(home + "/full/notes.txt", "mine");
    mkdir((home + "/empty").c_str(), 0755);
    mkdir((home + "/half").c_str(), 0755);
    // "half" holds world.dat and world.xml but no world.lua.
    writeFile(home + "/half/world.dat", "");
    writeFile(home + "/half/world.xml", "<world/>");
    std::set<std::string> before = entriesOf(home);

    ProcessResult r = runWithoutDisplay(GetParam().arguments, home);
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    // The whole of standard error must match exactly, not just contain the message, so stray
    // warnings fail the test too.
    EXPECT_EQ(r.err, replaceAll(GetParam().message, "HOME", home));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(entriesOf(home), before);
    EXPECT_EQ(entriesOf(home + "/empty"), (std::set<std::string>{".", ".."}));
    // Four entries are ".", "..", world.dat and world.xml: nothing was added to the half game.
    EXPECT_EQ(entriesOf(home + "/half").size(), 4u);
}

// Shared text for the message about a game that lacks one of its three files.
const std::string needs = "(a game needs world.dat, world.xml and world.lua). ";
INSTANTIATE_TEST_SUITE_P(
    Cases, NewGameBadStart,
    testing::Values(
        BadStart{"NewIntoAFile",
                 {"--new", "taken"},
                 2,
                 "tessera: cannot write a new game into 'taken': it exists and is not a folder\n"},
        BadStart{"NewIntoAFullFolder",
                 {"--new", "full"},
                 2,
                 "tessera: cannot write a new game into 'full': the folder is not empty (name "
                 "a new folder)\n"},
        BadStart{"NewUnderAMissingFolder",
                 {"--new", "nowhere/mygame"},
                 2,
                 "tessera: cannot write a new game into 'nowhere/mygame': the folder "
                 "'HOME/nowhere' that would hold it does not exist\n"},
        BadStart{"NewWithoutAFolder",
                 {"--new"},
                 2,
                 std::string("tessera: --new needs the name of a folder\n") + Application::usage()},
        BadStart{"AMissingFolder",
                 {"mygame"},
                 2,
                 "tessera: there is no game folder 'mygame': `tessera --new mygame` writes a "
                 "starter game there\n"},
        BadStart{"AFile",
                 {"taken"},
                 2,
                 "tessera: 'taken' is not a folder: a game is a folder holding world.dat, "
                 "world.xml and world.lua\n"},
        BadStart{"AnEmptyFolder",
                 {"--game", "empty", "--frames", "5"},
                 2,
                 "tessera: the game folder 'empty' holds no game (world.dat, world.xml and "
                 "world.lua). `tessera --new mygame` writes a starter game into the new folder "
                 "mygame and `tessera mygame` runs it; `tessera --demo` copies the demo game "
                 "and runs it.\n"},
        BadStart{"NoGameInTheWorkingFolder",
                 {},
                 2,
                 "tessera: the working folder 'HOME' holds no game (world.dat, world.xml and "
                 "world.lua). `tessera --new mygame` writes a starter game into the new folder "
                 "mygame and `tessera mygame` runs it; `tessera --demo` copies the demo game "
                 "and runs it.\n"},
        BadStart{"AGameWithoutItsScript",
                 {"half"},
                 2,
                 "tessera: the game folder 'half' has no world.lua " + needs +
                     "`tessera --new mygame` writes a complete starter game to take them "
                     "from.\n"},
        BadStart{"NewAndDemoTogether",
                 {"--new", "mygame", "--demo"},
                 2,
                 std::string("tessera: --new and --demo each write a game folder: give one of "
                             "them, once\n") +
                     Application::usage()},
        BadStart{"NewTwice",
                 {"--new", "one", "--new", "two"},
                 2,
                 std::string("tessera: --new and --demo each write a game folder: give one of "
                             "them, once\n") +
                     Application::usage()},
        BadStart{"AnUnquotedNameWithASpace",
                 {"my", "game"},
                 2,
                 std::string("tessera: two game folders given, 'my' and 'game' (quote a name "
                             "that holds spaces)\n") +
                     Application::usage()}),
    [](const auto& info) { return std::string(info.param.name); });

// Permissions stop a user, not root (the tests' user): these run as nobody.
TEST(NewGame, FoldersTheUserMayNotWriteOrRead) {
    // A 0755 folder owned by the test's user lets nobody enter and list it but not create anything
    // there, so --new fails on the write itself.
    std::string home = makeTempDirectory("permissions");
    chmod(home.c_str(), 0755); // nobody may enter it, not write into it
    // With 0700, only the owner may enter "locked", so nobody cannot.
    mkdir((home + "/locked").c_str(), 0700);
    ProcessResult write = runWithoutDisplay({"--new", "mygame"}, home, true);
    // The refused write ends with 1, while the unenterable game folder at 527 ends with 2.
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.err, "tessera: cannot write a new game into 'mygame': Permission denied\n");
    EXPECT_FALSE(exists(home + "/mygame"));
    ProcessResult read = runWithoutDisplay({"locked"}, home, true);
    EXPECT_EQ(read.exitCode, 2);
    EXPECT_EQ(read.err, "tessera: cannot enter the game folder 'locked': Permission denied\n");
}

struct MissingSetting {
    const char* type;
    const char* key;
    const char* problem;
};
inline void PrintTo(const MissingSetting& m, std::ostream* os) {
    *os << m.key;
}

class NewGameWithoutSetting : public testing::TestWithParam<MissingSetting> {};

// The message names the key and its type; the report, the program's version.
TEST_P(NewGameWithoutSetting, EndsNamingTheKey) {
    // Each case starts from a fresh starter game with one setting taken out.
    std::string game = newGame(makeTempDirectory("setting"));
    std::string key = GetParam().key;
    std::string config = readFile(game + "/world.xml");
    // Only the first occurrence of each tag is used.
    size_t open = config.find("<" + key + ">");
    size_t close = config.find("</" + key + ">");
    ASSERT_NE(open, std::string::npos);
    // The erased length runs from "<key>" through the closing tag, whose length is key.size() + 3
    // for "</" and ">". For key "a" in "<a>1</a>", open is 0 and close is 4, so 4 + 1 + 3 - 0 = 8
    // characters are erased, which is the whole element.
    writeFile(game + "/world.xml", config.erase(open, close + key.size() + 3 - open));
    // The setting is checked before any window opens, so the run needs no display. It ends with
    // exit code 1 and a report that carries the program's version.
    ProcessResult r = runWithoutDisplay({game}, game + "/..");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\nProgram version: " TESSERA_VERSION "\nMessage: world.xml: " +
                         std::string(GetParam().type) + " " + key + " is " + GetParam().problem +
                         "\n"),
              std::string::npos)
        << r.err;
    // No "Initializing" line means the run stopped before the engine started up.
    EXPECT_EQ(r.out.find("Initializing"), std::string::npos);
}

// The string settings are reported as "missing or empty", the int and double ones only as
// "missing".
INSTANTIATE_TEST_SUITE_P(
    Keys, NewGameWithoutSetting,
    testing::Values(MissingSetting{"int", "size_one_region", "missing"},
                    MissingSetting{"double", "size_one_cube", "missing"},
                    MissingSetting{"string", "skybox_directory", "missing or empty"},
                    MissingSetting{"string", "player_sound_jump", "missing or empty"}),
    [](const auto& info) { return std::string(info.param.key); });

// A face picture that cannot be read (and so not darkened) ends the game naming it.
TEST(NewGame, ADamagedFacePicture) {
    std::string game = newGame(makeTempDirectory("damaged"));
    std::string picture = readFile(game + "/cube_textures/dirt.png");
    // Keeping only the first half of the PNG's bytes makes decoding fail.
    writeFile(game + "/cube_textures/dirt.png", picture.substr(0, picture.size() / 2));
    // Running from inside the game folder is what lets the message name the picture by its
    // relative path 'cube_textures/dirt.png'.
    ProcessResult r = runTessera({game, "--frames", "20"}, {}, 90, game);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\nMessage: loadPng : cannot load png file 'cube_textures/dirt.png'\n"),
              std::string::npos)
        << r.err;
}

TEST(NewGame, VersionIsTheBuildsVersion) {
    // --version answers before any display is needed.
    ProcessResult r = runWithoutDisplay({"--version"}, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "tessera " TESSERA_VERSION "\n");
}
