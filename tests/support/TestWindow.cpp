/*
 * Sets up the shared test window for overlay drawing and reads back the result: beginOverlayFrame
 * maps the overlay one unit per window pixel and clears it, and readBackBuffer returns a region of
 * the back buffer turned top row first.
 */
#include "TestWindow.h"

#include "GLManager.h"
#include "Scene2D.h"
#include "TestDevice.h"

#include <GL/glew.h>

void ensureTestWindow() {
    ensureTestDevice();
}

void beginOverlayFrame() {
    ensureTestWindow();
    Scene2D* scene = GLManager::scene2D;
    scene->isFollowingWindow = true;
    scene->windowSize = GLManager::windowSize;
    scene->virtualSize = GLManager::windowSize;
    scene->apply();
    Scene2D::setRenderState();
    GLManager::clearBackground(Color(0, 0, 0, 255));
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
}

std::vector<unsigned char> readBackBuffer(int x, int y, int w, int h) {
    std::vector<unsigned char> bottomUp(static_cast<size_t>(w) * h * 4);
    // Alignment 1 keeps rows of w * 4 bytes unpadded, as the copy below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom, so in a 240-high window y 10, h 20 starts at row 210.
    glReadPixels(x, GLManager::windowSize.y() - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int r = 0; r < h; ++r)
        std::copy(bottomUp.begin() + row * (h - 1 - r), bottomUp.begin() + row * (h - r),
                  topDown.begin() + row * r);
    return topDown;
}
