/*
 * Runs the user's body one frame at a time: held keys become Controls, the camera turns, gravity
 * acts in fixed 100-microsecond steps, horizontal speeds build up and decay, an animation is
 * chosen, and then the move is tested against the collider and kept, undone or adjusted. The
 * configuration is read again every frame, so the model and sounds reload only when their file
 * names change, and the movement type scales the speeds. Mouse motion is measured from the window
 * centre, where the pointer is put back after each event. The player block is saved and loaded
 * field by field.
 */
#include <GL/glew.h>

#include "player/Player.h"
#include "app/SaveGame.h"

#include "Animated3DModel.h"
#include "DeviceManager.h"
#include "EngineFiles.h"
#include "FailureReport.h"
#include "KeyboardManager.h"
#include "Scene3D.h"
#include "SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Physics advances in steps of this many microseconds, and a frame period is capped at MAX_PERIOD,
// so one frame runs at most 1000 steps. JUMP_SPEED and GRAVITY apply per step: a jump from rest
// rises for about 4167 steps and climbs some 26 units.
constexpr float STEP_MICROSECONDS = 100.f;
constexpr float MAX_PERIOD_MICROSECONDS = 100000.f;
constexpr float TURN_DEGREES_PER_MICROSECOND = 0.00018f;
constexpr float JUMP_SPEED = 0.0125f;
constexpr float GRAVITY = 0.000003f;
constexpr float FLY_CLIMB = 0.1f;
constexpr float HEAD_HEIGHT = 10.f;
constexpr float HALF_WIDTH = 3.f;
constexpr float MOUSE_DEGREES_PER_PIXEL = 0.5f;
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;

Camera& camera() {
    return GLManager::scene3D->camera;
}

Int2 windowCentre() {
    return GLManager::windowSize * 0.5f;
}

// A letter counts in either case: 'e' also tests 'E', found by shifting from the lowercase range
// to the uppercase one.
bool isLetterDown(const KeyboardManager& keyboard, char lower) {
    return keyboard.isKeyDown(lower) || keyboard.isKeyDown(lower - 'a' + 'A');
}

// Friction: pulls a speed towards 0 by the deceleration, never past it.
float slowedDown(float speed, float deceleration) {
    // For example, speed 0.05 with deceleration 0.02 gives 0.03, and any speed within ±0.02 snaps
    // to 0, so a low speed cannot flip its sign.
    if (speed > deceleration)
        return speed - deceleration;
    if (speed < -deceleration)
        return speed + deceleration;
    return 0.f;
}

// Speeds a script sets are finite, yet large ones could carry the player past the float range.
bool isFinite(const Float3& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

} // namespace

// The pointer starts at the window centre, which is the reference from which onMouseEvent measures
// every motion.
Player::Player(SoundManager* soundManager) : soundManager(soundManager) {
    refreshResources();
    GLManager::warpPointer(windowCentre());
}

Player::~Player() {
    delete model;
}

Float3& Player::position() {
    return model->position;
}

BodyLift::Box Player::bodyBox() {
    return {HALF_WIDTH, HEAD_HEIGHT};
}

// manage calls this every frame, and each resource is fetched again only when its configured name
// changed. A new model takes the old one's position, so changing the model does not move the
// player. The assertion requires all three resources to be present afterwards.
void Player::refreshResources() {
    XMLSimple& config = deviceManager->config;
    std::string walkFile = config.getString("player_sound_walk");
    if (walkFile != soundWalkFile) {
        soundWalk = nullptr;
        soundWalkFile = walkFile;
        soundWalk = soundManager->getSound(soundWalkFile);
    }
    std::string jumpFile = config.getString("player_sound_jump");
    if (jumpFile != soundJumpFile) {
        soundJump = nullptr;
        soundJumpFile = jumpFile;
        soundJump = soundManager->getSound(soundJumpFile);
    }
    std::string directory = config.getString("player_model_directory");
    if (directory != modelDirectory) {
        Float3 previousPosition = model ? model->position : Float3(0.f, 0.f, 0.f);
        delete model;
        model = nullptr;
        modelDirectory = directory;
        std::vector<std::string> files;
        for (int i = 1; i <= 5; ++i)
            files.push_back(EngineFiles::require(
                modelDirectory + "/player_frame" + std::to_string(i) + ".obj", "Player"));
        model = new Animated3DModel(files, 0.3f);
        model->position = previousPosition;
    }
    ASSERT(model != NULL && soundWalk != NULL && soundJump != NULL);
}

