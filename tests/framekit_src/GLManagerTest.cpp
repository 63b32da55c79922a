#include "DeviceManager.h"
#include "KeyboardManager.h"
#include "Platform.h"
#include "ProcessRunner.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "TestDevice.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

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
    EXPECT_EQ(GLManager::clampedPeriod(5000000), 200000);
}

TEST(KeyboardMapping, SpecialKeys) {
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_F1), 256);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_F5), 260);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_F12), 267);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_RIGHT), 28);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_LEFT), 29);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_UP), 30);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_DOWN), 31);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_PAGE_UP), 33);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_PAGE_DOWN), 34);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(GLUT_KEY_HOME), -1);
    EXPECT_EQ(KeyboardManager::mapSpecialKey(112), -1); // shift
}

TEST(KeyboardMapping, CaseFoldsAsciiLettersOnly) {
    for (auto c : {std::pair<int, int>{'A', 'a'},
                   {'Z', 'z'},
                   {'a', 'a'},
                   {'1', '1'},
                   {'@', '@'},
                   {'[', '['},
                   {0xC9, 0xC9},
                   {KEY_F1, KEY_F1},
                   {KEY_F12, KEY_F12},
                   {-1, -1}})
        EXPECT_EQ(KeyboardManager::lowerCased(c.first), c.second) << c.first;
}

TEST(KeyboardState, TypedKeysSayWhichCameFromSpecialKeysAndTheirModifiers) {
    KeyboardManager k;
    k.onKeyDown('a');
    k.onKeyDown('a'); // auto-repeat appends again
    k.onSpecialKeyDown(KEY_PAGE_UP);
    k.onKeyDown('!', KeyboardManager::unknownPhysicalKey, KEY_MODIFIER_SHIFT);
    k.onSpecialKeyDown(-1); // a special key without a code of ours
    k.onKeyDown(26, KeyboardManager::unknownPhysicalKey, KEY_MODIFIER_CTRL); // Ctrl+Z
    k.onSpecialKeyDown(KEY_F2, KEY_MODIFIER_ALT);
    EXPECT_EQ(k.typedKeys,
              (std::vector<TypedKey>{TypedKey::character('a'), TypedKey::character('a'),
                                     TypedKey::special(KEY_PAGE_UP),
                                     TypedKey::character('!', KEY_MODIFIER_SHIFT),
                                     TypedKey::character(26, KEY_MODIFIER_CTRL),
                                     TypedKey::special(KEY_F2, KEY_MODIFIER_ALT)}));
    k.startFrame();
    EXPECT_TRUE(k.typedKeys.empty());
}

namespace {
// One key event: a character with the physical key that typed it (-1: unknown), or a special
// key; down or up; or the start of the next frame.
struct KeyEvent {
    enum Kind { down, up, specialDown, specialUp, nextFrame } kind;
    int code = 0;
    int physicalKey = KeyboardManager::unknownPhysicalKey;
};

struct HeldCase {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<int> down;
    std::vector<int> up;
};
inline void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

const int keyOne = 10; // the key of "1" and "!" on a US keyboard
const int keyT = 28;

class KeyboardHeldState : public testing::TestWithParam<HeldCase> {};
} // namespace

TEST_P(KeyboardHeldState, AKeyReadsAsReleasedOnceItComesUp) {
    KeyboardManager k;
    for (const KeyEvent& e : GetParam().events)
        switch (e.kind) {
        case KeyEvent::down:
            k.onKeyDown(e.code, e.physicalKey);
            break;
        case KeyEvent::up:
            k.onKeyUp(e.code, e.physicalKey);
            break;
        case KeyEvent::specialDown:
            k.onSpecialKeyDown(e.code);
            break;
        case KeyEvent::specialUp:
            k.onSpecialKeyUp(e.code);
            break;
        case KeyEvent::nextFrame:
            k.startFrame();
            break;
        }
    for (int code : GetParam().down)
        EXPECT_TRUE(k.isKeyDown(code)) << code;
    for (int code : GetParam().up)
        EXPECT_FALSE(k.isKeyDown(code)) << code;
}

