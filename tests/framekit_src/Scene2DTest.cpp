/*
 * Checks Scene2D's window-to-overlay mapping, its refusal to apply without a full window size, the
 * scale and render state left by apply and setRenderState, and the free drawers, by reading pixels
 * back from the back buffer. The pixel reads use overlay coordinates with y growing downward: the
 * image's top-left quarter is read at y = 20 and its bottom-left one at y = 60.
 */
#include "Scene2D.h"

#include "GLManager.h"
#include "Image.h"
#include "ProcessRunner.h"
#include "TestImages.h"
#include "TestWindow.h"

#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
using Pixels = std::vector<unsigned char>;

// The other reads step through readBackBuffer's data four bytes a pixel, so the fourth byte is
// dropped to compare plain RGB triples.
Pixels rgbAt(int x, int y) {
    Pixels p = readBackBuffer(x, y, 1, 1);
    return Pixels(p.begin(), p.begin() + 3);
}
} // namespace

TEST(Scene2D, WindowToOverlay) {
    Scene2D scene;
    scene.scale = Float2(0.5f, 2.5f);
    struct Case {
        bool isFollowingWindow;
        Int2 window, overlay;
    };
    // When following the window a point is returned as is; otherwise each component is multiplied
    // by the scale with the fraction dropped: 101 × 0.5 = 50.5 gives 50, and 33 × 2.5 = 82.5 gives
    // 82.
    const Case cases[] = {
        {true, Int2(101, 33), Int2(101, 33)},
        {false, Int2(101, 33), Int2(50, 82)},
        {false, Int2(0, 0), Int2(0, 0)},
    };
    for (const Case& c : cases) {
        scene.isFollowingWindow = c.isFollowingWindow;
        EXPECT_EQ(scene.windowToOverlay(c.window), c.overlay);
    }
}

TEST(Scene2D, ApplyNeedsAWindowSize) {
    // The threadsafe style runs the dying check in a freshly started copy of the test binary, and
    // the variable is set first so that copy inherits it; the failed check must exit with code 1
    // and print its condition.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("TESSERA_NO_DIALOG", "1", 1);
    Scene2D scene;
    // One zero component is enough to fail the check.
    scene.windowSize = Int2(640, 0);
    EXPECT_EXIT(scene.apply(), testing::ExitedWithCode(1),
                testing::HasSubstr("Condition: windowSize.x() != 0 && windowSize.y() != 0\n"));
}

TEST(Scene2D, ApplyMapsTheVirtualSizeOnTheWindow) {
    ensureTestWindow();
    Scene2D scene;
    scene.windowSize = GLManager::windowSize;
    // Scale is virtual size over window size: a 640 by 480 window with a 1280 by 240 virtual size
    // gives 2 and 0.5.
    scene.virtualSize = Int2(GLManager::windowSize.x() * 2, GLManager::windowSize.y() / 2);
    scene.apply();
    EXPECT_FLOAT_EQ(scene.scale.x(), 2.f);
    EXPECT_FLOAT_EQ(scene.scale.y(), 0.5f);
    Scene2D::setRenderState();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint cull = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_EQ(cull, GL_FRONT);

    // Half the virtual width is half the window, whatever the virtual size.
    GLManager::clearBackground(Color(0, 0, 0, 255));
    GLManager::setCurrentColor(Color(255, 0, 0, 255));
    drawRectangle(Int2(0, 0), Int2(scene.virtualSize.x() / 2, scene.virtualSize.y()), true);
    int w = GLManager::windowSize.x(), h = GLManager::windowSize.y();
    // Probes two pixels either side of the vertical midline so the rasterization of the edge
    // itself does not decide the result.
    EXPECT_EQ(rgbAt(w / 2 - 2, h / 2), (Pixels{255, 0, 0}));
    EXPECT_EQ(rgbAt(w / 2 + 2, h / 2), (Pixels{0, 0, 0}));
}

TEST(Scene2D, DrawersPutPixelsWhereTheySay) {
    std::string dir = makeTempDirectory("scene2d");
    // 64 x 64 in quarters: red, green on top; blue, white below.
    Pixels rgba;
    for (int r = 0; r < 64; ++r)
        for (int x = 0; x < 64; ++x) {
            int quarter = (r < 32 ? 0 : 2) + (x < 32 ? 0 : 1);
            const unsigned char colours[4][4] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            rgba.insert(rgba.end(), colours[quarter], colours[quarter] + 4);
        }
    writeRgbaPng(dir + "/quad.png", 64, 64, rgba);
    beginOverlayFrame();
    Image image(dir + "/quad.png", nullptr, false);
    drawTexturedRect(image.getTextureName(), 10, 10, 0.f, 0.f, 1.f, 1.f, 64, 64);
    // With this corner order and these flags the image lands mirrored left to right over x 80 to
    // 144: x = 90 shows the green top-right quarter, x = 134 the red and blue left quarters.
    Int2 corners[4] = {Int2(144, 74), Int2(80, 74), Int2(80, 10), Int2(144, 10)};
    drawTexturedQuad(corners, image.getTextureName(), true, false);
    GLManager::setCurrentColor(Color(0, 255, 255, 255));
    drawRectangle(Int2(155, 10), Int2(195, 50), true);
    drawRectangle(Int2(210, 10), Int2(250, 50), false);
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    drawBitmapText("H", 20, 100);

    struct Probe {
        int x, y;
        Pixels rgb;
    };
    const Probe probes[] = {
        {20, 20, {255, 0, 0}},     {60, 20, {0, 255, 0}},  {20, 60, {0, 0, 255}},
        {60, 60, {255, 255, 255}}, {5, 5, {0, 0, 0}},      {90, 20, {0, 255, 0}}, // mirrored
        {134, 20, {255, 0, 0}},    {134, 64, {0, 0, 255}}, {150, 30, {0, 0, 0}},
        {170, 30, {0, 255, 255}},  {230, 30, {0, 0, 0}}, // inside the outline
    };
    for (const Probe& p : probes)
        EXPECT_EQ(rgbAt(p.x, p.y), p.rgb) << "at " << p.x << "," << p.y;
    // The outline's left edge at x = 210 runs from y = 10 to 50; this 4 by 44 block straddles it
    // and counts green bytes, so more than 20 lit pixels prove a line was drawn without pinning
    // its exact column.
    Pixels outline = readBackBuffer(208, 8, 4, 44); // across the left edge of the outline
    int lit = 0;
    for (size_t i = 1; i < outline.size(); i += 4)
        lit += outline[i] > 128;
    EXPECT_GT(lit, 20);
    // The bitmap character stands on its raster position: lit pixels above y = 100 only.
    Pixels above = readBackBuffer(20, 87, 9, 13), below = readBackBuffer(20, 101, 9, 10);
    auto count = [](const Pixels& p) {
        int n = 0;
        for (size_t i = 0; i < p.size(); i += 4)
            n += p[i] > 128;
        return n;
    };
    EXPECT_GT(count(above), 10);
    EXPECT_EQ(count(below), 0);
    if (const char* shots = std::getenv("TESSERA_SCREENSHOT_DIR"))
        GLManager::saveScreenshot(std::string(shots) + "/scene2d.png");
}
