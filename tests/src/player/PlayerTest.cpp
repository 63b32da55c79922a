/*
 * Tests drive a Player through a fixture. Each row or test calls run with a set of held controls,
 * a period in microseconds and sometimes a repeat count, then checks speeds, position, ground
 * contact, camera angles, model frames and sounds. Controls come from held(), which takes a member
 * pointer, so a single table of rows can cover every key or direction. Table-driven tests call
 * SetUp again at the top of each row and often add a floor before running. The last tests start
 * the player_probe executable in a child process to check a real window, audio mixed into a wave
 * file, and the exit reports for missing resources or bad movement types.
 */
#include "Animated3DModel.h"
#include "KeyboardManager.h"
#include "PlayerFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using PlayerTest = PlayerFixture;

// Builds a Controls value from a default-constructed one with only the given member set to true; a
// null member pointer leaves it untouched, which the tests use for the no-key rows.
Player::Controls held(bool Player::Controls::*control) {
    Player::Controls c;
    if (control)
        c.*control = true;
    return c;
}

// One sub-step, per PeriodGivesTheNumberOfSubSteps: a period of 100 gives one horizontal and one
// gravity sub-step, and 150 gives two of each.
constexpr float STEP = 100.f; // microseconds of one sub-step

} // namespace

TEST_F(PlayerTest, StartsAtRestInWalkModeWithItsResources) {
    EXPECT_FALSE(player->isOnGround);
    EXPECT_EQ(player->cameraDistance, 30.f);
    EXPECT_EQ(player->mvtType, MVT_TYPE_WALK);
    EXPECT_EQ(player->position(), Float3(0.f, 0.f, 0.f));
    ASSERT_NE(player->model, nullptr);
    EXPECT_EQ(player->model->frames.size(), 5u);
    EXPECT_EQ(player->modelDirectory, directory);
    EXPECT_EQ(player->soundWalkFile, directory + "/walk.wav");
    EXPECT_FALSE(player->isReverseMouseYCamera);
}

