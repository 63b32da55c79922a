#pragma once

#include "Sound_Abstract.h"

#include <map>
#include <memory>
#include <string>

// The sound system: initialises the audio device and keeps the sounds, loaded once per path (from
// the game folder, else from the engine data folder).
// The engine's sounds stay until it is destroyed; a sound that only scripts asked for can be
// released when the script that asked for it goes away.
class SoundManager {
public:
    explicit SoundManager(const std::string& programPath);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The engine's sounds (the player's): kept until the sound system ends. One in neither folder
    // ends the program with a report naming both.
    Sound_Abstract* getSound(const std::string& path);
    // A script's sound: the same cached sound, releasable while no engine part asked for it.
    Sound_Abstract* getScriptSound(const std::string& path);
    // Frees a script's sound unless the engine uses it too; a sound not cached is ignored.
    void releaseScriptSound(const Sound_Abstract* sound);
    // Whether the sound is one of this cache's (scripts hand sounds back as bare pointers).
    bool owns(const Sound_Abstract* sound) const;

    // Whether OpenAL's default output device opens, tried in a child process: OpenAL Soft picks
    // its output driver once per process, so the answer must come before the first use. A
    // driver that gives no answer within the time counts as no device.
    static constexpr int audioProbeTimeoutMilliseconds = 3000;
    static bool canOpenDefaultAudioDevice(int timeoutMilliseconds = audioProbeTimeoutMilliseconds);

private:
    struct Entry {
        std::unique_ptr<Sound_Abstract> sound;
        bool isKept = false; // an engine part holds it
    };
    std::map<std::string, Entry> sounds;
};
