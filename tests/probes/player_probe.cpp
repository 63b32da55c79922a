// The player in a real process.
//   player_probe walk <model directory> <walk sound> <jump sound> <screenshot.png>
//     walks forward over a flat floor through the device's held keys, jumps once, draws itself
//     each frame and writes the last frame. Prints whether each sound played, the final position,
//     and how many pixels the player covers in the third-person view and at camera distance 1
//     (where it is hidden).
//   player_probe unconfigured             a player without model or sounds configured
//   player_probe type <model directory> <walk sound> <jump sound> <movement type>
//                                         one frame of a player of that movement type
#include <GL/glew.h>

#include "DeviceManager.h"
#include "KeyboardManager.h"
#include "Object3D.h"
#include "Scene3D.h"
#include "SoundManager.h"
#include "player/Player.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

class Floor : public Object3D {
public:
    bool isCollidingSegment(const Float3& previous, const Float3& candidate, Float3& out) override {
        if (candidate.y() >= 0.f)
            return false;
        out = previous;
        return true;
    }
    void draw() override {}
};

const Color background(40, 60, 90, 255);

void drawFrame(Player& player) {
    GLManager::clearBackground(background);
    Scene3D* scene = GLManager::scene3D;
    scene->placeCameraAround(player.position() + Float3(0.f, 10.f, 0.f), player.cameraDistance);
    player.draw();
}

int pixelsDrawn() {
    Int2 size = GLManager::windowSize;
    std::vector<unsigned char> rgba(static_cast<size_t>(size.x() * size.y() * 4));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x(), size.y(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] != background.r || rgba[i + 1] != background.g || rgba[i + 2] != background.b)
            ++count;
    return count;
}

void configure(char** resources) {
    XMLSimple& config = deviceManager->config;
    config.setString("player_model_directory", resources[0]);
    config.setString("player_sound_walk", resources[1]);
    config.setString("player_sound_jump", resources[2]);
}

int runFrameOfType(const char* programPath, int type) {
    SoundManager sounds(programPath);
    Player player(&sounds);
    player.mvtType = type;
    Floor floor;
    player.manage(floor);
    std::cout << "managed" << std::endl;
    return 0;
}

int walkAndJump(const char* programPath, const char* screenshot) {
    XMLSimple& config = deviceManager->config;
    config.setDouble("player_speed_max", 0.02);
    config.setDouble("player_speed_capacity", 0.002);
    config.setDouble("player_speed_deceleration", 0.001);
    config.setDouble("player_animation_speed", 10.0);
    {
        SoundManager sounds(programPath);
        auto player = std::make_unique<Player>(&sounds);
        Floor floor;
        GLManager::scene3D->camera.setAngleX(-20.f);
        KeyboardManager& keys = *GLManager::keyboardManager;
        bool walkPlayed = false, jumpPlayed = false;
        keys.onKeyDown('e');
        for (int frame = 0; frame < 40; ++frame) {
            deviceManager->loopEvent();
            if (frame == 30)
                keys.onKeyDown(' ');
            if (frame == 31)
                keys.onKeyUp(' ');
            player->manage(floor);
            walkPlayed = walkPlayed || player->soundWalk->isPlaying();
            jumpPlayed = jumpPlayed || player->soundJump->isPlaying();
            drawFrame(*player);
        }
        GLManager::saveScreenshot(screenshot);
        std::cout << "drawn pixels " << pixelsDrawn() << std::endl;
        player->cameraDistance = 1.f;
        drawFrame(*player);
        std::cout << "hidden pixels " << pixelsDrawn() << std::endl;
        std::cout << "walk sound played " << walkPlayed << std::endl;
        std::cout << "jump sound played " << jumpPlayed << std::endl;
        const Float3& p = player->position();
        std::cout << "position " << p.x() << " " << p.y() << " " << p.z() << std::endl;
    }
    DeviceManager::destroy();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "walk" && argc == 6) {
        DeviceManager::create(argv[0], "player probe", 320, 240, false);
        configure(argv + 2);
        return walkAndJump(argv[0], argv[5]);
    }
    if (mode == "unconfigured") {
        DeviceManager::create(argv[0], "player probe", 64, 64, false);
        return runFrameOfType(argv[0], MVT_TYPE_WALK);
    }
    if (mode == "type" && argc == 6) {
        DeviceManager::create(argv[0], "player probe", 64, 64, false);
        configure(argv + 2);
        return runFrameOfType(argv[0], std::atoi(argv[5]));
    }
    std::cerr << "usage: player_probe walk|unconfigured|type ..." << std::endl;
    return 2;
}
