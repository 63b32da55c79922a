#pragma once

#include "BasicVector.h"
#include "GLManager.h"
#include "player/BodyLift.h"

#include <cstdio>
#include <string>

class Animated3DModel;
class KeyboardManager;
class Object3D;
class Sound_Abstract;
class SoundManager;
struct SavedPlayer;

enum { MVT_TYPE_WALK = 0, MVT_TYPE_CAR = 1, MVT_TYPE_FLY = 2, MVT_TYPE_NONE = 3 };

// The body the user steers: a five-frame model moved by held keys, turned by the cursor keys
// and the mouse, pulled down by gravity and stopped by solid cubes.
class Player {
public:
    // The held controls of one frame.
    struct Controls {
        bool forward = false, backward = false;
        bool strafeLeft = false, strafeRight = false;
        bool turnLeft = false, turnRight = false;
        bool jump = false; // also rises when flying
        bool descend = false;
    };

    explicit Player(SoundManager* soundManager);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void refreshResources();
    // One frame of input, physics, animation and collision. The collider's isCollidingSegment
    // is the world's move test: true when the candidate lies in a solid cube, and then out
    // receives the previous position.
    void manage(Object3D& collider);
    // The same frame with given controls and frame period (microseconds).
    void manage(Object3D& collider, const Controls& controls, float periodMicroseconds);
    static Controls readControls(const KeyboardManager& keyboard,
                                 const bool mouseButtons[MOUSE_BUTTON_COUNT]);
    void draw();
    void onMouseEvent(const MouseEvent& event);

    // The player block of a saved game; load takes the fields a checked block holds.
    void save(FILE* file);
    void load(const SavedPlayer& saved);

    Float3& position();
    // The box the collisions probe around the feet: its corners at the feet and at the head.
    static BodyLift::Box bodyBox();

    bool isOnGround = false;
    float cameraDistance = 30.f;
    Animated3DModel* model = nullptr;
    float forwardSpeed = 0.f;
    float verticalSpeed = 0.f;
    float strafeSpeed = 0.f;
    int mvtType = MVT_TYPE_WALK;
    SoundManager* soundManager = nullptr;
    Sound_Abstract* soundWalk = nullptr;
    Sound_Abstract* soundJump = nullptr;
    bool isReverseMouseYCamera = false;
    std::string modelDirectory;
    std::string soundWalkFile;
    std::string soundJumpFile;

private:
    struct Speeds {
        float max, acceleration, deceleration;
    };
    struct Probe {
        bool head = false, feet = false;
        Float3 out;
    };

    Speeds speedsOfMovementType();
    Probe verticalProbe(Object3D& collider, const Float3& candidate, const Float3& previous);
    void fall(Object3D& collider, float dt);
    Float3 horizontalCandidate(const Controls& controls, const Speeds& speeds, float dt);
    void animate(const Speeds& speeds);
    void moveTo(Object3D& collider, const Float3& candidate);
    void showStill();
};
