/*
 * Drives the real tessera program from tests. runTessera starts it with a temporary settings
 * folder, and when given a drive function, adds a thread that finds the window and sends input
 * through xdotool while runProcess captures the output. linkedGameDirectory builds a copy of the
 * demo directory out of symlinks. savedBytes sends keys and waits for a save file to be replaced.
 */
#include "ProgramDriver.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

std::string xdotool(const std::string& arguments) {
    // Going through sh lets the arguments hold several chained xdotool commands and shell quoting.
    // Only standard output is returned, and the timeout is 30 s.
    return runProcess({"sh", "-c", "xdotool " + arguments}, {}, "", 30).out;
}

std::string linkedGameDirectory() {
    namespace fs = std::filesystem;
    std::string directory = makeTempDirectory("demo_game");
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath("game"))) {
        std::string name = entry.path().filename().string();
        // These entries are left out, so the linked directory has none of the demo's world.lua,
        // extensions.txt or saved games.
        if (name == "extensions.txt" || name == "world.lua" ||
            entry.path().extension() == ".savegame")
            continue;
        fs::create_symlink(entry.path(), fs::path(directory) / name);
    }
    return directory;
}

// Waits until the program has written the file anew (saves are replaced by a rename).
std::string savedBytes(const std::string& path, const std::string& keys) {
    struct stat before = {};
    // If the file does not exist yet, before stays zeroed, and any file that appears counts as
    // new. After 300 tries at 100 ms the file is read as it is.
    stat(path.c_str(), &before);
    xdotool(keys);
    for (int attempt = 0; attempt < 300; ++attempt) {
        struct stat now = {};
        if (stat(path.c_str(), &now) == 0 && now.st_ino != before.st_ino)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return readFile(path);
}

namespace {

// The program's window: the first visible top-level window other than the root (the toolkit
// gives it neither a name nor a class to search for).
std::string waitForWindow() {
    // Depth 0 lists only the root window, whose id is kept so it can be skipped below.
    std::istringstream rootOutput(xdotool("search --maxdepth 0 --name ''"));
    std::string root;
    rootOutput >> root;
    for (int attempt = 0; attempt < 300; ++attempt) {
        std::istringstream found(xdotool("search --onlyvisible --maxdepth 1 --name ''"));
        for (std::string window; found >> window;)
            if (window != root)
                return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // If no other window shows up within about 30 s, the root is returned.
    return root;
}

} // namespace

ProcessResult runTessera(const std::vector<std::string>& arguments,
                         const std::function<void(const std::string&)>& drive, int timeoutSeconds,
                         const std::string& workingDirectory,
                         const std::vector<std::string>& environment) {
    // TESSERA_NO_DIALOG is always set. A caller's XDG_CONFIG_HOME is kept; otherwise each run gets
    // a fresh, empty settings folder.
    std::vector<std::string> variables = {"TESSERA_NO_DIALOG=1"};
    bool hasSettingsFolder = false;
    for (const std::string& variable : environment) {
        variables.push_back(variable);
        hasSettingsFolder = hasSettingsFolder || variable.rfind("XDG_CONFIG_HOME=", 0) == 0;
    }
    if (!hasSettingsFolder)
        variables.push_back("XDG_CONFIG_HOME=" + makeTempDirectory("config"));
    std::vector<std::string> command = {buildPath("src/tessera")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::thread driver;
    if (drive)
        driver = std::thread([&] {
            std::string window = waitForWindow();
            // Moves the pointer into the window and pauses 0.2 s before drive gets the window id.
            xdotool("mousemove --window " + window + " 400 300 sleep 0.2");
            drive(window);
        });
    // With no working directory given, the program runs in the demo's game directory.
    ProcessResult result = runProcess(
        command, variables, workingDirectory.empty() ? sourcePath("game") : workingDirectory,
        timeoutSeconds);
    if (driver.joinable())
        driver.join();
    return result;
}
