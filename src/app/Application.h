#pragma once

#include <string>
#include <vector>

// The launch settings read from the command line.
struct LaunchSettings {
    std::string programPath;
    std::string worldDataFile = "world.dat";
    std::string worldLuaFile = "world.lua";
    std::string worldConfigFile = "world.xml";
    bool fullscreen = false;
    bool benchmark = false;
    bool devMode = false;
    bool trustScript = false;
    bool help = false;
    int maxFrames = -1; // -1: no limit
    std::string screenshotFile;
    std::string usageError; // why an option cannot be used; empty when fine
    // The game folder ("tessera DIR" or "--game DIR"): entered before anything else, so that every
    // relative name (world files, saved games, extensions.txt) means a file in it.
    std::string gameFolder;
    std::string newGameFolder; // "--new DIR": write a starter game there and end
    std::string demoFolder;    // "--demo [DIR]": copy the demo there and run it
    bool version = false;      // "--version": print the version and end
};

class Application {
public:
    // Unknown options are ignored; an argument not beginning with "-" names the game folder. An
    // option without its value (the last argument), a "--frames" that is not a positive whole
    // number, a "--screenshot" without a file, a folder option without its folder or a second
    // game folder is a usage error: run prints it with the usage and returns 2.
    static LaunchSettings parseArguments(const std::vector<std::string>& arguments);
    static constexpr int usageErrorExitCode = 2;
    // The screenshot asked for could not be written: run returns this after the normal shutdown.
    static constexpr int screenshotFailedExitCode = 1;
    static int run(const std::vector<std::string>& arguments);
    static const char* usage();
};
