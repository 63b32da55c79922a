#include "TestWindow.h"

#include "TestImages.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <dlfcn.h>

namespace {
const int width = 640;
const int height = 480;
bool created = false;
} // namespace

int testWindowWidth() {
    return width;
}
int testWindowHeight() {
    return height;
}

void ensureTestWindow() {
    if (created)
        return;
    created = true;
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("Tessera tests");
    glewInit();
#ifdef TESSERA_SANITIZE
    // Keep Mesa loaded at exit so that LeakSanitizer can attribute its allocations.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    glutMainLoopEvent();
}

void beginOverlayFrame() {
    ensureTestWindow();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_FRONT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, height, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4ub(255, 255, 255, 255);
}

std::vector<unsigned char> readBackBuffer(int x, int y, int w, int h) {
    std::vector<unsigned char> bottomUp(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int r = 0; r < h; ++r)
        std::copy(bottomUp.begin() + row * (h - 1 - r), bottomUp.begin() + row * (h - r),
                  topDown.begin() + row * r);
    return topDown;
}

void saveScreenshot(const std::string& path) {
    writeRgbaPng(path, width, height, readBackBuffer(0, 0, width, height));
}
