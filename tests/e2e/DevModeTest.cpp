#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

namespace {

// A game under development: one object type, and on the first load only, variables, the
// player's place and two objects. The hooks are the parts that change from save to save.
std::string game(const std::string& init = "", const std::string& loop = "",
                 const std::string& manage = "managed = managed + 1",
                 const std::string& draw = "") {
    return "frame = 0 managed = 0\n"
           "function lua_getNbObjects() return 1 end\n"
           "function lua_load_0() print('load 0') end\n"
           "function lua_unload_0() print('unload 0') end\n"
           "function lua_manage_0() " +
           manage + " end\nfunction lua_draw_0() " + draw +
           " end\n"
           "function lua_onUninitGame() end\n"
           "function lua_onInitGame()\n"
           "  if getGlobalVar('built') == 0 then\n"
           "    setGlobalVar('built', 1) setGlobalVar('score', 7) setPlayerMovementNone()\n"
           "    setPlayerPosition(5, 6, 7) createObject(10, 10, 10, 0) createObject(40, 10, 10, "
           "0)\n"
           "  end\n  " +
           init +
           "\nend\n"
           "function lua_loop()\n"
           "  frame = frame + 1\n"
           "  if frame == 3 then local f = io.open('READY_FILE', 'w') f:close() end\n"
           "  draw3DWorld() " +
           loop +
           " draw2DWorld()\n"
           "  managed = 0\n"
           "end\n";
}

// A fixed script: at its second frame it tells what it found of the game so far.
std::string fixedGame(const std::string& name, const std::string& more = "") {
    return game("m = load3DModel('models/coin.obj') s = load2DSprite('whiteTexture.png') "
                "snd = loadSound('sounds/coin.wav')",
                "if frame == 2 then local x, y, z = getPlayerPosition() print('" + name +
                    ": score ' .. getGlobalVar('score') .. ', player ' .. x .. ' ' .. y .. "
                    "' ' .. z .. ', objects ' .. managed) end " +
                    more);
}

// The scripts signal the test through files: Lua's io library, which only a trusted script has.
std::vector<std::string> worldArguments(const FixtureWorld& w) {
    return {"--dev",       "--trust-script", "--world_dat",    w.data,
            "--world_lua", w.script,         "--world_config", w.config};
}

std::string found(const std::string& name) {
    return "lua print: " + name + ": score 7, player 5 6 7, objects 2\n";
}

// The error line on stderr that begins with prefix; empty when there is none.
std::string errorLine(const std::string& err, const std::string& prefix) {
    size_t p = err.find("ERROR : " + prefix);
    return p == std::string::npos ? "" : err.substr(p, err.find('\n', p) - p);
}

bool isSanitizerClean(const std::string& err) {
    return err.find("Sanitizer") == std::string::npos &&
           err.find("runtime error:") == std::string::npos;
}

} // namespace

// The session: the script fails in lua_loop; the game waits and keeps running; the
// writer saves a fixed script, which finds the world, the player and the variables as they were.
TEST(DevMode, AFailingLoopWaitsAndTheFixedScriptContinuesTheGame) {
    FixtureWorld w("");
    w.writeSignalledScript(
        game("", "if frame == 3 then print('failing') undefined_function() end"));
    bool isReloaded = false;
    ProcessResult r = runTessera(worldArguments(w), [&](const std::string&) {
        w.waitUntilRunning();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        isReloaded =
            w.saveScriptAndWaitForReload(fixedGame("fixed", "if frame == 5 then quitGame() end"));
    });
    ASSERT_TRUE(isReloaded);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOccurrences(r.err, "ERROR : "), 1u) << r.err;
    EXPECT_EQ(errorLine(r.err, "lua ('calling function lua_loop'): "),
              "ERROR : lua ('calling function lua_loop'): " + w.script +
                  ":18: attempt to call global 'undefined_function' (a nil value)");
    EXPECT_EQ(countOccurrences(r.out, "lua print: failing\n"), 1u); // called no more
    EXPECT_EQ(countOccurrences(r.out, "==== Script file changed, reloaded\n"), 1u);
    EXPECT_NE(r.out.find(found("fixed")), std::string::npos) << r.out;
    // The object type is loaded again through its first manage; the waiting script is not
    // called to unload it.
    EXPECT_EQ(countOccurrences(r.out, "lua print: load 0\n"), 2u);
    EXPECT_EQ(countOccurrences(r.out, "lua print: unload 0\n"), 1u); // at the end
    EXPECT_TRUE(isSanitizerClean(r.err)) << r.err;
}

