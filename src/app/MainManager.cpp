/*
 * Builds the running engine from a game's three world files and then drives it one frame at a
 * time. The constructor checks the configuration, reads the user's kept options, opens the window,
 * creates the world and starts the script; the destructor undoes this in an order that keeps the
 * editor's unsaved work and unloads the script while the world still exists. Each runFrame pumps
 * events, routes the frame's keys and clicks to the menus, to the escape-only path while the
 * script waits on an error, or to the game, then lets the world and the script run and draws the
 * overlays on top. The two menu flags, the user settings written back by keepSettings and the
 * signal flag are the state these methods share.
 */
#include "app/MainManager.h"

#include "DeviceManager.h"
#include "FailureReport.h"
#include "FileManager.h"
#include "Font.h"
#include "KeyboardManager.h"
#include "Platform.h"
#include "Scene2D.h"
#include "ScreenNotice.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app/SaveGame.h"
#include "app/Screenshots.h"
#include "app/World.h"
#include "editor/Editor3D.h"
#include "player/Player.h"
#include "script/CustomObject.h"
#include "script/LuaFuncs.h"
#include "script/ScriptErrorScreen.h"
#include "script/ScriptWatchdog.h"
#include "script/ScriptWatcher.h"
#include "world/CubeZoneGeometry.h"
#include "world/WorldIndexator.h"

#include <GL/glew.h>

#include <algorithm>
#include <csignal>

#include <iostream>
#include <map>
#include <sstream>

