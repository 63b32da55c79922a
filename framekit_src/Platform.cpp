/*
 * Linux implementation of the platform layer over X11, GLX and XRandR: arguments, the executable's
 * path, blocking message dialogs, screen mode changes, clocks and key lookups. Dialogs and mode
 * changes each open their own display connection and close it before returning. Mode changes
 * remember the first mode replaced and register a restore at program exit. Character-to-keycode
 * lookup reuses the display of the current GLX context.
 */
#include "Platform.h"

#include "KeyboardManager.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string executablePath() {
    char path[PATH_MAX];
    // readlink does not terminate the text, so the returned length bounds the string; one byte is
    // kept spare, and failure gives an empty string.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

bool areDialogsAllowed() {
    const char* display = std::getenv("DISPLAY");
    // Any value of the opt-out variable, even an empty one, turns dialogs off.
    return display && *display && !std::getenv("TESSERA_NO_DIALOG");
}

namespace {

// A trailing newline adds no empty last line, and empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct DialogLayout {
    int lineHeight, width, height;
    int buttonX, buttonY, buttonW, buttonH;
};

// Example: three lines in a font with ascent 11 and descent 2 give lineHeight 15; with narrow text
// the width is 200 + 40 = 240, height 3*15 + 40 + 28 + 20 = 133, button at x (240 - 80)/2 = 80, y
// 133 - 28 - 15 = 90. Width is capped at 1000, so longer lines are clipped.
DialogLayout layoutDialog(XFontStruct* font, const std::vector<std::string>& lines) {
    DialogLayout l{};
    l.lineHeight = font->ascent + font->descent + 2;
    int widest = 200;
    for (const std::string& line : lines)
        widest = std::max(widest, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
    l.width = std::min(widest + 40, 1000);
    l.buttonW = 80;
    l.buttonH = 28;
    l.height = static_cast<int>(lines.size()) * l.lineHeight + 40 + l.buttonH + 20;
    l.buttonX = (l.width - l.buttonW) / 2;
    l.buttonY = l.height - l.buttonH - 15;
    return l;
}

void paintDialog(Display* d, Window w, GC gc, XFontStruct* font,
                 const std::vector<std::string>& lines, const DialogLayout& l) {
    XClearWindow(d, w);
    int y = 20 + font->ascent;
    for (const std::string& line : lines) {
        XDrawString(d, w, gc, 20, y, line.c_str(), static_cast<int>(line.size()));
        y += l.lineHeight;
    }
    XDrawRectangle(d, w, gc, l.buttonX, l.buttonY, l.buttonW, l.buttonH);
    // Centres the label across the button and roughly down it.
    XDrawString(d, w, gc, l.buttonX + l.buttonW / 2 - XTextWidth(font, "OK", 2) / 2,
                l.buttonY + l.buttonH / 2 + font->ascent / 2, "OK", 2);
}

bool isDismissal(Display* d, const XEvent& e, const DialogLayout& l, Atom closeAtom) {
    if (e.type == KeyPress) {
        // Index 0 takes the unshifted symbol, so the keys dismiss whatever modifiers are held.
        KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&e.xkey), 0);
        return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
    }
    if (e.type == ButtonPress) {
        return e.xbutton.x >= l.buttonX && e.xbutton.x <= l.buttonX + l.buttonW &&
               e.xbutton.y >= l.buttonY && e.xbutton.y <= l.buttonY + l.buttonH;
    }
    (void)d;
    // The window manager's close button arrives as this message because the atom was registered as
    // a protocol before mapping.
    return e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == closeAtom;
}

} // namespace

// Returns false without showing anything when dialogs are disallowed, no display opens or the
// "fixed" font is missing; otherwise blocks until dismissed and returns true.
bool showMessageBox(const std::string& caption, const std::string& text) {
    if (!areDialogsAllowed())
        return false;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XFontStruct* font = XLoadQueryFont(d, "fixed");
    if (!font) {
        XCloseDisplay(d);
        return false;
    }
    std::vector<std::string> lines = splitLines(text);
    DialogLayout l = layoutDialog(font, lines);
    int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 100, 100, l.width, l.height, 1,
                                   BlackPixel(d, screen), WhitePixel(d, screen));
    XStoreName(d, w, caption.c_str());
    Atom closeAtom = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &closeAtom, 1);
    XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XSetFont(d, gc, font->fid);
    XSetForeground(d, gc, BlackPixel(d, screen));
    XMapRaised(d, w);
    for (bool done = false; !done;) {
        XEvent e;
        XNextEvent(d, &e);
        // Repaints only on the last of a run of exposures.
        if (e.type == Expose && e.xexpose.count == 0)
            paintDialog(d, w, gc, font, lines, l);
        // Focus is requested only once the window is mapped, since X refuses focus to a window
        // that is not viewable.
        if (e.type == MapNotify)
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
        done = isDismissal(d, e, l, closeAtom);
    }
    XFreeGC(d, gc);
    XFreeFont(d, font);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return true;
}

