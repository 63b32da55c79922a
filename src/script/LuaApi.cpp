// The script API: native functions registered as globals of the interpreter. The registration
// table at the end gives each its argument count, checked before it runs; each converts its
// arguments and calls the engine part that owns the effect.
//
// Lua runs the script's finalizers inside allocations, and a finalizer may call these functions
// or raise an error, which jumps over C++ frames without their destructors. So every function
// reads its arguments first (turning string arguments into strings, which allocates, before
// anything else), then acts, then pushes its results; no reference to an engine object is held
// across an allocation, and bytes the engine owns are pushed with the collector held.
#include "script/LuaApi.h"

#include "Animated3DModel.h"
#include "DeviceManager.h"
#include "FailureReport.h"
#include "FileManager.h"
#include "Font.h"
#include "Image.h"
#include "KeyboardManager.h"
#include "Platform.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app/World.h"
#include "editor/Editor3D.h"
#include "player/Player.h"
#include "script/CustomObject.h"
#include "script/LuaFuncs.h"
#include "script/ScriptArguments.h"
#include "script/ScriptFault.h"
#include "script/ScriptWatchdog.h"
#include "world/IndexedWorld.h"
#include "world/Stamp.h"
#include "world/StampFile.h"
#include "world/StampTransfer.h"
#include "world/WorldIndexator.h"

#include <GL/glew.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

namespace {

int64_t counterMicroseconds() {
    return platform::counterMicroseconds();
}

// ---- World and cubes ----------------------------------------------------------------------------

int l_isEditorMode(lua_State* lua) {
    // The mode is pushed as the integer 1 or 0, not a Lua boolean, so a script must compare it
    // with 1: in Lua the number 0 is true in an if.
    lua_pushinteger(lua, requireWorld("isEditorMode").editorMode ? 1 : 0);
    return 1;
}

int l_startCubeCreation(lua_State* lua) {
    // The position is read before the world is looked up, so no reference into the world is held
    // while the argument is converted; the text passed to requireRoomFor names the position for
    // its message.
    Float3 p = placedPositionArg(lua, 1, "startCubeCreation");
    World& world = requireWorld("startCubeCreation");
    requireRoomFor(p, "startCubeCreation: position " + positionText(p));
    if (!world.editorMode)
        world.editor->startBoxSelection(p);
    return 0;
}

int l_manageCubeCreation(lua_State* lua) {
    World& world = requireWorld("manageCubeCreation");
    bool confirmed = false;
    Int3 start(0, 0, 0), current(0, 0, 0);
    // Only outside editor mode is the selection polled. In editor mode the flag and both corners
    // stay zero, so the script still receives seven values.
    if (!world.editorMode)
        confirmed = world.editor->pollBoxSelection(start, current);
    lua_pushinteger(lua, confirmed ? 1 : 0);
    // Seven results in this order: the confirmation flag as 1 or 0, then the start corner's x, y
    // and z, then the current corner's x, y and z, all integers.
    for (const Int3* corner : {&start, &current})
        for (int i = 0; i < 3; ++i)
            lua_pushinteger(lua, (*corner)[i]);
    return 7;
}

int l_createCube(lua_State* lua) {
    World& world = requireWorld("createCube");
    // The corners are given in cube units. Multiplied by the edge, they become world positions for
    // the room check only: with an edge of 0.5, corner 10 is checked as position 5.
    float edge = IndexedWorld::getSizeOneCube();
    Float3 from = placedPointArg(lua, 1, "createCube", "corner") * edge;
    Float3 to = placedPointArg(lua, 4, "createCube", "corner") * edge;
    requireRoomFor(from, to,
                   "createCube: the box from position " + positionText(from) + " to position " +
                       positionText(to));
    // The same arguments are read again as integers, unscaled, for fillBox.
    Int3 a(intArg(lua, 1), intArg(lua, 2), intArg(lua, 3));
    Int3 b(intArg(lua, 4), intArg(lua, 5), intArg(lua, 6));
    // The box is filled only when the corners differ on all three axes. Corners (0,0,0) and
    // (4,0,3) share y and fill nothing. Argument 7 goes to fillBox as given.
    if (!world.editorMode && a.x() != b.x() && a.y() != b.y() && a.z() != b.z())
        world.indexedWorld->fillBox(a, b, intArg(lua, 7));
    return 0;
}

int l_removeCube(lua_State* lua) {
    // requireWorld is called only for its check. The removal itself goes through the global
    // worldIndexator, and its boolean result is pushed as it is.
    requireWorld("removeCube");
    lua_pushboolean(lua, worldIndexator->removeZoneAt(
                             Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3)), false));
    return 1;
}

int l_isCollidingPoint(lua_State* lua) {
    World& world = requireWorld("isCollidingPoint");
    lua_pushboolean(
        lua, world.isCollidingPoint(Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3))));
    return 1;
}

// ---- Objects ------------------------------------------------------------------------------------

int l_createObject(lua_State* lua) {
    World& world = requireWorld("createObject");
    Float3 p = placedPositionArg(lua, 1, "createObject");
    int type = intArg(lua, 4);
    // The type must lie from 0 to CustomObject::maxType inclusive. Both bounds are checked before
    // the room check, so a bad type is reported even at an acceptable position.
    SCRIPT_ASSERT_MSG(type >= 0, "createObject: negative object type " + std::to_string(type));
    SCRIPT_ASSERT_MSG(type <= CustomObject::maxType,
                      "createObject: object type " + std::to_string(type) +
                          " is beyond the largest, " + std::to_string(CustomObject::maxType));
    requireRoomFor(p, "position " + positionText(p));
    world.indexedWorld->addObject(p, type);
    return 0;
}

int l_removeObject(lua_State* lua) {
    requireWorld("removeObject");
    lua_pushboolean(lua, worldIndexator->removeObjectAt(
                             Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3)), false));
    return 1;
}

