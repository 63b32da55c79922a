// Loads and plays one sound file in a real process: the sound system's device fallback, the
// playing states and the failure report of unreadable files. With --default-device, only
// tells whether the default audio device opens.
#include "SoundManager.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: sound_probe <sound file>" << std::endl;
        return 2;
    }
    if (std::string(argv[1]) == "--default-device") {
        std::cout << SoundManager::canOpenDefaultAudioDevice() << std::endl;
        return 0;
    }
    SoundManager sounds(argv[0]);
    Sound_Abstract* sound = sounds.getSound(argv[1]);
    std::cout << "before " << sound->isPlaying() << std::endl;
    sound->play(false);
    std::cout << "playing " << sound->isPlaying() << std::endl;
    sound->play(true);
    std::cout << "after wait " << sound->isPlaying() << std::endl;
    std::cout << "same " << (sounds.getSound(argv[1]) == sound) << std::endl;
    return 0;
}
