/*
 * Tests the sound manager in two ways. In-process tests share one SoundManager for the whole
 * suite, write short WAV files into a temporary directory and check caching by path, playing
 * state, blocking play and how script sounds are released. The SoundProcess tests run the separate
 * sound_probe program under chosen OpenAL Soft settings. They compare its stdout, exit code and
 * stderr, covering driver fallback, a hanging driver, the mixed output and unreadable files.
 */
#include "ProcessRunner.h"
#include "SoundManager.h"
#include "TestSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Truncates the elapsed time to whole milliseconds.
int millisecondsSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class SoundTest : public testing::Test {
protected:
    // The manager is built once before the first test and destroyed after the last, so cached
    // sounds carry over between tests; SetUp only gives each test a directory.
    static void SetUpTestSuite() { sounds = makeTestSoundManager(); }
    static void TearDownTestSuite() { sounds.reset(); }
    void SetUp() override { dir = makeTempDirectory("sound"); }

    std::string writeWav(const std::string& name, int milliseconds) {
        std::string path = dir + "/" + name;
        writeFile(path, wavOfMilliseconds(milliseconds));
        return path;
    }

    static inline std::unique_ptr<SoundManager> sounds;
    std::string dir;
};

} // namespace

TEST_F(SoundTest, OnePathLoadsOnce) {
    std::string path = writeWav("step.wav", 100);
    Sound_Abstract* sound = sounds->getSound(path);
    ASSERT_NE(sound, nullptr);
    std::remove(path.c_str());
    EXPECT_EQ(sounds->getSound(path), sound); // not read again: the file is gone
    EXPECT_NE(sounds->getSound(writeWav("other.wav", 100)), sound);
}

TEST_F(SoundTest, PlayingStateFollowsTheSound) {
    Sound_Abstract* sound = sounds->getSound(writeWav("beep.wav", 300));
    EXPECT_FALSE(sound->isPlaying());
    sound->play(false);
    EXPECT_TRUE(sound->isPlaying());
    // 700 ms leaves ample margin past the end of the 300 ms sound.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundTest, PlayWithWaitReturnsOnceTheSoundHasStopped) {
    Sound_Abstract* sound = sounds->getSound(writeWav("long.wav", 400));
    Clock::time_point start = Clock::now();
    sound->play(true);
    // Allows 20 ms of tolerance under the 400 ms length.
    EXPECT_GE(millisecondsSince(start), 380);
    EXPECT_FALSE(sound->isPlaying());
    sound->setSourceOffset(true);
    sound->play(false);
    EXPECT_TRUE(sound->isPlaying());
    sound->play(false); // restarts: the same source cannot overlap itself
    EXPECT_TRUE(sound->isPlaying());
}

namespace {

ProcessResult runSoundProbe(const std::string& path, bool withNullDriver) {
    std::vector<std::string> command = {"/usr/bin/env"};
    // With the null driver ALSOFT_DRIVERS=null is set; otherwise env -u removes any inherited
    // value so OpenAL Soft picks its default device.
    command.push_back(withNullDriver ? "ALSOFT_DRIVERS=null" : "-u");
    if (!withNullDriver)
        command.push_back("ALSOFT_DRIVERS");
    command.push_back(buildPath("tests/sound_probe"));
    command.push_back(path);
    return runProcess(command, {"TESSERA_NO_DIALOG=1"});
}

const char* const fallbackLine =
    "No audio device can be opened: sounds play on the silent output device\n";

} // namespace

// Without a sound card and without a chosen driver, the default device fails and the sound
// system falls back to the silent one; sounds behave the same either way.
TEST(SoundProcess, SoundsPlayWithAndWithoutAChosenDriver) {
    // The probe prints 1 for --default-device when the default device opens; only then, or with
    // the null driver, is the fallback line absent from the expected output.
    bool hasSoundCard = runSoundProbe("--default-device", false).out == "1\n";
    std::string dir = makeTempDirectory("sound");
    writeFile(dir + "/beep.wav", wavOfMilliseconds(200));
    const char* const states = "before 0\nplaying 1\nafter wait 0\nsame 1\n";
    for (bool withNullDriver : {true, false}) {
        ProcessResult r = runSoundProbe(dir + "/beep.wav", withNullDriver);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string expected =
            std::string(withNullDriver || hasSoundCard ? "" : fallbackLine) + states;
        EXPECT_EQ(r.out, expected) << "with ALSOFT_DRIVERS=null: " << withNullDriver;
    }
}

