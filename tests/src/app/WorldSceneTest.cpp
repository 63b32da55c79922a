// The world scene in the engine's real window: a small fixture world seen from fixed cameras.
// Set TESSERA_SCREENSHOT_DIR to keep a PNG of every checked frame.
#include "CubeWorldFixture.h"
#include "Font.h"
#include "KeyboardManager.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "Skybox.h"
#include "SoundManager.h"
#include "SpriteManager.h"
#include "TestSounds.h"
#include "TestWindow.h"
#include "XMLSimple.h"
#include "app/World.h"
#include "editor/Editor3D.h"
#include "player/Player.h"
#include "script/LuaFuncs.h"
#include "world/Water.h"

#include <GL/glew.h>

#include <cstdlib>

namespace {

// Written into the fixture directory and loaded into deviceManager->config before the world and
// the World scene are made. It sets a cube edge of 10, regions of 16 cubes, water with amplitudes
// 2 and 1, and render_under_water off, which the sea tests switch on. The asset paths are relative
// to the game source folder, which SetUp makes the working directory.
const char* worldXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<world>
    <string>
        <skybox_directory>skybox</skybox_directory>
        <player_model_directory>player</player_model_directory>
        <player_sound_walk>sounds/walk.wav</player_sound_walk>
        <player_sound_jump>sounds/jump.wav</player_sound_jump>
    </string>
    <double>
        <size_one_cube>10</size_one_cube>
        <water_waves_amplitude>2</water_waves_amplitude>
        <water_deep_amplitude>1</water_deep_amplitude>
    </double>
    <int><size_one_region>16</size_one_region></int>
    <bool>
        <enable_water>true</enable_water>
        <render_under_water>false</render_under_water>
    </bool>
</world>
)";

// A fog colour unlike any texture or the sky, so fogged pixels are easy to recognise.
const Color magenta(255, 0, 255, 255);

struct Pixel {
    int r, g, b;
};

// Builds a World scene from a saved fixture world in the real window. The device and the sound
// manager last for the whole suite; the world file, font and scene are made for each test.
class WorldSceneTest : public CubeWorldTest {
protected:
    // The device must exist before the sound manager; both are made once for every test in the
    // suite.
    static void SetUpTestSuite() {
        ensureTestDevice();
        sounds = makeTestSoundManager();
    }
    static void TearDownTestSuite() { sounds.reset(); }

    // The order matters. The working directory must be the game folder before assets are read, and
    // the configuration must be loaded before makeFixtureWorld and the World constructor use it.
    // Stdout from world building and construction is kept in log for the loading-order test.
    void SetUp() override {
        CubeWorldTest::SetUp();
        ASSERT_EQ(chdir(sourcePath("game").c_str()), 0);
        writeFile(directory + "/world.xml", worldXml);
        XMLSimple::load(directory + "/world.xml", deviceManager->config);
        testing::internal::CaptureStdout();
        worldFile = makeFixtureWorld();
        font.reset(new Font());
        // The sleeper is swapped only while the constructor runs, so presented ends up holding the
        // last frame it shows; the previous sleeper is then restored.
        void (*sleeper)(int) = GLManager::sleeper;
        GLManager::sleeper = rememberPresentedFrame; // runs just before each swap
        scene.reset(new World(worldFile, font.get(), sounds.get(), directory + "/world.lua"));
        GLManager::sleeper = sleeper;
        // With no movement type, frames do not move the player unless a test sets one.
        scene->player->mvtType = MVT_TYPE_NONE;
        scene->player->cameraDistance = 0.f; // keeps the model out of fixed views
        log = testing::internal::GetCapturedStdout();
        // Each test starts with no hidden request pending.
        LuaFuncs::hiddenRequest = false;
    }
    // Scene and font go before the base fixture's TearDown, with their output captured and
    // dropped.
    void TearDown() override {
        testing::internal::CaptureStdout();
        scene.reset();
        font.reset();
        testing::internal::GetCapturedStdout();
        CubeWorldTest::TearDown();
    }

