// The script API: native functions registered as globals of the interpreter. Each checks its
// argument count, converts its arguments and calls the engine part that owns the effect.
//
// Argument counts are checked as `argc == N` in some functions and `lua_gettop(lua) == N` in
// others: reports print the condition as written and tests read it, so both spellings stay.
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
#include "script/ScriptFault.h"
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

// ---- Arguments, results and what a function needs to run ----------------------------------------

// Numbers beyond the float range read as infinities, which the functions that place things
// refuse.
float floatArg(lua_State* lua, int i) {
    double value = lua_tonumber(lua, i);
    const double largest = std::numeric_limits<float>::max();
    if (value > largest || value < -largest)
        return value > 0 ? std::numeric_limits<float>::infinity()
                         : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Truncated toward zero; numbers beyond the int range read as its nearest end, NaN as 0.
int intArg(lua_State* lua, int i) {
    double value = std::trunc(lua_tonumber(lua, i));
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::max<double>(
        std::numeric_limits<int>::min(), std::min<double>(std::numeric_limits<int>::max(), value)));
}

std::string stringArg(lua_State* lua, int i) {
    size_t length = 0;
    const char* s = lua_tolstring(lua, i, &length);
    return s ? std::string(s, length) : std::string();
}

// nil reads as a null handle; any other value that is not a handle is refused by name.
void* handleArg(lua_State* lua, int i, const char* function, const char* kind) {
    if (!lua_isnil(lua, i) && !lua_islightuserdata(lua, i))
        SCRIPT_FAIL(std::string(function) + ": the argument is not a " + kind + " handle");
    return lua_touserdata(lua, i);
}

// A handle the script holds to a model, sprite or sound that it loaded and has not unloaded.
template <typename Resource> Resource* resourceArg(lua_State* lua, int i, const char* function) {
    using Kind = ScriptHandleKind<Resource>;
    Resource* handle = static_cast<Resource*>(handleArg(lua, i, function, Kind::name));
    if (handle == nullptr)
        scriptCheckFailed(__DATE__, __FILE__, Kind::nilCondition, __LINE__, __TIME__, nullptr);
    SCRIPT_ASSERT_MSG(LuaFuncs::resources.has(handle),
                      std::string(function) + ": the argument is not a loaded " + Kind::name +
                          (Kind::isUnloadable ? " (already unloaded?)" : ""));
    return handle;
}

// Three numbers from argument `first` on: a point where the function places something in the
// world, which must be finite.
Float3 placedPointArg(lua_State* lua, int first, const char* function, const char* what) {
    Float3 p(floatArg(lua, first), floatArg(lua, first + 1), floatArg(lua, first + 2));
    SCRIPT_ASSERT_MSG(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()),
                      std::string(function) + ": " + what + " " + positionText(p) +
                          " is not finite");
    return p;
}

Float3 placedPositionArg(lua_State* lua, int first, const char* function) {
    return placedPointArg(lua, first, function, "position");
}

int pushFloat3(lua_State* lua, const Float3& v) {
    lua_pushnumber(lua, v.x());
    lua_pushnumber(lua, v.y());
    lua_pushnumber(lua, v.z());
    return 3;
}

World& requireWorld(const char* function) {
    SCRIPT_ASSERT_MSG(LuaFuncs::world != NULL,
                      std::string(function) +
                          " needs the world: call it from lua_onInitGame or later");
    return *LuaFuncs::world;
}

Player& requirePlayer(const char* function) {
    World& world = requireWorld(function);
    SCRIPT_ASSERT_MSG(world.player != NULL, std::string(function) + " needs the player");
    return *world.player;
}

CustomObject& requireCurrentObject(const char* function) {
    CustomObject* currentObject = currentCustomObject();
    SCRIPT_ASSERT_MSG(
        currentObject != NULL,
        std::string(function) +
            ": no current object (none was managed, or it was auto-destroyed or removed "
            "since)");
    return *currentObject;
}