// On a floor, each held sub-step adds a net 0.1 to the speed, so the speed reads 0.9 after nine.
// It then stays between 0.9 and 1.1, and after release it loses 0.1 per sub-step until a last step
// leaves it at exactly 0 rather than below.
TEST_F(PlayerTest, SpeedRisesByAccelerationLessFrictionAndFallsBackToExactlyZero) {
    struct Case {
        const char* name;
        bool Player::Controls::*control;
        float Player::*speed;
        // Makes backward and left speeds, which are negative, read as positive, so one set of
        // bounds serves all four rows.
        float sign;
        Float3 direction; // of the move with yaw 0
    };
    const Case cases[] = {
        {"forward", &Player::Controls::forward, &Player::forwardSpeed, 1.f, Float3(0, 0, -1)},
        {"backward", &Player::Controls::backward, &Player::forwardSpeed, -1.f, Float3(0, 0, 1)},
        {"right", &Player::Controls::strafeRight, &Player::strafeSpeed, 1.f, Float3(1, 0, 0)},
        {"left", &Player::Controls::strafeLeft, &Player::strafeSpeed, -1.f, Float3(-1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The idle sub-step below is the one that MovementTypesScaleSpeedsAndLimitControls asserts
        // leaves the player on the ground.
        addFloor();
        run({}, STEP);
        for (int step = 1; step <= 9; ++step) {
            run(held(c.control), STEP);
            // The member pointer selects forwardSpeed or strafeSpeed. For example, on the third
            // held sub-step the signed speed must be 0.3.
            EXPECT_NEAR(c.sign * (*player).*c.speed, 0.1f * step, 1e-5f);
        }
        for (int step = 0; step < 20; ++step) {
            run(held(c.control), STEP);
            EXPECT_GE(c.sign * (*player).*c.speed, 0.9f - 1e-5f);
            EXPECT_LE(c.sign * (*player).*c.speed, 1.1f + 1e-5f);
        }
        // Captured after the acceleration phase with y dropped, so only the horizontal direction
        // of travel is compared below.
        Float3 moved(player->position().x(), 0.f, player->position().z());
        // Starts 0.1 under the current speed and steps down by 0.1 while the expected value is
        // still positive, one idle sub-step each time.
        for (float expected = c.sign * (*player).*c.speed - 0.1f; expected > 0.f;
             expected -= 0.1f) {
            run({}, STEP);
            EXPECT_NEAR(c.sign * (*player).*c.speed, expected, 1e-5f);
        }
        run({}, STEP);
        EXPECT_EQ((*player).*c.speed, 0.f);
        // Axes 0 and 2 are x and z. Dividing by the length removes the distance travelled, so with
        // yaw 0 the forward row must point along -z and the right row along +x.
        for (int axis : {0, 2})
            EXPECT_NEAR(moved[axis] / moved.length(), c.direction[axis], 1e-4f);
    }
}

TEST_F(PlayerTest, PeriodGivesTheNumberOfSubSteps) {
    // In the air with a large maximum the speed shows the horizontal sub-steps, the vertical
    // speed the gravity sub-steps.
    struct Case {
        float period;
        int horizontal, gravity;
    };
    // Rows are period, horizontal sub-steps and gravity sub-steps. Period 0 still gives one
    // horizontal sub-step but no gravity, 150 rounds up to two, and 100000 and 5e6 both give 1000,
    // the upper limit.
    const Case cases[] = {{0, 1, 0},         {50, 1, 1},           {100, 1, 1},       {150, 2, 2},
                          {10000, 100, 100}, {100000, 1000, 1000}, {5e6f, 1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        SetUp();
        // Raises the speed maximum so the speed keeps growing by 0.1 for every sub-step instead of
        // stopping at the walk maximum.
        deviceManager->config.setDouble("player_speed_max", 1e6);
        run(held(&Player::Controls::forward), c.period);
        EXPECT_NEAR(player->forwardSpeed, 0.1f * c.horizontal, 1e-4f * c.horizontal);
        // Gravity adds -0.000003 per sub-step. The extra 1e-12 keeps the tolerance non-zero in the
        // row with no gravity sub-steps.
        EXPECT_NEAR(player->verticalSpeed, -0.000003f * c.gravity, 1e-9f * c.gravity + 1e-12f);
        // With no gravity sub-step nothing may move the player vertically.
        if (c.gravity == 0) {
            EXPECT_EQ(player->position().y(), 0.f);
        }
    }
}

TEST_F(PlayerTest, MovementTypesScaleSpeedsAndLimitControls) {
    // After ten sub-steps the speed has reached its maximum and keeps between maximum minus
    // deceleration and maximum plus acceleration minus deceleration.
    struct Case {
        int type;
        bool Player::Controls::*control;
        float startY;
        float forwardMin, forwardMax, endY;
    };
    // Car and fly are about twice as fast as walk. Car ignores strafing and jump, and fly ignores
    // backward. In fly mode, jump raises y by 1 and descend lowers it from 5 to 4 over ten
    // sub-steps. Walk ignores descend, and MVT_TYPE_NONE ignores every control, turning included.
    const Case cases[] = {
        {MVT_TYPE_WALK, &Player::Controls::forward, 0.f, 0.9f, 1.1f, 0.f},
        {MVT_TYPE_CAR, &Player::Controls::forward, 0.f, 1.95f, 2.3f, 0.f},
        {MVT_TYPE_FLY, &Player::Controls::forward, 0.f, 1.9f, 2.3f, 0.f},
        {MVT_TYPE_CAR, &Player::Controls::strafeRight, 0.f, 0.f, 0.f, 0.f},
        {MVT_TYPE_CAR, &Player::Controls::strafeLeft, 0.f, 0.f, 0.f, 0.f},
        {MVT_TYPE_CAR, &Player::Controls::jump, 0.f, 0.f, 0.f, 0.f},
        {MVT_TYPE_FLY, &Player::Controls::backward, 0.f, 0.f, 0.f, 0.f},
        {MVT_TYPE_FLY, &Player::Controls::jump, 0.f, 0.f, 0.f, 1.f},
        {MVT_TYPE_FLY, &Player::Controls::descend, 5.f, 0.f, 0.f, 4.f},
        {MVT_TYPE_WALK, &Player::Controls::descend, 0.f, 0.f, 0.f, 0.f},
        {MVT_TYPE_NONE, &Player::Controls::forward, 0.f, 0.f, 0.f, 0.f},
        {MVT_TYPE_NONE, &Player::Controls::turnLeft, 0.f, 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        // The row index comes from pointer arithmetic on the array, since the rows have no names.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        SetUp();
        addFloor();
        run({}, STEP);
        ASSERT_TRUE(player->isOnGround);
        // The type is changed only after landing, so every row starts on the ground.
        player->mvtType = c.type;
        player->position().y() = c.startY;
        // Ten sub-steps in one call, enough to reach the maximum speed.
        run(held(c.control), 10 * STEP);
        EXPECT_GE(player->forwardSpeed, c.forwardMin - 1e-5f);
        EXPECT_LE(player->forwardSpeed, c.forwardMax + 1e-5f);
        // No row may produce a strafe speed; the car rows ignore strafing, and the other rows do
        // not strafe.
        EXPECT_EQ(player->strafeSpeed, 0.f);
        EXPECT_NEAR(player->position().y(), c.endY, 1e-3f);
        EXPECT_LE(player->verticalSpeed, 0.f);
        EXPECT_EQ(camera().angleY(), 0.f);
        if (c.type == MVT_TYPE_FLY) {
            // Flying uses no gravity, so the vertical speed stays exactly zero even after climbing
            // or descending.
            EXPECT_EQ(player->verticalSpeed, 0.f);
        }
    }
}

TEST(PlayerControlsTest, HeldKeysAndTheRightButtonGiveTheControls) {
    using C = Player::Controls;
    struct Case {
        int key; // -1: the right mouse button
        bool C::*control;
    };
    // Both letter cases map to the same control. The right mouse button (key -1) also jumps, and
    // 'x' and page up must set nothing.
    const Case cases[] = {
        {KEY_UP, &C::forward},    {'e', &C::forward},       {'E', &C::forward},
        {KEY_DOWN, &C::backward}, {'d', &C::backward},      {'D', &C::backward},
        {'s', &C::strafeLeft},    {'S', &C::strafeLeft},    {'f', &C::strafeRight},
        {'F', &C::strafeRight},   {KEY_LEFT, &C::turnLeft}, {KEY_RIGHT, &C::turnRight},
        {' ', &C::jump},          {-1, &C::jump},           {'c', &C::descend},
        {'C', &C::descend},       {'x', nullptr},           {KEY_PAGE_UP, nullptr},
    };
    // All eight controls are checked in every row, so a key must set its own control and no other.
    bool C::*const all[] = {&C::forward,  &C::backward,  &C::strafeLeft, &C::strafeRight,
                            &C::turnLeft, &C::turnRight, &C::jump,       &C::descend};
    for (const Case& c : cases) {
        // A fresh KeyboardManager per row keeps earlier key-downs from adding up.
        KeyboardManager keyboard;
        // Index 2 is the right button, pressed only in the -1 row.
        bool buttons[3] = {false, false, c.key < 0};
        if (c.key >= 0)
            keyboard.onKeyDown(c.key);
        C controls = Player::readControls(keyboard, buttons);
        for (bool C::*member : all)
            EXPECT_EQ(controls.*member, member == c.control) << "key " << c.key;
    }
}

// Three runs of 0.1 s turning left give 54 degrees, which is 180 degrees per second. A further
// 0.05 s turning right takes away 9 degrees, leaving 45.
TEST_F(PlayerTest, CursorKeysTurnHalfACirclePerSecond) {
    run(held(&Player::Controls::turnLeft), 100000, 3);
    EXPECT_NEAR(camera().angleY(), 54.f, 1e-3f);
    run(held(&Player::Controls::turnRight), 50000);
    EXPECT_NEAR(camera().angleY(), 45.f, 1e-3f);
}

TEST_F(PlayerTest, JumpRisesAbout26UnitsAndLandsWithTheJumpSound) {
    addFloor();
    // One 10 ms idle frame settles the player on the floor before the jump.
    run({}, 10000);
    ASSERT_TRUE(player->isOnGround);
    run(held(&Player::Controls::jump), 10000);
    EXPECT_FALSE(player->isOnGround);
    // The jump sound must start on the same frame as the takeoff.
    EXPECT_TRUE(player->soundJump->isPlaying());
    float top = player->position().y();
    // 200 frames of 10 ms bound the wait to two seconds in case the player never lands.
    for (int frame = 0; frame < 200 && !player->isOnGround; ++frame) {
        run({}, 10000);
        top = std::max(top, player->position().y());
    }
    EXPECT_TRUE(player->isOnGround);
    EXPECT_NEAR(top, 26.f, 0.5f);
    EXPECT_GE(player->position().y(), 0.f);
    EXPECT_LT(player->position().y(), 1.5f); // at most one frame's fall above the floor
    EXPECT_EQ(player->verticalSpeed, 0.f);
}

TEST_F(PlayerTest, CeilingStopsAJump) {
    addFloor();
    // A slab from y 20 to 30 spans the whole area above the player.
    world.boxes.push_back({Float3(-100, 20, -100), Float3(100, 30, 100)});
    run({}, 10000);
    run(held(&Player::Controls::jump), 10000);
    float top = 0.f;
    bool stopped = false;
    for (int frame = 0; frame < 200 && !player->isOnGround; ++frame) {
        float speedBefore = player->verticalSpeed;
        run({}, 10000);
        top = std::max(top, player->position().y());
        // A stop is an upward speed set to zero while the player is still in the air, which means
        // the ceiling cancelled the rise rather than gravity.
        if (speedBefore > 0.f && player->verticalSpeed == 0.f && !player->isOnGround)
            stopped = true;
    }
    EXPECT_TRUE(stopped);
    // The recorded position stays under 10 even though the slab starts at 20, so the check covers
    // more than the position point.
    EXPECT_LT(top, 10.f);
    EXPECT_TRUE(player->isOnGround);
}

TEST_F(PlayerTest, ObstaclesStopWalkersAndLowOnesAreHoppedByFlyers) {
    struct Case {
        int type;
        float height; // of a thick wall across the way, from the ground up
        bool passes;
    };
    // Walkers and cars cannot climb even a wall 1 high. A flyer clears a wall 10 high but not one
    // 100 high.
    const Case cases[] = {
        {MVT_TYPE_WALK, 1.f, false}, {MVT_TYPE_WALK, 10.f, false}, {MVT_TYPE_WALK, 100.f, false},
        {MVT_TYPE_CAR, 10.f, false}, {MVT_TYPE_FLY, 10.f, true},   {MVT_TYPE_FLY, 100.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " height " << c.height);
        SetUp();
        addFloor();
        // The wall spans z from -100 to -50 across the whole width, in front of a player facing
        // -z.
        world.boxes.push_back({Float3(-100, 0, -100), Float3(100, c.height, -50)});
        run({}, STEP);
        player->mvtType = c.type;
        // 100 frames of 1 ms each, that is ten sub-steps per frame and 1000 in all.
        run(held(&Player::Controls::forward), 1000, 100);
        if (c.passes) {
            EXPECT_LT(player->position().z(), -100.f);
            EXPECT_GE(player->position().y(), c.height);
        } else {
            EXPECT_GE(player->position().z(), -50.f);
            // The blocked player must end between -25 and the wall face at -50, not far short of
            // it.
            EXPECT_LT(player->position().z(), -25.f); // it came near
            EXPECT_LT(player->position().y(), 1.f);
        }
    }
}

TEST_F(PlayerTest, WalkingAnimatesAndPlaysFootstepsOnlyOnTheGround) {
    addFloor();
    run({}, STEP);
    run(held(&Player::Controls::forward), 10000, 2);
    EXPECT_TRUE(player->model->isAnimating);
    EXPECT_FALSE(player->model->isForward);
    // The frame period is inversely proportional to the speed; at a forward speed of 1.0 it is 50.
    EXPECT_EQ(player->model->framePeriod, static_cast<int>(50.f / player->forwardSpeed));
    EXPECT_TRUE(player->soundWalk->isPlaying());

    // Flying switches the model to frames 3 and 4 and keeps it animating even with no control
    // held.
    player->mvtType = MVT_TYPE_FLY;
    run({}, STEP);
    EXPECT_EQ(player->model->idFrameMin, 3);
    EXPECT_EQ(player->model->idFrameMax, 4);
    EXPECT_TRUE(player->model->isAnimating);

    player->mvtType = MVT_TYPE_WALK;
    player->isOnGround = false;
    // Lifting the walker off the ground stops the animation and resets it to frame 0 of the 0-to-2
    // walk range.
    player->position().y() = 500.f;
    run(held(&Player::Controls::forward), STEP);
    EXPECT_FALSE(player->model->isAnimating);
    EXPECT_EQ(player->model->currentFrame, 0);
    EXPECT_EQ(player->model->idFrameMax, 2);
}

TEST_F(PlayerTest, WheelKeepsTheCameraDistanceWithin0And90) {
    struct Case {
        float start;
        int button, clicks;
        float expected;
    };
    // Button 3 takes 5 units off the distance and button 4 adds 5, clamped to the range 0 to 90.
    // For example, 2 minus 5 becomes 0 and 88 plus 5 becomes 90.
    const Case cases[] = {{30, 3, 1, 25}, {30, 3, 10, 0},  {2, 3, 1, 0},   {0, 3, 1, 0},
                          {30, 4, 1, 35}, {30, 4, 20, 90}, {88, 4, 1, 90}, {90, 4, 1, 90}};
    for (const Case& c : cases) {
        player->cameraDistance = c.start;
        MouseEvent wheel;
        wheel.button = c.button;
        wheel.state = 0;
        for (int i = 0; i < c.clicks; ++i)
            player->onMouseEvent(wheel);
        EXPECT_EQ(player->cameraDistance, c.expected)
            << "from " << c.start << ", button " << c.button << " x" << c.clicks;
        wheel.state = 1; // releases do nothing
        player->onMouseEvent(wheel);
        EXPECT_EQ(player->cameraDistance, c.expected);
    }
}

TEST_F(PlayerTest, MouseMotionLooksAroundTheWindowCentre) {
    struct Case {
        bool reverse;
        int dx, dy, state;
        float pitch, yaw;
    };
    // Each pixel from the centre turns half a degree. Yaw is -dx/2 (dx -10 gives 5), and pitch is
    // -dy/2 (dy -8 gives 4), flipped when isReverseMouseYCamera is set. dy -400 would give 200 but
    // is clamped to 90.
    const Case cases[] = {
        {false, 0, 0, 3, 0.f, 0.f},     {true, 0, 0, 2, 0.f, 0.f},
        {false, -10, 4, 3, -2.f, 5.f},  {true, -10, 4, 3, 2.f, 5.f},
        {false, 6, -8, 2, 4.f, -3.f},   {false, 0, -400, 3, 90.f, 0.f},
        {true, 0, -400, 3, -90.f, 0.f},
    };
    // The expected angles are measured from this centre, so a motion exactly at the centre must
    // leave both angles at zero.
    Int2 centre = GLManager::windowSize * 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reverse " << c.reverse << " dx " << c.dx << " dy " << c.dy);
        // Both angles are zeroed before each row because a motion event changes them from where
        // they are.
        camera().setAngleX(0.f);
        camera().setAngleY(0.f);
        player->isReverseMouseYCamera = c.reverse;
        MouseEvent motion;
        motion.x = centre.x() + c.dx;
        motion.y = centre.y() + c.dy;
        motion.state = c.state;
        player->onMouseEvent(motion);
        EXPECT_NEAR(camera().angleX(), c.pitch, 1e-4f);
        EXPECT_NEAR(camera().angleY(), c.yaw, 1e-4f);
    }
}

namespace {

// The loudest sample of a wave file of 32-bit float samples, as the wave output driver writes.
float peakOfFloatWave(const std::string& wave) {
    // Samples start 8 bytes after the first "data" tag, skipping the tag and its 4-byte size. A
    // string with no such tag gives 0.
    size_t data = wave.find("data");
    if (data == std::string::npos)
        return 0.f;
    float peak = 0.f;
    // Reads whole 4-byte samples to the end of the string and ignores the chunk size. memcpy
    // copies each sample out because the string bytes need not be aligned for a float.
    for (size_t i = data + 8; i + 4 <= wave.size(); i += 4) {
        float sample;
        std::memcpy(&sample, &wave[i], 4);
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

} // namespace

TEST_F(PlayerTest, RealWindowWalkAndJumpAreHeardAndSeen) {
    std::string output = makeTempDirectory("player_sound");
    // Sends the OpenAL mix to a wave file in the temp directory, so the test can measure what was
    // actually played.
    writeFile(output + "/openal.conf",
              "[general]\ndrivers = wave\n[wave]\nfile = " + output + "/mix.wav\n");
    // The probe receives the mode, the model directory, both sounds and a screenshot path. The
    // environment suppresses dialogs and selects the wave driver.
    ProcessResult r = runProcess(
        {buildPath("tests/player_probe"), "walk", sourcePath("data/player"),
         directory + "/walk.wav", directory + "/jump.wav", output + "/shot.png"},
        {"TESSERA_NO_DIALOG=1", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + output + "/openal.conf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("walk sound played 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("jump sound played 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("hidden pixels 0\n"), std::string::npos) << r.out;
    size_t drawn = r.out.find("drawn pixels ");
    ASSERT_NE(drawn, std::string::npos) << r.out;
    // 13 is the length of "drawn pixels ", so stoi parses the count that follows it.
    EXPECT_GT(std::stoi(r.out.substr(drawn + 13)), 300) << r.out;
    // A peak above 0.05 shows that audible sound reached the mix, not just silence.
    EXPECT_GT(peakOfFloatWave(readFile(output + "/mix.wav")), 0.05f);
}

TEST_F(PlayerTest, MissingResourcesAndUnknownMovementTypesEndTheProgram) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* report; // the failed condition, or the probe's last line
    };
    const std::string walk = directory + "/walk.wav", jump = directory + "/jump.wav";
    // A failing row must exit 1 with the failed condition in stderr. Type 3 is accepted, exits 0
    // and prints "managed" on stdout.
    const Case cases[] = {
        {{"unconfigured"}, 1, "model != NULL && soundWalk != NULL && soundJump != NULL"},
        {{"type", directory, walk, jump, "4"}, 1, "mvtType == MVT_TYPE_WALK"},
        {{"type", directory, walk, jump, "-1"}, 1, "mvtType == MVT_TYPE_WALK"},
        {{"type", directory, walk, jump, "3"}, 0, "managed"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {buildPath("tests/player_probe")};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        // The null driver lets the sounds load without any audio output.
        ProcessResult r = runProcess(command, {"TESSERA_NO_DIALOG=1", "ALSOFT_DRIVERS=null"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.report << "\n" << r.err;
        // Failing rows are searched in stderr and the passing row in stdout.
        EXPECT_NE((c.exitCode ? r.err : r.out).find(c.report), std::string::npos) << r.out << r.err;
    }
}
