/*
 * Owns the single freeglut window and its OpenGL context and pumps frames for the whole process
 * through static state. init creates the window, registers the mouse and keyboard callbacks that
 * write into the static input state, builds the scenes and the keyboard and sprite managers, and
 * finally initialises GLEW and VBO support. Each frame the caller draws and then calls loopEvent,
 * which clears the last frame's input, paces, swaps and dispatches window events, so the callbacks
 * refill the lists the next frame reads. The destructor deletes the managers and clears the shared
 * pointers.
 */
#include "GLManager.h"

#include "FailureReport.h"
#include "KeyboardManager.h"
#include "Platform.h"
#include "VBO.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "SpriteManager.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <iostream>
#include <string>
#ifdef TESSERA_SANITIZE
#include <dlfcn.h>
#endif

Int2 GLManager::windowSize(0, 0);
bool GLManager::isFullscreen = false;
bool GLManager::isMouseButtonDown[MOUSE_BUTTON_COUNT] = {false, false, false};
Int2 GLManager::rawMousePosition;
Int2 GLManager::mousePosition;
std::vector<MouseEvent> GLManager::mouseEvents;
int64_t GLManager::periodMicroseconds = 0;
int64_t GLManager::lastLoopEndMicroseconds = 0;
Scene2D* GLManager::scene2D = nullptr;
Scene3D* GLManager::scene3D = nullptr;
KeyboardManager* GLManager::keyboardManager = nullptr;
SpriteManager* GLManager::spriteManager = nullptr;
bool GLManager::isWindowClosed = false;
int64_t (*GLManager::clock)() = platform::counterMicroseconds;
void (*GLManager::sleeper)(int) = platform::sleepMilliseconds;

namespace {

// glutGetModifiers only reports the modifiers inside an input callback, so they are read here
// rather than later in the frame.
void keyDown(unsigned char key, int, int) {
    GLManager::keyboardManager->onKeyDown(key, platform::physicalKeyOfCharacter(key),
                                          glutGetModifiers());
}
void keyUp(unsigned char key, int, int) {
    GLManager::keyboardManager->onKeyUp(key, platform::physicalKeyOfCharacter(key));
}
void specialDown(int key, int, int) {
    GLManager::keyboardManager->onSpecialKeyDown(KeyboardManager::mapSpecialKey(key),
                                                 glutGetModifiers());
}
void specialUp(int key, int, int) {
    GLManager::keyboardManager->onSpecialKeyUp(KeyboardManager::mapSpecialKey(key));
}

// Every button, wheel steps included, is queued as an event, but only buttons below
// MOUSE_BUTTON_COUNT index the held-state array, so wheel codes 3 and 4 never write into it.
void mouseButton(int button, int state, int x, int y) {
    bool isDown = state == GLUT_DOWN;
    GLManager::mouseEvents.push_back({x, y, button, isDown ? MOUSE_PRESSED : MOUSE_RELEASED});
    if (button >= MOUSE_LEFT && button < MOUSE_BUTTON_COUNT)
        GLManager::isMouseButtonDown[button] = isDown;
}

// rawMousePosition keeps window pixels; the overlay position is updated only once scene2D exists,
// so motion before init builds it leaves mousePosition unchanged.
void mouseMoved(int x, int y, int state) {
    GLManager::rawMousePosition = Int2(x, y);
    GLManager::mouseEvents.push_back({x, y, MOUSE_MOTION, state});
    if (GLManager::scene2D)
        GLManager::mousePosition = GLManager::scene2D->windowToOverlay(Int2(x, y));
}
void mouseDragged(int x, int y) {
    mouseMoved(x, y, MOUSE_DRAGGED);
}
void mousePassive(int x, int y) {
    mouseMoved(x, y, MOUSE_MOVED);
}

// Frames are drawn by the frame loop, not on the toolkit's request; it still wants a callback.
void display() {}

// Also called for the windows the toolkit destroys as the process exits.
void windowClosed() {
    GLManager::isWindowClosed = true;
}

// Needs a current context, so it runs after glutCreateWindow; a null extension string is written
// as empty, and a file that cannot be opened is skipped silently.
void writeExtensionList() {
    FILE* file = std::fopen("extensions.txt", "w");
    if (!file)
        return;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::fprintf(file, "supported:%s :", extensions ? extensions : "");
    std::fclose(file);
}

// The display mode must be set before glutCreateWindow, and every gl call after it relies on the
// context that call makes current. The alpha test discards fragments whose alpha is 0.1 or less,
// so nearly transparent texels leave no depth behind. Culling is enabled here; init picks front
// faces as the culled side.
void createWindow(const std::string& title, int width, int height) {
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(width, height);
    GLManager::windowSize = Int2(width, height);
    glutCreateWindow(title.c_str());
    glutDisplayFunc(display);
    glutCloseFunc(windowClosed);
    glutMouseFunc(mouseButton);
    glutMotionFunc(mouseDragged);
    glutPassiveMotionFunc(mousePassive);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_FOG);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_CULL_FACE);
    writeExtensionList();
    glEnable(GL_MULTISAMPLE);
    if (!platform::hasPixelFormatExtension())
        errorMessage("extension not available");
    glutReshapeWindow(width, height);