    // Reads the back buffer that is about to be shown; each call overwrites presented, so it holds
    // the latest frame.
    static void rememberPresentedFrame(int /*milliseconds*/) {
        presented = readBackBuffer(0, 0, GLManager::windowSize.x(), GLManager::windowSize.y());
        const char* dir = std::getenv("TESSERA_SCREENSHOT_DIR");
        if (dir != nullptr)
            GLManager::saveScreenshot(std::string(dir) + "/presented.png");
    }

    // Grass ground 800 x 800 at y 0..10, a stone tower, a stone wall 1200 units away (200 high) and
    // a sand bed under the sea (region row -1), saved as world.dat.
    std::string makeFixtureWorld() {
        // Cube types are numbered in the order they are added: grass 0, stone 1 and sand 2, as the
        // fillBox calls use them.
        createWorld(16);
        std::string grass[6] = {"grass_top.png",  "dirt.png",       "grass_side.png",
                                "grass_side.png", "grass_side.png", "grass_side.png"};
        world->addCubeType(grass, false, false, false, true);
        addType("stone.png");
        addType("sand.png");
        // Corners are in cubes of edge 10. The ground spans -400..400 units at y 0..10, and the
        // tower x 0..40, y 10..80, z 100..140. The wall runs z 1200..1220 and y 0..200. The sand
        // fills y -40..-10 at z 600..1000, under the sea the water tests look at around z 800.
        EXPECT_TRUE(world->fillBox(Int3(-40, 0, -40), Int3(40, 1, 40), 0));
        EXPECT_TRUE(world->fillBox(Int3(0, 1, 10), Int3(4, 8, 14), 1));
        EXPECT_TRUE(world->fillBox(Int3(-20, 0, 120), Int3(20, 20, 122), 1));
        EXPECT_TRUE(world->fillBox(Int3(-40, -4, 60), Int3(40, -1, 100), 2));
        std::string path = directory + "/world.dat";
        // The in-memory world is released after saving, so tests see the copy World loads, through
        // scene->indexedWorld.
        world->save(path);
        world.reset();
        return path;
    }

    // One frame as the script drives it: manage, 3D pass with a fixed camera, 2D pass.
    void frame(const Float3& target, float distance, float angleX, float angleY) {
        Scene3D* scene3D = GLManager::scene3D;
        // The fixed camera is placed before manage, so manage works from this view, and placed
        // again after clearing; in edit mode the scene places its own camera instead.
        scene3D->camera.setRotation(Float3(angleX, angleY, 0.f));
        scene3D->placeCameraAround(target, distance);
        testing::internal::CaptureStdout();
        scene->manage(nullptr);
        GLManager::clearBackground(Color(0, 0, 0));
        if (scene->editorMode)
            scene->placeCamera();
        else
            scene3D->placeCameraAround(target, distance);
        scene->draw();
        finish2D();
        testing::internal::GetCapturedStdout();
    }
    // draw2D takes LuaFuncs::hiddenRequest into scene->hidden, as the hidden-frame test shows.
    // Clearing the request here means each request covers a single 2D pass unless it is set again.
    void finish2D() {
        GLManager::scene2D->apply();
        Scene2D::setRenderState();
        scene->draw2D(0);
        LuaFuncs::hiddenRequest = false;
    }

    // Frames are saved only when TESSERA_SCREENSHOT_DIR is set; otherwise this does nothing.
    void snapshot(const std::string& name) {
        const char* dir = std::getenv("TESSERA_SCREENSHOT_DIR");
        if (dir != nullptr)
            GLManager::saveScreenshot(std::string(dir) + "/" + name + ".png");
    }