int l_getDistanceToPlayer(lua_State* lua) {
    // requireCurrentObject is called only for its check; the distance comes from a separate helper
    // for the current object.
    requireCurrentObject("getDistanceToPlayer");
    lua_pushnumber(lua, currentObjectDistanceToPlayer());
    return 1;
}

int l_getCurrentObjectPosition(lua_State* lua) {
    return pushFloat3(lua, requireCurrentObject("getCurrentObjectPosition").position);
}

int l_setCurrentObjectPosition(lua_State* lua) {
    Float3 p = placedPositionArg(lua, 1, "setCurrentObjectPosition");
    // Without a current object nothing is moved, but the drawing matrix below is still set to p,
    // so drawing continues at the requested place either way.
    if (CustomObject* currentObject = currentCustomObject()) {
        requireRoomFor(p, "position " + positionText(p));
        worldIndexator->moveObject(*currentObject, p);
    }
    // Loading the view matrix drops any earlier translations and rotations. The translation that
    // follows is therefore absolute in world coordinates, unlike move3DPosition, which adds to the
    // current matrix.
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(p.x(), p.y(), p.z());
    return 0;
}

int l_setObjectLocalVariables(lua_State* lua) {
    // The string argument is converted before the object reference is taken, so no allocation
    // happens while that reference is held.
    convertStringArgs(lua, 5, 5);
    CustomObject& object = requireCurrentObject("setObjectLocalVariables");
    for (int i = 0; i < 3; ++i)
        object.localFloats[i] = floatArg(lua, i + 1);
    object.localInt = intArg(lua, 4);
    object.localString = stringArg(lua, 5);
    return 0;
}

int l_getObjectLocalVariables(lua_State* lua) {
    const CustomObject& object = requireCurrentObject("getObjectLocalVariables");
    // Numbers push without allocating; the string is copied before any finalizer can run.
    for (float f : object.localFloats)
        lua_pushnumber(lua, f);
    lua_pushinteger(lua, object.localInt);
    pushEngineString(lua, object.localString);
    return 5;
}

int l_autoDestroyCurrentObject(lua_State*) {
    // Only the flag is set here; the object is destroyed by whatever code reads autoDestroy.
    requireCurrentObject("autoDestroyCurrentObject").autoDestroy = true;
    return 0;
}

// ---- Stamps -------------------------------------------------------------------------------------

int l_loadStamp(lua_State* lua) {
    // unique_ptr owns the stamp until release, so the stamp is deleted on any C++ exit before it
    // is handed on, including a failed load.
    std::unique_ptr<Stamp> stamp(new Stamp());
    std::string problem;
    if (!StampFile::load(stringArg(lua, 1), *stamp, problem))
        SCRIPT_FAIL("loadStamp: " + problem);
    // resources receives the pointer before unique_ptr gives it up. The script then holds it as
    // light userdata, which the Lua collector never frees.
    LuaFuncs::resources.add(stamp.get());
    lua_pushlightuserdata(lua, stamp.release());
    return 1;
}

// nil, false and "" mirror nothing; "x" and "z" give the axis.
int mirrorAxisArg(lua_State* lua, int i, const char* function) {
    // Only nil and false mean no mirror here; true falls through to the type-name path below and
    // fails the check.
    if (lua_isnil(lua, i) || (lua_isboolean(lua, i) && !lua_toboolean(lua, i)))
        return -1;
    // lua_isstring also accepts numbers. Any other value is replaced by its type name, only so the
    // message can name it: true becomes "boolean", which fails the check.
    std::string axis = lua_isstring(lua, i) ? stringArg(lua, i) : luaL_typename(lua, i);
    if (axis.empty())
        return -1;
    SCRIPT_ASSERT_MSG(axis == "x" || axis == "z",
                      std::string(function) + ": mirror must be \"x\", \"z\" or \"\" (none), not " +
                          axis);
    // The result is an axis index: 0 for x, 2 for z, and -1 for no mirror.
    return axis == "x" ? 0 : 2;
}

int l_placeStamp(lua_State* lua) {
    Stamp* stamp = resourceArg<Stamp>(lua, 1, "placeStamp");
    // The result is discarded. The call only validates the three corner arguments as a placed
    // point before they are read again as integers.
    placedPointArg(lua, 2, "placeStamp", "corner");
    Int3 corner(intArg(lua, 2), intArg(lua, 3), intArg(lua, 4));
    // Brings any integer into 0 to 3, negative ones included: -1 gives (-1 + 4) % 4 = 3, 5 gives
    // 1, and -8 gives 0.
    int quarterTurns = (intArg(lua, 5) % 4 + 4) % 4;
    int mirrorAxis = mirrorAxisArg(lua, 6, "placeStamp");
    World& world = requireWorld("placeStamp");
    // Editor mode returns here, but only after every argument has been validated.
    if (world.editorMode)
        return 0;
    int objectTypeCount = LuaFuncs::getNbObjects();
    // The stamp is copied, so the loaded stamp keeps its original orientation for later
    // placements. The mirror is applied before the quarter turns.
    Stamp placed = *stamp;
    if (mirrorAxis >= 0)
        placed.mirror(mirrorAxis);
    for (int turn = 0; turn < quarterTurns; ++turn)
        placed.turnQuarter();
    StampTransfer transfer(*world.indexedWorld);
    // placementProblem returns empty text when the placement is acceptable. place runs only in
    // that case; otherwise the script fails with the problem text.
    std::string problem = transfer.placementProblem(placed, corner, objectTypeCount);
    if (!problem.empty())
        SCRIPT_FAIL("placeStamp: " + problem);
    transfer.place(placed, corner, StampTransfer::PLACE_REPLACING);
    return 0;
}

// ---- Player -------------------------------------------------------------------------------------