#ifdef TESSERA_SANITIZE
    // Keep the software rasteriser loaded at exit so that LeakSanitizer can attribute what it
    // still holds to the driver (suppressed) rather than to an unknown module.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace

// The managers are process-wide, so the pointers are cleared after deletion; another destructor
// run then only deletes null pointers.
GLManager::~GLManager() {
    delete spriteManager;
    delete scene2D;
    delete scene3D;
    delete keyboardManager;
    spriteManager = nullptr;
    scene2D = nullptr;
    scene3D = nullptr;
    keyboardManager = nullptr;
}

// glutInit takes a mutable argv, hence the local copy of programPath. glewInit needs the context
// made by createWindow, and VBO::initExtension comes after it. Scene2D is applied once at 640x480
// and then at the real window size, so it ends up following the window.
void GLManager::init(const std::string& programPath, const std::string& title, int width,
                     int height, bool fullscreen) {
    for (bool& down : isMouseButtonDown)
        down = false;
    std::string path = programPath;
    int argc = 1;
    char* argv[] = {path.data(), nullptr};
    glutInit(&argc, argv);
    // Closing the window ends the program through the normal shutdown, which keeps the editor's
    // unsaved work, rather than exiting from inside the event processing.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    createWindow(title, width, height);
    scene3D = new Scene3D;
    keyboardManager = new KeyboardManager;
    ASSERT(keyboardManager != NULL);
    glutKeyboardFunc(keyDown);
    glutKeyboardUpFunc(keyUp);
    glutSpecialFunc(specialDown);
    glutSpecialUpFunc(specialUp);
    spriteManager = new SpriteManager("whiteTexture.png");
    scene2D = new Scene2D;
    scene2D->windowSize = Int2(640, 480);
    scene2D->virtualSize = Int2(640, 480);
    scene2D->scale = Float2(1.f, 1.f);
    scene2D->isFollowingWindow = true;
    scene2D->apply();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glCullFace(GL_FRONT);
    scene2D->windowSize = windowSize;
    scene2D->virtualSize = windowSize;
    scene2D->apply();
    if (fullscreen)
        fullScreen();
    GLenum glewResult = glewInit();
    if (glewResult != GLEW_OK)
        ASSERT_FAIL(reinterpret_cast<const char*>(glewGetErrorString(glewResult)));
    VBO::initExtension();
}

// Input lists are cleared before glutMainLoopEvent, so the events its callbacks add survive until
// the next call and are what the caller's frame reads. A size change found by polling goes to
// rescale first; the trailing calls reset colour, raster position and unpack alignment for the
// next frame's drawing.
int GLManager::loopEvent() {
    if (isWindowClosed)
        return 0;
    int width = glutGet(GLUT_WINDOW_WIDTH);
    int height = glutGet(GLUT_WINDOW_HEIGHT);
    if (width != windowSize.x() || height != windowSize.y())
        rescale(width, height);
    keyboardManager->startFrame();
    mouseEvents.clear();
    // With 4000 microseconds since the last loop ended the sleep is 10 - 4 = 6 milliseconds; from
    // 10000 on there is none, so loops are spaced about 10 milliseconds apart at least.
    sleeper(pacingSleepMilliseconds(clock() - lastLoopEndMicroseconds));
    int64_t swapStart = clock();
    glutSwapBuffers();
    int swapDuration = static_cast<int>(clock() - swapStart);
    glutMainLoopEvent();
    int64_t now = clock();
    periodMicroseconds = clampedPeriod(now - lastLoopEndMicroseconds);
    lastLoopEndMicroseconds = now;
    glColor3f(1.f, 1.f, 1.f);
    glRasterPos2i(0, windowSize.y());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return swapDuration;
}

