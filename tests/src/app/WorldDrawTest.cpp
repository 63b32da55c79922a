/*
 * Draws small cube worlds and the sea in the fixture's GL window, then reads the back buffer
 * before any swap to check what was drawn. pixelAt reads single pixels and picture reads the whole
 * frame, while savePicture keeps a frame as a binary PPM for looking at. The tests check that
 * regions ahead get vertex buffers and show their textures' colours. They also check that passing
 * a view frustum leaves out regions and sea pieces behind the camera while giving a byte-identical
 * picture, and that the console lines count regions built and released. All of them rely on the
 * fixture's createWorld, addType, world and worldIndexator.
 */
#include "CubeWorldFixture.h"
#include "DeviceManager.h"
#include "GLManager.h"
#include "Scene3D.h"
#include "VBO.h"
#include "world/Water.h"
#include "world/WorldRegion.h"

#include <GL/glew.h>

#include <fstream>

namespace {

using WorldDraw = CubeWorldTest;

// Channels are ints so tests can add and compare them without unsigned char wraparound.
struct Pixel {
    int r, g, b;
};

// Coordinates are OpenGL window coordinates, with y counted from the bottom, so (5, 5) lies near
// the bottom-left corner.
Pixel pixelAt(int x, int y) {
    unsigned char rgb[3];
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return Pixel{rgb[0], rgb[1], rgb[2]};
}

// The result is tightly packed RGB rows, bottom row first.
std::vector<unsigned char> picture() {
    int w = GLManager::windowSize.x(), h = GLManager::windowSize.y();
    // The size w * h * 3 is computed in int before the cast.
    std::vector<unsigned char> rgb(static_cast<size_t>(w * h * 3));
    glReadBuffer(GL_BACK);
    // Rows are w * 3 bytes, which need not be a multiple of 4. With the default pack alignment of
    // 4, the driver would pad each row past the end of the vector. The setting stays in GL state
    // after this call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Writes a PPM: a P6 header, then width, height and the maximum value 255, then the RGB bytes.
void savePicture(const std::string& path) {
    int w = GLManager::windowSize.x(), h = GLManager::windowSize.y();
    std::vector<unsigned char> rgb = picture();
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    // PPM stores the top row first, but glReadPixels returns the bottom row first, so rows are
    // written from h - 1 down to 0.
    for (int y = h - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y * w * 3)]), w * 3);
}

// A rock block straight ahead of the camera, a grass block to its right; only the regions
// inside the view cube are drawn and the camera's own region is among them.
TEST_F(WorldDraw, RegionsAheadAreDrawnFromTheirVertexBuffers) {
    // The test inspects regionVBO, so it needs vertex buffer support.
    ASSERT_TRUE(VBO::isSupported);
    createWorld();
    int rock = addType("rock.png");
    int grass = addType("grass.png");
    ASSERT_TRUE(world->addZone(Float3(60.f, 40.f, -60.f), Float3(20.f, 20.f, 20.f), rock));
    ASSERT_TRUE(world->addZone(Float3(100.f, 40.f, -60.f), Float3(20.f, 20.f, 20.f), grass));
    Scene3D& scene = *GLManager::scene3D;
    // The camera stands at z 0, and the zones lie at z -60, straight ahead of its starting
    // orientation.
    scene.camera.position() = Float3(60.f, 40.f, 0.f);
    // The aspect is taken from the window so the projection is not stretched.
    scene.aspect = static_cast<float>(GLManager::windowSize.x()) / GLManager::windowSize.y();
    scene.fovY = 60.f;
    GLManager::clearBackground(Color(0, 0, 0));
    scene.setupCamera();
    // A view distance of 300 reaches both zones, which lie about 60 and 72 units from the camera.
    worldIndexator->viewDistance = 300.f;
    // No frustum is passed, and the object callback does nothing because this world has no
    // objects.
    worldIndexator->draw(scene.camera.position(), false, [](CustomObject&) {});
    // The region that holds the rock zone must have been built by this draw, with a buffer holding
    // at least one vertex.
    WorldRegion* region =
        worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(60.f, 40.f, -60.f)));
    ASSERT_NE(region->regionVBO, nullptr);
    EXPECT_GT(region->regionVBO->totalVertices, 0);

    int w = GLManager::windowSize.x(), h = GLManager::windowSize.y();
    // The frame is kept in the fixture directory and its path printed, so a failed run can be
    // looked at.
    savePicture(directory + "/world.ppm");
    std::cout << "picture: " << directory << "/world.ppm" << std::endl;
    // The centre shows the rock: red and green within 12 of 120, blue unchecked.
    Pixel centre = pixelAt(w / 2, h / 2);
    EXPECT_NEAR(centre.r, 120, 12);
    EXPECT_NEAR(centre.g, 120, 12);
    // Three tenths of the width right of centre lands on the grass block, where green exceeds red
    // by more than 60.
    Pixel right = pixelAt(w / 2 + w * 3 / 10, h / 2);
    EXPECT_GT(right.g, right.r + 60);
    // Nothing covers this corner, so it keeps the black clear colour and all channels sum to 0.
    Pixel corner = pixelAt(5, 5);
    EXPECT_EQ(corner.r + corner.g + corner.b, 0);
}

