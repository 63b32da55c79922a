#pragma once

#include <cstdint>

struct lua_Debug;
struct lua_State;

// Stops a script that does not give control back. A count hook runs every few thousand
// instructions of the script: it stops the callback once it has run longer than the time limit
// (a Lua error naming it and the line it was on), and stops the script when the program is to
// end: at once on an interrupt, on the window's close once a callback has run long (its events
// are pumped now and then from then on). Calls into the script nest (an API function draws objects,
// which calls their functions): the outermost names the callback and starts the clock.
//
// A stop lasts until the outermost callback has returned: the hook then raises at every
// instruction, so the script's own pcall cannot keep it running.
class ScriptWatchdog {
public:
    enum Stop { STOP_NONE, STOP_TIMEOUT, STOP_QUIT };

    // For the whole run: set at start-up. The time limit in seconds (0: none), and what tells
    // whether the program is to end (null: nothing does), pumping the window's events first
    // when it may.
    static int timeoutSeconds;
    static bool (*isEndWanted)(bool mayPumpEvents);

    static void attach(lua_State* lua);
    // Around every call the host makes into the script; name (copied) says what was called.
    static void enter(const char* name);
    static void leave();
    static bool isRunning() { return depth > 0; }

    static Stop stopReason() { return stop; }
    // os.exit: the script is stopped as for a closed window, its host asked to quit. Raises,
    // as lua_error does.
    static int stopForQuit(lua_State* lua);
    // Raises the stop's error (again, for an API function returning into a stopped script).
    static int raiseStop(lua_State* lua);
    // Whether the error value at index is a quit's rather than a failure's.
    static bool isQuitError(lua_State* lua, int index);

    // Microseconds of script time between two checks of the window: the pump's pace.
    static constexpr int64_t pumpPeriodMicroseconds = 100000;
    // A callback counts as long, and the window is pumped, from this much time on. Keys and
    // clicks pumped then are gone by the next frame, so this is well beyond any frame a game
    // means to take (the tests hold a frame for a second to gather input).
    static constexpr int64_t longCallbackMicroseconds = 3000000;

private:
    static void hook(lua_State* lua, lua_Debug* event);
    static void check(lua_State* lua);
    static void stopWith(lua_State* lua, Stop reason);

    static int depth;
    static Stop stop;
    static char callback[64];
    static int64_t started;
    static int64_t lastPump;
};
