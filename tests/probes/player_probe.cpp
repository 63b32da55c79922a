// The player in a real window with real sounds: walks forward over a flat floor through the
// device's held keys, jumps once, draws itself each frame and writes the last frame.
//   player_probe <model directory> <walk sound> <jump sound> <screenshot.png>
// Prints whether each sound played, the final position, and how many pixels the player covers
// in the third-person view and at camera distance 1 (where it is hidden).
#include <GL/glew.h>

#include "DeviceManager.h"
#include "KeyboardManager.h"
#include "Object3D.h"
#include "Player.h"
#include "Scene3D.h"
#include "SoundManager.h"

#include <iostream>
#include <memory>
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: player_probe <model directory> <walk> <jump> <screenshot.png>"
                  << std::endl;
        return 2;
    }
    DeviceManager::create(argv[0], "player probe", 320, 240, false);
    XMLSimple& config = deviceManager->config;
    config.setString("player_model_directory", argv[1]);
    config.setString("player_sound_walk", argv[2]);
    config.setString("player_sound_jump", argv[3]);
    config.setDouble("player_speed_max", 0.02);
    config.setDouble("player_speed_capacity", 0.002);
    config.setDouble("player_speed_deceleration", 0.001);
    config.setDouble("player_animation_speed", 10.0);
    {
        SoundManager sounds(argv[0]);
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
        GLManager::saveScreenshot(argv[4]);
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