void GLManager::processEvents() {
    if (!isWindowClosed)
        glutMainLoopEvent();
}

// The overlay's virtual size follows the window only when isFollowingWindow is set. The 3D aspect
// is width over height: 1280x720 gives about 1.78.
void GLManager::rescale(int width, int height) {
    std::cout << "Rescaling to (" << width << "," << height << ")" << std::endl;
    windowSize = Int2(width, height);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    glutPostRedisplay();
    scene2D->windowSize = windowSize;
    if (scene2D->isFollowingWindow)
        scene2D->virtualSize = windowSize;
    scene2D->apply();
    scene3D->aspect = static_cast<float>(width) / static_cast<float>(height);
}

// A failed mode change is only logged; the window is still moved to the origin and resized to the
// requested size.
void GLManager::setFullscreenMode(int width, int height) {
    platform::DisplayMode current;
    std::string error;
    if (!platform::currentDisplayMode(current, error))
        std::printf("EnumDisplaySettings failed:%d\n", -1), std::fflush(stdout);
    std::cout << "Set to fullscreen mode " << width << "x" << height << std::endl;
    if (!platform::setDisplayMode(width, height))
        std::cout << "Display mode " << width << "x" << height << " is not available" << std::endl;
    std::cout << "Found window handle" << std::endl;
    glutPositionWindow(0, 0);
    glutReshapeWindow(width, height);
    glutShowWindow();
}

void GLManager::setWindowedMode(int width, int height) {
    std::cout << "Set to windowed mode " << width << "x" << height << std::endl;
    platform::restoreDisplayMode();
    std::cout << "Found window handle" << std::endl;
    glutLeaveFullScreen();
    glutPositionWindow(10, 10);
    glutReshapeWindow(width, height);
    glutShowWindow();
}

void GLManager::fullScreen() {
    glutFullScreen();
    isFullscreen = true;
}

void GLManager::hideCursor() {
    glutSetCursor(GLUT_CURSOR_NONE);
}

void GLManager::warpPointer(const Int2& position) {
    glutWarpPointer(position.x(), position.y());
}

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
    // This replaces the minification filter set above, so minification uses mipmaps;
    // gluBuild2DMipmaps returns 0 on success.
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
    // Channels are truncated: 0.5 gives 127 and 1.0 gives 255.
    auto byte = [](float f) { return static_cast<unsigned char>(static_cast<int>(f * 255.f)); };
    return Color(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
}

void GLManager::setCurrentColor(const Color& c) {
    glColor4ub(c.r, c.g, c.b, c.a);
}

void GLManager::clearBackground(const Color& c) {
    glClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GLManager::saveScreenshot(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The file is closed even when writing failed; the result is false if opening, writing or
    // closing fails.
    bool written = writeScreenshot(file);
    return std::fclose(file) == 0 && written;
}

bool GLManager::writeScreenshot(FILE* file) {
    int w = windowSize.x(), h = windowSize.y();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    // Pack alignment 1 keeps each row at exactly w * 3 bytes: a 101-pixel row is 303 bytes rather
    // than padded to 304, matching the row offsets used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // On a libpng error control comes back through setjmp with a nonzero value, so ok becomes
    // false and the structures are still destroyed below.
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int row = h - 1; row >= 0; --row) // GL rows are bottom-up
            png_write_row(png, pixels.data() + static_cast<size_t>(row) * w * 3);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return ok && std::fflush(file) == 0 && !std::ferror(file);
}

int GLManager::pacingSleepMilliseconds(int64_t elapsed) {
    return elapsed < 10000 ? static_cast<int>(10 - elapsed / 1000) : 0;
}

int64_t GLManager::clampedPeriod(int64_t elapsed) {
    // A stall of 350000 microseconds reports 200000, so one frame's period never exceeds 0.2
    // seconds.
    return elapsed > 200000 ? 200000 : elapsed;
}

int getTimeMs() {
    static int64_t firstSecond = -1;
    int64_t now = platform::systemTimeMicroseconds();
    int64_t seconds = now / 1000000;
    int64_t micros = now % 1000000;
    if (firstSecond < 0)
        firstSecond = seconds;
    // Trace: a first read at 100.25 s fixes firstSecond at 100 and returns 250; a later read at
    // 102.5 s returns 2500.
    return static_cast<int>((seconds - firstSecond) * 1000 + micros / 1000);
}
