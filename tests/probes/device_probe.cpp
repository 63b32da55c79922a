// Drives the device layer in a real window for tests: input echo, resize, sky box colours,
// display modes and the device's failure checks.
#include "Camera.h"
#include "DeviceManager.h"
#include "KeyboardManager.h"
#include "Scene3D.h"
#include "Skybox.h"

#include <GL/glew.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Runs up to 3000 frames. It prints ready once, after the second event loop, and returns when q is
// typed.
void echoInput() {
    for (int frame = 0; frame < 3000; ++frame) {
        deviceManager->loopEvent();
        if (frame == 1)
            std::cout << "ready" << std::endl;
        for (const TypedKey& key : GLManager::keyboardManager->typedKeys) {
            std::cout << "key " << key.code << (key.isSpecial ? " special" : "") << std::endl;
            if (key.code == 'q')
                return;
        }
        for (const MouseEvent& e : GLManager::mouseEvents)
            if (e.button != MOUSE_MOTION || e.state != MOUSE_MOVED)
                std::cout << "mouse " << e.button << " " << e.state << std::endl;
        GLManager::clearBackground(Color(0, 0, 0, 255));
    }
}

Color centreColour() {
    // Reads the single pixel at the window centre from the current buffer.
    unsigned char p[3];
    glReadPixels(GLManager::windowSize.x() / 2, GLManager::windowSize.y() / 2, 1, 1, GL_RGB,
                 GL_UNSIGNED_BYTE, p);
    return Color(p[0], p[1], p[2]);
}

// From one fixed point, prints the centre colour for each of six directions at a 90-degree field
// of view, then saves a wider 120-degree view as the screenshot.
void lookAtSkybox(const std::string& dir, const std::string& shot) {
    Skybox sky(dir);
    Scene3D* scene = GLManager::scene3D;
    scene->fovY = 90;
    const struct {
        const char* name;
        float pitch, yaw;
    } views[] = {{"ahead", 0, 0},    {"left", 0, 90}, {"right", 0, -90},
                 {"behind", 0, 180}, {"up", 89, 0},   {"down", -89, 0}};
    for (const auto& v : views) {
        GLManager::clearBackground(Color(0, 0, 0, 255));
        scene->camera.setRotation(Float3(v.pitch, v.yaw, 0));
        // Distance 0 puts the camera at the point itself.
        scene->placeCameraAround(Float3(500, -20, 300), 0);
        sky.size = Float3(200, 200, 200);
        sky.draw();
        Color c = centreColour();
        std::cout << v.name << " " << int(c.r) << " " << int(c.g) << " " << int(c.b) << std::endl;
    }
    GLManager::clearBackground(Color(0, 0, 0, 255));
    scene->fovY = 120;
    scene->camera.setRotation(Float3(20, 45, 0));
    scene->placeCameraAround(Float3(0, 0, 0), 0);
    sky.draw();
    GLManager::saveScreenshot(shot);
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    // The roll, destroy and twice modes each perform their step without a device, before it exists
    // or on a second create, so that the device's checks run; nothing is printed for them here.
    if (mode == "roll") {
        Camera camera;
        camera.setRotation(Float3(0, 0, 5));
    }
    if (mode == "destroy")
        DeviceManager::destroy();
    DeviceManager::create(argv[0], "device probe", 320, 240, false);
    if (mode == "twice")
        DeviceManager::create(argv[0], "device probe", 320, 240, false);
    if (mode == "input")
        echoInput();
    if (mode == "skybox" && argc > 3)
        lookAtSkybox(argv[2], argv[3]);
    if (mode == "fullscreen") {
        // still running is printed only if both mode switches and their event loops return.
        deviceManager->setFullscreenMode(123, 45);
        deviceManager->loopEvent();
        deviceManager->setWindowedMode(320, 240);
        deviceManager->loopEvent();
        std::cout << "still running" << std::endl;
    }
    DeviceManager::destroy();
    return 0;
}
