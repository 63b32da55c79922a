#include "SoundManager.h"

#include "Sound_OpenAL.h"

#include <AL/alc.h>
#include <AL/alut.h>

#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

SoundManager::SoundManager(const std::string& programPath) {
    // Machines without a sound card still load, play and time sounds on the silent device.
    if (!canOpenDefaultAudioDevice()) {
        std::cout << "No audio device can be opened: sounds play on the silent output device"
                  << std::endl;
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    std::vector<char> program(programPath.begin(), programPath.end());
    program.push_back('\0');
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    alutInit(&argc, argv);
}

SoundManager::~SoundManager() {
    sounds.clear();
    alutExit();
}

Sound_Abstract* SoundManager::getSound(const std::string& path) {
    Sound_Abstract* sound = getScriptSound(path);
    sounds[path].isKept = true;
    return sound;
}

Sound_Abstract* SoundManager::getScriptSound(const std::string& path) {
    std::unique_ptr<Sound_Abstract>& sound = sounds[path].sound;
    if (!sound)
        sound.reset(Sound_OpenAL::create(path));
    return sound.get();
}

void SoundManager::releaseScriptSound(const Sound_Abstract* sound) {
    for (auto entry = sounds.begin(); entry != sounds.end(); ++entry)
        if (entry->second.sound.get() == sound) {
            if (!entry->second.isKept)
                sounds.erase(entry);
            return;
        }
}

bool SoundManager::canOpenDefaultAudioDevice() {
    pid_t child = fork();
    if (child < 0)
        return true;
    if (child == 0) {
        // The drivers' complaints about missing hardware are not ours to print.
        int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        ALCdevice* device = alcOpenDevice(nullptr);
        _exit(device != nullptr ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return true;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SoundManager::owns(const Sound_Abstract* sound) const {
    for (const auto& entry : sounds)
        if (entry.second.sound.get() == sound)
            return true;
    return false;
}