// A driver that never answers (here OpenAL Soft's file writer, opening a pipe nobody reads)
// must not hang the start: after a few seconds the silent device takes over.
TEST(SoundProcess, AnAudioDriverThatHangsFallsBackToTheSilentDevice) {
    std::string dir = makeTempDirectory("sound");
    writeFile(dir + "/beep.wav", wavOfMilliseconds(200));
    // The wave driver writes to this named pipe; with no reader, opening it for writing blocks,
    // which is the hang under test.
    ASSERT_EQ(mkfifo((dir + "/unread.wav").c_str(), 0600), 0);
    writeFile(dir + "/alsoft.conf",
              "[general]\ndrivers = wave\n[wave]\nfile = " + dir + "/unread.wav\n");
    // The last argument bounds the run, and timedOut must stay false, so the fallback has to come
    // before that limit.
    ProcessResult r =
        runProcess({"/usr/bin/env", "-u", "ALSOFT_DRIVERS", "ALSOFT_CONF=" + dir + "/alsoft.conf",
                    buildPath("tests/sound_probe"), dir + "/beep.wav"},
                   {"TESSERA_NO_DIALOG=1"}, "", 30);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(fallbackLine) + "before 0\nplaying 1\nafter wait 0\nsame 1\n");
}

namespace {

// Largest absolute sample of the float data chunk of a WAV written by OpenAL Soft's wave driver.
float loudestSample(const std::string& wav) {
    // Samples start 8 bytes past the tag, after its 4-byte chunk size, and are read as 4-byte
    // floats; with no tag the loop starts at the end and 0 is returned.
    size_t data = wav.find("data");
    float loudest = 0.f;
    for (size_t i = data == std::string::npos ? wav.size() : data + 8; i + 4 <= wav.size();
         i += 4) {
        float sample;
        std::memcpy(&sample, wav.data() + i, 4);
        loudest = std::max(loudest, std::fabs(sample));
    }
    return loudest;
}

} // namespace

TEST(SoundProcess, PlayedSoundReachesTheMixedOutput) {
    std::string dir = makeTempDirectory("sound");
    writeFile(dir + "/beep.wav", wavOfMilliseconds(200));
    writeFile(dir + "/alsoft.conf",
              "[general]\ndrivers = wave\n[wave]\nfile = " + dir + "/mixed.wav\n");
    ProcessResult r =
        runProcess({"/usr/bin/env", "-u", "ALSOFT_DRIVERS", "ALSOFT_CONF=" + dir + "/alsoft.conf",
                    buildPath("tests/sound_probe"), dir + "/beep.wav"},
                   {"TESSERA_NO_DIALOG=1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A sample louder than 0.05 shows the beep reached the mixed output rather than silence.
    EXPECT_GT(loudestSample(readFile(dir + "/mixed.wav")), 0.05f);
}

TEST(SoundProcess, UnreadableFilesEndWithThePathAndAlutsError) {
    std::string dir = makeTempDirectory("sound");
    writeFile(dir + "/garbage.wav", "this is not a sound");
    struct {
        std::string path;
        const char* error;
    } cases[] = {{dir + "/absent.wav", ""}, {dir + "/garbage.wav", "Unsupported file type"}};
    for (const auto& c : cases)
        for (bool withNullDriver : {true, false}) {
            ProcessResult r = runSoundProbe(c.path, withNullDriver);
            EXPECT_EQ(r.exitCode, 1) << c.path;
            // The absent file's message ends right after the path and colon, its error text being
            // empty.
            std::string message = "\nCondition: false\nMessage: " + c.path + ": " + c.error;
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        }
}

// A script's sound goes with the script unless the engine (the player) asked for it too.
TEST_F(SoundTest, ScriptSoundsAreReleasedUnlessTheEngineUsesThem) {
    Sound_Abstract* scripts = sounds->getScriptSound(writeWav("coin.wav", 100));
    std::string shared = writeWav("step.wav", 100);
    Sound_Abstract* both = sounds->getScriptSound(shared);
    // Asking on the engine side for the same path returns the script's object, so it is now used
    // by both.
    EXPECT_EQ(sounds->getSound(shared), both);
    sounds->releaseScriptSound(scripts);
    sounds->releaseScriptSound(both);
    // Releasing drops the script-only sound from the cache but keeps the one the engine also asked
    // for.
    EXPECT_FALSE(sounds->owns(scripts));
    EXPECT_TRUE(sounds->owns(both));
    sounds->releaseScriptSound(scripts); // no longer cached: ignored
}
