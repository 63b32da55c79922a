#pragma once

#include <string>

// A small world for end-to-end runs of the real program: an empty world.dat, a world.xml that
// takes the player, sounds and sky from the demo's content, and the given script. The program
// must run with the demo's directory (game/) as its working directory, where the engine's own
// pictures are.
struct FixtureWorld {
    std::string directory;
    std::string data;
    std::string script;
    std::string config;

    explicit FixtureWorld(const std::string& lua, const std::string& extraConfig = "");
    // The arguments that point the program at this world.
    std::string gameDirectory() const;

    // Writes the script with READY_FILE and DONE_FILE replaced by the paths of two signal files
    // in the world's directory: the script writes the first once frames run, the test the
    // second when its input is done.
    void writeSignalledScript(const std::string& scriptTemplate) const;
    void waitUntilRunning() const;
    void signalDone() const;
    // Saves a new script (with the placeholders replaced) and waits until the program running
    // in development mode has read it again; false after timeoutSeconds.
    bool saveScriptAndWaitForReload(const std::string& scriptTemplate,
                                    int timeoutSeconds = 60) const;
};

// The bytes of an empty world: no cube types and the initial 2 x 2 x 2 table of empty regions.
std::string emptyWorldBytes();
