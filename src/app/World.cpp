/*
 * Runs the game scene around the global worldIndexator. The constructor builds the cube world and
 * its editor, shows a loading picture, then loads the player and the sky box. Each frame, manage()
 * updates the world, draw() makes the 3D pass and draw2D() the overlay. editorMode decides, in
 * handleKey, placeCamera, placeSun and draw, whether the editor's cursor or the player leads.
 * draw2D() copies the script's hide request into hidden, which later manage() and draw() calls
 * read.
 */
#include "app/World.h"

#include <GL/glew.h>

#include "DeviceManager.h"
#include "KeyboardManager.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "Skybox.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app/ProgressBar.h"
#include "editor/Editor3D.h"
#include "player/BodyLift.h"
#include "player/Player.h"
#include "script/CustomObject.h"
#include "script/LuaFuncs.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/Water.h"
#include "world/WorldIndexator.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace {
// Light 0 is placed at this offset from the cursor or the player, so it moves with whichever of
// them leads.
const Float3 sunOffset(-3000.f, 10000.f, -3000.f);

Float3 cameraPosition() {
    return GLManager::scene3D->camera.position();
}

// Clears to black, draws loading.png centred in the 2D scene, lets the device manager's event loop
// run once, then removes the sprite again.
void showLoadingScreen() {
    GLManager::scene2D->apply();
    Scene2D::setRenderState();
    GLManager::clearBackground(Color(0, 0, 0));
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    Sprite* loading = GLManager::spriteManager->getSprite("loading.png", 2);
    loading->position = Int2(static_cast<int>(GLManager::windowSize.x() * 0.5f),
                             static_cast<int>(GLManager::windowSize.y() * 0.5f));
    loading->isGeometryDirty = true;
    loading->draw();
    deviceManager->loopEvent();
    GLManager::spriteManager->removeSprite(loading);
}
} // namespace

World::World(const std::string& dataFile, Font* parFont, SoundManager* soundManager,
             const std::string& luaFile) {
    editorMode = false;
    // The editor below takes this world, so it is built first; the cube edge and region size come
    // from the configuration, and ProgressBar::draw reports the load.
    indexedWorld = new IndexedWorld(
        dataFile, static_cast<float>(deviceManager->config.getDouble("size_one_cube")),
        deviceManager->config.getInt("size_one_region"), ProgressBar::draw);
    editor = new Editor3D(parFont, indexedWorld, dataFile, notice);
    font = parFont;
    hidden = false;
    fogColour = Color(255, 255, 255, 255);
    viewDistance = 1500.f;
    worldDataFile = dataFile;
    worldLuaFile = luaFile;

    showLoadingScreen();

    Scene3D* scene = GLManager::scene3D;
    scene->fovY = 90.f;
    scene->setLighting(true);

    std::cout << "==== Loading player" << std::endl;
    player = new Player(soundManager);
    std::cout << "==== Player loaded" << std::endl;

    std::cout << "==== Loading skybox" << std::endl;
    skybox = new Skybox(deviceManager->config.getString("skybox_directory"));
    std::cout << "==== Skybox loaded" << std::endl;
}

World::~World() {
    delete player;
    delete skybox;
    delete editor;
    delete indexedWorld;
}

bool World::isCollidingPoint(const Float3& point) {
    return worldIndexator->isSolidAt(point);
}

bool World::isCollidingSegment(const Float3& previous, const Float3& candidate, Float3& out) {
    // Only the candidate is tested, not the points between: out is written on a hit and left as it
    // was otherwise.
    if (!worldIndexator->isSolidAt(candidate))
        return false;
    out = previous;
    return true;
}

void World::manage(lua_State* lua) {
    std::string skyboxDirectory = deviceManager->config.getString("skybox_directory");
    // The sky box is rebuilt only when the configured folder differs from the loaded one.
    if (skyboxDirectory != skybox->directory) {
        delete skybox;
        skybox = new Skybox(skyboxDirectory);
    }
    Scene3D* scene = GLManager::scene3D;
    // The far plane lies at twice the view distance; draw() sizes the sky box one unit inside it.
    scene->farDistance = 2.f * viewDistance;
    placeSun();

    LuaFuncs::lua = lua;
    // Usage marks are cleared, set again by the indexator's pass around the camera, and only what
    // stays unmarked is freed afterwards.
    resetCubeTypeUsage();
    resetCustomObjectTypeUse();
    worldIndexator->manage(cameraPosition(), manageCustomObject);
    freeUnusedCubeTypeTextures();
    unloadUnusedCustomObjectTypes();

    // The player moves only in play mode, while the world is shown and the editor is not busy.
    if (!editorMode && !hidden && !editor->isBusy())
        player->manage(*this);
}

void World::placeSun() {
    // In play mode the light sits 20 units higher than the offset alone gives.
    Float3 light = editorMode
                       ? toFloat3(IndexedWorld::worldPositionOf(editor->cursor())) + sunOffset
                       : player->position() + sunOffset + Float3(0.f, 20.f, 0.f);
    LightSlot& slot = GLManager::scene3D->lights[0];
    slot.position[0] = light.x();
    slot.position[1] = light.y();
    slot.position[2] = light.z();
    slot.position[3] = 1.f;
    slot.range = -1.f;
    glEnable(GL_LIGHT0);
    slot.enabled = true;
}