// The region table could hold the regions from one point's to the other's: a box beyond any
// table it can make ends with a report naming `what`.
void requireRoomFor(const Float3& from, const Float3& to, const std::string& what) {
    std::string problem = worldIndexator->roomProblem(worldIndexator->absoluteIndexOf(from),
                                                      worldIndexator->absoluteIndexOf(to), what);
    if (!problem.empty())
        SCRIPT_FAIL(problem);
}

void requireRoomFor(const Float3& point, const std::string& what) {
    requireRoomFor(point, point, what);
}

Font& requireFont(const char* function) {
    SCRIPT_ASSERT_MSG(LuaFuncs::font != NULL, std::string(function) + ": no font");
    return *LuaFuncs::font;
}

int64_t counterMicroseconds() {
    return platform::counterMicroseconds();
}

// ---- World and cubes ----------------------------------------------------------------------------

int l_isEditorMode(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    lua_pushinteger(lua, requireWorld("isEditorMode").editorMode ? 1 : 0);
    return 1;
}

int l_startCubeCreation(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    Float3 p = placedPositionArg(lua, 1, "startCubeCreation");
    World& world = requireWorld("startCubeCreation");
    requireRoomFor(p, "startCubeCreation: position " + positionText(p));
    if (!world.editorMode)
        world.editor->startBoxSelection(p);
    return 0;
}

int l_manageCubeCreation(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    World& world = requireWorld("manageCubeCreation");
    bool confirmed = false;
    Int3 start(0, 0, 0), current(0, 0, 0);
    if (!world.editorMode)
        confirmed = world.editor->pollBoxSelection(start, current);
    lua_pushinteger(lua, confirmed ? 1 : 0);
    for (const Int3* corner : {&start, &current})
        for (int i = 0; i < 3; ++i)
            lua_pushinteger(lua, (*corner)[i]);
    return 7;
}

int l_createCube(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 7);
    World& world = requireWorld("createCube");
    float edge = IndexedWorld::getSizeOneCube();
    Float3 from = placedPointArg(lua, 1, "createCube", "corner") * edge;
    Float3 to = placedPointArg(lua, 4, "createCube", "corner") * edge;
    requireRoomFor(from, to,
                   "createCube: the box from position " + positionText(from) + " to position " +
                       positionText(to));
    Int3 a(intArg(lua, 1), intArg(lua, 2), intArg(lua, 3));
    Int3 b(intArg(lua, 4), intArg(lua, 5), intArg(lua, 6));
    if (!world.editorMode && a.x() != b.x() && a.y() != b.y() && a.z() != b.z())
        world.indexedWorld->fillBox(a, b, intArg(lua, 7));
    return 0;
}

int l_removeCube(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    requireWorld("removeCube");
    lua_pushboolean(lua, worldIndexator->removeZoneAt(
                             Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3)), false));
    return 1;
}

int l_isCollidingPoint(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    World& world = requireWorld("isCollidingPoint");
    lua_pushboolean(
        lua, world.isCollidingPoint(Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3))));
    return 1;
}

// ---- Objects ------------------------------------------------------------------------------------

int l_createObject(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 4);
    World& world = requireWorld("createObject");
    Float3 p = placedPositionArg(lua, 1, "createObject");
    int type = intArg(lua, 4);
    SCRIPT_ASSERT_MSG(type >= 0, "createObject: negative object type " + std::to_string(type));
    requireRoomFor(p, "position " + positionText(p));
    world.indexedWorld->addObject(p, type);
    return 0;
}

int l_removeObject(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    requireWorld("removeObject");
    lua_pushboolean(lua, worldIndexator->removeObjectAt(
                             Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3)), false));
    return 1;
}

int l_getDistanceToPlayer(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    requireCurrentObject("getDistanceToPlayer");
    lua_pushnumber(lua, currentObjectDistanceToPlayer());
    return 1;
}

int l_getCurrentObjectPosition(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    return pushFloat3(lua, requireCurrentObject("getCurrentObjectPosition").position);
}

