/*
 * Makes test audio: a WAV built byte by byte in memory, and a SoundManager whose start-up printing
 * to stdout is captured and thrown away.
 */
#include "TestSounds.h"

#include "SoundManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}
} // namespace

std::string wavOfMilliseconds(int milliseconds) {
    const uint32_t rate = 22050;
    // The sample count truncates: 100 ms gives 2205 samples, 4410 data bytes.
    uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    std::string wav = "RIFF";
    // The RIFF size counts the 36 header bytes after this field plus the data.
    putLittleEndian(wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2); // PCM
    putLittleEndian(wav, 1, 2); // mono
    putLittleEndian(wav, rate, 4);
    putLittleEndian(wav, rate * 2, 4);
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, 16, 2);
    wav += "data";
    putLittleEndian(wav, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i)
        putLittleEndian(wav, (i / 25) % 2 ? 0x2000 : 0xe000, 2);
    return wav;
}

std::unique_ptr<SoundManager> makeTestSoundManager() {
    testing::internal::CaptureStdout();
    auto sounds = std::make_unique<SoundManager>("tessera_test");
    testing::internal::GetCapturedStdout();
    return sounds;
}
