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
    bool help = false;
    int maxFrames = -1; // -1: no limit
    std::string screenshotFile;
};

class Application {
public:
    // Unknown arguments are ignored; a value-taking option without a value ends the program
    // with "Bad arguments!".
    static LaunchSettings parseArguments(const std::vector<std::string>& arguments);
    static int run(const std::vector<std::string>& arguments);
    static const char* usage();
};