int l_setCurrentObjectPosition(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    Float3 p = placedPositionArg(lua, 1, "setCurrentObjectPosition");
    if (CustomObject* currentObject = currentCustomObject()) {
        requireRoomFor(p, "position " + positionText(p));
        worldIndexator->moveObject(*currentObject, p);
    }
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(p.x(), p.y(), p.z());
    return 0;
}

int l_setObjectLocalVariables(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 5);
    CustomObject& object = requireCurrentObject("setObjectLocalVariables");
    for (int i = 0; i < 3; ++i)
        object.localFloats[i] = floatArg(lua, i + 1);
    object.localInt = intArg(lua, 4);
    object.localString = stringArg(lua, 5);
    return 0;
}

int l_getObjectLocalVariables(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    CustomObject& object = requireCurrentObject("getObjectLocalVariables");
    for (float f : object.localFloats)
        lua_pushnumber(lua, f);
    lua_pushinteger(lua, object.localInt);
    lua_pushlstring(lua, object.localString.data(), object.localString.size());
    return 5;
}

int l_autoDestroyCurrentObject(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    requireCurrentObject("autoDestroyCurrentObject").autoDestroy = true;
    return 0;
}

// ---- Stamps -------------------------------------------------------------------------------------

int l_loadStamp(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    std::unique_ptr<Stamp> stamp(new Stamp());
    std::string problem;
    if (!StampFile::load(stringArg(lua, 1), *stamp, problem))
        SCRIPT_FAIL("loadStamp: " + problem);
    LuaFuncs::resources.add(stamp.get());
    lua_pushlightuserdata(lua, stamp.release());
    return 1;
}

// nil, false and "" mirror nothing; "x" and "z" give the axis.
int mirrorAxisArg(lua_State* lua, int i, const char* function) {
    if (lua_isnil(lua, i) || (lua_isboolean(lua, i) && !lua_toboolean(lua, i)))
        return -1;
    std::string axis = lua_isstring(lua, i) ? stringArg(lua, i) : luaL_typename(lua, i);
    if (axis.empty())
        return -1;
    SCRIPT_ASSERT_MSG(axis == "x" || axis == "z",
                      std::string(function) + ": mirror must be \"x\", \"z\" or \"\" (none), not " +
                          axis);
    return axis == "x" ? 0 : 2;
}

int l_placeStamp(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 6);
    Stamp* stamp = resourceArg<Stamp>(lua, 1, "placeStamp");
    placedPointArg(lua, 2, "placeStamp", "corner");
    Int3 corner(intArg(lua, 2), intArg(lua, 3), intArg(lua, 4));
    int quarterTurns = (intArg(lua, 5) % 4 + 4) % 4;
    int mirrorAxis = mirrorAxisArg(lua, 6, "placeStamp");
    World& world = requireWorld("placeStamp");
    if (world.editorMode)
        return 0;
    int objectTypeCount = LuaFuncs::getNbObjects();
    Stamp placed = *stamp;
    if (mirrorAxis >= 0)
        placed.mirror(mirrorAxis);
    for (int turn = 0; turn < quarterTurns; ++turn)
        placed.turnQuarter();
    StampTransfer transfer(*world.indexedWorld);
    std::string problem = transfer.placementProblem(placed, corner, objectTypeCount);
    if (!problem.empty())
        SCRIPT_FAIL("placeStamp: " + problem);
    transfer.place(placed, corner, StampTransfer::PLACE_REPLACING);
    return 0;
}

// ---- Player -------------------------------------------------------------------------------------

int l_setPlayerPosition(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    Float3 p = placedPositionArg(lua, 1, "setPlayerPosition");
    requirePlayer("setPlayerPosition").position() = p;
    return 0;
}

int l_getPlayerPosition(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    return pushFloat3(lua, requirePlayer("getPlayerPosition").position());
}

int l_setPlayerSpeed(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    Player& player = requirePlayer("setPlayerSpeed");
    player.forwardSpeed = floatArg(lua, 1) * 0.01f;
    player.verticalSpeed = floatArg(lua, 2) * 0.01f;
    player.strafeSpeed = floatArg(lua, 3) * 0.01f;
    return 0;
}

