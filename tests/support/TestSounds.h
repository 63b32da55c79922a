#pragma once

#include <memory>
#include <string>

class SoundManager;

// A mono 16-bit PCM WAV (22050 Hz) of a square wave lasting the given milliseconds.
std::string wavOfMilliseconds(int milliseconds);

// The sound system of a test suite, its start-up lines kept out of the test's output. On the
// silent device when the tests run with ALSOFT_DRIVERS=null (as scripts/test.sh runs them) or
// without a sound card.
std::unique_ptr<SoundManager> makeTestSoundManager();
