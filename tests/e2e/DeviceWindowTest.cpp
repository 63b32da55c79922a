/*
 * Two end-to-end tests run the device_probe program. In one, a side thread drives the probe's
 * window with xdotool while the probe runs in "input" mode, and the test looks for the event lines
 * it prints. In the other, six solid-colour face images are made with ImageMagick's convert, the
 * probe renders a skybox from them, and the test checks the colour printed for each direction.
 */
#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace {

// Runs xdotool through sh, so one string can chain several commands, and returns only its standard
// output.
std::string xdotool(const std::string& arguments) {
    ProcessResult r = runProcess({"sh", "-c", "xdotool " + arguments}, {}, "", 30);
    return r.out;
}

// A search may print several window ids; this keeps the first, or gives an empty string on empty
// output.
std::string firstWord(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

} // namespace

TEST(DeviceWindow, KeysMouseAndResizeArriveAsTheFrameLists) {
    // runProcess blocks until the probe exits, so the driving runs on its own thread; --sync waits
    // until the window exists.
    std::thread driver([] {
        std::string window =
            firstWord(xdotool("search --sync --onlyvisible --name 'device probe'"));
        xdotool("mousemove --window " + window + " 100 100");
        xdotool("sleep 0.3 key F5 Left a exclam Prior");
        xdotool("click 4 click 5");
        xdotool("mousedown 1 mousemove --window " + window + " 120 110 mouseup 1");
        xdotool("windowsize " + window + " 400 300");
        xdotool("sleep 0.5 mousemove --window " + window + " 50 50 key q");
    });
    ProcessResult r = runProcess({buildPath("tests/device_probe"), "input"}, {}, "", 60);
    // Joined before the checks, because destroying a still-joinable std::thread calls
    // std::terminate.
    driver.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each line is looked for anywhere in the output, so the order of events is not checked.
    for (const char* line :
         {"key 260 special\n", "key 29 special\n", "key 97\n", "key 33\n", "key 33 special\n",
          "mouse 3 0\n", "mouse 3 1\n", "mouse 4 0\n", "mouse 4 1\n", "mouse 0 0\n", "mouse -1 2\n",
          "mouse 0 1\n", "Rescaling to (400,300)\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " missing in:\n" << r.out;
}

TEST(DeviceWindow, SkyboxShowsEachFaceWhereItBelongs) {
    std::string dir = makeTempDirectory("skybox");
    // Every face gets a distinct colour, so the colour seen in a direction names the face drawn
    // there.
    const char* faces[][2] = {{"bottom", "#ff0000"}, {"top", "#00ff00"},   {"left", "#0000ff"},
                              {"right", "#ffff00"},  {"front", "#ff00ff"}, {"back", "#00ffff"}};
    for (auto& f : faces)
        runProcess(
            {"convert", "-size", "16x16", std::string("xc:") + f[1], dir + "/" + f[0] + ".png"});
    std::string shot = buildPath("skybox.png");
    ProcessResult r = runProcess({buildPath("tests/device_probe"), "skybox", dir, shot});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Looking ahead is -z (left.png), a left turn looks along -x (back.png), a right turn along
    // +x (front.png), behind is +z (right.png).
    for (const char* line : {"ahead 0 0 255\n", "left 0 255 255\n", "right 255 0 255\n",
                             "behind 255 255 0\n", "up 0 255 0\n", "down 255 0 0\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " missing in:\n" << r.out;
}
