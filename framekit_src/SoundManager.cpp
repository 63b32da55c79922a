#include "SoundManager.h"

#include "EngineFiles.h"
#include "Platform.h"
#include "Sound_OpenAL.h"

#include <AL/alc.h>
#include <AL/alut.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Waits up to the time for the child to end; false when it is still running.
bool hasEnded(pid_t child, int timeoutMilliseconds, int& status) {
    const int pollMilliseconds = 10;
    for (int waited = 0;; waited += pollMilliseconds) {
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return true;
        if (ended < 0 && errno != EINTR) {
            status = 0; // no longer ours to wait for: taken as a device that opens
            return true;
        }
        if (waited >= timeoutMilliseconds)
            return false;
        platform::sleepMilliseconds(pollMilliseconds);
    }
}

} // namespace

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
    if (sounds.count(path) == 0)
        EngineFiles::require(path, "Sound");
    Sound_Abstract* sound = getScriptSound(path);
    sounds[path].isKept = true;
    return sound;
}

Sound_Abstract* SoundManager::getScriptSound(const std::string& path) {
    std::unique_ptr<Sound_Abstract>& sound = sounds[path].sound;
    if (!sound)
        sound.reset(Sound_OpenAL::create(EngineFiles::locate(path)));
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

bool SoundManager::canOpenDefaultAudioDevice(int timeoutMilliseconds) {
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
    if (!hasEnded(child, timeoutMilliseconds, status)) {
        // A driver that hangs must not hang the start: the silent device does not.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SoundManager::owns(const Sound_Abstract* sound) const {
    for (const auto& entry : sounds)
        if (entry.second.sound.get() == sound)
            return true;
    return false;
}
