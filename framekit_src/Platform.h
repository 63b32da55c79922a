#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The few operating-system services the engine needs, in one place: command line, the program's
// own file, the modal failure window, display modes, clocks, sleeping and OpenGL entry points.
namespace platform {

// The process arguments as the system gives them (bytes; UTF-8 names pass unchanged).
std::vector<std::string> commandLineArguments(int argc, char** argv);
// The running program's own file, links resolved; empty when the system does not say.
std::string executablePath();

// A modal window with a caption, the text and an OK button. Shown only when a display can be
// opened and TESSERA_NO_DIALOG is not set; returns whether it was shown.
bool showMessageBox(const std::string& caption, const std::string& text);
bool areDialogsAllowed();

struct DisplayMode {
    int width = 0;
    int height = 0;
};
// Modes of the primary screen. Empty when there is no display.
std::vector<DisplayMode> listDisplayModes();
// The current mode; false (with a reason in error) when it cannot be read.
bool currentDisplayMode(DisplayMode& mode, std::string& error);
// Switches the primary screen to width x height; false when no such mode can be set. The
// desktop's mode is restored at exit or by restoreDisplayMode.
bool setDisplayMode(int width, int height);
void restoreDisplayMode();

// Steady microsecond counter (frame timing, pacing).
int64_t counterMicroseconds();
void sleepMilliseconds(int milliseconds);
// Wall clock in microseconds since the epoch; follows changes of the system time.
int64_t systemTimeMicroseconds();

// The keyboard key that types the character (with or without modifiers), as the window system
// numbers it; -1 when it cannot tell (no current window, or no key types the character).
int physicalKeyOfCharacter(int character);

// OpenGL entry points of the current GLX implementation.
void* glProcAddress(const char* name);
// The GLX counterpart of choosing a pixel format with extended attributes (FB configs).
bool hasPixelFormatExtension();

} // namespace platform