Player::Controls Player::readControls(const KeyboardManager& keyboard,
                                      const bool mouseButtons[MOUSE_BUTTON_COUNT]) {
    Controls c;
    c.forward = keyboard.isKeyDown(KEY_UP) || isLetterDown(keyboard, 'e');
    c.backward = keyboard.isKeyDown(KEY_DOWN) || isLetterDown(keyboard, 'd');
    c.strafeLeft = isLetterDown(keyboard, 's');
    c.strafeRight = isLetterDown(keyboard, 'f');
    c.turnLeft = keyboard.isKeyDown(KEY_LEFT);
    c.turnRight = keyboard.isKeyDown(KEY_RIGHT);
    c.jump = keyboard.isKeyDown(' ') || mouseButtons[MOUSE_RIGHT];
    c.descend = isLetterDown(keyboard, 'c');
    return c;
}

void Player::manage(Object3D& collider) {
    manage(collider, readControls(*GLManager::keyboardManager, GLManager::isMouseButtonDown),
           static_cast<float>(GLManager::periodMicroseconds));
}

void Player::manage(Object3D& collider, const Controls& controls, float periodMicroseconds) {
    refreshResources();
    // With no movement type, the model shows the first frame of the walk range, and nothing turns,
    // moves or falls.
    if (mvtType == MVT_TYPE_NONE) {
        model->setFrameRange(0, 2);
        showStill();
        return;
    }
    Speeds speeds = speedsOfMovementType();
    // Capping the period bounds the step loops in fall and horizontalCandidate to 1000 iterations
    // each after a stall.
    float dt = std::min(periodMicroseconds, MAX_PERIOD_MICROSECONDS);

    // Left is tested first, so it wins when both turn keys are held.
    if (controls.turnLeft)
        camera().rotateY(dt * TURN_DEGREES_PER_MICROSECOND);
    else if (controls.turnRight)
        camera().rotateY(-dt * TURN_DEGREES_PER_MICROSECOND);

    // Only walking can jump, and only from the ground; flying climbs through controls.jump in
    // horizontalCandidate instead.
    if (mvtType == MVT_TYPE_WALK && controls.jump && isOnGround) {
        verticalSpeed = JUMP_SPEED;
        isOnGround = false;
        soundJump->play(false);
    }
    // Falling runs first and moves the model, so the horizontal candidate starts from the height
    // reached after the fall.
    if (mvtType != MVT_TYPE_FLY)
        fall(collider, dt);

    Float3 candidate = horizontalCandidate(controls, speeds, dt);
    animate(speeds);
    // A non-finite candidate keeps the position and drops the horizontal speeds, so the next frame
    // starts again from rest.
    if (isFinite(candidate))
        moveTo(collider, candidate);
    else
        forwardSpeed = strafeSpeed = 0.f; // it stays where it is
}