using E = KeyEvent;
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyboardHeldState,
    testing::Values(
        HeldCase{"held", {{E::down, 'a'}, {E::nextFrame}}, {'a'}, {'A'}},
        HeldCase{"tap_is_down_for_its_frame", {{E::down, 'a'}, {E::up, 'a'}}, {'a'}, {}},
        HeldCase{"tap_is_up_from_the_next_frame",
                 {{E::down, 'a'}, {E::up, 'a'}, {E::nextFrame}},
                 {},
                 {'a'}},
        HeldCase{"shift_changed_the_character",
                 {{E::down, '1', keyOne}, {E::up, '!', keyOne}, {E::nextFrame}},
                 {},
                 {'1', '!', KEY_PAGE_UP}},
        HeldCase{"shift_changed_the_repeat",
                 {{E::down, '1', keyOne}, {E::down, '!', keyOne}, {E::nextFrame}},
                 {'1', '!'},
                 {}},
        HeldCase{
            "shift_released_first",
            {{E::down, '!', keyOne}, {E::down, '1', keyOne}, {E::up, '1', keyOne}, {E::nextFrame}},
            {},
            {'1', '!'}},
        HeldCase{"letter_without_its_key",
                 {{E::down, 't'}, {E::up, 'T'}, {E::nextFrame}},
                 {},
                 {'t', 'T'}},
        HeldCase{"letter_with_its_key",
                 {{E::down, 't', keyT}, {E::up, 'T', keyT}, {E::nextFrame}},
                 {},
                 {'t', 'T'}},
        HeldCase{"page_up_outlives_a_typed_exclamation_mark",
                 {{E::specialDown, KEY_PAGE_UP},
                  {E::down, '!', keyOne},
                  {E::up, '!', keyOne},
                  {E::nextFrame}},
                 {KEY_PAGE_UP},
                 {'1'}},
        HeldCase{"page_up_comes_up",
                 {{E::specialDown, KEY_PAGE_UP}, {E::specialUp, KEY_PAGE_UP}, {E::nextFrame}},
                 {},
                 {KEY_PAGE_UP}},
        HeldCase{"function_key", {{E::specialDown, KEY_F3}, {E::nextFrame}}, {KEY_F3}, {KEY_F2}},
        HeldCase{"release_of_a_key_never_pressed", {{E::up, 'x', 50}}, {}, {'x'}},
        HeldCase{"release_named_otherwise_than_the_press",
                 {{E::down, 'x', 50},
                  {E::specialDown, KEY_PAGE_UP},
                  {E::down, '!', keyOne},
                  {E::up, 'x'},
                  {E::up, '!', 90},
                  {E::nextFrame}},
                 {KEY_PAGE_UP},
                 {'x', '1'}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
int64_t fakeNow = 0;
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
    EXPECT_EQ(sleeps, (std::vector<int>{0, 7, 0, 0}));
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
    EXPECT_EQ(extensions.rfind("supported:", 0), 0u);
    EXPECT_NE(extensions.find("GL_ARB_vertex_buffer_object"), std::string::npos);
}

TEST(Device, RescaleFollowsTheWindow) {
    ensureTestDevice();
    testing::internal::CaptureStdout();
    deviceManager->rescale(400, 200);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Rescaling to (400,200)\n");
    EXPECT_EQ(GLManager::scene2D->virtualSize, Int2(400, 200));
    EXPECT_FLOAT_EQ(GLManager::scene3D->aspect, 2.f);
}

TEST(Device, ColoursAndTextures) {
    ensureTestDevice();
    GLManager::setCurrentColor(Color(255, 128, 0, 64));
    EXPECT_EQ(GLManager::getCurrentColor(), Color(255, 128, 0, 64));
    GLManager::clearBackground(Color(0, 0, 255, 255));
    unsigned char p[3];
    glReadPixels(5, 5, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[2], 255);
    const unsigned char rgb[4 * 4 * 3] = {};
    unsigned int texture = GLManager::createTexture(rgb, 4, 4, false);
    EXPECT_NE(texture, 0u);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGB); // the RGB layout for both the components and the pixels
    GLint levels = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levels);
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
    EXPECT_FLOAT_EQ(start, 825.f);
    EXPECT_FLOAT_EQ(end, 1100.f);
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
    EXPECT_NE(r.out.find("Set to fullscreen mode 123x45\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Set to windowed mode 320x240\n"), std::string::npos);
    EXPECT_NE(r.out.find("still running\n"), std::string::npos);
}
