#pragma once

#include <string>

// The choices of the options menu, kept for the user from one run to the next and never in a
// game's files: a small text file under the user's configuration folder, a first line naming
// the format and its version, then one "name value" line per setting.
struct UserSettings {
    // The display buttons of the options menu, in their order (row by row, left to right).
    enum Display {
        DISPLAY_WINDOWED,
        DISPLAY_DESKTOP, // fullscreen at the desktop's resolution
        DISPLAY_640X480,
        DISPLAY_800X600,
        DISPLAY_1024X768,
        DISPLAY_1280X1024,
        DISPLAY_1280X800,
        DISPLAY_1920X1200,
        DISPLAY_COUNT
    };
    // A display mode's name in the file ("windowed", "desktop", "640x480"...) and, for the
    // fullscreen modes that change the display's resolution, its size (0 x 0 for the others).
    static const char* displayName(int display);
    static int displayWidth(int display);
    static int displayHeight(int display);

    // The view distance never goes below this: the fog starts this far before it.
    static constexpr float minViewDistance = 400.f;

    int display = DISPLAY_WINDOWED;
    float viewDistance = 1500.f;
    bool isStaticShadowDisplayed = true;
    bool isReverseMouseYCamera = false;
    bool isLoadProgressive = true;

    // $XDG_CONFIG_HOME/tessera/settings.txt, or ~/.config/tessera/settings.txt when that
    // variable is unset, empty or not an absolute path; empty when no folder is known.
    static std::string filePath();
    static std::string filePathFrom(const char* xdgConfigHome, const char* home);

    enum ReadResult { READ_OK, READ_MISSING, READ_DAMAGED };
    // A missing file leaves the settings as they are. A damaged or unreadable one too, and
    // problem then says in a few words what is wrong with it.
    static ReadResult read(const std::string& path, UserSettings& settings, std::string& problem);
    // The whole file's text; false (with the problem) unless every setting is there once with a
    // valid value, under the header of this version.
    static bool parse(const std::string& text, UserSettings& settings, std::string& problem);
    std::string text() const;
    // Creates the folders when missing and replaces the file only once the new one is complete.
    bool write(const std::string& path, std::string& problem) const;
};