int l_setPlayerPosition(lua_State* lua) {
    Float3 p = placedPositionArg(lua, 1, "setPlayerPosition");
    // position() returns a reference, so the player's position is assigned in place.
    requirePlayer("setPlayerPosition").position() = p;
    // Into solid cubes the player would fall through the ground: it stands on them instead.
    requireWorld("setPlayerPosition").liftPlayerOutOfSolids("by setPlayerPosition");
    return 0;
}

int l_getPlayerPosition(lua_State* lua) {
    return pushFloat3(lua, requirePlayer("getPlayerPosition").position());
}

int l_setPlayerSpeed(lua_State* lua) {
    Float3 speed = placedPointArg(lua, 1, "setPlayerSpeed", "speed");
    Player& player = requirePlayer("setPlayerSpeed");
    // Script speeds are a hundred times the stored ones, and x, y and z map to forward, vertical
    // and strafe. A forward speed of 150 is stored as 1.5, and getPlayerSpeed multiplies by 100 to
    // give back 150, up to float rounding.
    player.forwardSpeed = speed.x() * 0.01f;
    player.verticalSpeed = speed.y() * 0.01f;
    player.strafeSpeed = speed.z() * 0.01f;
    return 0;
}

int l_getPlayerSpeed(lua_State* lua) {
    Player& player = requirePlayer("getPlayerSpeed");
    return pushFloat3(lua, Float3(player.forwardSpeed * 100, player.verticalSpeed * 100,
                                  player.strafeSpeed * 100));
}

// Shared by the four movement setters. It changes the type and zeroes all three speeds, so no
// speed from the previous mode carries over. lua is unused; it is taken so each setter can return
// this result directly.
int setMovement(lua_State* lua, int type, const char* function) {
    Player& player = requirePlayer(function);
    player.mvtType = type;
    player.forwardSpeed = player.verticalSpeed = player.strafeSpeed = 0.f;
    (void)lua;
    return 0;
}

int l_setPlayerMovementWalk(lua_State* lua) {
    return setMovement(lua, MVT_TYPE_WALK, "setPlayerMovementWalk");
}

int l_setPlayerMovementCar(lua_State* lua) {
    return setMovement(lua, MVT_TYPE_CAR, "setPlayerMovementCar");
}

int l_setPlayerMovementFly(lua_State* lua) {
    return setMovement(lua, MVT_TYPE_FLY, "setPlayerMovementFly");
}

int l_setPlayerMovementNone(lua_State* lua) {
    return setMovement(lua, MVT_TYPE_NONE, "setPlayerMovementNone");
}

int l_getPlayerMovementType(lua_State* lua) {
    // The stored mvtType is pushed as an integer, matching the MVT_TYPE_ value last set.
    lua_pushinteger(lua, requirePlayer("getPlayerMovementType").mvtType);
    return 1;
}

// ---- Camera and drawing -------------------------------------------------------------------------

int l_setCameraAngleAndDistance(lua_State* lua) {
    // x and y go to the camera's angles and z to the player's camera distance.
    // getCameraAngleAndDistance returns them in the same order.
    Float3 view = placedPointArg(lua, 1, "setCameraAngleAndDistance", "angles and distance");
    Player& player = requirePlayer("setCameraAngleAndDistance");
    Camera& camera = GLManager::scene3D->camera;
    camera.setAngleX(view.x());
    camera.setAngleY(view.y());
    player.cameraDistance = view.z();
    return 0;
}

int l_getCameraAngleAndDistance(lua_State* lua) {
    Camera& camera = GLManager::scene3D->camera;
    return pushFloat3(lua, Float3(camera.angleX(), camera.angleY(),
                                  requirePlayer("getCameraAngleAndDistance").cameraDistance));
}

int l_draw3DWorld(lua_State* lua) {
    // The time returned covers camera placement and the whole draw, including any script run while
    // objects are drawn, in microseconds.
    int64_t start = counterMicroseconds();
    // The objects' drawing runs the script; nothing it can call destroys the world.
    World& world = requireWorld("draw3DWorld");
    world.placeCamera();
    world.draw();
    lua_pushnumber(lua, static_cast<lua_Number>(counterMicroseconds() - start));
    return 1;
}

int l_move3DPosition(lua_State* lua) {
    // The translation is relative: it adds to whatever matrix is current, so consecutive calls
    // accumulate.
    glTranslatef(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3));
    return 0;
}

int l_setCurrentPosition(lua_State* lua) {
    // The view matrix is reloaded first, so the translation places drawing at an absolute world
    // position.
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3));
    return 0;
}

int l_rotatePosition(lua_State* lua) {
    // The angles are given in degrees and passed to rotateDegrees as one Float3.
    rotateDegrees(Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3)));
    return 0;
}

int l_setColor(lua_State* lua) {
    int r = intArg(lua, 1), g = intArg(lua, 2), b = intArg(lua, 3), a = intArg(lua, 4);
    const char* range = "setColor: each component is a whole number from 0 to 255";
    // Together the two checks keep each component from 0 to 255 before the narrowing casts, so 256
    // or -1 fails instead of wrapping to 0 or 255.
    SCRIPT_ASSERT_MSG(r < 256 && g < 256 && b < 256 && a < 256, range);
    SCRIPT_ASSERT_MSG(r >= 0 && g >= 0 && b >= 0 && a >= 0, range);
    glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b),
               static_cast<GLubyte>(a));
    return 0;
}

int l_setFogColor(lua_State* lua) {
    int r = intArg(lua, 1), g = intArg(lua, 2), b = intArg(lua, 3);
    const char* range = "setFogColor: each component is a whole number from 0 to 255";
    SCRIPT_ASSERT_MSG(r < 256 && g < 256 && b < 256, range);
    SCRIPT_ASSERT_MSG(r >= 0 && g >= 0 && b >= 0, range);
    // Alpha is always 255. The colour is only stored here; clearBackground uses it.
    LuaFuncs::fogColour = Color(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                static_cast<unsigned char>(b), 255);
    return 0;
}