int l_getPlayerSpeed(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    Player& player = requirePlayer("getPlayerSpeed");
    return pushFloat3(lua, Float3(player.forwardSpeed * 100, player.verticalSpeed * 100,
                                  player.strafeSpeed * 100));
}

int setMovement(lua_State* lua, int type, const char* function) {
    Player& player = requirePlayer(function);
    player.mvtType = type;
    player.forwardSpeed = player.verticalSpeed = player.strafeSpeed = 0.f;
    (void)lua;
    return 0;
}

int l_setPlayerMovementWalk(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    return setMovement(lua, MVT_TYPE_WALK, "setPlayerMovementWalk");
}

int l_setPlayerMovementCar(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    return setMovement(lua, MVT_TYPE_CAR, "setPlayerMovementCar");
}

int l_setPlayerMovementFly(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    return setMovement(lua, MVT_TYPE_FLY, "setPlayerMovementFly");
}

int l_setPlayerMovementNone(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    return setMovement(lua, MVT_TYPE_NONE, "setPlayerMovementNone");
}

int l_getPlayerMovementType(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    lua_pushinteger(lua, requirePlayer("getPlayerMovementType").mvtType);
    return 1;
}

// ---- Camera and drawing -------------------------------------------------------------------------

int l_setCameraAngleAndDistance(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    Player& player = requirePlayer("setCameraAngleAndDistance");
    Camera& camera = GLManager::scene3D->camera;
    camera.setAngleX(floatArg(lua, 1));
    camera.setAngleY(floatArg(lua, 2));
    player.cameraDistance = floatArg(lua, 3);
    return 0;
}

int l_getCameraAngleAndDistance(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 0);
    Camera& camera = GLManager::scene3D->camera;
    return pushFloat3(lua, Float3(camera.angleX(), camera.angleY(),
                                  requirePlayer("getCameraAngleAndDistance").cameraDistance));
}

int l_draw3DWorld(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    int64_t start = counterMicroseconds();
    World& world = requireWorld("draw3DWorld");
    world.placeCamera();
    world.draw();
    lua_pushnumber(lua, static_cast<lua_Number>(counterMicroseconds() - start));
    return 1;
}

int l_move3DPosition(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    glTranslatef(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3));
    return 0;
}

int l_setCurrentPosition(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3));
    return 0;
}

int l_rotatePosition(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    rotateDegrees(Float3(floatArg(lua, 1), floatArg(lua, 2), floatArg(lua, 3)));
    return 0;
}

int l_setColor(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 4);
    int r = intArg(lua, 1), g = intArg(lua, 2), b = intArg(lua, 3), a = intArg(lua, 4);
    SCRIPT_ASSERT(r < 256 && g < 256 && b < 256 && a < 256);
    SCRIPT_ASSERT(r >= 0 && g >= 0 && b >= 0 && a >= 0);
    glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b),
               static_cast<GLubyte>(a));
    return 0;
}

int l_setFogColor(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    int r = intArg(lua, 1), g = intArg(lua, 2), b = intArg(lua, 3);
    SCRIPT_ASSERT(r < 256 && g < 256 && b < 256);
    SCRIPT_ASSERT(r >= 0 && g >= 0 && b >= 0);
    LuaFuncs::fogColour = Color(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                static_cast<unsigned char>(b), 255);
    return 0;
}

int l_clearBackground(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    GLManager::clearBackground(LuaFuncs::fogColour);
    return 0;
}

// ---- 2D -----------------------------------------------------------------------------------------

int l_draw2DWorld(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    int64_t start = counterMicroseconds();
    World& world = requireWorld("draw2DWorld");
    GLManager::scene2D->apply();
    Scene2D::setRenderState();
    world.draw2D(LuaFuncs::getNbObjects());
    LuaFuncs::hiddenRequest = false;
    lua_pushnumber(lua, static_cast<lua_Number>(counterMicroseconds() - start));
    return 1;
}