namespace {

// The size index and rotation in use before the first change, valid only while changed is set.
struct ModeState {
    bool changed = false;
    SizeID originalSize = 0;
    Rotation originalRotation = 0;
};
ModeState modeState;

// The result is false when no display opens, no configuration is available, or f itself returns
// false; the configuration and connection are freed in every case.
template <typename F> bool withScreenConfig(F&& f) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    XRRScreenConfiguration* config = XRRGetScreenInfo(d, DefaultRootWindow(d));
    bool ok = config != nullptr && f(d, config);
    if (config)
        XRRFreeScreenConfigInfo(config);
    XCloseDisplay(d);
    return ok;
}

void restoreAtExit() {
    restoreDisplayMode();
}

} // namespace

std::vector<DisplayMode> listDisplayModes() {
    std::vector<DisplayMode> modes;
    withScreenConfig([&](Display*, XRRScreenConfiguration* config) {
        int count = 0;
        XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        for (int i = 0; i < count; ++i)
            modes.push_back({sizes[i].width, sizes[i].height});
        return true;
    });
    return modes;
}

bool currentDisplayMode(DisplayMode& mode, std::string& error) {
    bool ok = withScreenConfig([&](Display*, XRRScreenConfiguration* config) {
        Rotation rotation;
        SizeID current = XRRConfigCurrentConfiguration(config, &rotation);
        int count = 0;
        XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        // Guards the index before it is used to read the size table.
        if (current >= count)
            return false;
        mode = {sizes[current].width, sizes[current].height};
        return true;
    });
    if (!ok)
        error = "no XRandR screen configuration";
    return ok;
}

bool setDisplayMode(int width, int height) {
    return withScreenConfig([&](Display* d, XRRScreenConfiguration* config) {
        int count = 0;
        XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        int found = -1;
        // Takes the first size with exactly these sides; refresh rates play no part.
        for (int i = 0; i < count && found < 0; ++i)
            if (sizes[i].width == width && sizes[i].height == height)
                found = i;
        if (found < 0)
            return false;
        Rotation rotation;
        SizeID current = XRRConfigCurrentConfiguration(config, &rotation);
        // Only the first change records the original and registers the exit hook, so repeated
        // changes still restore the mode from before the first one.
        if (!modeState.changed) {
            modeState.originalSize = current;
            modeState.originalRotation = rotation;
            modeState.changed = true;
            std::atexit(restoreAtExit);
        }
        Status s =
            XRRSetScreenConfig(d, config, DefaultRootWindow(d), found, rotation, CurrentTime);
        return s == RRSetConfigSuccess;
    });
}

void restoreDisplayMode() {
    if (!modeState.changed)
        return;
    withScreenConfig([&](Display* d, XRRScreenConfiguration* config) {
        XRRSetScreenConfig(d, config, DefaultRootWindow(d), modeState.originalSize,
                           modeState.originalRotation, CurrentTime);
        return true;
    });
    // Cleared whatever the result, so a later setDisplayMode records the mode then in use as the
    // new original.
    modeState.changed = false;
}

int64_t counterMicroseconds() {
    using namespace std::chrono;
    // Steady clock: its epoch is unspecified, so only differences between readings mean anything.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMilliseconds(int milliseconds) {
    // Zero or negative requests return at once.
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t systemTimeMicroseconds() {
    using namespace std::chrono;
    // Wall-clock time, which can jump, so it suits timestamps rather than intervals.
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// Maps an engine key code back to an X key symbol. The switch runs first, so 8 gives BackSpace and
// 13 Return rather than Control letters; 3 (Ctrl+C) gives XK_a + 2, the symbol for c.
KeySym keysymOfCharacter(int character) {
    switch (character) {
    case KEY_BACKSPACE:
        return XK_BackSpace;
    case '\t':
        return XK_Tab;
    case KEY_ENTER:
        return XK_Return;
    case KEY_ESCAPE:
        return XK_Escape;
    case KEY_DELETE:
        return XK_Delete;
    default:
        break;
    }
    if (character >= KEY_CTRL_A && character <= KEY_CTRL_Z) // a letter typed with Control
        return XK_a + static_cast<KeySym>(character - KEY_CTRL_A);
    // Latin-1 characters are their own key symbols.
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return static_cast<KeySym>(character);
    return NoSymbol;
}

} // namespace

// The toolkit's window shares the display connection of the current OpenGL context.
int physicalKeyOfCharacter(int character) {
    // Gives the X keycode of a key producing the symbol, or -1, the keyboard manager's unknown
    // key, when there is no GLX display, no symbol or no such key.
    Display* d = glXGetCurrentDisplay();
    KeySym symbol = keysymOfCharacter(character);
    if (!d || symbol == NoSymbol)
        return -1;
    KeyCode key = XKeysymToKeycode(d, symbol);
    return key != 0 ? key : -1;
}

void* glProcAddress(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

bool hasPixelFormatExtension() {
    // Tells whether the GLX entry point for choosing framebuffer configurations resolves by name.
    return glProcAddress("glXChooseFBConfig") != nullptr;
}

} // namespace platform