int l_clearBackground(lua_State*) {
    // Clears to the colour last set by setFogColor.
    GLManager::clearBackground(LuaFuncs::fogColour);
    return 0;
}

// ---- 2D -----------------------------------------------------------------------------------------

int l_draw2DWorld(lua_State* lua) {
    int64_t start = counterMicroseconds();
    // The number of object types comes from the script; nothing it can call destroys the world.
    World& world = requireWorld("draw2DWorld");
    // The 2D projection and render state are applied before the world is drawn.
    GLManager::scene2D->apply();
    Scene2D::setRenderState();
    world.draw2D(LuaFuncs::getNbObjects());
    // hiddenRequest is cleared here and set by the fullscreen sprite functions, so it stays set
    // only until the next draw2DWorld.
    LuaFuncs::hiddenRequest = false;
    lua_pushnumber(lua, static_cast<lua_Number>(counterMicroseconds() - start));
    return 1;
}

int l_getWindowSize(lua_State* lua) {
    // These are the 2D scene's virtual dimensions, the same ones the centring functions use.
    lua_pushinteger(lua, GLManager::scene2D->virtualSize.x());
    lua_pushinteger(lua, GLManager::scene2D->virtualSize.y());
    return 2;
}

int l_drawText(lua_State* lua) {
    convertStringArgs(lua, 1, 1);
    requireFont("drawText")
        .drawText(Float2(1, 1), stringArg(lua, 1), intArg(lua, 2), intArg(lua, 3));
    return 0;
}

int l_drawTextCenter(lua_State* lua) {
    convertStringArgs(lua, 1, 1);
    Font& font = requireFont("drawTextCenter");
    std::string text = stringArg(lua, 1);
    const Int2& size = GLManager::scene2D->virtualSize;
    // Centres the text in the virtual screen: with a width of 800 and a text 200 wide, x is 300. y
    // is found the same way from the line height.
    font.drawText(Float2(1, 1), text, (size.x() - font.getTextWidth(-1, text, 1.f)) / 2,
                  (size.y() - font.getLineHeight()) / 2);
    return 0;
}

// ---- Models -------------------------------------------------------------------------------------

int l_load3DModel(lua_State* lua) {
    convertStringArgs(lua, 1, 1);
    Animated3DModel* model = new Animated3DModel({stringArg(lua, 1)}, 1.f);
    LuaFuncs::resources.add(model);
    lua_pushlightuserdata(lua, model);
    return 1;
}

int l_load3DModelAnimated(lua_State* lua) {
    // Argument 1 is the frame period and arguments 2 to argc are model paths. Registration
    // requires at least two arguments, so there is always at least one path.
    int argc = lua_gettop(lua);
    convertStringArgs(lua, 2, argc);
    std::vector<std::string> paths;
    for (int i = 2; i <= argc; ++i)
        paths.push_back(stringArg(lua, i));
    // lua_tonumber gives 0 for a value that is not a number, so only an actual NaN fails this
    // check.
    double period = lua_tonumber(lua, 1);
    SCRIPT_ASSERT_MSG(!std::isnan(period), "load3DModelAnimated: the frame period is not a number");
    Animated3DModel* model = new Animated3DModel(paths, 1.f);
    model->setFramePeriod(period);
    LuaFuncs::resources.add(model);
    lua_pushlightuserdata(lua, model);
    return 1;
}

int l_draw3DModel(lua_State* lua) {
    resourceArg<Animated3DModel>(lua, 1, "draw3DModel")->draw();
    return 0;
}

int l_unload3DModel(lua_State* lua) {
    LuaFuncs::resources.deleteModel(resourceArg<Animated3DModel>(lua, 1, "unload3DModel"));
    return 0;
}

int l_setModelAnimationSpeed(lua_State* lua) {
    Animated3DModel* model = resourceArg<Animated3DModel>(lua, 1, "setModelAnimationSpeed");
    // As with the frame period, a non-number reads as 0; only a NaN is rejected.
    double speed = lua_tonumber(lua, 2);
    SCRIPT_ASSERT_MSG(!std::isnan(speed), "setModelAnimationSpeed: speed nan is not a number");
    model->setSpeed(speed);
    return 0;
}

int l_stopModelAnimation(lua_State* lua) {
    resourceArg<Animated3DModel>(lua, 1, "stopModelAnimation")->isAnimating = false;
    return 0;
}

int l_startModelAnimation(lua_State* lua) {
    resourceArg<Animated3DModel>(lua, 1, "startModelAnimation")->isAnimating = true;
    return 0;
}

// ---- Sprites ------------------------------------------------------------------------------------

int l_load2DSprite(lua_State* lua) {
    convertStringArgs(lua, 1, 1);
    // The sprite comes from the sprite manager and is recorded in resources before its pointer
    // reaches the script.
    Sprite* sprite = GLManager::spriteManager->getSprite(stringArg(lua, 1), 1);
    LuaFuncs::resources.add(sprite);
    lua_pushlightuserdata(lua, sprite);
    return 1;
}

int l_draw2DSprite(lua_State* lua) {
    Sprite* sprite = resourceArg<Sprite>(lua, 1, "draw2DSprite");
    // The position changes on every call, so the geometry is marked dirty to make draw rebuild it
    // at the new place.
    sprite->position = Int2(intArg(lua, 2), intArg(lua, 3));
    sprite->isGeometryDirty = true;
    sprite->draw();
    return 0;
}

int l_unload2DSprite(lua_State* lua) {
    LuaFuncs::resources.removeSprite(resourceArg<Sprite>(lua, 1, "unload2DSprite"));
    return 0;
}

