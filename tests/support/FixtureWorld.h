#pragma once

#include "WorldFileBytes.h"

#include <string>
#include <vector>

// A small world for end-to-end runs of the real program: an empty world.dat, a world.xml that
// takes the player, sounds and sky from the engine's own files, and the given script. The
// program runs with the demo's directory (game/) as its working directory, so that scripts can
// load the demo's models and sounds.
struct FixtureWorld {
    std::string directory;
    std::string data;
    std::string script;
    std::string config;

    explicit FixtureWorld(const std::string& lua, const std::string& extraConfig = "");
    // The arguments that point the program at this world.
    std::string gameDirectory() const;

    // Writes the script with READY_FILE, DONE_FILE and BUSY_FILE replaced by the paths of
    // signal files in the world's directory: the script writes the first once frames run, the
    // test the second when its input is done, and the third to hold one frame.
    void writeSignalledScript(const std::string& scriptTemplate) const;
    void waitUntilRunning() const;
    void signalDone() const;
    // Removes the signals of a run that ended, before the next run of the same world.
    void clearSignals() const;
    // Returns once a frame of the drawing script has begun to spin for a second without
    // processing window events: input sent meanwhile all arrives in the next frame.
    void holdNextFrame() const;
    // Saves a new script (with the placeholders replaced) and waits until the program running
    // in development mode has read it again; false after timeoutSeconds.
    bool saveScriptAndWaitForReload(const std::string& scriptTemplate,
                                    int timeoutSeconds = 60) const;
};

// A script template for writeSignalledScript that draws the world, signals, quits and holds
// a frame as asked, and runs everyFrame (Lua) in every frame.
std::string drawingScriptTemplate(const std::string& everyFrame = "");