    static Pixel pixel(int x, int y) {
        // readBackBuffer gives 4 bytes per pixel, of which only the first three are used.
        std::vector<unsigned char> p = readBackBuffer(x, y, 1, 1);
        return Pixel{p[0], p[1], p[2]};
    }
    // Mean colour of the central 40 x 40 pixels: texture details average out.
    static Pixel centre() {
        // A 40 x 40 block gives 1600 pixels; a sum of at most 1600 * 255 per channel fits easily
        // in an int.
        std::vector<unsigned char> p = readBackBuffer(GLManager::windowSize.x() / 2 - 20,
                                                      GLManager::windowSize.y() / 2 - 20, 40, 40);
        Pixel mean{0, 0, 0};
        for (size_t i = 0; i < p.size(); i += 4) {
            mean.r += p[i];
            mean.g += p[i + 1];
            mean.b += p[i + 2];
        }
        int n = static_cast<int>(p.size() / 4);
        return Pixel{mean.r / n, mean.g / n, mean.b / n};
    }
    // Matching pixels in the window, or in the part the editor overlay leaves free.
    static int countPixels(bool (*match)(const Pixel&), bool besideOverlay = false) {
        int w = GLManager::windowSize.x(), h = GLManager::windowSize.y();
        // The inset drops 80 pixels at the left and right and 40 at the top and bottom of the
        // window.
        std::vector<unsigned char> p =
            besideOverlay ? readBackBuffer(80, 40, w - 160, h - 80) : readBackBuffer(0, 0, w, h);
        int n = 0;
        for (size_t i = 0; i < p.size(); i += 4)
            n += match(Pixel{p[i], p[i + 1], p[i + 2]}) ? 1 : 0;
        return n;
    }
    // The thresholds leave out shaded and textured colours, so only near-pure red or white pixels
    // count.
    static bool isRed(const Pixel& p) { return p.r > 200 && p.g < 60 && p.b < 60; }
    static bool isWhite(const Pixel& p) { return p.r > 235 && p.g > 235 && p.b > 235; }

    // An inline static, so one sound manager serves every test of the suite.
    static inline std::unique_ptr<SoundManager> sounds;
    static std::vector<unsigned char> presented; // the last frame presented
    std::string worldFile;
    std::string log;
    std::unique_ptr<Font> font;
    std::unique_ptr<World> scene;
};

// The definition for the non-inline static member.
std::vector<unsigned char> WorldSceneTest::presented;

TEST_F(WorldSceneTest, ConstructionLoadsInOrderAndReleasesTheLoadingScreen) {
    // Each search starts at the previous match, so the lines must appear in this order, not merely
    // all appear.
    size_t previous = 0;
    for (const char* line :
         {"==== Loading world done\n", "==== Loading player\n", "==== Player loaded\n",
          "==== Loading skybox\n", "==== Skybox loaded\n"}) {
        size_t at = log.find(line, previous);
        ASSERT_NE(at, std::string::npos) << line << "in order in:\n" << log;
        previous = at;
    }
    // The loading image, larger than the window, fills it around its centre: a navy frame.
    ASSERT_FALSE(presented.empty());
    // Bytes 0 and 2 are the red and blue of the first pixel read: low red and some blue make the
    // navy frame.
    EXPECT_LT(presented[0], 60);
    EXPECT_GT(presented[2], 45);
    // The loading image is dropped from the sprite cache once construction ends.
    EXPECT_EQ(SpriteManager::images.count("loading.png"), 0u);
    // The settings the constructor leaves: a 90 degree field of view, lighting on, play mode, a
    // view distance of 1500, white fog, and an editor pointed at the world file.
    EXPECT_FLOAT_EQ(GLManager::scene3D->fovY, 90.f);
    EXPECT_TRUE(GLManager::scene3D->isLightingEnabled);
    EXPECT_FALSE(scene->editorMode);
    EXPECT_FLOAT_EQ(scene->viewDistance, 1500.f);
    EXPECT_EQ(scene->fogColour, Color(255, 255, 255, 255));
    EXPECT_EQ(scene->editor->worldFileName(), worldFile);
}

