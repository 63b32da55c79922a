/*
 * Checks command-line parsing in process through parseArguments, then the real program's exits for
 * missing or bad option values and for --help. The process tests launch the built binary through
 * runProcess and compare its stdout, stderr and exit code.
 */
#include "ProcessRunner.h"
#include "app/Application.h"

#include <gtest/gtest.h>

namespace {
// Puts the program name first, where parseArguments reads programPath.
LaunchSettings parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tessera");
    return Application::parseArguments(args);
}
} // namespace

TEST(Application, DefaultsWithoutArguments) {
    LaunchSettings s = parse({});
    EXPECT_EQ(s.programPath, "tessera");
    EXPECT_EQ(s.worldDataFile, "world.dat");
    EXPECT_EQ(s.worldLuaFile, "world.lua");
    EXPECT_EQ(s.worldConfigFile, "world.xml");
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.benchmark);
    EXPECT_FALSE(s.devMode);
    EXPECT_EQ(s.maxFrames, -1);
}

TEST(Application, OptionTable) {
    // A repeated option keeps its last value.
    EXPECT_EQ(parse({"--world_dat", "a", "--world_dat", "b"}).worldDataFile, "b");
    LaunchSettings config = parse({"--world_config", "c.xml"});
    EXPECT_EQ(config.worldConfigFile, "c.xml");
    EXPECT_EQ(config.worldLuaFile, "world.lua");
    // The word after a value option is taken as that option's value, even when it looks like an
    // option itself.
    LaunchSettings verbatim = parse({"--world_dat", "--fullscreen"});
    EXPECT_EQ(verbatim.worldDataFile, "--fullscreen");
    EXPECT_FALSE(verbatim.fullscreen);
    // Options match only in lower case, and an unknown word leaves the flags unset.
    LaunchSettings caps = parse({"--FULLSCREEN", "--Benchmark", "stray"});
    EXPECT_FALSE(caps.fullscreen);
    EXPECT_FALSE(caps.benchmark);
    LaunchSettings flags = parse({"--fullscreen", "--benchmark", "--frames", "12", "--screenshot",
                                  "s.png", "--world_lua", "w.lua"});
    EXPECT_TRUE(flags.fullscreen);
    EXPECT_TRUE(flags.benchmark);
    EXPECT_EQ(flags.maxFrames, 12);
    EXPECT_EQ(flags.screenshotFile, "s.png");
    EXPECT_EQ(flags.worldLuaFile, "w.lua");
    EXPECT_TRUE(parse({"--dev"}).devMode);
    EXPECT_FALSE(parse({"--DEV"}).devMode);
    EXPECT_TRUE(parse({"--trust-script"}).trustScript);
    EXPECT_FALSE(parse({}).trustScript);
    // The bytes of the value pass through unchanged.
    EXPECT_EQ(parse({"--world_dat", "caf\xc3\xa9.dat"}).worldDataFile, "caf\xc3\xa9.dat");
}

// Ends before any window opens (run without a display to show it), with the usage and code 2.
TEST(Application, OptionsNeedTheirValues) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string frames = "--frames needs a positive whole number of frames, not ";
    const std::string screenshot = "--screenshot needs the name of the PNG file to write";
    for (const Case& c :
         {Case{{"--frames", "abc"}, frames + "'abc'"}, Case{{"--frames", "-5"}, frames + "'-5'"},
          Case{{"--frames", "0"}, frames + "'0'"}, Case{{"--frames", "12x"}, frames + "'12x'"},
          Case{{"--frames", ""}, frames + "''"},
          Case{{"--frames", "99999999999"}, frames + "'99999999999'"},
          Case{{"--world_dat", "w.dat", "--frames"}, frames + "nothing"},
          Case{{"--screenshot"}, screenshot}, Case{{"--screenshot", "--frames", "3"}, screenshot},
          Case{{"--world_lua"}, "--world_lua needs the name of a file"},
          Case{{"--dev", "--world_dat"}, "--world_dat needs the name of a file"},
          Case{{"--world_config"}, "--world_config needs the name of a file"}}) {
        std::vector<std::string> command = {"env", "-u", "DISPLAY", buildPath("src/tessera")};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        ProcessResult r = runProcess(command, {"TESSERA_NO_DIALOG=1"});
        EXPECT_EQ(r.exitCode, 2) << c.message;
        // The whole stderr must be the one error line followed by the usage text, and nothing
        // more.
        EXPECT_EQ(r.err, "tessera: " + c.message + "\n" + Application::usage());
        EXPECT_EQ(r.out, "");
    }
    // The largest 32-bit int is accepted, while 99999999999 above is refused.
    EXPECT_EQ(parse({"--frames", "2147483647"}).maxFrames, 2147483647);
}

TEST(Application, HelpPrintsTheOptions) {
    ProcessResult r = runProcess({buildPath("src/tessera"), "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--world_config FILE"), std::string::npos);
    EXPECT_NE(r.out.find("--screenshot FILE"), std::string::npos);
    EXPECT_NE(r.out.find("--dev "), std::string::npos);
    EXPECT_NE(r.out.find("--trust-script "), std::string::npos);
}
