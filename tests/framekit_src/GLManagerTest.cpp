/*
 * Tests GLManager and the device on the test device from ensureTestDevice, reading OpenGL state
 * back with glGet calls after each step. Frame pacing is checked two ways. One is the pure
 * functions pacingSleepMilliseconds and clampedPeriod. The other is loopEvent, with a hand-driven
 * clock and a recording sleeper put in place of the platform ones and restored afterwards. Device
 * misuse and display-mode fallback run in a separate device_probe process and are judged by exit
 * code and output.
 */
#include "DeviceManager.h"
#include "Platform.h"
#include "ProcessRunner.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "TestDevice.h"

#include <GL/glew.h>

#include <gtest/gtest.h>
#include <vector>

TEST(Pacing, SleepRuleAndPeriodClamp) {
    struct {
        int64_t elapsed;
        int sleep;
    } cases[] = {{0, 10}, {3500, 7}, {9999, 1}, {10000, 0}, {250000, 0}};
    for (auto c : cases)
        EXPECT_EQ(GLManager::pacingSleepMilliseconds(c.elapsed), c.sleep) << c.elapsed;
    EXPECT_EQ(GLManager::clampedPeriod(12345), 12345);
    EXPECT_EQ(GLManager::clampedPeriod(200000), 200000);
    // Periods above 200000 microseconds are cut to 200000.
    EXPECT_EQ(GLManager::clampedPeriod(5000000), 200000);
}

namespace {
int64_t fakeNow = 0;
// Every sleep request in order, including sleeps of 0.
std::vector<int> sleeps;
int64_t fakeClock() {
    return fakeNow;
}
void recordSleep(int ms) {
    sleeps.push_back(ms);
}
} // namespace

TEST(Device, LoopEventPacesAndClampsWithAControlledClock) {
    ensureTestDevice();
    GLManager::clock = fakeClock;
    GLManager::sleeper = recordSleep;
    // With the last loop end at 0, the first measured period is 1000000000 microseconds, which the
    // clamp cuts to 200000.
    GLManager::lastLoopEndMicroseconds = 0;
    fakeNow = 1000000000;
    deviceManager->loopEvent();
    EXPECT_EQ(GLManager::periodMicroseconds, 200000); // the first period
    fakeNow += 3500;
    deviceManager->loopEvent();
    fakeNow += 5000000;
    deviceManager->loopEvent();
    EXPECT_EQ(GLManager::periodMicroseconds, 200000); // a 5 s stall counts as 0.2 s
    fakeNow += 12000;
    deviceManager->loopEvent();
    EXPECT_EQ(GLManager::periodMicroseconds, 12000);
    // One sleep per loop event: 0 after the long first period, 7 after 3500, 0 after the stall and
    // 0 after 12000. recordSleep never moves fakeNow.
    EXPECT_EQ(sleeps, (std::vector<int>{0, 7, 0, 0}));
    // The platform clock and sleeper are restored so later tests run on real time.
    GLManager::clock = platform::counterMicroseconds;
    GLManager::sleeper = platform::sleepMilliseconds;
}

TEST(Device, InitialStateAndOverlay) {
    ensureTestDevice(320, 240);
    EXPECT_EQ(GLManager::windowSize, Int2(320, 240));
    EXPECT_EQ(GLManager::scene2D->windowSize, Int2(320, 240));
    EXPECT_EQ(GLManager::scene2D->virtualSize, Int2(320, 240));
    EXPECT_FALSE(GLManager::isFullscreen);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    std::string extensions = readFile("extensions.txt");
    // rfind from position 0 checks that the file starts with 'supported:'.
    EXPECT_EQ(extensions.rfind("supported:", 0), 0u);
    EXPECT_NE(extensions.find("GL_ARB_vertex_buffer_object"), std::string::npos);
}

TEST(Device, RescaleFollowsTheWindow) {
    ensureTestDevice();
    testing::internal::CaptureStdout();
    deviceManager->rescale(400, 200);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Rescaling to (400,200)\n");
    EXPECT_EQ(GLManager::scene2D->virtualSize, Int2(400, 200));
    // 400 / 200 gives an aspect of 2.
    EXPECT_FLOAT_EQ(GLManager::scene3D->aspect, 2.f);
}