// Given the view, the regions wholly outside it are neither built nor drawn, and the picture is
// the one drawn with every region.
TEST_F(WorldDraw, RegionsOutsideTheViewAreLeftOutOfTheSamePicture) {
    createWorld();
    int rock = addType("rock.png");
    int grass = addType("grass.png");
    // Rock ahead, grass ahead and to the left, and grass at z 250, behind a camera at z 0. One
    // object is placed under the rock and one under the zone behind.
    ASSERT_TRUE(world->addZone(Float3(60.f, 40.f, -60.f), Float3(20.f, 20.f, 20.f), rock));
    ASSERT_TRUE(world->addZone(Float3(-60.f, 40.f, -100.f), Float3(20.f, 20.f, 20.f), grass));
    ASSERT_TRUE(world->addZone(Float3(60.f, 40.f, 250.f), Float3(20.f, 20.f, 20.f), grass));
    for (const Float3& place : {Float3(60.f, 20.f, -60.f), Float3(60.f, 20.f, 250.f)})
        ASSERT_TRUE(world->addObject(place, 0));
    Scene3D& scene = *GLManager::scene3D;
    scene.camera.position() = Float3(60.f, 40.f, 0.f);
    scene.aspect = static_cast<float>(GLManager::windowSize.x()) / GLManager::windowSize.y();
    scene.fovY = 60.f;
    worldIndexator->viewDistance = 300.f;
    auto regionAt = [](const Float3& p) {
        return worldIndexator->getRegion(worldIndexator->regionIndexOf(p));
    };
    // Indexed by the culling flag: [0] drawn without a frustum, [1] with one.
    std::vector<unsigned char> pictures[2];
    for (bool culling : {false, true}) {
        // Buffers are dropped before each pass, so the culled pass starts with nothing built.
        // Without this, the region behind would keep the VBO from the first pass and the last
        // check would fail.
        worldIndexator->discardAllBuffers();
        GLManager::clearBackground(Color(0, 0, 0));
        scene.setupCamera();
        // The frustum is taken after setupCamera, so it matches the matrices the draw uses.
        Frustum view = scene.viewFrustum();
        int objectsDrawn = 0;
        // Captures the region build lines so they stay out of the test output; the captured text
        // is dropped.
        testing::internal::CaptureStdout();
        worldIndexator->draw(
            scene.camera.position(), false, [&objectsDrawn](CustomObject&) { ++objectsDrawn; },
            culling ? &view : nullptr);
        testing::internal::GetCapturedStdout();
        pictures[culling] = picture();
        // With culling, only the object at z -60 reaches the callback.
        EXPECT_EQ(objectsDrawn, culling ? 1 : 2) << "the object behind the camera";
        EXPECT_NE(regionAt(Float3(60.f, 40.f, -60.f))->regionVBO, nullptr) << culling;
        EXPECT_NE(regionAt(Float3(-60.f, 40.f, -100.f))->regionVBO, nullptr) << culling;
        // The region behind the camera has no VBO exactly when culling is on; the two regions
        // ahead are built either way.
        EXPECT_EQ(regionAt(Float3(60.f, 40.f, 250.f))->regionVBO == nullptr, culling)
            << "behind the camera";
    }
    // Identical bytes show that culling removed only what could not be seen.
    EXPECT_TRUE(pictures[0] == pictures[1]);
    // Counts non-zero channel bytes, not pixels; the threshold rules out two equal, all-black
    // pictures.
    size_t lit = 0;
    for (unsigned char c : pictures[1])
        lit += c > 0 ? 1 : 0;
    EXPECT_GT(lit, 1000u) << "the blocks ahead are in the picture";
}