// Walking uses the configured values as they are. A car doubles top speed and acceleration and
// halves deceleration, so it coasts longer; flying doubles the first two. Any other type reaches
// the assertion, and manage returns before this call for MVT_TYPE_NONE.
Player::Speeds Player::speedsOfMovementType() {
    XMLSimple& config = deviceManager->config;
    Speeds s{static_cast<float>(config.getDouble("player_speed_max")),
             static_cast<float>(config.getDouble("player_speed_capacity")),
             static_cast<float>(config.getDouble("player_speed_deceleration"))};
    switch (mvtType) {
    case MVT_TYPE_WALK:
        break;
    case MVT_TYPE_CAR:
        s.max *= 2.f;
        s.acceleration *= 2.f;
        s.deceleration *= 0.5f;
        break;
    case MVT_TYPE_FLY:
        s.max *= 2.f;
        s.acceleration *= 2.f;
        break;
    default:
        ASSERT(mvtType == MVT_TYPE_WALK);
    }
    return s;
}

// Four corners around the head, then four around the feet; the last hit sets out.
Player::Probe Player::verticalProbe(Object3D& collider, const Float3& candidate,
                                    const Float3& previous) {
    static const float corners[4][2] = {{-HALF_WIDTH, -HALF_WIDTH},
                                        {HALF_WIDTH, -HALF_WIDTH},
                                        {-HALF_WIDTH, HALF_WIDTH},
                                        {HALF_WIDTH, HALF_WIDTH}};
    Probe probe;
    Float3 up(0.f, HEAD_HEIGHT, 0.f);
    // Each segment runs from the previous centre, at head or feet height, to one corner of the
    // candidate box. A corner entering a solid is therefore caught even when the centre path is
    // clear, and each loop stops at its first hit.
    for (const auto& c : corners) {
        Float3 point(candidate.x() + c[0], candidate.y() + HEAD_HEIGHT, candidate.z() + c[1]);
        probe.head = collider.isCollidingSegment(previous + up, point, probe.out);
        if (probe.head)
            break;
    }
    for (const auto& c : corners) {
        Float3 point(candidate.x() + c[0], candidate.y(), candidate.z() + c[1]);
        probe.feet = collider.isCollidingSegment(previous, point, probe.out);
        if (probe.feet)
            break;
    }
    return probe;
}

// The loop runs ceil(dt / 100) times (3 times for dt = 250, none for 0), and it changes the speed
// before the height.
void Player::fall(Object3D& collider, float dt) {
    Float3 candidate = model->position;
    for (int step = 0; step < dt / STEP_MICROSECONDS; ++step) {
        verticalSpeed -= GRAVITY;
        candidate.y() += verticalSpeed;
    }
    if (!isFinite(candidate)) {
        verticalSpeed = 0.f;
        return;
    }
    Probe probe = verticalProbe(collider, candidate, model->position);
    // The head is tested first, so when both probes hit, the head wins: the feet go back under the
    // reported head point and the player is not grounded. With no hit, isOnGround keeps its value.
    if (probe.head) {
        model->position = probe.out - Float3(0.f, HEAD_HEIGHT, 0.f);
        verticalSpeed = 0.f;
        isOnGround = false;
    } else if (probe.feet) {
        model->position = probe.out;
        verticalSpeed = 0.f;
        isOnGround = true;
    } else {
        model->position = candidate;
    }
}

