#pragma once

#include "Sound_Abstract.h"

#include <map>
#include <memory>
#include <string>

// The sound system: initialises the audio device and keeps every sound, loaded once per path,
// until it is destroyed.
class SoundManager {
public:
    explicit SoundManager(const std::string& programPath);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    Sound_Abstract* getSound(const std::string& path);
    // Whether the sound is one of this cache's (scripts hand sounds back as bare pointers).
    bool owns(const Sound_Abstract* sound) const;

    // Whether OpenAL's default output device opens, tried in a child process: OpenAL Soft picks
    // its output driver once per process, so the answer must come before the first use. A
    // driver that gives no answer within the time counts as no device.
    static constexpr int audioProbeTimeoutMilliseconds = 3000;
    static bool canOpenDefaultAudioDevice(int timeoutMilliseconds = audioProbeTimeoutMilliseconds);

private:
    std::map<std::string, std::unique_ptr<Sound_Abstract>> sounds;
};
