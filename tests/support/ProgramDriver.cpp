#include "ProgramDriver.h"

#include <sstream>
#include <thread>

std::string xdotool(const std::string& arguments) {
    return runProcess({"sh", "-c", "xdotool " + arguments}, {}, "", 30).out;
}

ProcessResult runTessera(const std::vector<std::string>& arguments,
                         const std::function<void(const std::string&)>& drive, int timeoutSeconds) {
    std::vector<std::string> command = {buildPath("src/tessera")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::thread driver;
    if (drive)
        driver = std::thread([&] {
            std::istringstream found(xdotool("search --sync --onlyvisible --class tessera"));
            std::string window;
            found >> window;
            xdotool("mousemove --window " + window + " 400 300 sleep 0.2");
            drive(window);
        });
    ProcessResult result = runProcess(command, {"TESSERA_NO_DIALOG=1"}, sourcePath("game"),
                                      timeoutSeconds);
    if (driver.joinable())
        driver.join();
    return result;
}
