/*
 * Turns the command line into LaunchSettings, then runs the game. parseArguments walks the
 * arguments after the program path: flags set booleans, and value options consume the next
 * argument by moving the shared index. The helpers record only the first usage error, and later
 * ones are dropped. run stops early on a usage error, on --help, or when GameFolder::prepare ends
 * the launch. Otherwise it drives a MainManager frame by frame, optionally saves a screenshot, and
 * returns an exit code.
 */
#include "app/Application.h"

#include "FailureReport.h"
#include "GLManager.h"
#include "app/GameFolder.h"
#include "app/MainManager.h"

#include <climits>
#include <iostream>

// Printed to standard error after a usage error, and to standard output for --help.
const char* Application::usage() {
    return "Usage: tessera [DIR] [options]\n"
           "  DIR, --game DIR      run the game in the folder DIR (default: the working folder)\n"
           "  --new DIR            write a starter game into the new folder DIR, then end\n"
           "  --demo [DIR]         copy the demo game into DIR (default tessera-demo) and run it\n"
           "  --world_dat FILE     world data file (default world.dat)\n"
           "  --world_lua FILE     world script (default world.lua)\n"
           "  --world_config FILE  world settings (default world.xml)\n"
           "  --fullscreen         start in fullscreen at the desktop resolution\n"
           "  --benchmark          print the timings of every frame\n"
           "  --dev                development mode: reload the script when its file is saved,\n"
           "                       show script errors in the window and wait for a fix\n"
           "  --trust-script       give the script every Lua library (files, programs): your own "
           "only\n"
           "  --frames N           end the run after N frames\n"
           "  --screenshot FILE    write the last drawn frame to FILE (PNG) before ending\n"
           "  --version            print the version and exit\n"
           "  --help               print this text and exit\n";
}

namespace {

// A whole number from 1 to INT_MAX written in decimal digits only, or 0.
int positiveWholeNumber(const std::string& text) {
    // At most ten digits keeps stoll from overflowing. "0" and "2147483648" both give 0, which
    // callers read as invalid, while "0005" gives 5.
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    long long value = std::stoll(text);
    return value <= INT_MAX ? static_cast<int>(value) : 0;
}

// The value after the option at i, if there is one; i moves onto it.
const std::string* optionValue(const std::vector<std::string>& arguments, size_t& i) {
    // With no value, i stays on the option. Otherwise i moves onto the value, so the loop in
    // parseArguments does not read it again as an argument.
    if (i + 1 >= arguments.size())
        return nullptr;
    return &arguments[++i];
}

void readFrameCount(const std::vector<std::string>& arguments, size_t& i,
                    LaunchSettings& settings) {
    const std::string* value = optionValue(arguments, i);
    // "--frames", "--frames 0" and "--frames -3" all end here as errors, and "-3" is consumed as
    // the value.
    int frames = value ? positiveWholeNumber(*value) : 0;
    if (frames > 0)
        settings.maxFrames = frames;
    else if (settings.usageError.empty())
        settings.usageError = "--frames needs a positive whole number of frames, not " +
                              (value ? "'" + *value + "'" : std::string("nothing"));
}

// A file name beginning with "--" is an option the user forgot the file before.
void readScreenshotFile(const std::vector<std::string>& arguments, size_t& i,
                        LaunchSettings& settings) {
    const std::string* value = optionValue(arguments, i);
    // An empty name is refused as well.
    if (value && !value->empty() && value->compare(0, 2, "--") != 0)
        settings.screenshotFile = *value;
    else if (settings.usageError.empty())
        settings.usageError = "--screenshot needs the name of the PNG file to write";
}

// A file option's value is taken as it is, even one that looks like an option.
void readFileName(const std::vector<std::string>& arguments, size_t& i, std::string& file,
                  LaunchSettings& settings) {
    // The option's name is taken before optionValue moves i, so the error message names the option
    // rather than its value.
    const std::string& option = arguments[i];
    if (const std::string* value = optionValue(arguments, i))
        file = *value;
    else if (settings.usageError.empty())
        settings.usageError = option + " needs the name of a file";
}

void readGameFolder(const std::string& folder, LaunchSettings& settings) {
    // The later folder is still stored, but the recorded error stops the run before it is used.
    if (!settings.gameFolder.empty() && settings.usageError.empty())
        settings.usageError = "two game folders given, '" + settings.gameFolder + "' and '" +
                              folder + "' (quote a name that holds spaces)";
    settings.gameFolder = folder;
}

// A folder name after the option at i; a missing one, or one beginning with "--" (an option the
// user forgot the folder before), is a usage error.
const std::string* folderValue(const std::vector<std::string>& arguments, size_t& i,
                               LaunchSettings& settings) {
    const std::string* value = optionValue(arguments, i);
    if (value && !value->empty() && value->compare(0, 2, "--") != 0)
        return value;
    if (settings.usageError.empty())
        settings.usageError = arguments[i - (value ? 1 : 0)] + " needs the name of a folder";
    return nullptr;
}

// The demo's folder is optional: a following argument that is not an option names it.
void readDemoFolder(const std::vector<std::string>& arguments, size_t& i,
                    LaunchSettings& settings) {
    settings.demoFolder = "tessera-demo";
    // "--demo mine" uses mine, while in "--demo --fullscreen" the default stays and --fullscreen
    // is read on the next pass.
    if (i + 1 < arguments.size() && !arguments[i + 1].empty() && arguments[i + 1][0] != '-')
        settings.demoFolder = arguments[++i];
}

// Each writes a game folder of its own: a second one would silently win over the first.
void refuseASecondFolderCommand(LaunchSettings& settings) {
    // Checked before this option stores its folder, so it catches only an earlier --new or --demo.
    // Because --demo always stores a folder, a repeated --demo is refused too.
    bool isGiven = !settings.newGameFolder.empty() || !settings.demoFolder.empty();
    if (isGiven && settings.usageError.empty())
        settings.usageError = "--new and --demo each write a game folder: give one of them, once";
}

// The options about game folders and the version; false for an argument that is none of them.
// Any other argument beginning with "-" is an unknown option, ignored.
bool readFolderOption(const std::vector<std::string>& arguments, size_t& i,
                      LaunchSettings& settings) {
    const std::string& a = arguments[i];
    if (a == "--version") {
        settings.version = true;
    } else if (a == "--new") {
        refuseASecondFolderCommand(settings);
        if (const std::string* folder = folderValue(arguments, i, settings))
            settings.newGameFolder = *folder;
    } else if (a == "--demo") {
        refuseASecondFolderCommand(settings);
        readDemoFolder(arguments, i, settings);
    } else if (a == "--game") {
        if (const std::string* folder = folderValue(arguments, i, settings))
            readGameFolder(*folder, settings);
    } else if (!a.empty() && a[0] != '-') {
        readGameFolder(a, settings);
    } else {
        return false;
    }
    return true;
}

} // namespace