void World::draw() {
    // Fog is turned off before the sky box so that it is drawn clear, and again at the end so that
    // later drawing gets none; a hidden world draws nothing.
    glDisable(GL_FOG);
    if (hidden)
        return;
    Scene3D* scene = GLManager::scene3D;
    // With viewDistance 1500 the far plane is at 3000 and the box is 2999 units wide.
    float skyboxSize = scene->farDistance - 1.f;
    skybox->size = Float3(skyboxSize, skyboxSize, skyboxSize);
    skybox->draw();

    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    // Fog starts 400 units short of the view distance: 1500 gives 1100.
    scene->setFog(fogColour, viewDistance - 400.f);

    showObjectBoxes = editorMode;
    worldIndexator->viewDistance = viewDistance;
    // What lies outside the view gives no pixel: the picture is the same without it.
    Frustum view = scene->viewFrustum();
    // A null frustum turns culling off for the cubes and the water alike.
    const Frustum* culling =
        deviceManager->config.getBool("disable_frustum_culling") ? nullptr : &view;
    worldIndexator->draw(cameraPosition(), editorMode, drawCustomObject, culling);

    // Lighting covers the player only; the editor's drawings and the water come after it is turned
    // off.
    scene->setLighting(true);
    player->draw();
    scene->setLighting(false);

    if (editorMode)
        editor->drawCursor();
    else
        editor->drawPlayMode();

    indexedWorld->drawWater(0.f, 2.f * viewDistance, culling);
    glDisable(GL_FOG);
}

void World::draw2D(int nbCustomObjectTypes) {
    // hidden is taken from the script's request here, so manage() and draw() see it from the next
    // frame on.
    hidden = LuaFuncs::hiddenRequest;
    if (!hidden && deviceManager->config.getBool("enable_water"))
        indexedWorld->water->underWaterTint(cameraPosition());
    GLManager::setCurrentColor(Color(255, 255, 255, 255));
    if (editorMode)
        editor->drawOverlay(font, nbCustomObjectTypes);
}

void World::placeCamera() {
    // The player camera aims 10 units above the player's position.
    if (editorMode)
        editor->placeCamera();
    else
        GLManager::scene3D->placeCameraAround(player->position() + Float3(0.f, 10.f, 0.f),
                                              player->cameraDistance);
}

void World::handleKey(const TypedKey& key, lua_State* lua) {
    // 'a' switches mode unless the editor is asking something; the same key then goes on to the
    // handler of the new mode.
    if (KeyboardManager::lowerCased(key.code) == 'a' && !editor->isAsking()) {
        editorMode = !editorMode;
        if (editorMode)
            editor->enterEditMode(player->position());
        else // the editor may have built, loaded or undone cubes around the player
            liftPlayerOutOfSolids("when edit mode was left");
    }
    if (editorMode)
        editor->handleKey(key, lua != nullptr ? LuaFuncs::getNbObjects() : 0);
    else
        editor->handlePlayKey(key);
}

void World::setReverseMouseY(bool flag) {
    player->isReverseMouseYCamera = flag;
    std::cout << "isReverseMouseYCamera: " << (flag ? 1 : 0) << std::endl;
}

void World::setLoadProgressive(bool flag) {
    worldIndexator->setLoadProgressive(flag);
}

float World::topOfWorld() {
    // For example a region origin y of -2, 6 regions high and 64 units per region give (-2 + 6) *
    // 64 = 256.
    return static_cast<float>(worldIndexator->regionOrigin.y() +
                              worldIndexator->tableRegionSize.y()) *
           worldIndexator->sizeOneRegion;
}

bool World::liftPlayerOutOfSolids(const std::string& when) {
    // Zones are whole cubes: half a cube edge between the points asked misses none of them.
    float sampleStep = std::max(IndexedWorld::getSizeOneCube() / 2.f, 0.5f);
    BodyLift lift(Player::bodyBox(), sampleStep,
                  [](const Float3& point) { return worldIndexator->isSolidAt(point); });
    Float3& feet = player->position();
    BodyLift::Result lifted = lift.lift(feet, topOfWorld());
    // An unchanged height means the body already fitted: nothing is said and false is returned.
    if (lifted.height == feet.y())
        return false;
    std::ostringstream line;
    // feet refers to the player's position, so the message is built from the old place before it
    // changes below.
    line << "==== The player's body was inside solid cubes at (" << feet.x() << ", " << feet.y()
         << ", " << feet.z() << ") " << when << ": lifted straight up to y = " << lifted.height;
    if (lifted.isOnTopOfWorld)
        line << ", the top of the world (its column is solid up to there)";
    feet.y() = lifted.height;
    player->verticalSpeed = 0.f; // a fall inside the cubes ends where the body fits
    std::cout << line.str() << std::endl;
    notice.show(lifted.isOnTopOfWorld
                    ? "Put on top of the world, out of solid cubes up to there, " + when
                    : "Lifted out of solid cubes " + when);
    return true;
}
