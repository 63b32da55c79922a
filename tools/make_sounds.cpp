// Writes the sound effects as 16-bit PCM mono WAV files at 22050 Hz: the player's footstep and
// jump chirp into the engine data folder's sounds/, the demo's coin pickup chime into the demo's
// sounds/ (under the content root given as the only argument).

#include "ContentCommon.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace content;

namespace {

constexpr int sampleRate = 22050;
constexpr double pi = 3.14159265358979;

std::vector<double> silence(double seconds) {
    return std::vector<double>(static_cast<size_t>(seconds * sampleRate), 0.0);
}

void normalise(std::vector<double>& samples, double peak) {
    double largest = 1e-9;
    for (double s : samples) {
        largest = std::max(largest, std::abs(s));
    }
    for (double& s : samples) {
        s *= peak / largest;
    }
}

// A short, soft fade at both ends so the sound never starts or stops with a click.
void fadeEdges(std::vector<double>& samples) {
    const size_t fade = sampleRate / 400;
    for (size_t i = 0; i < fade && i < samples.size(); ++i) {
        double f = static_cast<double>(i) / fade;
        samples[i] *= f;
        samples[samples.size() - 1 - i] *= f;
    }
}

// Footstep: a low thump under a burst of filtered noise (gravel under a shoe).
std::vector<double> makeStep() {
    std::vector<double> s = silence(0.3);
    Random rng(2024);
    double low = 0.0, lower = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double noise = rng.range(-1.0, 1.0);
        low += (noise - low) * 0.35; // one-pole low-pass: crunch without hiss
        lower += (low - lower) * 0.35;
        double crunch = lower * std::exp(-t * 38.0) * (t < 0.004 ? t / 0.004 : 1.0);
        double thump = std::sin(2 * pi * 95.0 * t) * std::exp(-t * 30.0) * 0.8;
        s[i] = crunch * 1.6 + thump;
    }
    normalise(s, 0.6);
    fadeEdges(s);
    return s;
}

// Jump: a rising chirp from 260 Hz to 900 Hz with a touch of a second harmonic.
std::vector<double> makeJump() {
    std::vector<double> s = silence(0.4);
    double phase = 0.0;
    const double duration = 0.4;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double frequency = 260.0 * std::pow(900.0 / 260.0, t / duration);
        phase += 2 * pi * frequency / sampleRate;
        double attack = std::min(1.0, t / 0.01);
        double decay = std::pow(1.0 - t / duration, 1.5);
        s[i] = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * attack * decay;
    }
    normalise(s, 0.55);
    fadeEdges(s);
    return s;
}

double bell(double frequency, double t, double decay) {
    if (t < 0.0) {
        return 0.0;
    }
    double envelope = std::exp(-t * decay) * std::min(1.0, t / 0.003);
    return (std::sin(2 * pi * frequency * t) + 0.25 * std::sin(2 * pi * 2 * frequency * t)) *
           envelope;
}

// Coin: two bell-like notes, B5 then E6 ringing over its tail.
std::vector<double> makeCoin() {
    std::vector<double> s = silence(0.55);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        s[i] = 0.7 * bell(987.77, t, 14.0) + bell(1318.51, t - 0.08, 6.5);
    }
    normalise(s, 0.5);
    fadeEdges(s);
    return s;
}

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

bool writeWav(const std::string& path, const std::vector<double>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    putLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLittleEndian(out, 16, 4);             // fmt chunk size
    putLittleEndian(out, 1, 2);              // PCM
    putLittleEndian(out, 1, 2);              // mono
    putLittleEndian(out, sampleRate, 4);     // samples a second
    putLittleEndian(out, sampleRate * 2, 4); // bytes a second
    putLittleEndian(out, 2, 2);              // bytes a frame
    putLittleEndian(out, 16, 2);             // bits a sample
    out += "data";
    putLittleEndian(out, dataBytes, 4);
    for (double s : samples) {
        int v = std::clamp(static_cast<int>(std::lround(s * 32767.0)), -32768, 32767);
        putLittleEndian(out, static_cast<uint32_t>(static_cast<uint16_t>(v)), 2);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

bool writeAll(const std::string& root) {
    std::string engineSounds = engineDataFolder(root) + "/sounds";
    std::string demoSounds = demoFolder(root) + "/sounds";
    makeDirectories(engineSounds);
    makeDirectories(demoSounds);
    bool ok = writeWav(engineSounds + "/walk.wav", makeStep());
    ok = writeWav(engineSounds + "/jump.wav", makeJump()) && ok;
    ok = writeWav(demoSounds + "/coin.wav", makeCoin()) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return content::runGenerator(argc, argv, writeAll);
}