// Clears the screen to black, then centres the sprite by its displayed size: on an 800 by 600
// overlay, a 200 by 100 sprite is drawn at (300, 250). It also sets hiddenRequest, which
// draw2DWorld clears.
void drawCentred(Sprite* sprite) {
    GLManager::clearBackground(Color(0, 0, 0, 255));
    const Int2& overlay = GLManager::scene2D->virtualSize;
    Int2 shown = sprite->getDisplayedSize();
    sprite->position = Int2(static_cast<int>(overlay.x() / 2.f - shown.x() / 2.f),
                            static_cast<int>(overlay.y() / 2.f - shown.y() / 2.f));
    sprite->isGeometryDirty = true;
    sprite->draw();
    LuaFuncs::hiddenRequest = true;
}

int l_drawSpriteFullscreen(lua_State* lua) {
    drawCentred(resourceArg<Sprite>(lua, 1, "drawSpriteFullscreen"));
    return 0;
}

int l_drawSpriteFullscreenStretched(lua_State* lua) {
    Sprite* sprite = resourceArg<Sprite>(lua, 1, "drawSpriteFullscreenStretched");
    const Int2& overlay = GLManager::scene2D->virtualSize;
    // Only the first image sets the scale.
    const Image* image = sprite->images[0];
    // The smaller of the two ratios makes the whole image fit. An 800 by 600 overlay and a 400 by
    // 400 image give min(2, 1.5) = 1.5.
    float f = std::min(static_cast<float>(overlay.x()) / image->getWidth(),
                       static_cast<float>(overlay.y()) / image->getHeight());
    sprite->scale = Float2(f, f);
    drawCentred(sprite);
    // The scale is reset after drawing and the geometry marked dirty again, so later draw2DSprite
    // calls draw the sprite at its normal size.
    sprite->scale = Float2(1, 1);
    sprite->isGeometryDirty = true;
    return 0;
}

// ---- Sounds -------------------------------------------------------------------------------------

int l_loadSound(lua_State* lua) {
    convertStringArgs(lua, 1, 1);
    // Without a sound cache the script fails here, before the path is used.
    SCRIPT_ASSERT_MSG(LuaFuncs::soundCache != NULL, "loadSound: no sound system");
    Sound_Abstract* sound = LuaFuncs::soundCache->getScriptSound(stringArg(lua, 1));
    LuaFuncs::resources.add(sound);
    lua_pushlightuserdata(lua, sound);
    return 1;
}

int l_playSound(lua_State* lua) {
    resourceArg<Sound_Abstract>(lua, 1, "playSound")->play(false);
    return 0;
}

int l_isPlayingSound(lua_State* lua) {
    // The state is pushed as 1 or 0, not as a boolean.
    lua_pushinteger(lua,
                    resourceArg<Sound_Abstract>(lua, 1, "isPlayingSound")->isPlaying() ? 1 : 0);
    return 1;
}

// ---- Input --------------------------------------------------------------------------------------

int l_getKey(lua_State* lua) {
    convertStringArgs(lua, 1, 1);
    std::string chars = stringArg(lua, 1);
    // The key must be exactly one byte, so a character that takes several bytes in UTF-8 fails.
    // The byte goes through unsigned char so values above 127 stay positive.
    SCRIPT_ASSERT_MSG(chars.size() == 1, "getKey: the key is one character, not \"" + chars + "\"");
    lua_pushinteger(lua,
                    GLManager::keyboardManager->isKeyDown(static_cast<unsigned char>(chars[0])));
    return 1;
}

int l_getMouseInfos(lua_State* lua) {
    // The buttons are pushed in array order as 1 or 0, then the x and y position. The return count
    // of 5 covers the buttons and the two coordinates.
    for (bool down : GLManager::isMouseButtonDown)
        lua_pushinteger(lua, down ? 1 : 0);
    lua_pushinteger(lua, GLManager::mousePosition.x());
    lua_pushinteger(lua, GLManager::mousePosition.y());
    return 5;
}

// ---- Variables ----------------------------------------------------------------------------------

int l_setGlobalVar(lua_State* lua) {
    // lua_isstring also accepts numbers, so a name of 7 is converted to "7" and stored under that
    // text. lua_isnumber accepts numeric strings such as "12" as values.
    SCRIPT_ASSERT_MSG(lua_isstring(lua, 1), "setGlobalVar: the name is not a string");
    SCRIPT_ASSERT_MSG(lua_isnumber(lua, 2), "setGlobalVar: the value is not a number");
    convertStringArgs(lua, 1, 1);
    LuaFuncs::globalVariables[stringArg(lua, 1)] = intArg(lua, 2);
    return 0;
}

int l_getGlobalVar(lua_State* lua) {
    SCRIPT_ASSERT_MSG(lua_isstring(lua, 1), "getGlobalVar: the name is not a string");
    convertStringArgs(lua, 1, 1);
    // find is used instead of operator[], so reading an unknown name gives 0 without creating an
    // entry.
    auto it = LuaFuncs::globalVariables.find(stringArg(lua, 1));
    lua_pushinteger(lua, it == LuaFuncs::globalVariables.end() ? 0 : it->second);
    return 1;
}

int l_addToGlobalVar(lua_State* lua) {
    SCRIPT_ASSERT_MSG(lua_isstring(lua, 1), "addToGlobalVar: the name is not a string");
    SCRIPT_ASSERT_MSG(lua_isnumber(lua, 2), "addToGlobalVar: the value is not a number");
    convertStringArgs(lua, 1, 1);
    // operator[] creates a missing name at 0, so the first addToGlobalVar("score", 5) leaves and
    // returns 5.
    int32_t& value = LuaFuncs::globalVariables[stringArg(lua, 1)];
    // The sum is formed in 64 bits and then narrowed to int32_t. C++20 defines that narrowing as
    // modulo 2^32, so 2147483647 plus 1 gives -2147483648.
    value = static_cast<int32_t>(static_cast<int64_t>(value) + intArg(lua, 2));
    lua_pushinteger(lua, value);
    return 1;
}