int l_getWindowSize(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    lua_pushinteger(lua, GLManager::scene2D->virtualSize.x());
    lua_pushinteger(lua, GLManager::scene2D->virtualSize.y());
    return 2;
}

int l_drawText(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    requireFont("drawText")
        .drawText(Float2(1, 1), stringArg(lua, 1), intArg(lua, 2), intArg(lua, 3));
    return 0;
}

int l_drawTextCenter(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    Font& font = requireFont("drawTextCenter");
    std::string text = stringArg(lua, 1);
    const Int2& size = GLManager::scene2D->virtualSize;
    font.drawText(Float2(1, 1), text, (size.x() - font.getTextWidth(-1, text, 1.f)) / 2,
                  (size.y() - font.getLineHeight()) / 2);
    return 0;
}

// ---- Models -------------------------------------------------------------------------------------

int l_load3DModel(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    Animated3DModel* model = new Animated3DModel({stringArg(lua, 1)}, 1.f);
    LuaFuncs::resources.add(model);
    lua_pushlightuserdata(lua, model);
    return 1;
}

int l_load3DModelAnimated(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc >= 2);
    std::vector<std::string> paths;
    for (int i = 2; i <= argc; ++i)
        paths.push_back(stringArg(lua, i));
    double period = lua_tonumber(lua, 1);
    SCRIPT_ASSERT_MSG(!std::isnan(period), "load3DModelAnimated: the frame period is not a number");
    Animated3DModel* model = new Animated3DModel(paths, 1.f);
    model->setFramePeriod(period);
    LuaFuncs::resources.add(model);
    lua_pushlightuserdata(lua, model);
    return 1;
}

int l_draw3DModel(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    resourceArg<Animated3DModel>(lua, 1, "draw3DModel")->draw();
    return 0;
}

int l_unload3DModel(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    LuaFuncs::resources.deleteModel(resourceArg<Animated3DModel>(lua, 1, "unload3DModel"));
    return 0;
}

int l_setModelAnimationSpeed(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 2);
    Animated3DModel* model = resourceArg<Animated3DModel>(lua, 1, "setModelAnimationSpeed");
    double speed = lua_tonumber(lua, 2);
    SCRIPT_ASSERT_MSG(!std::isnan(speed), "setModelAnimationSpeed: speed nan is not a number");
    model->setSpeed(speed);
    return 0;
}

int l_stopModelAnimation(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    resourceArg<Animated3DModel>(lua, 1, "stopModelAnimation")->isAnimating = false;
    return 0;
}

int l_startModelAnimation(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    resourceArg<Animated3DModel>(lua, 1, "startModelAnimation")->isAnimating = true;
    return 0;
}

// ---- Sprites ------------------------------------------------------------------------------------

int l_load2DSprite(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    Sprite* sprite = GLManager::spriteManager->getSprite(stringArg(lua, 1), 1);
    LuaFuncs::resources.add(sprite);
    lua_pushlightuserdata(lua, sprite);
    return 1;
}

int l_draw2DSprite(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 3);
    Sprite* sprite = resourceArg<Sprite>(lua, 1, "draw2DSprite");
    sprite->position = Int2(intArg(lua, 2), intArg(lua, 3));
    sprite->isGeometryDirty = true;
    sprite->draw();
    return 0;
}

int l_unload2DSprite(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    LuaFuncs::resources.removeSprite(resourceArg<Sprite>(lua, 1, "unload2DSprite"));
    return 0;
}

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
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    drawCentred(resourceArg<Sprite>(lua, 1, "drawSpriteFullscreen"));
    return 0;
}

int l_drawSpriteFullscreenStretched(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    Sprite* sprite = resourceArg<Sprite>(lua, 1, "drawSpriteFullscreenStretched");
    const Int2& overlay = GLManager::scene2D->virtualSize;
    const Image* image = sprite->images[0];
    float f = std::min(static_cast<float>(overlay.x()) / image->getWidth(),
                       static_cast<float>(overlay.y()) / image->getHeight());
    sprite->scale = Float2(f, f);
    drawCentred(sprite);
    sprite->scale = Float2(1, 1);
    sprite->isGeometryDirty = true;
    return 0;
}

