#pragma once

#include <string>

// A mono 16-bit PCM WAV (22050 Hz) of a square wave lasting the given milliseconds.
std::string wavOfMilliseconds(int milliseconds);