TEST_F(WorldSceneTest, MoveTestAnswersForSolidCubes) {
    struct Case {
        Float3 candidate;
        bool collides;
    };
    // A start point above every solid cube. The candidates are inside the ground (y 5), just above
    // it (y 15), inside the tower (y 75), above the tower (y 85), and far outside the world (x
    // 5000).
    const Float3 previous(1.f, 50.f, 2.f);
    for (const Case& c :
         {Case{Float3(5.f, 5.f, 5.f), true}, Case{Float3(5.f, 15.f, 5.f), false},
          Case{Float3(15.f, 75.f, 125.f), true}, Case{Float3(15.f, 85.f, 125.f), false},
          Case{Float3(5000.f, 5.f, 5.f), false}}) {
        Float3 out(-7.f, -7.f, -7.f);
        EXPECT_EQ(scene->isCollidingSegment(previous, c.candidate, out), c.collides) << c.candidate;
        // On a collision, out is set to the previous point; otherwise it keeps the -7 marker
        // values.
        EXPECT_EQ(out, c.collides ? previous : Float3(-7.f, -7.f, -7.f));
        EXPECT_EQ(scene->isCollidingPoint(c.candidate), c.collides);
    }
}

TEST_F(WorldSceneTest, ATogglesEditModeExceptDuringTheDialog) {
    auto type = [&](int character) { scene->handleKey(TypedKey::character(character), nullptr); };
    auto pageUp = [&] { scene->handleKey(TypedKey::special(KEY_PAGE_UP), nullptr); };
    // The first edit mode starts on the grid corner nearest the player's feet (cube edge 10).
    scene->player->position() = Float3(123.f, 29.8f, -47.f);
    type('a');
    EXPECT_TRUE(scene->editorMode);
    // The grid corner nearest the feet: 12.3 rounds to 12, 2.98 to 3 and -4.7 to -5.
    EXPECT_EQ(scene->editor->cursor(), Int3(12, 3, -5));
    pageUp();
    EXPECT_EQ(scene->editor->cursor(), Int3(12, 4, -5));
    // Holding F3 while typing q opens the cube type dialog. The key state is set directly instead
    // of through events, and A then leaves edit mode unchanged until Escape closes the dialog.
    GLManager::keyboardManager->keyDown[KEY_F3] = true; // the cube type dialog starts
    type('q');
    GLManager::keyboardManager->keyDown[KEY_F3] = false;
    type('A');
    EXPECT_TRUE(scene->editorMode);
    type(KEY_ESCAPE);
    type('A');
    EXPECT_FALSE(scene->editorMode);

    // Play mode: keys serve the box selection only.
    pageUp();
    // In play mode, Page Up leaves the cursor alone.
    EXPECT_EQ(scene->editor->cursor(), Int3(12, 4, -5));
    scene->editor->startBoxSelection(Float3(0.f, 0.f, 0.f));
    pageUp();
    Int3 start, current;
    scene->editor->pollBoxSelection(start, current);
    // Once a box selection has started at the origin, Page Up raises its current corner one cube.
    EXPECT_EQ(current, Int3(0, 1, 0));

    // Later edit modes keep the cursor where it was.
    scene->player->position() = Float3(500.f, 0.f, 500.f);
    type('a');
    // Far from the old spot, re-entering edit mode still gives the cursor from before.
    EXPECT_EQ(scene->editor->cursor(), Int3(12, 4, -5));
    // Leaves edit mode again, so the test ends in play mode.
    type('a');
}