// ---- Sounds -------------------------------------------------------------------------------------

int l_loadSound(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    SCRIPT_ASSERT_MSG(LuaFuncs::soundCache != NULL, "loadSound: no sound system");
    Sound_Abstract* sound = LuaFuncs::soundCache->getScriptSound(stringArg(lua, 1));
    LuaFuncs::resources.add(sound);
    lua_pushlightuserdata(lua, sound);
    return 1;
}

int l_playSound(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    resourceArg<Sound_Abstract>(lua, 1, "playSound")->play(false);
    return 0;
}

int l_isPlayingSound(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    lua_pushinteger(lua,
                    resourceArg<Sound_Abstract>(lua, 1, "isPlayingSound")->isPlaying() ? 1 : 0);
    return 1;
}

// ---- Input --------------------------------------------------------------------------------------

int l_getKey(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    std::string chars = stringArg(lua, 1);
    SCRIPT_ASSERT(chars.size() == 1);
    lua_pushinteger(lua,
                    GLManager::keyboardManager->isKeyDown(static_cast<unsigned char>(chars[0])));
    return 1;
}

int l_getMouseInfos(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    for (bool down : GLManager::isMouseButtonDown)
        lua_pushinteger(lua, down ? 1 : 0);
    lua_pushinteger(lua, GLManager::mousePosition.x());
    lua_pushinteger(lua, GLManager::mousePosition.y());
    return 5;
}

// ---- Variables ----------------------------------------------------------------------------------

int l_setGlobalVar(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 2);
    SCRIPT_ASSERT(lua_isstring(lua, 1));
    SCRIPT_ASSERT(lua_isnumber(lua, 2));
    LuaFuncs::globalVariables[stringArg(lua, 1)] = intArg(lua, 2);
    return 0;
}

int l_getGlobalVar(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    SCRIPT_ASSERT(lua_isstring(lua, 1));
    auto it = LuaFuncs::globalVariables.find(stringArg(lua, 1));
    lua_pushinteger(lua, it == LuaFuncs::globalVariables.end() ? 0 : it->second);
    return 1;
}

int l_addToGlobalVar(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 2);
    SCRIPT_ASSERT(lua_isstring(lua, 1));
    SCRIPT_ASSERT(lua_isnumber(lua, 2));
    int32_t& value = LuaFuncs::globalVariables[stringArg(lua, 1)];
    value = static_cast<int32_t>(static_cast<int64_t>(value) + intArg(lua, 2));
    lua_pushinteger(lua, value);
    return 1;
}

// ---- Saved games --------------------------------------------------------------------------------

void requestSaveName(lua_State* lua, std::string& pending, const char* function) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0 || argc == 1);
    pending = argc == 1
                  ? stringArg(lua, 1)
                  : FileManager::getFileName(requireWorld(function).worldDataFile) + ".savegame";
}

int l_loadGame(lua_State* lua) {
    requestSaveName(lua, LuaFuncs::pendingLoad, "loadGame");
    return 0;
}

int l_saveGame(lua_State* lua) {
    requestSaveName(lua, LuaFuncs::pendingSave, "saveGame");
    return 0;
}

// ---- Misc ---------------------------------------------------------------------------------------

int l_print(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    std::cout << "lua print: ";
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
        std::cout << reinterpret_cast<uintptr_t>(lua_touserdata(lua, 1));
        break;
    case LUA_TNIL:
        std::cout << "nil";
        break;
    default:
        std::cout << lua_typename(lua, lua_type(lua, 1)) << ": " << lua_topointer(lua, 1);
    }
    std::cout << std::endl;
    return 0;
}

int l_assert(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 1);
    SCRIPT_ASSERT_MSG(lua_tointeger(lua, 1), "An assert condition into lua script was false.");
    return 0;
}