// The heading is the camera yaw turned 90° and converted to radians: at yaw 0 it is π/2, so a
// forward speed moves the player along −z, and side is a quarter turn from the heading. Unlike
// fall, this loop runs at least once, even for dt = 0.
Float3 Player::horizontalCandidate(const Controls& controls, const Speeds& speeds, float dt) {
    float heading = (90.f - camera().angleY()) * PI / 180.f;
    float side = heading + HALF_PI;
    Float3 c = model->position;
    int step = 0;
    do {
        // A car cannot strafe.
        if (mvtType != MVT_TYPE_CAR) {
            if (controls.strafeRight && strafeSpeed < speeds.max)
                strafeSpeed += speeds.acceleration;
            if (controls.strafeLeft && strafeSpeed > -speeds.max)
                strafeSpeed -= speeds.acceleration;
        }
        // Acceleration is added only below the cap, so a speed can pass max by up to one
        // acceleration. Friction then applies every step, so a key whose acceleration does not
        // exceed the deceleration moves nothing.
        if (controls.forward && forwardSpeed < speeds.max)
            forwardSpeed += speeds.acceleration;
        if (controls.backward && mvtType != MVT_TYPE_FLY && forwardSpeed > -speeds.max)
            forwardSpeed -= speeds.acceleration;
        if (mvtType == MVT_TYPE_FLY) {
            // Flying climbs or sinks a fixed amount per step and cancels any vertical speed.
            if (controls.jump) {
                c.y() += FLY_CLIMB;
                verticalSpeed = 0.f;
            }
            if (controls.descend) {
                c.y() -= FLY_CLIMB;
                verticalSpeed = 0.f;
            }
        }
        forwardSpeed = slowedDown(forwardSpeed, speeds.deceleration);
        strafeSpeed = slowedDown(strafeSpeed, speeds.deceleration);
        c.x() -= std::cos(heading) * forwardSpeed;
        c.z() -= std::sin(heading) * forwardSpeed;
        c.x() -= std::cos(side) * strafeSpeed;
        c.z() -= std::sin(side) * strafeSpeed;
        ++step;
    } while (step < dt / STEP_MICROSECONDS);
    return c;
}

void Player::animate(const Speeds& speeds) {
    switch (mvtType) {
    case MVT_TYPE_WALK: {
        model->setFrameRange(0, 2);
        float v = std::sqrt(forwardSpeed * forwardSpeed + strafeSpeed * strafeSpeed) *
                  static_cast<float>(deviceManager->config.getDouble("player_animation_speed"));
        if (!isOnGround) {
            showStill();
            break;
        }
        // isAnimating still holds the previous frame's value here, so the step sound starts from
        // the second moving frame and is not restarted while it plays.
        if ((v > speeds.max / 2 || v < -speeds.max / 2) && model->isAnimating &&
            !soundWalk->isPlaying())
            soundWalk->play(false);
        // The frame period shrinks as the speed grows: v = 0.5 gives 100.
        if (v > 0.1f) {
            model->isAnimating = true;
            model->isForward = false;
            model->framePeriod = static_cast<int>(50.f / v);
        } else if (v < -0.1f) {
            model->isAnimating = true;
            model->isForward = true;
            model->framePeriod = static_cast<int>(-50.f / v);
        } else {
            showStill();
        }
        break;
    }
    case MVT_TYPE_FLY:
        model->setFrameRange(3, 4);
        model->isAnimating = true;
        break;
    case MVT_TYPE_CAR:
        model->setFrameRange(0, 2);
        showStill();
        break;
    }
}

void Player::moveTo(Object3D& collider, const Float3& candidate) {
    Float3 previous = model->position;
    Probe probe = verticalProbe(collider, candidate, previous);
    // Flying ignores the corner verdict and relies on the centre path alone. Otherwise the
    // candidate is kept outright only when no probe hit and the centre path is clear.
    if ((!probe.head && !probe.feet) || mvtType == MVT_TYPE_FLY) {
        if (!collider.isCollidingSegment(previous, candidate, probe.out)) {
            model->position = candidate;
            return;
        }
    }
    // Any blocked move shows the still frame. A head hit returns with position and speeds
    // untouched.
    showStill();
    if (probe.head)
        return;
    bool hit10 = probe.feet;
    bool hit20 = false;
    // Flying tests the move again 10 and 20 units above the feet, and these results replace the
    // feet probe's verdict.
    if (mvtType == MVT_TYPE_FLY) {
        Float3 scratch;
        Float3 up20(0.f, 20.f, 0.f), up10(0.f, 10.f, 0.f);
        hit20 = collider.isCollidingSegment(previous + up20, candidate + up20, scratch);
        hit10 = collider.isCollidingSegment(previous + up10, candidate + up10, scratch);
    }
    forwardSpeed = 0.f;
    strafeSpeed = 0.f;
    // out holds the previous position, written by the last test that hit, so the player goes back
    // to where the frame's move started.
    if (hit10 || hit20) {
        model->position = probe.out;
        return;
    }
    // Here the centre path was blocked though no probe hit (for flying, nothing at 10 or 20 units
    // up). Walking still takes the candidate with any upward speed cancelled. Flying hops on by
    // the same move again plus 10 up, so previous (0,0,0) and candidate (1,0,0) give (2,10,0).
    verticalSpeed = std::min(verticalSpeed, 0.f);
    if (mvtType == MVT_TYPE_FLY) // hops over a low obstacle
        model->position = candidate + (candidate - previous) + Float3(0.f, 10.f, 0.f);
    else
        model->position = candidate;
}

