#include "GLManager.h"

#include "FailureReport.h"
#include "Platform.h"

#include <GL/glew.h>
#include <GL/glu.h>

Int2 GLManager::windowSize(0, 0);
bool GLManager::isFullscreen = false;
bool GLManager::isMouseButtonDown[3] = {false, false, false};
Int2 GLManager::rawMousePosition;
Int2 GLManager::mousePosition;
std::vector<MouseEvent> GLManager::mouseEvents;
int64_t GLManager::periodMicroseconds = 0;
int64_t GLManager::lastLoopEndMicroseconds = 0;
Scene2D* GLManager::scene2D = nullptr;
Scene3D* GLManager::scene3D = nullptr;
KeyboardManager* GLManager::keyboardManager = nullptr;
SpriteManager* GLManager::spriteManager = nullptr;
int64_t (*GLManager::clock)() = platform::counterMicroseconds;
void (*GLManager::sleeper)(int) = platform::sleepMilliseconds;

unsigned int GLManager::createTexture(const unsigned char* data, int width, int height,
                                      bool hasAlpha) {
    ASSERT(data != NULL);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    GLenum format = hasAlpha ? GL_RGBA : GL_RGB;
    int mipmapres = gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), width, height,
                                      format, GL_UNSIGNED_BYTE, data);
    ASSERT(mipmapres == 0);
    return texture;
}

Color GLManager::getCurrentColor() {
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    auto byte = [](float f) { return static_cast<unsigned char>(static_cast<int>(f * 255.f)); };
    return Color(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
}

void GLManager::setCurrentColor(const Color& c) { glColor4ub(c.r, c.g, c.b, c.a); }

void GLManager::clearBackground(const Color& c) {
    glClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int GLManager::pacingSleepMilliseconds(int64_t elapsed) {
    return elapsed < 10000 ? static_cast<int>(10 - elapsed / 1000) : 0;
}

int64_t GLManager::clampedPeriod(int64_t elapsed) { return elapsed > 200000 ? 200000 : elapsed; }

int getTimeMs() {
    static int64_t firstSecond = -1;
    int64_t now = platform::systemTimeMicroseconds();
    int64_t seconds = now / 1000000;
    int64_t micros = now % 1000000;
    if (firstSecond < 0)
        firstSecond = seconds;
    return static_cast<int>((seconds - firstSecond) * 1000 + micros / 1000);
}