// ---- Saved games --------------------------------------------------------------------------------

// A stranger's game keeps its saved games in the game folder: with a path it could write a
// saved game, variable names of its choosing among the bytes, over any file the player may
// write (a shell's start-up file, the world being edited).
bool isSavedGameName(const std::string& name) {
    // "slot1.savegame" is accepted. ".savegame" is rejected because it is no longer than the
    // suffix, ".x.savegame" by its leading dot, and "saves/a.savegame" by the slash. The
    // three-character string puts the NUL byte into the set, which a plain literal would cut off.
    const std::string suffix = ".savegame";
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           name[0] != '.' && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A NUL byte would end the report's text: it is written "\0".
std::string withVisibleNul(std::string text) {
    // at + 2 moves past the two characters just written, so the search resumes after them. The
    // bytes a, NUL, b become a, backslash, 0, b.
    for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + 2))
        text.replace(at, 1, "\\0");
    return text;
}

void requestSaveName(lua_State* lua, std::string& pending, const char* function) {
    // With no argument the name is derived: the world data file's name from
    // FileManager::getFileName with .savegame appended.
    int argc = lua_gettop(lua);
    convertStringArgs(lua, 1, argc);
    if (argc == 0) {
        pending = FileManager::getFileName(requireWorld(function).worldDataFile) + ".savegame";
        return;
    }
    std::string name = stringArg(lua, 1);
    // A trusted script skips the name check. In either case the name is only stored in pending;
    // the actual load or save is done by whatever reads pendingLoad or pendingSave.
    SCRIPT_ASSERT_MSG(LuaFuncs::isTrusted || isSavedGameName(name),
                      std::string(function) + ": '" + withVisibleNul(name) +
                          "' is no saved game's name: a file name ending in .savegame, without a "
                          "folder");
    pending = name;
}

int l_loadGame(lua_State* lua) {
    // Only records the request; nothing is loaded during this call.
    requestSaveName(lua, LuaFuncs::pendingLoad, "loadGame");
    return 0;
}

int l_saveGame(lua_State* lua) {
    requestSaveName(lua, LuaFuncs::pendingSave, "saveGame");
    return 0;
}

// ---- Misc ---------------------------------------------------------------------------------------

int l_print(lua_State* lua) {
    std::cout << "lua print: ";
    // Strings that read as numbers print as numbers, so "1e2" prints 100. Booleans print as 1 or
    // 0.
    switch (lua_type(lua, 1)) {
    case LUA_TNUMBER:
        std::cout << lua_tonumber(lua, 1);
        break;
    case LUA_TSTRING:
        if (lua_isnumber(lua, 1))
            std::cout << lua_tonumber(lua, 1);
        else
            std::cout << stringArg(lua, 1);
        break;
    case LUA_TBOOLEAN:
        std::cout << (lua_toboolean(lua, 1) ? 1 : 0);
        break;
    case LUA_TLIGHTUSERDATA:
        // Light userdata, such as a loaded model or sprite, prints as its address in decimal.
        std::cout << reinterpret_cast<uintptr_t>(lua_touserdata(lua, 1));
        break;
    case LUA_TNIL:
        std::cout << "nil";
        break;
    default:
        // Any other type prints its type name and the pointer Lua reports for it.
        std::cout << lua_typename(lua, lua_type(lua, 1)) << ": " << lua_topointer(lua, 1);
    }
    std::cout << std::endl;
    return 0;
}

// true and false count as themselves; anything else is read as an integer, 0 being false.
int l_assert(lua_State* lua) {
    const char* message = "An assert condition into lua script was false.";
    // lua_tointeger gives 0 for nil or a string that is not a number, so those fail the assert.
    if (lua_isboolean(lua, 1))
        SCRIPT_ASSERT_MSG(lua_toboolean(lua, 1), message);
    else
        SCRIPT_ASSERT_MSG(lua_tointeger(lua, 1), message);
    return 0;
}

int l_getTime(lua_State* lua) {
    // The time is pushed as an integer number of milliseconds from getTimeMs.
    lua_pushinteger(lua, getTimeMs());
    return 1;
}

int l_getPeriodDuration(lua_State* lua) {
    // The period is in microseconds, pushed as an integer.
    lua_pushinteger(lua, static_cast<lua_Integer>(GLManager::periodMicroseconds));
    return 1;
}

int l_quitGame(lua_State*) {
    // Only sets the flag; the engine ends the game when it reads quitRequested.
    LuaFuncs::quitRequested = true;
    return 0;
}

// Converts the key, and the value too when it is a string, before the setter runs. Each setter
// reads argument 2 itself, so isStringValue decides whether one or two arguments are converted.
template <typename Setter> int changeConfig(lua_State* lua, Setter set, bool isStringValue) {
    convertStringArgs(lua, 1, isStringValue ? 2 : 1);
    set(deviceManager->config, stringArg(lua, 1));
    return 0;
}

int l_changeConfigValueInt(lua_State* lua) {
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setInt(k, intArg(lua, 2)); }, false);
}

int l_changeConfigValueBool(lua_State* lua) {
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setBool(k, lua_toboolean(lua, 2) != 0); },
        false);
}

int l_changeConfigValueString(lua_State* lua) {
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setString(k, stringArg(lua, 2)); }, true);
}

int l_changeConfigValueDouble(lua_State* lua) {
    // A value that is not a number is stored as 0.
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setDouble(k, lua_tonumber(lua, 2)); },
        false);
}

int l_cartesianCoordFromSphericalCoord(lua_State* lua) {
    const float pi = 3.1415927f;
    // Both angles arrive in degrees. The first only becomes radians: 180 gives pi.
    float a = floatArg(lua, 1) * pi / 180.f;
    // The second is negated and shifted by a quarter turn: 0 gives -pi/2 and 90 gives -pi.
    float b = -floatArg(lua, 2) * pi / 180.f - pi / 2.f;
    // Argument 3 is passed first, as the length for sphericalToCartesian.
    Float3 p = sphericalToCartesian(floatArg(lua, 3), a, b);
    lua_pushnumber(lua, p.x());
    lua_pushnumber(lua, p.y());
    lua_pushnumber(lua, p.z());
    return 3;
}