// The sea's pieces that lie outside the view are left out, and the picture is the same: flat,
// with waves and with its deep layers, the camera looking along it and down onto it.
TEST_F(WorldDraw, TheSeaOutsideTheViewIsLeftOutOfTheSamePicture) {
    createWorld();
    Scene3D& scene = *GLManager::scene3D;
    scene.aspect = static_cast<float>(GLManager::windowSize.x()) / GLManager::windowSize.y();
    scene.fovY = 60.f;
    // The water is configured through deviceManager->config; waves and multiple layers are
    // switched on and off together below.
    XMLSimple& config = deviceManager->config;
    config.setBool("enable_water", true);
    config.setDouble("water_waves_amplitude", 2.);
    config.setDouble("water_deep_amplitude", 1.);
    // along is the camera's starting orientation; down adds a rotation of -0.6 about the x axis,
    // tilting the view onto the sea.
    const Quaternion along = scene.camera.orientation();
    const Quaternion down = along * Quaternion::fromAxisAngle(Float3(1.f, 0.f, 0.f), -0.6f);
    // Four passes: flat and waved water, each seen along the sea and down onto it.
    for (bool waves : {false, true})
        for (const Quaternion& orientation : {along, down}) {
            config.setBool("enable_water_waves", waves);
            config.setBool("enable_multi_layered_water", waves);
            // The position is set again on every pass, so each pair of pictures shares one
            // viewpoint.
            scene.camera.position() = Float3(37.f, 25.f, -12.f);
            scene.camera.orientation() = orientation;
            std::vector<unsigned char> pictures[2];
            for (bool culling : {false, true}) {
                GLManager::clearBackground(Color(0, 0, 0));
                scene.setupCamera();
                Frustum view = scene.viewFrustum();
                // prepare runs before every draw with this pass's camera position, so the culled
                // and unculled draws get the same prepared water.
                world->water->prepare(0.f, 3000.f, scene.camera.position(), 1500);
                world->water->draw(culling ? &view : nullptr);
                pictures[culling] = picture();
            }
            EXPECT_TRUE(pictures[0] == pictures[1]) << "waves " << waves;
            size_t lit = 0;
            for (unsigned char c : pictures[1])
                lit += c > 0 ? 1 : 0;
            // At least a quarter of the bytes must be lit, so the equal pictures actually contain
            // sea.
            EXPECT_GT(lit, pictures[1].size() / 4) << "the sea fills the picture's lower part";
        }
    // The scene is shared through GLManager beyond this test, so its orientation is put back.
    scene.camera.orientation() = along;
}

// The lines say what each frame built and what the manage pass released.
TEST_F(WorldDraw, LoadedAndRemovedLinesCountBuiltAndReleasedRegions) {
    createWorld();
    int rock = addType("rock.png");
    ASSERT_TRUE(world->addZone(Float3(60.f, 40.f, 60.f), Float3(20.f, 20.f, 20.f), rock));
    Float3 camera(60.f, 40.f, 20.f);
    worldIndexator->viewDistance = 300.f;
    auto drawAt = [](const Float3& at) {
        testing::internal::CaptureStdout();
        worldIndexator->draw(at, false, [](CustomObject&) {});
        return testing::internal::GetCapturedStdout();
    };
    auto manageAt = [](const Float3& at) {
        testing::internal::CaptureStdout();
        // The manage callback answers false for every object.
        worldIndexator->manage(at, [](CustomObject&) { return false; });
        return testing::internal::GetCapturedStdout();
    };
    // Nothing is built yet, so the manage pass has nothing to release and prints nothing.
    EXPECT_EQ(manageAt(camera), "");
    // Loading the textures first leaves only the region line in the next draw's output.
    world->getCubeType(rock)->loadTextures(); // keeps the texture lines out of the way
    EXPECT_EQ(drawAt(camera), "Loaded 1 regions (1 VBO, 24 vertices)\n");
    // The region keeps its buffer, so a second draw at the same place builds nothing.
    EXPECT_EQ(drawAt(camera), "") << "built once";
    // The region is still within reach of the camera, so manage keeps it.
    EXPECT_EQ(manageAt(camera), "");
    // From x 5000, far beyond the 300 view distance, the one built region is released and
    // reported.
    EXPECT_EQ(manageAt(Float3(5000.f, 40.f, 20.f)), "Removed 1 regions\n");
    EXPECT_EQ(manageAt(Float3(5000.f, 40.f, 20.f)), "") << "nothing left to release";
}

} // namespace