int l_getTime(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    lua_pushinteger(lua, getTimeMs());
    return 1;
}

int l_getPeriodDuration(lua_State* lua) {
    lua_pushinteger(lua, static_cast<lua_Integer>(GLManager::periodMicroseconds));
    return 1;
}

int l_quitGame(lua_State* lua) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 0);
    LuaFuncs::quitRequested = true;
    return 0;
}

template <typename Setter> int changeConfig(lua_State* lua, Setter set) {
    int argc = lua_gettop(lua);
    SCRIPT_ASSERT(argc == 2);
    set(deviceManager->config, stringArg(lua, 1));
    return 0;
}

int l_changeConfigValueInt(lua_State* lua) {
    return changeConfig(lua,
                        [&](XMLSimple& c, const std::string& k) { c.setInt(k, intArg(lua, 2)); });
}

int l_changeConfigValueBool(lua_State* lua) {
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setBool(k, lua_toboolean(lua, 2) != 0); });
}

int l_changeConfigValueString(lua_State* lua) {
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setString(k, stringArg(lua, 2)); });
}

int l_changeConfigValueDouble(lua_State* lua) {
    return changeConfig(
        lua, [&](XMLSimple& c, const std::string& k) { c.setDouble(k, lua_tonumber(lua, 2)); });
}

int l_cartesianCoordFromSphericalCoord(lua_State* lua) {
    SCRIPT_ASSERT(lua_gettop(lua) == 3);
    const float pi = 3.1415927f;
    float a = floatArg(lua, 1) * pi / 180.f;
    float b = -floatArg(lua, 2) * pi / 180.f - pi / 2.f;
    Float3 p = sphericalToCartesian(floatArg(lua, 3), a, b);
    lua_pushnumber(lua, p.x());
    lua_pushnumber(lua, p.y());
    lua_pushnumber(lua, p.z());
    return 3;
}

// ---- Registration -------------------------------------------------------------------------------

// Every API function runs inside this wrapper. A failed check of the script's arguments in
// development mode is a ScriptFault: caught here, where no C++ object of the function is left,
// it becomes a Lua error at the script's calling line, which unwinds the script back to the
// host's protected call. A function that ran the script again (draw3DWorld drawing objects)
// and found it failing ends the calling script the same way. Lua errors are longjmps: none may
// be raised while a C++ object with a destructor lives between here and the check.
template <lua_CFunction function> int guarded(lua_State* lua) {
    int results = 0;
    bool isFault = false;
    try {
        results = function(lua);
    } catch (const ScriptFault& fault) {
        luaL_where(lua, 1);
        lua_pushlstring(lua, fault.text.data(), fault.text.size());
        isFault = true;
    }
    if (isFault) {
        lua_concat(lua, 2);
        return lua_error(lua);
    }
    if (LuaFuncs::isWaiting())
        return luaL_error(lua, "the script stopped on an error");
    return results;
}

} // namespace