// ---- Registration -------------------------------------------------------------------------------

struct ApiFunction {
    // The global the function is set under, and the name shown in fault messages.
    const char* name;
    lua_CFunction function;
    // Checked by callApiFunction before function runs.
    ArgumentCount count;
};

// least and most are equal, so only that count is accepted.
constexpr ArgumentCount exactly(int count) {
    return {count, count};
}

// most is -1, which accepts and expectedCountText read as having no upper bound.
constexpr ArgumentCount atLeast(int count) {
    return {count, -1};
}

// The functions in the order they are registered, each with the argument count it accepts: the
// one place that says so (the script reference is checked against it).
const ApiFunction apiFunctions[] = {
    {"load3DModel", l_load3DModel, exactly(1)},
    {"load3DModelAnimated", l_load3DModelAnimated, atLeast(2)},
    {"draw3DModel", l_draw3DModel, exactly(1)},
    {"unload3DModel", l_unload3DModel, exactly(1)},
    {"load2DSprite", l_load2DSprite, exactly(1)},
    {"draw2DSprite", l_draw2DSprite, exactly(3)},
    {"unload2DSprite", l_unload2DSprite, exactly(1)},
    {"drawText", l_drawText, exactly(3)},
    {"drawTextCenter", l_drawTextCenter, exactly(1)},
    {"print", l_print, exactly(1)},
    {"assert", l_assert, exactly(1)},
    {"isEditorMode", l_isEditorMode, exactly(0)},
    {"getKey", l_getKey, exactly(1)},
    {"getMouseInfos", l_getMouseInfos, exactly(0)},
    {"getDistanceToPlayer", l_getDistanceToPlayer, exactly(0)},
    {"move3DPosition", l_move3DPosition, exactly(3)},
    {"getPeriodDuration", l_getPeriodDuration, exactly(0)},
    {"setGlobalVar", l_setGlobalVar, exactly(2)},
    {"getGlobalVar", l_getGlobalVar, exactly(1)},
    {"addToGlobalVar", l_addToGlobalVar, exactly(2)},
    {"getTime", l_getTime, exactly(0)},
    {"getWindowSize", l_getWindowSize, exactly(0)},
    {"quitGame", l_quitGame, exactly(0)},
    {"loadGame", l_loadGame, {0, 1}},
    {"saveGame", l_saveGame, {0, 1}},
    {"setPlayerPosition", l_setPlayerPosition, exactly(3)},
    {"getPlayerPosition", l_getPlayerPosition, exactly(0)},
    {"setPlayerSpeed", l_setPlayerSpeed, exactly(3)},
    {"getPlayerSpeed", l_getPlayerSpeed, exactly(0)},
    {"setCameraAngleAndDistance", l_setCameraAngleAndDistance, exactly(3)},
    {"getCameraAngleAndDistance", l_getCameraAngleAndDistance, exactly(0)},
    {"setCurrentPosition", l_setCurrentPosition, exactly(3)},
    {"rotatePosition", l_rotatePosition, exactly(3)},
    {"getCurrentObjectPosition", l_getCurrentObjectPosition, exactly(0)},
    {"setCurrentObjectPosition", l_setCurrentObjectPosition, exactly(3)},
    {"setModelAnimationSpeed", l_setModelAnimationSpeed, exactly(2)},
    {"stopModelAnimation", l_stopModelAnimation, exactly(1)},
    {"startModelAnimation", l_startModelAnimation, exactly(1)},
    {"setPlayerMovementWalk", l_setPlayerMovementWalk, exactly(0)},
    {"setPlayerMovementCar", l_setPlayerMovementCar, exactly(0)},
    {"setPlayerMovementFly", l_setPlayerMovementFly, exactly(0)},
    {"setPlayerMovementNone", l_setPlayerMovementNone, exactly(0)},
    {"getPlayerMovementType", l_getPlayerMovementType, exactly(0)},
    {"setObjectLocalVariables", l_setObjectLocalVariables, exactly(5)},
    {"getObjectLocalVariables", l_getObjectLocalVariables, exactly(0)},
    {"autoDestroyCurrentObject", l_autoDestroyCurrentObject, exactly(0)},
    {"loadSound", l_loadSound, exactly(1)},
    {"playSound", l_playSound, exactly(1)},
    {"isPlayingSound", l_isPlayingSound, exactly(1)},
    {"setColor", l_setColor, exactly(4)},
    {"setFogColor", l_setFogColor, exactly(3)},
    {"drawSpriteFullscreen", l_drawSpriteFullscreen, exactly(1)},
    {"drawSpriteFullscreenStretched", l_drawSpriteFullscreenStretched, exactly(1)},
    {"clearBackground", l_clearBackground, exactly(0)},
    {"draw2DWorld", l_draw2DWorld, exactly(0)},
    {"draw3DWorld", l_draw3DWorld, exactly(0)},
    {"startCubeCreation", l_startCubeCreation, exactly(3)},
    {"manageCubeCreation", l_manageCubeCreation, exactly(0)},
    {"createCube", l_createCube, exactly(7)},
    {"isCollidingPoint", l_isCollidingPoint, exactly(3)},
    {"createObject", l_createObject, exactly(4)},
    {"removeCube", l_removeCube, exactly(3)},
    {"removeObject", l_removeObject, exactly(3)},
    {"changeConfigValueInt", l_changeConfigValueInt, exactly(2)},
    {"changeConfigValueBool", l_changeConfigValueBool, exactly(2)},
    {"changeConfigValueString", l_changeConfigValueString, exactly(2)},
    {"changeConfigValueDouble", l_changeConfigValueDouble, exactly(2)},
    {"cartesianCoordFromSphericalCoord", l_cartesianCoordFromSphericalCoord, exactly(3)},
    {"loadStamp", l_loadStamp, exactly(1)},
    {"placeStamp", l_placeStamp, exactly(6)},
};