TEST(Device, ColoursAndTextures) {
    ensureTestDevice();
    GLManager::setCurrentColor(Color(255, 128, 0, 64));
    EXPECT_EQ(GLManager::getCurrentColor(), Color(255, 128, 0, 64));
    GLManager::clearBackground(Color(0, 0, 255, 255));
    unsigned char p[3];
    glReadPixels(5, 5, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    // The clear colour is read back from the frame buffer at (5, 5); its blue byte is full.
    EXPECT_EQ(p[2], 255);
    const unsigned char rgb[4 * 4 * 3] = {};
    unsigned int texture = GLManager::createTexture(rgb, 4, 4, false);
    EXPECT_NE(texture, 0u);
    GLint format = 0;
    // The query reads whichever texture is bound after createTexture.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGB); // the RGB layout for both the components and the pixels
    GLint levels = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levels);
    // A 4 x 4 texture has levels 4, 2 and 1 wide, so level 2 is 1 wide.
    EXPECT_EQ(levels, 1); // mipmaps down to 1x1
}

TEST(Device, FogAndLights) {
    ensureTestDevice();
    Scene3D* scene = GLManager::scene3D;
    scene->setFog(Color(255, 255, 255, 255), 1100);
    GLfloat start, end, colour[4];
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    // Fog starts at three quarters of its end: 0.75 * 1100 = 825.
    EXPECT_FLOAT_EQ(start, 825.f);
    EXPECT_FLOAT_EQ(end, 1100.f);
    // A channel of 255 becomes 255 / 256 = 0.99609375, not 1.
    EXPECT_FLOAT_EQ(colour[0], 0.99609375f);
    EXPECT_FLOAT_EQ(colour[3], 0.99609375f);
    scene->lights[0].enabled = true;
    scene->lights[0].range = 100;
    scene->lights[1].enabled = true;
    scene->lights[1].range = -1;
    scene->setupCamera();
    GLfloat linear0, quadratic0, linear1;
    glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, &linear0);
    glGetLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, &quadratic0);
    glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, &linear1);
    // A range of 100 gives linear 1 / 100 = 0.01 and quadratic 0.5 / 100^2 = 0.00005. A range of
    // -1 gives no linear attenuation.
    EXPECT_FLOAT_EQ(linear0, 0.01f);
    EXPECT_FLOAT_EQ(quadratic0, 0.00005f);
    EXPECT_EQ(linear1, 0.f);
}

TEST(Device, WireframeBoxLeavesCullingAndTexturingOn) {
    ensureTestDevice();
    GLManager::scene3D->setupCamera();
    drawBox(nullptr, Float3(1, 2, 3), Float3(1, 1, 1), false);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint modes[2];
    // GL returns the front-face mode first, then the back-face mode.
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_EQ(modes[1], GL_LINE);
}

struct DeviceFailure {
    const char* mode;
    const char* condition;
};

inline void PrintTo(const DeviceFailure& c, std::ostream* os) {
    *os << c.mode;
}

class DeviceFailures : public testing::TestWithParam<DeviceFailure> {};

TEST_P(DeviceFailures, EndWithTheirCondition) {
    ProcessResult r =
        runProcess({buildPath("tests/device_probe"), GetParam().mode}, {"TESSERA_NO_DIALOG=1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(std::string("\nCondition: ") + GetParam().condition + "\n"),
              std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceFailures,
                         testing::Values(DeviceFailure{"twice", "deviceManager == NULL"},
                                         DeviceFailure{"destroy", "deviceManager != NULL"}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST(Device, UnavailableDisplayModeKeepsRunning) {
    ProcessResult r = runProcess({buildPath("tests/device_probe"), "fullscreen"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The requested fullscreen mode 123x45 is followed by a switch to windowed 320x240, and the
    // program goes on running.
    EXPECT_NE(r.out.find("Set to fullscreen mode 123x45\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Set to windowed mode 320x240\n"), std::string::npos);
    EXPECT_NE(r.out.find("still running\n"), std::string::npos);
}