void Player::showStill() {
    model->isAnimating = false;
    model->currentFrame = 0;
}

void Player::draw() {
    // Distances up to 1 count as first person.
    if (cameraDistance <= 1.f)
        return; // first-person views hide the model
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(model->position.x(), model->position.y(), model->position.z());
    // The model turns by the camera yaw plus 180° so that it faces away from the viewer, and the
    // push and pop keep this transform out of later drawing.
    rotateDegrees(Float3(0.f, camera().angleY() + 180.f, 0.f));
    model->draw();
    glPopMatrix();
}

void Player::onMouseEvent(const MouseEvent& event) {
    // Each wheel step changes the camera distance by 5, kept within 0..90.
    if (event.state == MOUSE_PRESSED && event.button == MOUSE_WHEEL_UP) {
        if (cameraDistance > 0.f)
            cameraDistance = std::max(0.f, cameraDistance - 5.f);
    } else if (event.state == MOUSE_PRESSED && event.button == MOUSE_WHEEL_DOWN) {
        if (cameraDistance < 90.f)
            cameraDistance = std::min(90.f, cameraDistance + 5.f);
    } else if (event.state == MOUSE_DRAGGED || event.state == MOUSE_MOVED) {
        // Motion is read as an offset from the window centre: a pointer 10 pixels right of it
        // turns the yaw by −5°. Pitch is clamped to ±90° after both rotations, and the pointer is
        // warped back so the next event is again an offset.
        Int2 centre = windowCentre();
        // Warping produces a motion event at the centre: answering it would warp again.
        if (event.x == centre.x() && event.y == centre.y())
            return;
        float ySign = isReverseMouseYCamera ? 1.f : -1.f;
        camera().rotateX(static_cast<float>(event.y - centre.y()) * ySign *
                         MOUSE_DEGREES_PER_PIXEL);
        camera().rotateY(static_cast<float>(centre.x() - event.x) * MOUSE_DEGREES_PER_PIXEL);
        if (camera().angleX() > 90.f)
            camera().setAngleX(90.f);
        if (camera().angleX() < -90.f)
            camera().setAngleX(-90.f);
        GLManager::warpPointer(centre);
    }
}

// Position, yaw, pitch and movement type, 4 bytes each, little-endian.
void Player::save(FILE* file) {
    float values[5] = {model->position.x(), model->position.y(), model->position.z(),
                       camera().angleY(), camera().angleX()};
    int32_t type = mvtType;
    // Six 4-byte values, 24 bytes in all, written as the floats and the integer lie in memory.
    std::fwrite(values, 4, 5, file);
    std::fwrite(&type, 4, 1, file);
}

void Player::load(const SavedPlayer& saved) {
    // Fields are taken in order, and a shorter block leaves the rest unchanged: fields = 4 sets
    // the position and yaw but keeps the pitch and movement type.
    for (int i = 0; i < 3 && i < saved.fields; ++i)
        model->position[i] = saved.position[i];
    if (saved.fields > 3)
        camera().setAngleY(saved.yaw);
    if (saved.fields > 4)
        camera().setAngleX(saved.pitch);
    if (saved.fields > 5)
        mvtType = saved.movementType;
}