namespace {

const std::string banner = std::string("Engine made by Quenmar, version ") + TESSERA_VERSION;

// The settings the engine cannot start without, checked before any window opens: without them
// it would end later in an internal check far from the cause.
void requireWorldSettings(const std::string& configFile) {
    // This copy is read only for the checks below; the device manager's configuration is loaded
    // from the same file later, once the device exists.
    XMLSimple settings;
    XMLSimple::load(configFile, settings);
    std::string file = FileManager::getFileName(configFile);
    // A failed check ends the program with a message such as "world.xml: double size_one_cube is
    // missing", naming the file without its folder.
    auto require = [&](bool isPresent, const char* type, const char* key, const char* problem) {
        if (!isPresent)
            ASSERT_FAIL(file + ": " + type + " " + key + " is " + problem);
    };
    // A value out of range is told with its range when the world is made.
    require(settings.doubles.count("size_one_cube") > 0, "double", "size_one_cube", "missing");
    require(settings.ints.count("size_one_region") > 0, "int", "size_one_region", "missing");
    for (const char* key :
         {"skybox_directory", "player_model_directory", "player_sound_walk", "player_sound_jump"})
        require(!settings.getString(key).empty(), "string", key, "missing or empty");
}

// The period is in microseconds, so a 16667 microsecond frame gives about 60 frames per second.
float framesPerSecond(int64_t period) {
    return 1000000.f / static_cast<float>(period);
}

// Both bounds are excluded: inside(50, 50, 150) is false, so the menus' hit areas leave their edge
// pixels dead.
bool inside(int v, int low, int high) {
    return v > low && v < high;
}

// Set by SIGINT and SIGTERM: the frame loop, or the script's watchdog during a long callback,
// ends the program through the normal shutdown. The handler is reset by its first signal, so a
// second one ends the program at once.
volatile std::sig_atomic_t isInterrupted = 0;

// The handler only sets the flag; the program ends later from ordinary code, never from within the
// handler.
void noteInterrupt(int) {
    isInterrupted = 1;
}

// Installing sets SA_RESETHAND, so the first SIGINT or SIGTERM restores the default action and a
// second one ends the program at once; SA_RESTART resumes system calls the signal broke into.
// Passing false restores the default for both signals.
void catchInterrupts(bool isCaught) {
    struct sigaction action = {};
    action.sa_handler = isCaught ? noteInterrupt : SIG_DFL;
    action.sa_flags = SA_RESTART | (isCaught ? SA_RESETHAND : 0);
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

// Asked by the watchdog while a script callback runs: an interrupt at every check, the window's
// close only once the callback has run long and the window's events may be pumped.
bool isEndWanted(bool mayPumpEvents) {
    // Pumping is what updates GLManager::isWindowClosed, so without it a close during a long
    // callback is only seen once the callback returns.
    if (mayPumpEvents)
        GLManager::processEvents();
    return GLManager::isWindowClosed || isInterrupted;
}

// Reads the device manager's configuration, so this gives the right answer only after the world
// configuration is loaded into it.
int configuredInt(const char* key, int absent) {
    XMLSimple& config = deviceManager->config;
    return config.ints.count(key) > 0 ? config.getInt(key) : absent;
}

// The options menu's picture: the display buttons are 100 x 50 from (50, 100), four a row; the
// settings' "off" and "on" halves 100 x 50 from (250, 250), a row each.
const Color choiceColour(255, 210, 60, 255);
const int choiceFrameWidth = 3;

// Four filled bars three pixels thick, top, bottom, left and right, outline a 100 x 50 button
// whose top left corner is at (x, y).
void drawChoiceFrame(int x, int y) {
    const int w = 100, h = 50, t = choiceFrameWidth;
    GLManager::setCurrentColor(choiceColour);
    drawRectangle(Int2(x, y), Int2(x + w, y + t), true);
    drawRectangle(Int2(x, y + h - t), Int2(x + w, y + h), true);
    drawRectangle(Int2(x, y), Int2(x + t, y + h), true);
    drawRectangle(Int2(x + w - t, y), Int2(x + w, y + h), true);
}

} // namespace

MainManager::MainManager(const std::string& programPath, bool fullscreen,
                         const std::string& worldDataFile, const std::string& worldLuaFile,
                         const std::string& worldConfigFile, bool benchmark, bool devMode,
                         bool trustScript)
    : isBenchmark(benchmark) {
    // Only existence is asserted here; whether the configuration is a regular file is checked
    // next.
    ASSERT(FileManager::fileExists(worldDataFile));
    ASSERT(FileManager::fileExists(worldLuaFile));
    ASSERT(FileManager::fileExists(worldConfigFile));
    // The world file and the script are checked where they are read.
    std::string configProblem = FileManager::regularFileProblem(worldConfigFile);
    if (!configProblem.empty())
        ASSERT_FAIL("Configuration file " + configProblem);
    requireWorldSettings(worldConfigFile);
    std::cout << "================ Initializing: " << banner << std::endl;
    std::string settingsProblem = readSettings();
    // The fullscreen option forces the desktop display for this run only: settings.display is left
    // as kept, so the next run without the option is unchanged.
    display = fullscreen ? static_cast<int>(UserSettings::DISPLAY_DESKTOP) : settings.display;
    DeviceManager::create(programPath, windowTitle(FileManager::gameFolderName()), 800, 600,
                          display == UserSettings::DISPLAY_DESKTOP);
    // A display with a positive width is a fixed fullscreen resolution and is switched to once the
    // window exists.
    if (UserSettings::displayWidth(display) > 0) {
        deviceManager->setFullscreenMode(UserSettings::displayWidth(display),
                                         UserSettings::displayHeight(display));
        GLManager::isFullscreen = true;
    }
    // From here configuredInt can see the world's keys, which applyScriptLimits depends on.
    XMLSimple::load(worldConfigFile, deviceManager->config);
    soundManager = new SoundManager(programPath);
    font = new Font();
    GLManager::scene2D->isFollowingWindow = true;
    GLManager::hideCursor();
    SpriteManager* sprites = GLManager::spriteManager;
    mainMenuSprite = sprites->getSprite("menus/main_menu.png", 1);
    optionsMenuSprite = sprites->getSprite("menus/options_menu.png", 1);
    menuMouseSprite = sprites->getSprite("menus/menu_mouse.png", 1);
    // Both menu pictures cover the screen from its origin; marking the geometry dirty makes the
    // new position take effect on the next draw.
    for (Sprite* menu : {mainMenuSprite, optionsMenuSprite}) {
        menu->position = Int2(0, 0);
        menu->isGeometryDirty = true;
    }
    isStaticShadowDisplayed = settings.isStaticShadowDisplayed;
    // The world is made after the settings are read so applySettingsToWorld can copy them into it
    // and its player.
    world = new World(worldDataFile, font, soundManager, worldLuaFile);
    applySettingsToWorld();
    if (!settingsProblem.empty())
        world->notice.show("Your settings file is damaged: the default options are used");
    // From here on every way out keeps the editor's unsaved work: a failure through this, the
    // quit of the menu, the script, the window, an interrupt through the destructor.
    setWorkKeptOnFailure([this] { world->editor->writeUnsavedWork(); });
    // Interrupts are caught only once the work-keeping hook is set, so an interrupt ends through
    // the destructor with the editor's work written.
    catchInterrupts(true);
    LuaFuncs::isDevMode = devMode;
    // After the device configuration is loaded, so the script's memory and timeout keys are seen.
    applyScriptLimits(trustScript);
    if (devMode) {
        scriptWatcher = std::make_unique<ScriptWatcher>(worldLuaFile);
        scriptErrorScreen = std::make_unique<ScriptErrorScreen>();
    }
    // The script starts before the player is lifted out of solids, so lua_onInitGame runs with the
    // player where the world file put it.
    reloadScript(worldLuaFile);
    world->liftPlayerOutOfSolids("at start-up");
    std::cout << "================ Initialized, first draw ..." << std::endl;
}

// "mygame" gives "Tessera - mygame"; an empty folder name gives the bare "Tessera".
std::string MainManager::windowTitle(const std::string& gameFolder) {
    return gameFolder.empty() ? "Tessera" : "Tessera - " + gameFolder;
}

// A damaged file is reported and left alone until a choice is made again.
std::string MainManager::readSettings() {
    settingsPath = UserSettings::filePath();
    std::string problem;
    // An empty path means there is nowhere to read from; any read result other than a damaged file
    // returns no problem, so only damage is reported.
    if (settingsPath.empty() ||
        UserSettings::read(settingsPath, settings, problem) != UserSettings::READ_DAMAGED)
        return "";
    std::cout << "Settings file '" << settingsPath << "' ignored: " << problem
              << "; the default options are used" << std::endl;
    return problem;
}

// Applied directly: the lines the options menu prints are for the user's own clicks.
void MainManager::applySettingsToWorld() {
    world->viewDistance = settings.viewDistance;
    world->player->isReverseMouseYCamera = settings.isReverseMouseYCamera;
    worldIndexator->loadProgressive = settings.isLoadProgressive;
}

void MainManager::keepSettings() {
    std::string problem;
    // An empty path and a failed write both end in the notice; a successful write returns
    // silently.
    if (settingsPath.empty())
        problem = "neither XDG_CONFIG_HOME nor HOME names the folder to keep them in";
    else if (settings.write(settingsPath, problem))
        return;
    world->notice.say("Options not kept for the next run: " + problem);
}

MainManager::~MainManager() {
    // The editor's work is written first, then the failure hook cleared, so no later failure calls
    // into the world deleted below.
    world->editor->writeUnsavedWork();
    setWorkKeptOnFailure(nullptr);
    // Unloaded before the world is deleted: lua_onUninitGame runs against the world the script was
    // given.
    unloadScript();
    for (Sprite* sprite : {mainMenuSprite, optionsMenuSprite, menuMouseSprite})
        GLManager::spriteManager->removeSprite(sprite);
    delete world;
    delete soundManager;
    delete font;
    scriptErrorScreen.reset();
    DeviceManager::destroy();
    // The default signal actions come back last, after the window and the world are gone.
    catchInterrupts(false);
}

void MainManager::applyScriptLimits(bool trustScript) {
    LuaFuncs::isTrusted = trustScript;
    int megabytes = configuredInt("script_memory_mb", defaultScriptMemoryMegabytes);
    // Megabytes become bytes by a shift of 20, so 64 gives 67108864; zero or a negative value
    // gives a limit of 0.
    LuaFuncs::memoryLimitBytes = megabytes > 0 ? static_cast<size_t>(megabytes) << 20 : 0;
    ScriptWatchdog::timeoutSeconds =
        std::max(0, configuredInt("script_timeout_s", defaultScriptTimeoutSeconds));
    ScriptWatchdog::isEndWanted = isEndWanted;
}

void MainManager::unloadScript() {
    // Without a script host there is nothing to unload, so a second call does nothing.
    if (!scriptHost)
        return;
    // The script's own clean-up runs first, while its custom object types and globals still exist;
    // the types and globals are cleared before the host is deleted.
    LuaFuncs::callScriptFunction("lua_onUninitGame");
    unloadAllCustomObjectTypes();
    LuaFuncs::clearGlobalVariables();
    delete scriptHost;
    scriptHost = nullptr;
}

void MainManager::reloadScript(const std::string& scriptFile) {
    std::cout << "==== Reload script file" << std::endl;
    // Copied before unloadScript clears the globals, so they can be given back to the new script
    // in development mode.
    std::map<std::string, int32_t> variables = LuaFuncs::globalVariables;
    unloadScript();
    scriptHost = new LuaFuncs(soundManager, font, scriptFile);
    // While a game is developed its variables outlive the script: lua_onInitGame finds them.
    if (LuaFuncs::isDevMode)
        for (const auto& [name, value] : variables)
            LuaFuncs::globalVariables[name] = value;
    // The world is handed over before lua_onInitGame so that callback can reach it.
    LuaFuncs::world = world;
    LuaFuncs::callScriptFunction("lua_onInitGame");
    std::cout << "==== Script file reloaded" << std::endl;
}

bool MainManager::endsWithInterrupt() {
    if (isInterrupted) {
        std::cout << "==== Interrupted: quitting" << std::endl;
        isRunning = false;
    }
    return isInterrupted;
}

bool MainManager::endsWithClosedWindow() {
    if (GLManager::isWindowClosed)
        isRunning = false;
    return GLManager::isWindowClosed;
}

bool MainManager::isEditorAsking() const {
    return world->editor->isAsking();
}

void MainManager::runFrame() {
    if (endsWithInterrupt())
        return;
    // Sampled before loopEvent pumps this frame's events, so a press while F12 was already held is
    // taken as the key's repeat.
    bool wasScreenshotKeyHeld = GLManager::keyboardManager->keyDown[KEY_F12];
    int64_t pumpStart = platform::counterMicroseconds();
    int64_t swap = deviceManager->loopEvent();
    // Time spent pumping events, in microseconds; loopEvent itself returns the swap time kept
    // separately.
    int64_t pump = platform::counterMicroseconds() - pumpStart;
    if (endsWithClosedWindow())
        return;
    if (scriptWatcher && scriptWatcher->hasChanged())
        reloadChangedScript();
    // Copies: a command that shows progress pumps events again, which refills these lists.
    std::vector<TypedKey> keys =
        withoutScreenshotKey(GLManager::keyboardManager->typedKeys, wasScreenshotKeyHeld);
    std::vector<MouseEvent> mouseEvents = GLManager::mouseEvents;
    // Open menus take all input; while the script waits on an error only Escape is looked at;
    // otherwise the game and the editor get it.
    if (isMainMenuShown || isOptionsMenuShown)
        handleMenus(keys, mouseEvents);
    else if (LuaFuncs::isWaiting())
        openMenuOnEscape(keys);
    else
        dispatchGameInput(keys, mouseEvents);
    if (endsWithClosedWindow()) // while a long command showed its progress
        return;
    LuaFuncs::world = world;

    int64_t manageStart = platform::counterMicroseconds();
    // While the script waits on an error the world is not managed and neither saved-game load nor
    // save requests are served.
    if (!LuaFuncs::isWaiting()) {
        world->manage(LuaFuncs::lua);
        serveSaveRequests();
    }
    int64_t manage = platform::counterMicroseconds() - manageStart;
    if (endsWithClosedWindow()) // seen by the watchdog while a script ran long
        return;

    world->fogColour = LuaFuncs::fogColour;
    int64_t drawStart = platform::counterMicroseconds();
    LuaFuncs::callScriptFunction("lua_loop");
    int64_t draw = platform::counterMicroseconds() - drawStart;
    if (endsWithClosedWindow())
        return;
    if (scriptErrorScreen)
        showScriptState();

    bool isOverlayShown = isMainMenuShown || isOptionsMenuShown || world->editorMode;
    // In edit mode the editor's overlay shows the notice among its own lines.
    std::vector<std::string> notices;
    if (!world->editorMode)
        notices = ScreenNotice::wrapped(world->notice.currentLines(),
                                        GLManager::scene2D->virtualSize.x() - 20, *font);
    // Without overlays or notices the frame is left in whatever state the script drew it.
    if (isOverlayShown || !notices.empty()) {
        // Whatever the script drew last, the menus and the pointer are overlay pictures.
        GLManager::scene2D->apply();
        Scene2D::setRenderState();
    }
    drawMenus();
    if (isBenchmark)
        std::cout << statisticsBlock(GLManager::periodMicroseconds, swap, pump, draw, manage)
                  << std::endl;
    if (isOptionsMenuShown) {
        optionsMenuSprite->draw();
        drawOptionsChoices();
    }
    if (!notices.empty()) {
        const Int2& size = GLManager::scene2D->virtualSize;
        int lineHeight = font->getLineHeight();
        // Below the menus' pictures; in play above the bottom line games keep for their keys.
        int bottom = isMainMenuShown || isOptionsMenuShown ? size.y() - 6 : size.y() - 70;
        ScreenNotice::drawCentredLines(*font, notices, size.x() / 2,
                                       bottom - static_cast<int>(notices.size()) * lineHeight);
        GLManager::setCurrentColor(Color(255, 255, 255, 255));
    }
    if (isOverlayShown) {
        menuMouseSprite->position = GLManager::mousePosition;
        menuMouseSprite->isGeometryDirty = true;
        menuMouseSprite->draw();
    }
    // Taken after every overlay is drawn, so the menus, the notices and the pointer appear in the
    // picture.
    takeAskedScreenshot();
    // The script's quit request ends the loop with the exit code the script chose.
    if (LuaFuncs::quitRequested) {
        isRunning = false;
        exitCode = LuaFuncs::exitCode;
    }
}

// Holding the key, the window system repeats it as releases and presses within one frame's
// events: a press while it was held when the frame began is such a repeat.
std::vector<TypedKey> MainManager::withoutScreenshotKey(const std::vector<TypedKey>& keys,
                                                        bool wasHeld) {
    std::vector<TypedKey> others;
    for (const TypedKey& key : keys) {
        // Every F12 press is removed from the keys the game sees; only one not already held at the
        // frame's start asks for a screenshot, and the request stays set until taken.
        if (key.isSpecial && key.code == KEY_F12)
            isScreenshotAsked = isScreenshotAsked || !wasHeld;
        else
            others.push_back(key);
    }
    return others;
}

// The frame is complete in the back buffer: that is the picture.
void MainManager::takeAskedScreenshot() {
    if (!isScreenshotAsked)
        return;
    // Cleared before taking, so a failed picture is not retried every frame; the line given back,
    // success or problem, is shown as a notice.
    isScreenshotAsked = false;
    std::string line;
    Screenshots::take(Screenshots::folder, line);
    world->notice.say(line);
}

void MainManager::drawOptionsChoices() {
    // Display 5 is framed at (150, 150): column 5 % 4 = 1, row 5 / 4 = 1. A display outside the
    // range gets no frame.
    if (display >= 0 && display < UserSettings::DISPLAY_COUNT)
        drawChoiceFrame(50 + 100 * (display % 4), 100 + 50 * (display / 4));
    const bool choices[3] = {isStaticShadowDisplayed, world->player->isReverseMouseYCamera,
                             worldIndexator->loadProgressive};
    // Rows 1 to 3 frame the "on" half at x 350 or the "off" half at x 250; row 0, the view
    // distance, shows its number instead.
    for (int row = 1; row <= 3; ++row)
        drawChoiceFrame(choices[row - 1] ? 350 : 250, 250 + 50 * row);
    std::ostringstream distance;
    distance << static_cast<int>(world->viewDistance);
    ScreenNotice::drawLines(*font, {distance.str()}, 484, 267);
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
}

void MainManager::reloadChangedScript() {
    reloadScript(world->worldLuaFile);
    std::cout << "==== Script file changed, reloaded" << std::endl;
}

// While the script waits on an error the game gets no input; the menu still opens, to quit.
void MainManager::openMenuOnEscape(const std::vector<TypedKey>& keys) {
    for (const TypedKey& key : keys)
        if (key.code == KEY_ESCAPE) {
            isMainMenuShown = true;
            isOptionsMenuShown = false;
        }
}

// A frame the script drew whole is kept, to be shown dimmed behind its next error.
void MainManager::showScriptState() {
    if (!LuaFuncs::isWaiting()) {
        scriptErrorScreen->keepFrame();
        return;
    }
    scriptErrorScreen->draw(
        LuaFuncs::scriptError,
        "fix " + FileManager::getFileName(world->worldLuaFile) + " and save: it reloads", *font);
}

void MainManager::dispatchGameInput(const std::vector<TypedKey>& keys,
                                    const std::vector<MouseEvent>& mouseEvents) {
    for (const TypedKey& key : keys) {
        // Escape opens the menu unless the editor is asking a question, and the key is still
        // passed to the world in both cases.
        if (!isEditorAsking() && key.code == KEY_ESCAPE) {
            isMainMenuShown = true;
            isOptionsMenuShown = false;
        }
        world->handleKey(key, LuaFuncs::lua);
    }
    for (const MouseEvent& event : mouseEvents) {
        // In edit mode the editor takes every click; in play the editor gets the first chance and
        // the player only what it declines.
        if (world->editorMode)
            world->editor->handleMouse(event);
        else if (!world->editor->handlePlayMouse(event))
            world->player->onMouseEvent(event);
    }
}

void MainManager::handleMenus(const std::vector<TypedKey>& keys,
                              const std::vector<MouseEvent>& mouseEvents) {
    for (const TypedKey& key : keys) {
        if (isMainMenuShown) {
            // While the editor is asking, Escape does not close the main menu; q or Q quits
            // whatever the editor is doing.
            if (key.code == KEY_ESCAPE && !isEditorAsking())
                isMainMenuShown = isOptionsMenuShown = false;
            else if (KeyboardManager::lowerCased(key.code) == 'q')
                isRunning = false;
        } else if (isOptionsMenuShown) {
            // Any key on the options menu goes back to the main menu.
            isMainMenuShown = true;
            isOptionsMenuShown = false;
        }
    }
    for (const MouseEvent& event : mouseEvents) {
        // Only presses count, so a release or move never triggers a button.
        if (event.state != MOUSE_PRESSED)
            continue;
        if (isMainMenuShown)
            handleMainMenuClick(event.x, event.y);
        else if (isOptionsMenuShown)
            handleOptionsMenuClick(event.x, event.y);
    }
}

void MainManager::handleMainMenuClick(int x, int y) {
    // The main menu's buttons lie in one column, x 51 to 149: resume at y 151 to 214, options at
    // 251 to 314, quit at 351 to 414.
    if (!inside(x, 50, 150))
        return;
    if (inside(y, 150, 215)) {
        isMainMenuShown = false;
    } else if (inside(y, 250, 315)) {
        isMainMenuShown = false;
        isOptionsMenuShown = true;
    } else if (inside(y, 350, 415)) {
        isRunning = false;
    }
}

void MainManager::handleOptionsMenuClick(int x, int y) {
    // The options menu's back button covers x 201 to 269 and y 11 to 49.
    if (inside(x, 200, 270) && inside(y, 10, 50)) {
        isMainMenuShown = true;
        isOptionsMenuShown = false;
        return;
    }
    if (inside(x, 50, 450) && (inside(y, 100, 150) || inside(y, 150, 200)))
        chooseDisplay((y < 150 ? 0 : 4) + (x - 50) / 100);
    if (inside(x, 250, 450) && inside(y, 250, 450))
        handleSettingsClick((x - 250) / 100, (y - 250) / 50);
}

void MainManager::chooseDisplay(int choice) {
    if (choice == UserSettings::DISPLAY_WINDOWED) {
        // Choosing windowed while already windowed returns before the choice is stored, so nothing
        // is written.
        if (!GLManager::isFullscreen)
            return;
        deviceManager->setWindowedMode(800, 600);
        GLManager::isFullscreen = false;
    } else if (choice == UserSettings::DISPLAY_DESKTOP) {
        GLManager::fullScreen();
    } else {
        deviceManager->setFullscreenMode(UserSettings::displayWidth(choice),
                                         UserSettings::displayHeight(choice));
        GLManager::isFullscreen = true;
    }
    // The choice is both applied for this run and kept for the next.
    display = settings.display = choice;
    keepSettings();
}

float MainManager::viewDistanceDown(float distance) {
    float d = distance - 400.f;
    // Above 400 the excess shrinks by a factor 1.2: 880 gives 400 + 480 / 1.2 = 800. Within 10 of
    // 400 or below it, the distance is left as it is.
    return d > 10.f ? 400.f + d / 1.2f : distance;
}

float MainManager::viewDistanceUp(float distance) {
    // The excess over 400 grows by a factor 1.2 and is capped: 880 gives 976 unless
    // maxViewDistance is lower.
    return std::min(maxViewDistance, 400.f + (distance - 400.f) * 1.2f);
}

void MainManager::handleSettingsClick(int side, int row) {
    bool on = side == 1;
    switch (row) {
    case 0:
        world->viewDistance =
            on ? viewDistanceUp(world->viewDistance) : viewDistanceDown(world->viewDistance);
        settings.viewDistance = world->viewDistance;
        break;
    case 1:
        isStaticShadowDisplayed = settings.isStaticShadowDisplayed = on;
        // Changing the shadow setting discards every world buffer so they are built again with or
        // without the static shadow.
        worldIndexator->discardAllBuffers();
        break;
    case 2:
        world->setReverseMouseY(on);
        settings.isReverseMouseYCamera = on;
        break;
    case 3:
        world->setLoadProgressive(on);
        settings.isLoadProgressive = on;
        break;
    }
    // Every click in the settings area writes the settings, even one that changed nothing.
    keepSettings();
}

void MainManager::serveSaveRequests() {
    // A pending load is served before a pending save in the same frame, and the player is lifted
    // out of solids only when the load succeeded.
    std::string load = LuaFuncs::takePendingLoad();
    if (!load.empty() && loadGame(load, *world->player))
        world->liftPlayerOutOfSolids("after the saved game was loaded");
    std::string save = LuaFuncs::takePendingSave();
    if (!save.empty())
        saveGame(save, *world->player);
}

void MainManager::drawMenus() {
    if (!isMainMenuShown && !isOptionsMenuShown)
        return;
    glDisable(GL_TEXTURE_2D);
    glColor4ub(0, 0, 0, 128);
    // A half-transparent black rectangle over the whole virtual screen, with texturing off, dims
    // the game behind the menu.
    drawRectangle(Int2(0, 0), GLManager::scene2D->virtualSize, true);
    glEnable(GL_TEXTURE_2D);
    glColor4ub(255, 255, 255, 255);
    if (isMainMenuShown) {
        mainMenuSprite->draw();
        // The current colour is kept and restored around the white banner and frame rate text.
        Color colour = GLManager::getCurrentColor();
        glColor4ub(255, 255, 255, 255);
        font->drawText(Float2(1, 1), banner, 155, 100);
        std::ostringstream fps;
        fps << "FPS: " << framesPerSecond(GLManager::periodMicroseconds) << "\n";
        font->drawText(Float2(1, 1), fps.str(), 155, 100 + font->getLineHeight());
        GLManager::setCurrentColor(colour);
    }
}

std::string MainManager::statisticsBlock(int64_t period, int64_t swap, int64_t pump, int64_t draw,
                                         int64_t manage) {
    std::ostringstream s;
    // Each value but the frame rate is the microsecond figure passed in, printed once per frame in
    // benchmark mode.
    s << "Total: " << period << "\n"
      << "FPS: " << framesPerSecond(period) << "\n"
      << "Time swap buffers:" << swap << "\n"
      << "Time loopEvent:" << pump << "\n"
      << "Time draw:" << draw << "\n"
      << "Time manage:" << manage << "\n";
    return s.str();
}