// While the script waits, the window shows the error over the dimmed last frame, and Escape
// still opens the menu, from which "q" quits.
TEST(DevMode, TheErrorIsShownAndTheMenuStillQuits) {
    FixtureWorld w("");
    w.writeSignalledScript(game("", "if frame == 3 then undefined_function() end"));
    std::string shot = w.directory + "/waiting.png";
    ProcessResult r = runTessera(worldArguments(w), [&](const std::string& window) {
        w.waitUntilRunning();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        runProcess({"import", "-window", window, shot});
        xdotool("key Escape sleep 0.5 key q");
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto mean = [&](const std::string& crop, bool isThresholded) {
        std::vector<std::string> command = {"convert", shot, "-crop", crop};
        if (isThresholded)
            command.insert(command.end(), {"-threshold", "80%"});
        command.insert(command.end(), {"-format", "%[fx:mean]", "info:"});
        ProcessResult m = runProcess(command);
        return m.out.empty() ? -1.0 : std::stod(m.out);
    };
    EXPECT_GT(mean("760x80+20+20", true), 0.02) << shot; // the text
    double frame = mean("800x300+0+300", false);         // the game's last frame
    EXPECT_GT(frame, 0.03) << shot;
    EXPECT_LT(frame, 0.4) << shot; // dimmed
}

struct BadSave {
    const char* name;
    std::string script;
    std::string errorPrefix; // SCRIPT stands for the script's path
    std::string errorEnd;
};

// Every kind of script failure, each saved over a running game and then fixed, in one session of
// more than twenty reloads whose scripts leave models, sprites and sounds loaded; then a burst
// of saves, which reloads at most once a frame.
TEST(DevMode, EveryKindOfBadSaveWaitsAndTheNextFixRecovers) {
    FixtureWorld w("");
    const std::vector<BadSave> bad = {
        {"main chunk", game() + "print('chunk ran') error('chunk boom')",
         "lua ('in file SCRIPT'): SCRIPT:", ": chunk boom"},
        {"half written", "frame = 0\nfunction lua_onInitGame()\n  print('ha",
         "lua ('in file SCRIPT'): SCRIPT:", ""},
        {"empty", "", "lua ('calling function lua_onInitGame'): attempt to call a nil value", ""},
        {"lua_onInitGame", game("setGlobalVar('score')"),
         "lua ('calling function lua_onInitGame'): SCRIPT:",
         ": setGlobalVar expects 2 arguments, got 1"},
        {"lua_loop", game("", "getKey('ab')"), "lua ('calling function lua_loop'): SCRIPT:",
         ": getKey: the key is one character, not \"ab\""},
        {"lua_manage_0", game("", "", "local t = nil t.x = 1"),
         "lua ('calling function lua_manage_0'): SCRIPT:",
         ": attempt to index local 't' (a nil value)"},
        {"lua_draw_0", game("", "print('after the world was drawn')", "", "draw3DModel(12)"),
         "lua ('calling function lua_draw_0'): SCRIPT:",
         ": draw3DModel: the argument is not a model handle"},
    };
    w.writeSignalledScript(fixedGame("start"));
    std::vector<std::string> notRead;
    auto save = [&](const std::string& name, const std::string& script) {
        if (!w.saveScriptAndWaitForReload(script))
            notRead.push_back(name);
    };
    auto saveFixed = [&](const std::string& name, const std::string& more = "") {
        std::remove((w.directory + "/ready").c_str());
        save(name, fixedGame(name, more));
        w.waitUntilRunning();
    };
    ProcessResult r = runTessera(
        worldArguments(w),
        [&](const std::string&) {
            w.waitUntilRunning();
            for (const BadSave& b : bad) {
                save(b.name, b.script);
                saveFixed(std::string("fixed after ") + b.name);
            }
            for (int i = 0; i < 6; ++i)
                saveFixed("saved again " + std::to_string(i));
            // Saved the way many editors save: a new file renamed over the old one.
            for (int i = 0; i < 40; ++i) {
                writeFile(w.script + ".new", replaceAll(fixedGame("burst", "print('tick')"),
                                                        "READY_FILE", w.directory + "/ready"));
                std::rename((w.script + ".new").c_str(), w.script.c_str());
            }
            saveFixed("last", "print('tick') if frame == 3 then quitGame() end");
        },
        300);
    EXPECT_TRUE(notRead.empty()) << notRead.front();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(isSanitizerClean(r.err)) << r.err;
    EXPECT_EQ(countOccurrences(r.err, "ERROR : "), bad.size()) << r.err;
    for (const BadSave& b : bad) {
        std::string line = errorLine(r.err, replaceAll(b.errorPrefix, "SCRIPT", w.script));
        EXPECT_FALSE(line.empty()) << b.name << "\n" << r.err;
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), b.errorEnd.size())), b.errorEnd)
            << b.name;
        EXPECT_NE(r.out.find(found(std::string("fixed after ") + b.name)), std::string::npos)
            << b.name;
    }
    EXPECT_EQ(countOccurrences(r.out, "lua print: chunk ran\n"), 1u);
    EXPECT_EQ(r.out.find("after the world was drawn"), std::string::npos); // lua_loop stopped
    EXPECT_GE(countOccurrences(r.out, "==== Script file changed, reloaded\n"), 20u);
    // From the first tick on, every reload is followed by its frame's tick before the next.
    std::istringstream lines(r.out.substr(r.out.find("lua print: tick\n")));
    bool isTicked = true;
    for (std::string line; std::getline(lines, line);) {
        if (line == "==== Script file changed, reloaded") {
            EXPECT_TRUE(isTicked) << "two reloads in one frame";
            isTicked = false;
        } else if (line == "lua print: tick") {
            isTicked = true;
        }
    }
}
