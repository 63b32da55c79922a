#pragma once

#include "ProcessRunner.h"

#include <functional>
#include <string>
#include <vector>

// Runs build/src/tessera on a world with the given extra arguments while `drive` sends input
// to its window (it gets the window id). The program runs in the demo's game/ directory unless
// another working directory is given.
ProcessResult runTessera(const std::vector<std::string>& arguments,
                         const std::function<void(const std::string& window)>& drive = {},
                         int timeoutSeconds = 90, const std::string& workingDirectory = "");

// Runs xdotool with the arguments (through the shell, so several commands can be chained).
std::string xdotool(const std::string& arguments);

// Sends the keys (xdotool arguments) that save the file, waits until the program has written it
// anew (saves are replaced by a rename, so its inode changes) and gives its bytes.
std::string savedBytes(const std::string& path, const std::string& keys);
