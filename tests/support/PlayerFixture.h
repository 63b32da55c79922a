/*
 * Fixtures for player tests. BoxCollider stands in for the world as solid boxes that refuse any
 * step ending inside one. PlayerFixture writes a five-frame model and two sounds once per suite
 * into a temporary directory. Each test then points the config at those files, resets the camera
 * and builds a new Player. run feeds the same controls to Player::manage against the collider for
 * a number of frames.
 */
#pragma once

#include "DeviceManager.h"
#include "Object3D.h"
#include "ProcessRunner.h"
#include "Scene3D.h"
#include "SoundManager.h"
#include "TestDevice.h"
#include "TestSounds.h"
#include "player/Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Solid space made of boxes, each [min, max) on every axis; a candidate inside one is refused.
class BoxCollider : public Object3D {
public:
    struct Box {
        Float3 min, max;
    };
    std::vector<Box> boxes;

    // Only the candidate end point is tested, not the path from previous to it. On a hit, out is
    // set to previous, so the whole move is dropped.
    bool isCollidingSegment(const Float3& previous, const Float3& candidate, Float3& out) override {
        for (const Box& b : boxes) {
            if (candidate >= b.min && candidate < b.max) {
                out = previous;
                return true;
            }
        }
        return false;
    }
    void draw() override {}
};

// A player in the test window, with small five-frame model and two short sounds, speeds of
// maximum 1, acceleration 0.2 and deceleration 0.1, and a camera looking along -z.
class PlayerFixture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ensureTestDevice();
        sounds = makeTestSoundManager();
        directory = makeTempDirectory("player");
        // Frame i is a triangle whose apex is at height 10 + i, so the five frames range from 11
        // to 15 high.
        for (int i = 1; i <= 5; ++i)
            writeFile(directory + "/player_frame" + std::to_string(i) + ".obj",
                      "v -3 0 0\nv 3 0 0\nv 0 " + std::to_string(10 + i) + " 0\nf 1 2 3\n");
        writeFile(directory + "/walk.wav", wavOfMilliseconds(400));
        writeFile(directory + "/jump.wav", wavOfMilliseconds(400));
    }
    // The sound manager is static and shared by every test in the suite, so it is released only
    // here.
    static void TearDownTestSuite() { sounds.reset(); }

    void SetUp() override {
        // Boxes are cleared so each test starts with no solid space and adds its own, for example
        // with addFloor.
        world.boxes.clear();
        XMLSimple& config = deviceManager->config;
        config.setString("player_model_directory", directory);
        config.setString("player_sound_walk", directory + "/walk.wav");
        config.setString("player_sound_jump", directory + "/jump.wav");
        config.setDouble("player_speed_max", 1.0);
        config.setDouble("player_speed_capacity", 0.2);
        config.setDouble("player_speed_deceleration", 0.1);
        config.setDouble("player_animation_speed", 1.0);
        camera().setAngleX(0.f);
        camera().setAngleY(0.f);
        // Stdout is captured around construction and destruction and then discarded, so whatever
        // the player prints does not reach the test output.
        testing::internal::CaptureStdout();
        // The previous player is destroyed first, inside the capture, before the new one exists.
        player.reset();
        player = std::make_unique<Player>(sounds.get());
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override {
        testing::internal::CaptureStdout();
        player.reset();
        testing::internal::GetCapturedStdout();
    }

    static Camera& camera() { return GLManager::scene3D->camera; }

    void run(const Player::Controls& controls, float periodMicroseconds, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            player->manage(world, controls, periodMicroseconds);
    }

    // Ground whose top face is at y = 0.
    void addFloor() { world.boxes.push_back({Float3(-5000, -100, -5000), Float3(5000, 0, 5000)}); }

    static inline std::unique_ptr<SoundManager> sounds;
    static inline std::string directory;
    BoxCollider world;
    std::unique_ptr<Player> player;
};