void registerScriptApi(lua_State* lua) {
    const luaL_Reg functions[] = {
        {"load3DModel", guarded<l_load3DModel>},
        {"load3DModelAnimated", guarded<l_load3DModelAnimated>},
        {"draw3DModel", guarded<l_draw3DModel>},
        {"unload3DModel", guarded<l_unload3DModel>},
        {"load2DSprite", guarded<l_load2DSprite>},
        {"draw2DSprite", guarded<l_draw2DSprite>},
        {"unload2DSprite", guarded<l_unload2DSprite>},
        {"drawText", guarded<l_drawText>},
        {"drawTextCenter", guarded<l_drawTextCenter>},
        {"print", guarded<l_print>},
        {"assert", guarded<l_assert>},
        {"isEditorMode", guarded<l_isEditorMode>},
        {"getKey", guarded<l_getKey>},
        {"getMouseInfos", guarded<l_getMouseInfos>},
        {"getDistanceToPlayer", guarded<l_getDistanceToPlayer>},
        {"move3DPosition", guarded<l_move3DPosition>},
        {"getPeriodDuration", guarded<l_getPeriodDuration>},
        {"setGlobalVar", guarded<l_setGlobalVar>},
        {"getGlobalVar", guarded<l_getGlobalVar>},
        {"addToGlobalVar", guarded<l_addToGlobalVar>},
        {"getTime", guarded<l_getTime>},
        {"getWindowSize", guarded<l_getWindowSize>},
        {"quitGame", guarded<l_quitGame>},
        {"loadGame", guarded<l_loadGame>},
        {"saveGame", guarded<l_saveGame>},
        {"setPlayerPosition", guarded<l_setPlayerPosition>},
        {"getPlayerPosition", guarded<l_getPlayerPosition>},
        {"setPlayerSpeed", guarded<l_setPlayerSpeed>},
        {"getPlayerSpeed", guarded<l_getPlayerSpeed>},
        {"setCameraAngleAndDistance", guarded<l_setCameraAngleAndDistance>},
        {"getCameraAngleAndDistance", guarded<l_getCameraAngleAndDistance>},
        {"setCurrentPosition", guarded<l_setCurrentPosition>},
        {"rotatePosition", guarded<l_rotatePosition>},
        {"getCurrentObjectPosition", guarded<l_getCurrentObjectPosition>},
        {"setCurrentObjectPosition", guarded<l_setCurrentObjectPosition>},
        {"setModelAnimationSpeed", guarded<l_setModelAnimationSpeed>},
        {"stopModelAnimation", guarded<l_stopModelAnimation>},
        {"startModelAnimation", guarded<l_startModelAnimation>},
        {"setPlayerMovementWalk", guarded<l_setPlayerMovementWalk>},
        {"setPlayerMovementCar", guarded<l_setPlayerMovementCar>},
        {"setPlayerMovementFly", guarded<l_setPlayerMovementFly>},
        {"setPlayerMovementNone", guarded<l_setPlayerMovementNone>},
        {"getPlayerMovementType", guarded<l_getPlayerMovementType>},
        {"setObjectLocalVariables", guarded<l_setObjectLocalVariables>},
        {"getObjectLocalVariables", guarded<l_getObjectLocalVariables>},
        {"autoDestroyCurrentObject", guarded<l_autoDestroyCurrentObject>},
        {"loadSound", guarded<l_loadSound>},
        {"playSound", guarded<l_playSound>},
        {"isPlayingSound", guarded<l_isPlayingSound>},
        {"setColor", guarded<l_setColor>},
        {"setFogColor", guarded<l_setFogColor>},
        {"drawSpriteFullscreen", guarded<l_drawSpriteFullscreen>},
        {"drawSpriteFullscreenStretched", guarded<l_drawSpriteFullscreenStretched>},
        {"clearBackground", guarded<l_clearBackground>},
        {"draw2DWorld", guarded<l_draw2DWorld>},
        {"draw3DWorld", guarded<l_draw3DWorld>},
        {"startCubeCreation", guarded<l_startCubeCreation>},
        {"manageCubeCreation", guarded<l_manageCubeCreation>},
        {"createCube", guarded<l_createCube>},
        {"isCollidingPoint", guarded<l_isCollidingPoint>},
        {"createObject", guarded<l_createObject>},
        {"removeCube", guarded<l_removeCube>},
        {"removeObject", guarded<l_removeObject>},
        {"changeConfigValueInt", guarded<l_changeConfigValueInt>},
        {"changeConfigValueBool", guarded<l_changeConfigValueBool>},
        {"changeConfigValueString", guarded<l_changeConfigValueString>},
        {"changeConfigValueDouble", guarded<l_changeConfigValueDouble>},
        {"cartesianCoordFromSphericalCoord", guarded<l_cartesianCoordFromSphericalCoord>},
        {"loadStamp", guarded<l_loadStamp>},
        {"placeStamp", guarded<l_placeStamp>},
    };
    for (const luaL_Reg& f : functions)
        lua_register(lua, f.name, f.func);
}