std::string argumentsText(int count) {
    // "1 argument" for one, otherwise "3 arguments" and so on, "0 arguments" included.
    return count == 1 ? "1 argument" : std::to_string(count) + " arguments";
}

std::string expectedCountText(ArgumentCount count) {
    // Examples: atLeast(2) gives "at least 2 arguments", exactly(0) gives "no arguments", {0, 1}
    // gives "0 or 1 arguments", and {1, 3} gives "1 to 3 arguments". The most == 0 test comes
    // before the equal-bounds test.
    if (count.most < 0)
        return "at least " + argumentsText(count.least);
    if (count.most == 0)
        return "no arguments";
    if (count.least == count.most)
        return argumentsText(count.least);
    return std::to_string(count.least) + (count.most == count.least + 1 ? " or " : " to ") +
           std::to_string(count.most) + " arguments";
}

// The count's check as the reports have always printed it, e.g. "argc == 4".
std::string countCondition(ArgumentCount count) {
    // atLeast(2) gives "argc >= 2", and {0, 1} gives "argc == 0 || argc == 1".
    if (count.most < 0)
        return "argc >= " + std::to_string(count.least);
    std::string condition;
    for (int n = count.least; n <= count.most; ++n)
        condition += (condition.empty() ? "argc == " : " || argc == ") + std::to_string(n);
    return condition;
}

void requireArgumentCount(lua_State* lua, const ApiFunction& api) {
    int argc = lua_gettop(lua);
    // The ScriptFault carries the condition text and a sentence such as "drawText expects 3
    // arguments, got 2". callApiFunction catches it.
    if (!api.count.accepts(argc))
        throw ScriptFault{__DATE__,
                          __FILE__,
                          countCondition(api.count),
                          __LINE__,
                          __TIME__,
                          std::string(api.name) + " expects " + expectedCountText(api.count) +
                              ", got " + std::to_string(argc)};
}

// The text of the fault being raised: kept outside the functions, so that no C++ object lives
// when Lua jumps.
std::string faultText;

int raiseFault(lua_State* lua) {
    // lua_pushlstring allocates, and holding the collector keeps finalizers from running during
    // it. Passing the size keeps any NUL bytes in the text.
    LuaFuncs::holdCollector(lua);
    lua_pushlstring(lua, faultText.data(), faultText.size());
    LuaFuncs::releaseCollector(lua);
    // lua_error does not return. faultText is global, so no C++ object is left in this frame to be
    // skipped.
    return lua_error(lua);
}

// Every API function runs inside this wrapper, which checks its argument count first. A failed
// check of what the script handed it is a ScriptFault, caught here where no C++ object of the
// function is left. Outside development mode it ends the game through the failure report,
// headed by the script line and the function; in development mode the same sentence becomes a
// Lua error, which unwinds the script back to the host's protected call. A function that ran the
// script again (draw3DWorld drawing objects) and found it failing, or stopped by the watchdog,
// ends the calling script the same way. Lua errors are longjmps: none may be raised while a C++
// object with a destructor lives between here and the check.
int callApiFunction(lua_State* lua) {
    // Upvalue 1 is the light userdata set by registerScriptApi, pointing at this function's entry
    // in apiFunctions.
    const ApiFunction& api =
        *static_cast<const ApiFunction*>(lua_touserdata(lua, lua_upvalueindex(1)));
    // Checked before any argument is read, so no engine code runs while the script is being
    // unloaded.
    if (LuaFuncs::isClosing)
        return luaL_error(lua, "the script is being unloaded: the engine cannot be called");
    int results = 0;
    bool isFault = false;
    // The catch only records the text and sets a flag. The Lua error is raised after the try block
    // ends, when the exception object and the function's C++ objects are already gone.
    try {
        requireArgumentCount(lua, api);
        results = api.function(lua);
    } catch (const ScriptFault& fault) {
        faultText = tellScriptFault(lua, api.name, fault);
        isFault = true;
    }
    if (isFault)
        return raiseFault(lua);
    // Checked after the function returns. If the script is waiting on an error or the watchdog has
    // stopped it, the results already pushed are discarded by the Lua error.
    if (LuaFuncs::isWaiting())
        return luaL_error(lua, "the script stopped on an error");
    if (ScriptWatchdog::stopReason() != ScriptWatchdog::STOP_NONE)
        return ScriptWatchdog::raiseStop(lua);
    return results;
}

} // namespace

bool ArgumentCount::accepts(int count) const {
    // With {0, 1}, counts 0 and 1 pass and 2 fails. With a negative most, only the lower bound
    // applies.
    return count >= least && (most < 0 || count <= most);
}

std::vector<ScriptApiFunction> scriptApiFunctions() {
    // Names and counts are returned in the table's order.
    std::vector<ScriptApiFunction> functions;
    for (const ApiFunction& f : apiFunctions)
        functions.push_back({f.name, f.count});
    return functions;
}

void registerScriptApi(lua_State* lua) {
    for (const ApiFunction& f : apiFunctions) {
        // apiFunctions has static storage, so the pointer stays valid for the program's lifetime.
        // The const_cast is needed only because light userdata takes void*; callApiFunction reads
        // it back as const.
        lua_pushlightuserdata(lua, const_cast<ApiFunction*>(&f));
        lua_pushcclosure(lua, callApiFunction, 1);
        // lua_setglobal replaces any global of the same name, so print and assert here take the
        // place of Lua's own if those were already set.
        lua_setglobal(lua, f.name);
    }
}
