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
    std::string bytes = "WORLD";
    appendInt(bytes, 1);
    appendInt(bytes, 0);
    for (int v : {-1, -1, -1, 2, 2, 2})
        appendInt(bytes, v);
    for (int block = 0; block < 16; ++block) {
        appendInt(bytes, 0);
        appendInt(bytes, 0);
    }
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
         {std::pair<std::string, std::string>{"READY_FILE", "/ready"}, {"DONE_FILE", "/done"}})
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