// The player found inside solid cubes goes straight up to the first place its body fits: out of
// a 200-cube tower onto its top, with a console line and a line on the screen.
TEST_F(WorldSceneTest, APlayerInsideATallTowerStandsOnItsTop) {
    // Cubes y 1..201 of edge 10 put the tower's top at y 2010 units. The player's start (310, 40,
    // -290) lies inside the tower.
    ASSERT_TRUE(scene->indexedWorld->fillBox(Int3(30, 1, -30), Int3(32, 201, -28), 1));
    scene->player->position() = Float3(310.f, 40.f, -290.f);
    // A falling speed is set so the test can check that the lift resets it to 0.
    scene->player->verticalSpeed = -0.5f;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(scene->liftPlayerOutOfSolids("at start-up"));
    std::string out = testing::internal::GetCapturedStdout();
    const Float3& feet = scene->player->position();
    EXPECT_GE(feet.y(), 2010.f);
    // The feet may sit at most two clearances above the top, and x and z must not change.
    EXPECT_LE(feet.y(), 2010.f + 2 * BodyLift::clearance);
    EXPECT_EQ(feet.x(), 310.f);
    EXPECT_EQ(feet.z(), -290.f);
    EXPECT_EQ(scene->player->verticalSpeed, 0.f);
    EXPECT_NE(out.find("==== The player's body was inside solid cubes at (310, 40, -290) at "
                       "start-up: lifted straight up to y = 2010"),
              std::string::npos)
        << out;
    EXPECT_EQ(scene->notice.linesAt(0),
              std::vector<std::string>{"Lifted out of solid cubes at start-up"});
    // Standing there, it is not lifted again.
    EXPECT_FALSE(scene->liftPlayerOutOfSolids("at start-up"));
    // The top of the world lies above the tower's top at 2010.
    EXPECT_GT(World::topOfWorld(), 2010.f);
}

// The editor fills a box at the player's feet; leaving edit mode puts the player on the box.
TEST_F(WorldSceneTest, LeavingEditModeLiftsThePlayerOutOfWhatWasBuiltAroundIt) {
    auto type = [&](int character) { scene->handleKey(TypedKey::character(character), nullptr); };
    // The feet stand on the grass top at y 10. The box filled next covers 100..120 in x and z and
    // 10..40 in y, so the player ends up inside it.
    scene->player->position() = Float3(105.f, 10.5f, 105.f);
    type('a');
    ASSERT_TRUE(scene->indexedWorld->fillBox(Int3(10, 1, 10), Int3(12, 4, 12), 1));
    testing::internal::CaptureStdout();
    type('a');
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(scene->editorMode);
    // The box's top layer is cube 4, that is y 40.
    EXPECT_NEAR(scene->player->position().y(), 40.f, 2 * BodyLift::clearance);
    EXPECT_NE(out.find(" when edit mode was left: lifted straight up to y = 40"), std::string::npos)
        << out;
}

TEST_F(WorldSceneTest, ManageFollowsTheSettings) {
    // Play mode at the origin, looking down the -180 yaw with no tilt.
    frame(Float3(0.f, 30.f, 0.f), 0.f, 0.f, -180.f);
    EXPECT_FLOAT_EQ(GLManager::scene3D->farDistance, 3000.f);
    EXPECT_EQ(scene->skybox->size, Float3(2999.f, 2999.f, 2999.f));
    EXPECT_FLOAT_EQ(GLManager::scene3D->fogDistance, 1100.f);
    float fog[2];
    glGetFloatv(GL_FOG_START, &fog[0]);
    glGetFloatv(GL_FOG_END, &fog[1]);
    // The fog starts at 825, three quarters of the 1100 fog distance. GL_FOG is off at the time it
    // is read, after the frame.
    EXPECT_FLOAT_EQ(fog[0], 825.f);
    EXPECT_FLOAT_EQ(fog[1], 1100.f);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    const LightSlot& sun = GLManager::scene3D->lights[0];
    Float3 player = scene->player->position();
    // In play mode the sun is placed 10020 above the player.
    EXPECT_FLOAT_EQ(sun.position[1], player.y() + 10020.f);
    EXPECT_FLOAT_EQ(sun.range, -1.f);
    EXPECT_TRUE(sun.enabled);

    scene->editorMode = true;
    // In edit mode the sun follows the cursor instead: cube (2, 1, 3) is (20, 10, 30) in units,
    // giving x 20 - 3000, y 10 + 10000 and z 30 - 3000.
    scene->editor->moveCursorTo(Int3(2, 1, 3));
    frame(Float3(0.f, 30.f, 0.f), 0.f, 0.f, -180.f);
    EXPECT_FLOAT_EQ(sun.position[0], 20.f - 3000.f);
    EXPECT_FLOAT_EQ(sun.position[1], 10010.f);
    EXPECT_FLOAT_EQ(sun.position[2], 30.f - 3000.f);

    Skybox* previous = scene->skybox;
    // A new skybox_directory makes the next frame's manage build a different skybox from that
    // folder.
    deviceManager->config.setString("skybox_directory", sourcePath("data/skybox"));
    frame(Float3(0.f, 30.f, 0.f), 0.f, 0.f, -180.f);
    EXPECT_NE(scene->skybox, previous);
    EXPECT_EQ(scene->skybox->directory, sourcePath("data/skybox"));
}

