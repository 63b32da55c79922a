/*
 * Draws one progress frame: clears the window to black, outlines a bar along its bottom, fills the
 * part done, then hands control to deviceManager's loopEvent.
 */
#include "app/ProgressBar.h"

#include "DeviceManager.h"
#include "Scene2D.h"

void ProgressBar::draw(int64_t done, int64_t total, bool growing) {
    if (deviceManager == NULL || GLManager::scene2D == NULL || GLManager::isWindowClosed ||
        total <= 0)
        return;
    int W = GLManager::windowSize.x();
    int H = GLManager::windowSize.y();
    // E.g. W=820, done 1 of total 4: length is 200, so growing fills x 10 to 210 and shrinking
    // fills 10 to 610.
    int length = static_cast<int>(done * (W - 20) / total);
    int e = growing ? 10 + length : W - 10 - length;
    GLManager::scene2D->apply();
    Scene2D::setRenderState();
    GLManager::clearBackground(Color(0, 0, 0));
    drawRectangle(Int2(10, H - 50), Int2(W - 10, H - 30), false);
    drawRectangle(Int2(10, H - 50), Int2(e, H - 30), true);
    deviceManager->loopEvent();
}
