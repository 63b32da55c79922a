/*
 * Sets up an orthographic projection for an overlay with its origin at the top left, measured in
 * virtual units, and draws immediate-mode primitives into it: textured rectangles and quads,
 * rectangles, lines and bitmap text. Call apply, with a non-zero windowSize, before
 * windowToOverlay, because apply derives scale from virtualSize divided by windowSize.
 */
#include "Scene2D.h"

#include "FailureReport.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glu.h>

void Scene2D::apply() {
    ASSERT(windowSize.x() != 0 && windowSize.y() != 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downward.
    gluOrtho2D(0, virtualSize.x(), virtualSize.y(), 0);
    // Example: a virtual size of 640x480 in a 1280x960 window gives a scale of (0.5, 0.5), so
    // window point (100, 200) maps to overlay point (50, 100).
    scale = Float2(static_cast<float>(virtualSize.x()) / static_cast<float>(windowSize.x()),
                   static_cast<float>(virtualSize.y()) / static_cast<float>(windowSize.y()));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Int2 Scene2D::windowToOverlay(const Int2& window) const {
    // While the overlay follows the window, overlay units equal window pixels and scale is
    // ignored.
    if (isFollowingWindow)
        return window;
    return Int2(static_cast<int>(static_cast<float>(window.x()) * scale.x()),
                static_cast<int>(static_cast<float>(window.y()) * scale.y()));
}

void Scene2D::setRenderState() {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_FRONT);
}

void drawTexturedRect(unsigned int texture, int x, int y, float s0, float t0, float s1, float t1,
                      int width, int height) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    int right = saturatingAdd(x, width);
    int bottom = saturatingAdd(y, height);
    glBegin(GL_POLYGON);
    glTexCoord2f(s1, t1);
    glVertex2i(right, bottom);
    glTexCoord2f(s0, t1);
    glVertex2i(x, bottom);
    glTexCoord2f(s0, t0);
    glVertex2i(x, y);
    glTexCoord2f(s1, t0);
    glVertex2i(right, y);
    glEnd();
}

void drawTexturedQuad(const Int2 corners[4], unsigned int texture, bool flipX, bool flipY) {
    int fx = flipX ? 1 : 0;
    int fy = flipY ? 1 : 0;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_POLYGON);
    // Unflipped, corner 0 gets texture (1, 1) and corner 2 gets (0, 0). Each flip swaps 0 and 1 on
    // its own axis.
    glTexCoord2i(1 - fx, 1 - fy);
    glVertex2i(corners[0].x(), corners[0].y());
    glTexCoord2i(fx, 1 - fy);
    glVertex2i(corners[1].x(), corners[1].y());
    glTexCoord2i(fx, fy);
    glVertex2i(corners[2].x(), corners[2].y());
    glTexCoord2i(1 - fx, fy);
    glVertex2i(corners[3].x(), corners[3].y());
    glEnd();
}

void drawRectangle(const Int2& a, const Int2& b, bool filled) {
    glDisable(GL_TEXTURE_2D);
    // The corners are emitted as b, then a's x with b's y, then a, then b's x with a's y. So a and
    // b are opposite corners, in either order.
    glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
    glVertex2i(b.x(), b.y());
    glVertex2i(a.x(), b.y());
    glVertex2i(a.x(), a.y());
    glVertex2i(b.x(), a.y());
    glEnd();
}

void drawLine(const Int2& a, const Int2& b) {
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    glVertex2i(a.x(), a.y());
    glVertex2i(b.x(), b.y());
    glEnd();
}

void drawBitmapText(const std::string& text, int x, int y) {
    glDisable(GL_TEXTURE_2D);
    glRasterPos2i(x, y);
    // Each byte is drawn as its own glyph from the raster position, and each glyph advances that
    // position.
    for (unsigned char c : text)
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, c);
}
