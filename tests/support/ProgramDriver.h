#pragma once

#include "ProcessRunner.h"

#include <functional>
#include <string>
#include <vector>

// Runs build/src/tessera on a world with the given extra arguments while `drive` sends input
// to its window (it gets the window id). The program runs in the demo's game/ directory unless
// another working directory is given. Its user settings live in a fresh folder (never the
// user's own) unless the environment ("NAME=value") names one with XDG_CONFIG_HOME.
ProcessResult runTessera(const std::vector<std::string>& arguments,
                         const std::function<void(const std::string& window)>& drive = {},
                         int timeoutSeconds = 90, const std::string& workingDirectory = "",
                         const std::vector<std::string>& environment = {});

// A new temporary folder with links to the demo's content (all but its world.lua and saved
// games): a working directory for the program outside the source tree, where a game's saved
// games may go.
std::string linkedGameDirectory();

// Runs xdotool with the arguments (through the shell, so several commands can be chained).
std::string xdotool(const std::string& arguments);

// Sends the keys (xdotool arguments) that save the file, waits until the program has written it
// anew (saves are replaced by a rename, so its inode changes) and gives its bytes.
std::string savedBytes(const std::string& path, const std::string& keys);
