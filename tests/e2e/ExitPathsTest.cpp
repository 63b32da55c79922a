// Every way a stranger's game can end keeps the editor's unsaved world in world.dat.unsaved and
// never writes world.dat: a script error, an engine function's check, an engine failure, os.exit,
// a script stopped by the watchdog, SIGTERM and SIGINT, a window closed while the script loops.
// The scripts run in the sandbox: they signal the test by asking for a saved game.
#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Once the editor was switched on and off again, the script runs LEAVING.
const std::string leavingScript = R"(
frame = 0
sawEditor = false
left = false
function lua_onInitGame() end
function lua_onUninitGame() print('uninit') end
function lua_getNbObjects() return 0 end
function lua_loop()
  frame = frame + 1
  if frame == 10 then saveGame('ready.savegame') end
  clearBackground() draw3DWorld() draw2DWorld()
  if isEditorMode() == 1 then
    sawEditor = true
  elseif sawEditor and not left then
    left = true
    print('left the editor')
    LEAVING
  end
end
)";

// The cursor to the origin, a corner, one cube further on every axis, the box filled.
const char* const fillOneCube =
    "key i sleep 0.2 key space sleep 0.2 key Right Up Prior sleep 0.2 key space sleep 0.4";

enum Action { ACTION_NONE, ACTION_TERM, ACTION_INT, ACTION_CLOSE };

struct ExitPath {
    const char* name;
    std::string leaving; // Lua
    std::string extraConfig;
    Action action; // sent once the editor was left
    int exitCode;
    std::string expected; // in stderr for exit code 1, else in stdout
};

const std::string noTimeLimit = "<int><script_timeout_s>0</script_timeout_s></int>";

const std::vector<ExitPath> exitPaths = {
    {"a script error", "error('a script error')", "", ACTION_NONE, 1, ": a script error\n"},
    {"an engine function's check", "getKey('ab')", "", ACTION_NONE, 1,
     "\nCondition: chars.size() == 1\n"},
    {"an engine failure", "load3DModel('models/no_such_model.obj')", "", ACTION_NONE, 1,
     "no_such_model"},
    {"a script stopped by the watchdog", "while true do end",
     "<int><script_timeout_s>1</script_timeout_s></int>", ACTION_NONE, 1,
     "lua_loop did not return within 1 s\n"},
    {"os.exit", "os.exit(5)", "", ACTION_NONE, 5, "lua print: uninit\n"},
    {"the script's quit", "quitGame()", "", ACTION_NONE, 0, "lua print: uninit\n"},
    {"SIGTERM", "", "", ACTION_TERM, 0, "==== Interrupted: quitting\n"},
    {"SIGINT while the script never returns", "while true do end", noTimeLimit, ACTION_INT, 0,
     "lua print: uninit\n"},
    {"the window closed while the script never returns", "while true do end", noTimeLimit,
     ACTION_CLOSE, 0, "lua print: uninit\n"},
};

// The program started on the world file: found by its arguments (the toolkit gives its window no
// process id to ask for).
std::string pidOfProgramOn(const std::string& worldFile) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::vector<std::string> arguments;
        for (std::string argument; std::getline(in, argument, '\0');)
            arguments.push_back(argument);
        bool isTessera = !arguments.empty() && arguments[0] == buildPath("src/tessera");
        if (isTessera &&
            std::find(arguments.begin(), arguments.end(), worldFile) != arguments.end())
            return name;
    }
    return "";
}

void act(Action action, const std::string& window, const std::string& worldFile) {
    if (action == ACTION_CLOSE) {
        runProcess({buildPath("tests/close_window_probe"), window});
        return;
    }
    std::string pid = pidOfProgramOn(worldFile);
    ASSERT_FALSE(pid.empty());
    runProcess({"kill", action == ACTION_TERM ? "-TERM" : "-INT", pid});
}

} // namespace