TEST_F(WorldSceneTest, OverviewShowsGroundTowerSeaAndSky) {
    // From 350 units away, tilted 35 degrees down, the top row shows sky and the bottom row shows
    // ground.
    frame(Float3(0.f, 0.f, 0.f), 350.f, -35.f, -160.f);
    snapshot("overview");
    Pixel sky = pixel(GLManager::windowSize.x() / 2, 2);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    Pixel ground = pixel(GLManager::windowSize.x() / 2, GLManager::windowSize.y() - 5);
    EXPECT_GT(ground.g, ground.b) << "grass in front";
}

TEST_F(WorldSceneTest, DistantCubesFadeIntoTheFogColour) {
    scene->fogColour = magenta;
    // With water off, nothing lies between the camera and the wall 1200 units away, beyond the
    // 1100 fog distance, so the wall comes out nearly pure magenta.
    deviceManager->config.setBool("enable_water", false);
    frame(Float3(-100.f, 100.f, 0.f), 0.f, 0.f, -180.f);
    snapshot("fog");
    Pixel wall = pixel(GLManager::windowSize.x() / 2, GLManager::windowSize.y() / 2);
    EXPECT_GT(wall.r, 230);
    EXPECT_LT(wall.g, 30);
    EXPECT_GT(wall.b, 230);
    Pixel sky = pixel(GLManager::windowSize.x() / 2, 2);
    EXPECT_LT(sky.r, 200) << "the sky box is not fogged";
}

TEST_F(WorldSceneTest, SeaCoversTheSandAndRowsBelowZeroNeedRenderUnderWater) {
    const Float3 sea(0.f, 0.f, 800.f);
    // From 200 units above the sea at z 800, looking almost straight down onto the sand bed.
    frame(sea, 200.f, -89.f, -180.f);
    snapshot("sea");
    Pixel water = centre();
    EXPECT_LT(water.r, 80);
    EXPECT_GT(water.b, 155);

    // With water off and render_under_water off, the sand in row -1 is not drawn, and the sky
    // box's bottom shows through.
    deviceManager->config.setBool("enable_water", false);
    frame(sea, 200.f, -89.f, -180.f);
    snapshot("sea_hidden_bed");
    Pixel skyBottom = centre();
    EXPECT_NEAR(skyBottom.r, 92, 12);
    EXPECT_NEAR(skyBottom.b, 150, 12);

    // With rows below zero drawn, the sand shows, with red above blue.
    deviceManager->config.setBool("render_under_water", true);
    frame(sea, 200.f, -89.f, -180.f);
    snapshot("sea_bed");
    Pixel sand = centre();
    EXPECT_GT(sand.r, sand.b) << "the sand bed below the sea";
}

TEST_F(WorldSceneTest, CameraUnderTheSurfaceTintsTheView) {
    deviceManager->config.setBool("render_under_water", true);
    // The camera is placed at y -5, below the surface; the ASSERT confirms the water height after
    // the frame.
    frame(Float3(0.f, -5.f, 800.f), 0.f, 0.f, -180.f);
    snapshot("under_water");
    ASSERT_LT(-5.f, scene->indexedWorld->water->heightCurrent);
    Pixel view = centre();
    EXPECT_GT(view.b, view.r + 60);
    EXPECT_GT(view.b, 120);
}

