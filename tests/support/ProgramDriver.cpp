#include "ProgramDriver.h"

#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <thread>

std::string xdotool(const std::string& arguments) {
    return runProcess({"sh", "-c", "xdotool " + arguments}, {}, "", 30).out;
}

// Waits until the program has written the file anew (saves are replaced by a rename).
std::string savedBytes(const std::string& path, const std::string& keys) {
    struct stat before = {};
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
    return root;
}

} // namespace

ProcessResult runTessera(const std::vector<std::string>& arguments,
                         const std::function<void(const std::string&)>& drive, int timeoutSeconds,
                         const std::string& workingDirectory) {
    std::vector<std::string> command = {buildPath("src/tessera")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::thread driver;
    if (drive)
        driver = std::thread([&] {
            std::string window = waitForWindow();
            xdotool("mousemove --window " + window + " 400 300 sleep 0.2");
            drive(window);
        });
    ProcessResult result = runProcess(
        command, {"TESSERA_NO_DIALOG=1"},
        workingDirectory.empty() ? sourcePath("game") : workingDirectory, timeoutSeconds);
    if (driver.joinable())
        driver.join();
    return result;
}