LaunchSettings Application::parseArguments(const std::vector<std::string>& arguments) {
    LaunchSettings settings;
    // arguments[0] is the program path, so the loop starts at 1. readFolderOption's false result
    // is ignored, which is how unknown options pass silently.
    if (!arguments.empty())
        settings.programPath = arguments[0];
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--fullscreen")
            settings.fullscreen = true;
        else if (a == "--benchmark")
            settings.benchmark = true;
        else if (a == "--dev")
            settings.devMode = true;
        else if (a == "--trust-script")
            settings.trustScript = true;
        else if (a == "--world_dat")
            readFileName(arguments, i, settings.worldDataFile, settings);
        else if (a == "--world_lua")
            readFileName(arguments, i, settings.worldLuaFile, settings);
        else if (a == "--world_config")
            readFileName(arguments, i, settings.worldConfigFile, settings);
        else if (a == "--frames")
            readFrameCount(arguments, i, settings);
        else if (a == "--screenshot")
            readScreenshotFile(arguments, i, settings);
        else if (a == "--help")
            settings.help = true;
        else
            readFolderOption(arguments, i, settings);
    }
    return settings;
}

int Application::run(const std::vector<std::string>& arguments) {
    LaunchSettings settings = parseArguments(arguments);
    if (!settings.usageError.empty()) {
        std::cerr << "tessera: " << settings.usageError << "\n" << usage();
        return usageErrorExitCode;
    }
    if (settings.help) {
        std::cout << usage();
        return 0;
    }
    // prepare answers startTheGame to continue; any other value ends the run with that value as
    // the exit code.
    if (int exitCode = GameFolder::prepare(settings); exitCode != GameFolder::startTheGame)
        return exitCode;
    MainManager* manager = new MainManager(
        settings.programPath, settings.fullscreen, settings.worldDataFile, settings.worldLuaFile,
        settings.worldConfigFile, settings.benchmark, settings.devMode, settings.trustScript);
    // A negative maxFrames means no frame limit. With maxFrames 3, frames 0, 1 and 2 run, and the
    // loop breaks after the third. The loop also ends as soon as the manager stops running.
    for (int frame = 0; manager->isRunning; ++frame) {
        manager->runFrame();
        if (settings.maxFrames >= 0 && frame + 1 >= settings.maxFrames)
            break;
    }
    // The screenshot is tried only when a file was named. A closed window short-circuits, so
    // saveScreenshot is not called at all.
    bool isShotMissing =
        !settings.screenshotFile.empty() &&
        (GLManager::isWindowClosed || !GLManager::saveScreenshot(settings.screenshotFile));
    if (isShotMissing)
        std::cout << "Could not write the screenshot '" << settings.screenshotFile << "'"
                  << (GLManager::isWindowClosed ? ": the window was closed" : "") << std::endl;
    // Read before the manager is deleted. A screenshot failure replaces it as the exit code.
    int exitCode = manager->exitCode;
    delete manager;
    return isShotMissing ? screenshotFailedExitCode : exitCode;
}
