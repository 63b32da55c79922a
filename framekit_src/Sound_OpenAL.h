#pragma once

#include "Sound_Abstract.h"

#include <cstdint>
#include <string>

// A sound file decoded by ALUT into one OpenAL buffer, played by its own source at the origin.
class Sound_OpenAL : public Sound_Abstract {
public:
    // Ends the program with a failure report when the file cannot be read or decoded.
    static Sound_OpenAL* create(const std::string& path);
    ~Sound_OpenAL() override;
    Sound_OpenAL(const Sound_OpenAL&) = delete;
    Sound_OpenAL& operator=(const Sound_OpenAL&) = delete;

    void play(bool wait) override;
    void setSourceOffset(bool flag) override;
    bool isPlaying() override;

private:
    Sound_OpenAL(uint32_t buffer, uint32_t source) : buffer(buffer), source(source) {}
    int sourceState() const;

    uint32_t buffer;
    uint32_t source;
};