TEST_F(WorldSceneTest, WavesAndLayersDrawAroundTheCamera) {
    // Waves and layers are switched on together, as in the culling test.
    deviceManager->config.setBool("enable_water_waves", true);
    deviceManager->config.setBool("enable_multi_layered_water", true);
    frame(Float3(0.f, 0.f, 800.f), 120.f, -30.f, -180.f);
    snapshot("waves");
    Pixel water = centre();
    EXPECT_GT(water.b, water.r + 60);
}

TEST_F(WorldSceneTest, HiddenFrameDrawsNothingAndFreezesThePlayer) {
    // Walking 500 units up, the player would fall if a frame moved it.
    scene->player->mvtType = MVT_TYPE_WALK;
    scene->player->position() = Float3(0.f, 500.f, 0.f);
    LuaFuncs::hiddenRequest = true;
    // Only the 2D pass turns the request into scene->hidden.
    finish2D();
    EXPECT_TRUE(scene->hidden);
    frame(Float3(0.f, 0.f, 0.f), 350.f, -35.f, -160.f);
    // The hidden frame neither moves the player nor draws anything, so the centre keeps the black
    // clear colour.
    EXPECT_EQ(scene->player->position(), Float3(0.f, 500.f, 0.f));
    Pixel view = centre();
    EXPECT_EQ(view.r + view.g + view.b, 0);
    // That frame's 2D pass took the request finish2D had cleared, so the scene is shown again.
    EXPECT_FALSE(scene->hidden) << "the 2D pass took the cleared request";
}

TEST_F(WorldSceneTest, EditModeShowsTheRedCursorAndRegionOutlines) {
    const Float3 target(0.f, 10.f, 0.f);
    frame(target, 30.f, -30.f, -180.f);
    snapshot("play");
    // Play mode draws no red; its white pixels beside the overlay are the baseline for the edit
    // frame.
    EXPECT_EQ(countPixels(isRed), 0);
    int whiteInPlay = countPixels(isWhite, true);

    scene->editorMode = true;
    scene->editor->moveCursorTo(Int3(3, 3, 3));
    // Space marks the cube at (3, 3, 3). The cursor then moves to (0, 1, 0), which is target, in
    // units (0, 10, 0).
    scene->editor->handleKey(TypedKey::character(' '), 0); // the mark
    scene->editor->moveCursorTo(Int3(0, 1, 0)); // the camera circles it as it circled target
    ASSERT_NE(scene->editor->markedCorner(), nullptr);
    frame(target, 30.f, -30.f, -180.f);
    snapshot("editor");
    EXPECT_GT(countPixels(isRed), 20);
    // The region outlines must add more than 100 white pixels.
    EXPECT_GT(countPixels(isWhite, true), whiteInPlay + 100) << "white region outlines";

    // Back in play mode only a script-driven box selection is drawn.
    scene->editorMode = false;
    // The selection starts at the cube holding (0, 10, 0), i.e. (0, 1, 0), and the keys move its
    // corner to (2, 2, 2).
    scene->editor->startBoxSelection(Float3(0.f, 10.f, 0.f));
    for (int key : {KEY_LEFT, KEY_LEFT, KEY_UP, KEY_UP, KEY_PAGE_UP}) // to (2, 2, 2)
        scene->editor->handlePlayKey(TypedKey::special(key));
    frame(target, 30.f, -30.f, -180.f);
    snapshot("box_selection");
    EXPECT_GT(countPixels(isRed), 20);
}

TEST_F(WorldSceneTest, PlayCameraCirclesThePlayer) {
    scene->player->position() = Float3(100.f, 10.f, -50.f);
    scene->player->cameraDistance = 40.f;
    GLManager::scene3D->camera.setRotation(Float3(-20.f, 30.f, 0.f));
    scene->placeCamera();
    // The expected position circles a point 10 above the player's feet at the camera's own
    // distance and angles.
    Float3 expected = Scene3D::positionAround(Float3(100.f, 20.f, -50.f), 40.f, -20.f, 30.f);
    Float3 actual = GLManager::scene3D->camera.position();
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3f);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3f);
    EXPECT_NEAR(actual.z(), expected.z(), 1e-3f);
}

} // namespace
