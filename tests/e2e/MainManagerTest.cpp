#include "FixtureWorld.h"
#include "ProcessRunner.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A script that draws the world and says what happens, so the tests can follow it.
// At frame 10 it writes READY_FILE (replaced by the fixture's path), so input is sent only
// once the game runs: keys typed while the world loads are not the game's.
const std::string followingScriptTemplate = R"(
frame = 0
function lua_onInitGame() print('init') end
function lua_onUninitGame() print('uninit') end
function lua_getNbObjects() return 0 end
function lua_loop()
  frame = frame + 1
  if frame % 20 == 0 then print(frame) end
  if frame == 10 then local f = io.open('READY_FILE', 'w') f:write('ready') f:close() end
  draw3DWorld()
  draw2DWorld()
end
)";

struct FollowedWorld : FixtureWorld {
    FollowedWorld() : FixtureWorld("") { writeSignalledScript(followingScriptTemplate); }
};

// The scripts signal the test through files: Lua's io library, which only a trusted script has.
std::vector<std::string> worldArguments(const FixtureWorld& w) {
    return {"--trust-script", "--world_dat",    w.data,  "--world_lua",
            w.script,         "--world_config", w.config};
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

size_t positionOf(const std::string& text, const std::string& what) {
    size_t p = text.find(what);
    EXPECT_NE(p, std::string::npos) << "'" << what << "' missing in:\n" << text;
    return p;
}

} // namespace

struct MissingFile {
    const char* which;
    const char* condition;
};
inline void PrintTo(const MissingFile& m, std::ostream* os) {
    *os << m.which;
}

class StartWithoutFile : public testing::TestWithParam<MissingFile> {};

TEST_P(StartWithoutFile, EndsBeforeAnyWindowOpens) {
    FollowedWorld w;
    std::string which = GetParam().which;
    std::string missing = w.directory + "/missing";
    std::vector<std::string> args = {"--world_dat",    which == "data" ? missing : w.data,
                                     "--world_lua",    which == "script" ? missing : w.script,
                                     "--world_config", which == "config" ? missing : w.config};
    std::vector<std::string> command = {buildPath("src/tessera")};
    command.insert(command.end(), args.begin(), args.end());
    // Without a display: opening a window would fail differently, so the check comes first.
    command.insert(command.begin(), {"env", "-u", "DISPLAY"});
    ProcessResult r = runProcess(command, {"TESSERA_NO_DIALOG=1"}, sourcePath("game"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(std::string("\nCondition: ") + GetParam().condition + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Message:"), std::string::npos);
    EXPECT_EQ(r.out.find("Initializing"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartWithoutFile,
    testing::Values(MissingFile{"data", "FileManager::fileExists(worldDataFile)"},
                    MissingFile{"script", "FileManager::fileExists(worldLuaFile)"},
                    MissingFile{"config", "FileManager::fileExists(worldConfigFile)"}),
    [](const auto& info) { return std::string(info.param.which); });

TEST(MainManager, StartsRunsAndShutsDownInOrder) {
    FollowedWorld w;
    ProcessResult r = runTessera(with(worldArguments(w), {"--frames", "30"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    size_t a =
        positionOf(r.out, "================ Initializing: Engine made by Quenmar, version 0.29\n");
    size_t b = positionOf(r.out, "==== Loading world from file '" + w.data + "'\n");
    size_t c = positionOf(r.out, "==== Reload script file\n");
    size_t d = positionOf(r.out, "Loading script '" + w.script + "' ... done.\n");
    size_t e = positionOf(r.out, "lua print: init\n");
    size_t f = positionOf(r.out, "==== Script file reloaded\n");
    size_t g = positionOf(r.out, "================ Initialized, first draw ...\n");
    size_t h = positionOf(r.out, "lua print: 20\n");
    size_t i = positionOf(r.out, "lua print: uninit\n");
    EXPECT_TRUE(a < b && b < c && c < d && d < e && e < f && f < g && g < h && h < i);
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

TEST(MainManager, MenusKeysAndClicks) {
    FollowedWorld w;
    // Frame 40 comes behind the menus however slowly frames run: q waits for it.
    std::string frame40 = w.directory + "/frame40";
    w.writeSignalledScript(replaceAll(followingScriptTemplate, "  draw3DWorld()",
                                      "  if frame == 40 then io.open('" + frame40 +
                                          "', 'w'):close() end\n  draw3DWorld()"));
    ProcessResult r = runTessera(worldArguments(w), [&](const std::string& window) {
        w.waitUntilRunning();
        auto click = [&](int x, int y) {
            xdotool("mousemove --window " + window + " " + std::to_string(x) + " " +
                    std::to_string(y) + " click 1 sleep 0.3");
        };
        // Escape opens the main menu. Presses exactly on the Options button's edges do
        // nothing: were the options menu open, the next press would turn the mouse
        // inversion on. Then Options for real, the inversion's "off" half; any key goes
        // back; q quits.
        xdotool("key Escape sleep 0.5");
        for (auto edge : {std::pair<int, int>{50, 280}, {150, 280}, {100, 250}, {100, 315}})
            click(edge.first, edge.second);
        click(400, 375);
        click(100, 280);
        click(300, 375);
        EXPECT_TRUE(waitForFile(frame40));
        xdotool("key x sleep 0.3 key q");
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("isReverseMouseYCamera: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("isReverseMouseYCamera: 0\n"), std::string::npos) << r.out;
    // The script kept running behind the menus, and was unloaded at the end.
    EXPECT_NE(r.out.find("lua print: 40\n"), std::string::npos);
    EXPECT_NE(r.out.find("lua print: uninit\n"), std::string::npos);
}

TEST(MainManager, BenchmarkPrintsABlockEveryFrame) {
    FollowedWorld w;
    ProcessResult r = runTessera(with(worldArguments(w), {"--benchmark", "--frames", "5"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    size_t blocks = 0;
    for (size_t p = r.out.find("Total: "); p != std::string::npos;
         p = r.out.find("Total: ", p + 1)) {
        ++blocks;
        std::string block = r.out.substr(p, r.out.find("\n\n", p) - p + 2);
        EXPECT_NE(block.find("\nFPS: "), std::string::npos);
        EXPECT_NE(block.find("\nTime swap buffers:"), std::string::npos);
        EXPECT_NE(block.find("\nTime loopEvent:"), std::string::npos);
        EXPECT_NE(block.find("\nTime draw:"), std::string::npos);
        EXPECT_NE(block.find("\nTime manage:"), std::string::npos);
        EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 7);
    }
    EXPECT_EQ(blocks, 5u);
}

TEST(MainManager, MainMenuScreenshot) {
    FollowedWorld w;
    std::string shot = buildPath("main_menu.png");
    ProcessResult r =
        runTessera(with(worldArguments(w), {"--screenshot", shot}), [&](const std::string&) {
            w.waitUntilRunning();
            xdotool("key Escape sleep 1 key q");
        });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The banner and "FPS: " are drawn in white over the menu at (155, 100).
    ProcessResult pixels = runProcess({"convert", shot, "-crop", "300x40+155+100", "-threshold",
                                       "90%", "-format", "%[fx:mean]", "info:"});
    EXPECT_GT(std::stod(pixels.out.empty() ? "0" : pixels.out), 0.02) << pixels.err;
}