TEST(ExitPaths, EveryExitKeepsTheUnsavedWorldAndLeavesTheWorldFile) {
    for (const ExitPath& c : exitPaths) {
        SCOPED_TRACE(c.name);
        FixtureWorld w("", c.extraConfig);
        std::string original = worldBytes({"dirt.png"});
        writeFile(w.data, original);
        std::string game = linkedGameDirectory();
        std::string ready = game + "/ready.savegame";
        writeFile(w.script, replaceAll(leavingScript, "LEAVING", c.leaving));
        ProcessResult r = runTessera(
            {"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config},
            [&](const std::string& window) {
                if (!waitForFile(ready))
                    return;
                xdotool("key a sleep 0.3");
                xdotool(fillOneCube);
                xdotool("key a sleep 1");
                if (c.action != ACTION_NONE)
                    act(c.action, window, w.data);
            },
            120, game);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_NE(r.out.find("lua print: left the editor\n"), std::string::npos) << r.out;
        EXPECT_NE((c.exitCode == 1 ? r.err : r.out).find(c.expected), std::string::npos)
            << r.out << r.err;
        EXPECT_NE(r.out.find("==== Unsaved changes of the editor written to '" + w.data +
                             ".unsaved'; '" + w.data + "' is unchanged\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(readFile(w.data), original);
        EXPECT_GT(readFile(w.data + ".unsaved").size(), original.size()) << "one zone more";
        for (const char* sanitizer : {"runtime error", "ERROR: AddressSanitizer"})
            EXPECT_EQ(r.err.find(sanitizer), std::string::npos) << r.err;
    }
}

// Under --dev, a FIFO or a device renamed over the script is not read (it would block or never
// end): a line says so and the game goes on with the script it has.
TEST(ExitPaths, AFifoRenamedOverTheScriptIsNotReloaded) {
    FixtureWorld w("");
    std::string game = linkedGameDirectory();
    std::string ready = game + "/ready.savegame";
    writeFile(w.script, replaceAll(leavingScript, "LEAVING", ""));
    ProcessResult r = runTessera(
        {"--dev", "--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config},
        [&](const std::string&) {
            if (!waitForFile(ready))
                return;
            std::string fifo = w.directory + "/new.lua";
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            ASSERT_EQ(std::rename(fifo.c_str(), w.script.c_str()), 0);
            xdotool("sleep 1.5 key Escape sleep 0.5 key q");
        },
        120, game);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Script file '" + w.script +
                         "' is a FIFO (named pipe), not a regular file: not reloaded\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("lua print: uninit\n"), std::string::npos) << r.out;
}

// The options menu's "view distance +" clicked many times: the distance stops at its largest,
// the regions drawn stay those of the table, and the game keeps its pace.
TEST(ExitPaths, ManyClicksOnViewDistanceLeaveTheGameRunning) {
    FixtureWorld w("");
    writeFile(w.data, readFile(sourcePath("game/world.dat")));
    std::string game = linkedGameDirectory();
    std::string ready = game + "/ready.savegame";
    // The demo's world has objects of types 0 and 1.
    writeFile(w.script, replaceAll(leavingScript, "LEAVING", "") +
                            "for t = 0, 1 do for _, f in ipairs({'load', 'manage', 'draw', "
                            "'unload'}) do _G['lua_' .. f .. '_' .. t] = function() end end end\n");
    ProcessResult r = runTessera(
        {"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config},
        [&](const std::string& window) {
            if (!waitForFile(ready))
                return;
            xdotool("key Escape sleep 0.3");
            xdotool("mousemove --window " + window + " 100 280 click 1 sleep 0.3"); // Options
            xdotool("mousemove --window " + window +
                    " 400 275 click --repeat 40 --delay 50 1 "
                    "sleep 1"); // view distance +
            xdotool("key Escape sleep 0.3 key q");
        },
        120, game);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("lua print: uninit\n"), std::string::npos) << r.out;
}
