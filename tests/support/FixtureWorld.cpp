/*
 * Sets up a throwaway world directory for end-to-end runs and talks to the running program through
 * signal files that the Lua script and the test create and remove. The constructor writes the
 * data, script and config. writeSignalledScript then rewrites the script with the signal paths,
 * after which waitUntilRunning, signalDone and holdNextFrame trade files with the script's loop.
 * saveScriptAndWaitForReload watches the directory with inotify to learn when the rewritten script
 * has been read back.
 */
#include "FixtureWorld.h"

#include "ProcessRunner.h"

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

// The config sets a cube size of 10 and 32 cubes per region. extraConfig goes in just before the
// closing tag, so it can add more sections to the same world element.
FixtureWorld::FixtureWorld(const std::string& lua, const std::string& extraConfig) {
    directory = makeTempDirectory("world");
    data = directory + "/world.dat";
    script = directory + "/world.lua";
    config = directory + "/world.xml";
    writeFile(data, emptyWorldBytes());
    writeFile(script, lua);
    writeFile(config, "<world><double><size_one_cube>10</size_one_cube>"
                      "<player_speed_max>0.01</player_speed_max>"
                      "<player_speed_capacity>0.0004</player_speed_capacity>"
                      "<player_speed_deceleration>0.0002</player_speed_deceleration>"
                      "<player_animation_speed>40</player_animation_speed></double>"
                      "<int><size_one_region>32</size_one_region></int>"
                      "<string><skybox_directory>skybox</skybox_directory>"
                      "<player_model_directory>player</player_model_directory>"
                      "<player_sound_walk>sounds/walk.wav</player_sound_walk>"
                      "<player_sound_jump>sounds/jump.wav</player_sound_jump></string>" +
                          extraConfig + "</world>");
}

std::string FixtureWorld::gameDirectory() const {
    return sourcePath("game");
}

void FixtureWorld::writeSignalledScript(const std::string& scriptTemplate) const {
    std::string lua = scriptTemplate;
    // Each placeholder is replaced everywhere in the template by the directory plus its file name;
    // for example, READY_FILE becomes <directory>/ready.
    for (const auto& [placeholder, file] :
         {std::pair<std::string, std::string>{"READY_FILE", "/ready"},
          {"DONE_FILE", "/done"},
          {"BUSY_FILE", "/busy"}})
        lua = replaceAll(lua, placeholder, directory + file);
    writeFile(script, lua);
}

void FixtureWorld::waitUntilRunning() const {
    // The drawing script writes this file on its tenth frame, so a return means frames are
    // running. waitForFile gives up after its default timeout.
    waitForFile(directory + "/ready");
}

void FixtureWorld::signalDone() const {
    // The script's loop looks for this file every frame and calls quitGame once it exists.
    writeFile(directory + "/done", "");
}

// Left in place, the old ready file would satisfy the next waitUntilRunning at once, and the done
// file would make the next run quit on its first frame.
void FixtureWorld::clearSignals() const {
    std::remove((directory + "/ready").c_str());
    std::remove((directory + "/done").c_str());
}

void FixtureWorld::holdNextFrame() const {
    writeFile(directory + "/busy", "");
    // The script removes the file before it spins, so waiting for it to be gone returns once the
    // spinning frame has begun.
    waitForFile(directory + "/busy", false);
}

// everyFrame is spliced into lua_loop after the signal checks and before the drawing calls.
std::string drawingScriptTemplate(const std::string& everyFrame) {
    return R"(
frame = 0
function lua_onInitGame() end
function lua_onUninitGame() end
function lua_getNbObjects() return 0 end
function lua_loop()
  frame = frame + 1
  if frame == 10 then local f = io.open('READY_FILE', 'w') f:write('ready') f:close() end
  local done = io.open('DONE_FILE')
  if done then done:close() quitGame() end
  local busy = io.open('BUSY_FILE')
  if busy then
    busy:close() os.remove('BUSY_FILE')
    local start = os.clock() while os.clock() - start < 1 do end
  end
)" + everyFrame +
           R"(
  clearBackground()
  draw3DWorld()
  draw2DWorld()
end
)";
}

bool FixtureWorld::saveScriptAndWaitForReload(const std::string& scriptTemplate,
                                              int timeoutSeconds) const {
    // The program reads the script through a read-only open: its close follows our write's.
    int watch = inotify_init1(IN_CLOEXEC);
    // A close after writing marks our write. A later close of a read-only open marks the program's
    // read of the new script.
    inotify_add_watch(watch, directory.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
    writeSignalledScript(scriptTemplate);
    // inotify reports names relative to the watched directory, so the directory and its slash are
    // stripped.
    std::string name = script.substr(directory.size() + 1);
    bool isWritten = false, isRead = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (!isRead && std::chrono::steady_clock::now() < deadline) {
        pollfd ready = {watch, POLLIN, 0};
        // The 100 ms poll timeout lets the deadline be checked even when no events arrive.
        if (poll(&ready, 1, 100) <= 0)
            continue;
        alignas(inotify_event) char buffer[4096];
        ssize_t length = read(watch, buffer, sizeof buffer);
        // Events have variable length: each header is followed by len bytes of name, so the
        // pointer steps by both.
        for (char* p = buffer; length > 0 && p < buffer + length;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(p);
            if (event->len > 0 && name == event->name) {
                // This is evaluated before isWritten is updated, so a read-only close counts only
                // after the write close has been seen; a read of the old script does not count.
                isRead = isRead || (isWritten && (event->mask & IN_CLOSE_NOWRITE));
                isWritten = isWritten || (event->mask & IN_CLOSE_WRITE);
            }
            p += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    return isRead;
}
