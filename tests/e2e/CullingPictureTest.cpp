// Regions outside the camera's view are not drawn, and nothing is missing from the picture: the
// real program draws the demo and a big world from several views with culling on and off
// ("disable_frustum_culling") and the screenshots are the same, pixel for pixel.
#include "ProgramDriver.h"
#include "WorldFileBytes.h"
#include "../../tools/ContentCommon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct View {
    float x, y, z;
    float pitch, yaw, distance;
};

struct Scene {
    const char* name;
    bool bigWorld; // else the demo
    View view;
};

void PrintTo(const Scene& scene, std::ostream* os) {
    *os << scene.name;
}

// The camera placed once, then frames drawn until the program's frame limit ends the run. The
// demo's objects and the big world's are given empty scripts: their drawing is left to the test
// of culled objects.
std::string viewScript(const View& view) {
    std::ostringstream s;
    s << "function lua_getNbObjects() return 2 end\n"
      << "for t = 0, 1 do\n"
      << "  _G['lua_load_' .. t] = function() end _G['lua_manage_' .. t] = function() end\n"
      << "  _G['lua_draw_' .. t] = function() end _G['lua_unload_' .. t] = function() end\n"
      << "end\n"
      << "function lua_onInitGame()\n"
      << "  setPlayerMovementFly()\n"
      << "  setPlayerPosition(" << view.x << ", " << view.y << ", " << view.z << ")\n"
      << "  setCameraAngleAndDistance(" << view.pitch << ", " << view.yaw << ", " << view.distance
      << ")\n"
      << "end\n"
      << "function lua_onUninitGame() end\n"
      << "function lua_loop()\n  clearBackground()\n  draw3DWorld()\nend\n";
    return s.str();
}

// The demo's player with its first pose in each of its five frames: the animation follows the
// clock, so two runs would not show the same pose.
std::string stillPlayer(const std::string& directory) {
    fs::path still = fs::path(directory) / "still_player";
    fs::create_directory(still);
    fs::path model = sourcePath("data/player");
    for (int frame = 1; frame <= 5; ++frame)
        fs::create_symlink(model / "player_frame1.obj",
                           still / ("player_frame" + std::to_string(frame) + ".obj"));
    for (const char* name : {"player.mtl", "player.png"})
        fs::create_symlink(model / name, still / name);
    return still.string();
}

// The demo's settings with culling switched as asked, regions of cubesPerRegion cubes, the
// player still, and no sea: its surface moves with the clock as well.
std::string settings(bool culling, int cubesPerRegion, const std::string& playerModel) {
    std::string config = readFile(sourcePath("game/world.xml"));
    config = replaceAll(config, ">player<", ">" + playerModel + "<");
    config = replaceAll(config, "<size_one_region>32<",
                        "<size_one_region>" + std::to_string(cubesPerRegion) + "<");
    config = replaceAll(config, "<enable_water>true<", "<enable_water>false<");
    std::string flag = std::string("<disable_frustum_culling>") + (culling ? "false" : "true") +
                       "</disable_frustum_culling>\n        ";
    return config.insert(config.find("<enable_water>"), flag);
}

// The demo's folder with the big world of 262,144 zones (regions of 16 cubes, the tests'
// textures) in place of its own.
std::string bigWorldFolder() {
    std::string folder = makeTempDirectory("culling_big_world");
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath("game"))) {
        std::string name = entry.path().filename().string();
        if (name.rfind("world.", 0) != 0 && name.rfind("cube_", 0) != 0)
            fs::create_symlink(entry.path(), fs::path(folder) / name);
    }
    for (const char* textures : {"cube_textures", "cube_shadowed_textures"})
        fs::create_symlink(sourcePath(std::string("tests/data/cube_world/") + textures),
                           fs::path(folder) / textures);
    writeFile(folder + "/world.dat", columnWorldBytes(32));
    return folder;
}

std::vector<unsigned char> pixelsOf(const std::string& path) {
    content::Canvas picture(1, 1);
    bool hasAlpha = false;
    std::vector<unsigned char> pixels;
    if (!content::readPng(path, picture, hasAlpha))
        return pixels;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            content::Rgba c = picture.get(x, y);
            for (int channel : {c.r, c.g, c.b})
                pixels.push_back(static_cast<unsigned char>(channel));
        }
    return pixels;
}

class CullingPicture : public testing::TestWithParam<Scene> {};

} // namespace

TEST_P(CullingPicture, IsTheSameWithAndWithoutCulling) {
    const Scene& scene = GetParam();
    std::string directory = makeTempDirectory("culling_picture");
    std::string folder = scene.bigWorld ? bigWorldFolder() : sourcePath("game");
    writeFile(directory + "/view.lua", viewScript(scene.view));
    std::string playerModel = stillPlayer(directory);
    std::vector<unsigned char> pictures[2];
    for (bool culling : {false, true}) {
        std::string name = std::string(scene.name) + (culling ? "_culled" : "_all");
        std::string config = directory + "/" + name + ".xml";
        std::string screenshot = directory + "/" + name + ".png";
        writeFile(config, settings(culling, scene.bigWorld ? 16 : 32, playerModel));
        ProcessResult r =
            runTessera({"--world_config", config, "--world_lua", directory + "/view.lua",
                        "--frames", "4", "--screenshot", screenshot},
                       {}, 120, folder);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::cout << "picture: " << screenshot << std::endl;
        pictures[culling] = pixelsOf(screenshot);
        ASSERT_FALSE(pictures[culling].empty()) << screenshot;
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the pictures differ: " << directory;
    std::set<int> colours;
    for (size_t i = 0; i + 2 < pictures[1].size(); i += 3 * 7)
        colours.insert(pictures[1][i] << 16 | pictures[1][i + 1] << 8 | pictures[1][i + 2]);
    EXPECT_GT(colours.size(), 50u) << "a drawn world, not a cleared frame";
}

// The demo's square is around the origin at height 30; the big world's columns fill x and z from
// 0 to 5,120, 10 to 50 high.
INSTANTIATE_TEST_SUITE_P(
    Views, CullingPicture,
    testing::Values(Scene{"DemoAlongMinusZ", false, {0.f, 60.f, 40.f, -15.f, 0.f, 30.f}},
                    Scene{"DemoTowardsTheHouse", false, {60.f, 45.f, 20.f, -10.f, 140.f, 40.f}},
                    Scene{"DemoFromAbove", false, {0.f, 300.f, 0.f, -70.f, 45.f, 40.f}},
                    Scene{"BigWorldAlongItsEdge", true, {5.f, 90.f, -60.f, -10.f, 180.f, 45.f}},
                    Scene{
                        "BigWorldFromItsMiddle", true, {2560.f, 120.f, 2560.f, -20.f, 30.f, 45.f}},
                    Scene{"BigWorldFromAbove", true, {1000.f, 900.f, 1000.f, -60.f, 225.f, 45.f}}),
    [](const testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });
