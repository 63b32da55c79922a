#include "FixtureWorld.h"

#include "ProcessRunner.h"

#include <cstdint>
#include <utility>

namespace {
void appendInt(std::string& s, int32_t v) {
    s.append(reinterpret_cast<const char*>(&v), 4);
}
} // namespace

std::string emptyWorldBytes() {
    return worldBytes({});
}

std::string worldBytes(const std::vector<std::string>& cubeTypeTextures, int x, int y, int z) {
    std::string bytes = "WORLD";
    appendInt(bytes, 1);
    appendInt(bytes, static_cast<int32_t>(cubeTypeTextures.size()));
    for (const std::string& texture : cubeTypeTextures) {
        for (int face = 0; face < 6; ++face) {
            appendInt(bytes, static_cast<int32_t>(texture.size()));
            bytes += texture;
        }
        bytes += std::string("\0\0\0\1", 4); // repeat, divide by 8, random offsets; solid
    }
    for (int v : {-1, -1, -1, x, y, z})
        appendInt(bytes, v);
    bytes.append(static_cast<size_t>(x) * y * z * 16, '\0'); // two empty blocks per region
    return bytes;
}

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
    for (const auto& [placeholder, file] :
         {std::pair<std::string, std::string>{"READY_FILE", "/ready"},
          {"DONE_FILE", "/done"},
          {"BUSY_FILE", "/busy"}})
        for (size_t p = lua.find(placeholder); p != std::string::npos; p = lua.find(placeholder))
            lua.replace(p, placeholder.size(), directory + file);
    writeFile(script, lua);
}

void FixtureWorld::waitUntilRunning() const {
    waitForFile(directory + "/ready");
}

void FixtureWorld::signalDone() const {
    writeFile(directory + "/done", "");
}

void FixtureWorld::holdNextFrame() const {
    writeFile(directory + "/busy", "");
    waitForFile(directory + "/busy", false);
}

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
