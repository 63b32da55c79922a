#pragma once

#include "app/UserSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Font;
class LuaFuncs;
class ScriptErrorScreen;
class ScriptWatcher;
class SoundManager;
class Sprite;
class World;
struct MouseEvent;
struct TypedKey;

// Owns the running game: brings every subsystem up in order, runs one frame at a time (input,
// world update, save and load requests, the script's drawing, the menus) and takes it all down.
class MainManager {
public:
    MainManager(const std::string& programPath, bool fullscreen, const std::string& worldDataFile,
                const std::string& worldLuaFile, const std::string& worldConfigFile, bool benchmark,
                bool devMode = false, bool trustScript = false);
    ~MainManager();
    MainManager(const MainManager&) = delete;
    MainManager& operator=(const MainManager&) = delete;

    void runFrame();
    void reloadScript(const std::string& scriptFile);
    void unloadScript();

    World* world = nullptr;
    bool isRunning = true;
    int exitCode = 0; // what the script's os.exit asked for
    bool isMainMenuShown = false;
    bool isOptionsMenuShown = false;
    Font* font = nullptr;
    SoundManager* soundManager = nullptr;
    LuaFuncs* scriptHost = nullptr;
    Sprite* mainMenuSprite = nullptr;
    Sprite* optionsMenuSprite = nullptr;
    Sprite* menuMouseSprite = nullptr;
    bool isBenchmark = false;
    // Development mode ("--dev"): the script reloads when its file is written, and its errors
    // wait on screen for a fixed script instead of ending the game.
    std::unique_ptr<ScriptWatcher> scriptWatcher;
    std::unique_ptr<ScriptErrorScreen> scriptErrorScreen;

    // The frame statistics block of one frame (durations in microseconds).
    static std::string statisticsBlock(int64_t period, int64_t swap, int64_t pump, int64_t draw,
                                       int64_t manage);
    // The view distance after the options menu's "down" and "up" buttons, in world units; "up"
    // stops at maxViewDistance.
    static float viewDistanceDown(float distance);
    static float viewDistanceUp(float distance);
    static constexpr float maxViewDistance = 100000.f;
    // world.xml's limits for the script when they are absent.
    static constexpr int defaultScriptTimeoutSeconds = 10;
    static constexpr int defaultScriptMemoryMegabytes = 256;
    // "Tessera" followed by the game folder's name, when there is one.
    static std::string windowTitle(const std::string& gameFolder);

private:
    void dispatchGameInput(const std::vector<TypedKey>& keys,
                           const std::vector<MouseEvent>& mouseEvents);
    // The rest of the frame needs the window: once it is closed, the game stops.
    bool endsWithClosedWindow();
    void handleMenus(const std::vector<TypedKey>& keys, const std::vector<MouseEvent>& mouseEvents);
    void handleMainMenuClick(int x, int y);
    void handleOptionsMenuClick(int x, int y);
    void handleSettingsClick(int side, int row);
    void serveSaveRequests();
    void drawMenus();
    void reloadChangedScript();
    void applyScriptLimits(bool trustScript);
    // SIGINT and SIGTERM end the program through the normal shutdown.
    bool endsWithInterrupt();
    void openMenuOnEscape(const std::vector<TypedKey>& keys);
    void showScriptState();
    // The editor's cube type dialog asks its questions: Escape is its own.
    bool isEditorAsking() const;

    // The options menu's choices, kept for the user (UserSettings).
    std::string readSettings(); // the problem of a damaged file, empty otherwise
    void applySettingsToWorld();
    void keepSettings();
    void chooseDisplay(int display);
    void drawOptionsChoices();
    // F12 takes a screenshot of the frame being drawn, in the menus as in the game; its key
    // goes nowhere else.
    std::vector<TypedKey> withoutScreenshotKey(const std::vector<TypedKey>& keys, bool wasHeld);
    void takeAskedScreenshot();

    UserSettings settings;
    std::string settingsPath;
    int display = UserSettings::DISPLAY_WINDOWED; // of this run: "--fullscreen" wins
    bool isScreenshotAsked = false;
};
