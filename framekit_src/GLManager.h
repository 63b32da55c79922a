#pragma once

#include "BasicVector.h"
#include "Color.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Scene2D;
class Scene3D;
class KeyboardManager;
class SpriteManager;

// Mouse codes, named once: the toolkit's buttons (the wheel arrives as buttons 3 and 4) and the
// states of a mouse event.
enum {
    MOUSE_MOTION = -1, // the button of a motion event
    MOUSE_LEFT = 0,
    MOUSE_MIDDLE = 1,
    MOUSE_RIGHT = 2,
    MOUSE_WHEEL_UP = 3,
    MOUSE_WHEEL_DOWN = 4
};
enum { MOUSE_PRESSED = 0, MOUSE_RELEASED = 1, MOUSE_DRAGGED = 2, MOUSE_MOVED = 3 };
// The buttons whose held state is kept: left, middle and right.
enum { MOUSE_BUTTON_COUNT = 3 };

// One mouse event of the current frame: window pixels (origin top-left), the button and the
// state (MOUSE_DRAGGED: moved with a button held, MOUSE_MOVED: with no button held).
struct MouseEvent {
    int x = 0, y = 0, button = MOUSE_MOTION, state = MOUSE_MOVED;
};

// The window, its OpenGL context and the frame pump. There is one window per process, so the
// state is process-wide (static).
class GLManager {
public:
    virtual ~GLManager();

    void init(const std::string& programPath, const std::string& title, int width, int height,
              bool fullscreen);

    // Clears the frame's input lists, paces, swaps, processes window events, updates the frame
    // period. Returns the duration of the swap in microseconds; does nothing once the window is
    // closed.
    int loopEvent();
    // Processes the window events waiting, without presenting or starting a frame (keys and
    // mouse events join the frame's lists): for code that runs long inside a frame, so that a
    // close is seen. Does nothing once the window is closed.
    static void processEvents();
    void rescale(int width, int height);
    void setFullscreenMode(int width, int height);
    void setWindowedMode(int width, int height);
    // The window fills the screen in the display's current mode.
    static void fullScreen();
    static void hideCursor();
    // Also delivers a motion event at the position (window pixels).
    static void warpPointer(const Int2& position);

    static unsigned int createTexture(const unsigned char* pixels, int width, int height,
                                      bool hasAlpha);
    static Color getCurrentColor();
    static void setCurrentColor(const Color& c);
    static void clearBackground(const Color& c);
    // Writes the back buffer (what has been drawn since the last swap) as a PNG.
    static bool saveScreenshot(const std::string& path);
    // The same into a file opened for writing, which it leaves open.
    static bool writeScreenshot(FILE* file);

    // Frame pacing rules, apart from the clock so they can be tested directly.
    static int pacingSleepMilliseconds(int64_t elapsedMicroseconds);
    static int64_t clampedPeriod(int64_t elapsedMicroseconds);

    // Process-wide state.
    static Int2 windowSize;
    static bool isFullscreen;
    static bool isMouseButtonDown[MOUSE_BUTTON_COUNT];
    static Int2 rawMousePosition;
    static Int2 mousePosition; // overlay coordinates
    static std::vector<MouseEvent> mouseEvents;
    static int64_t periodMicroseconds;
    static int64_t lastLoopEndMicroseconds;

    static Scene2D* scene2D;
    static Scene3D* scene3D;
    static KeyboardManager* keyboardManager;
    static SpriteManager* spriteManager;
    // The user closed the window. The toolkit has destroyed it: nothing is pumped or presented
    // any more, and the frame loop ends with the normal shutdown.
    static bool isWindowClosed;

    // Clock and sleep used by loopEvent; tests replace them.
    static int64_t (*clock)();
    static void (*sleeper)(int milliseconds);
};

// Milliseconds since the start of the second in which the process first read the clock.
int getTimeMs();
