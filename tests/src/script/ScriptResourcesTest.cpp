#include "Animated3DModel.h"
#include "GLManager.h"
#include "ProcessRunner.h"
#include "SoundManager.h"
#include "SpriteManager.h"
#include "TestDevice.h"
#include "TestSounds.h"
#include "script/LuaFuncs.h"
#include "script/ScriptResources.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace {

const std::string coin = sourcePath("game/models/coin.obj");
const std::string white = sourcePath("data/whiteTexture.png");

// The record itself, with real models, sprites and sounds in the test window.
class ScriptResourcesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ensureTestDevice();
        sounds = makeTestSoundManager();
    }
    static void TearDownTestSuite() { sounds.reset(); }

    static Animated3DModel* loadModel() {
        testing::internal::CaptureStdout();
        auto* model = new Animated3DModel({coin}, 1.f);
        testing::internal::GetCapturedStdout();
        return model;
    }
    static Sprite* loadSprite() {
        testing::internal::CaptureStdout();
        Sprite* sprite = GLManager::spriteManager->getSprite(white, 1);
        testing::internal::GetCapturedStdout();
        return sprite;
    }
    std::string writeSound(const std::string& name) {
        std::string path = makeTempDirectory("resources") + "/" + name;
        writeFile(path, wavOfMilliseconds(100));
        return path;
    }

    static bool isListed(Sprite* sprite) {
        const auto& listed = SpriteManager::sprites;
        return std::find(listed.begin(), listed.end(), sprite) != listed.end();
    }

    static inline std::unique_ptr<SoundManager> sounds;
    ScriptResources resources;
};

// Unloading one model or sprite forgets that handle only.
TEST_F(ScriptResourcesTest, UnloadingForgetsOneHandle) {
    Animated3DModel* models[2] = {loadModel(), loadModel()};
    Sprite* sprites[2] = {loadSprite(), loadSprite()};
    for (int i = 0; i < 2; ++i) {
        resources.add(models[i]);
        resources.add(sprites[i]);
    }
    resources.deleteModel(models[0]);
    resources.removeSprite(sprites[0]);
    EXPECT_FALSE(resources.has(models[0]));
    EXPECT_FALSE(resources.has(sprites[0]));
    EXPECT_TRUE(resources.has(models[1]));
    EXPECT_TRUE(resources.has(sprites[1]));
    EXPECT_FALSE(isListed(sprites[0]));
    EXPECT_TRUE(isListed(sprites[1]));
    resources.releaseAll(sounds.get());
}

// What the script left loaded goes with it, except a sound the engine uses too; no handle
// stays valid.
TEST_F(ScriptResourcesTest, ReleasingFreesWhatTheScriptLeftAndForgetsEveryHandle) {
    Animated3DModel* model = loadModel();
    Sprite* sprite = loadSprite();
    Sound_Abstract* onlyTheScripts = sounds->getScriptSound(writeSound("coin.wav"));
    std::string shared = writeSound("walk.wav");
    Sound_Abstract* alsoTheEngines = sounds->getScriptSound(shared);
    sounds->getSound(shared);
    resources.add(model);
    resources.add(sprite);
    resources.add(onlyTheScripts);
    resources.add(alsoTheEngines);

    resources.releaseAll(sounds.get());
    EXPECT_FALSE(resources.has(model));
    EXPECT_FALSE(resources.has(sprite));
    EXPECT_FALSE(resources.has(onlyTheScripts));
    EXPECT_FALSE(resources.has(alsoTheEngines));
    EXPECT_FALSE(isListed(sprite));
    EXPECT_FALSE(sounds->owns(onlyTheScripts));
    EXPECT_TRUE(sounds->owns(alsoTheEngines));
}

// A script in development mode, so that a refused handle is a waiting error instead of the
// end of the test program; the host frees what it loaded when it goes.
class ScriptHandleChecks : public ScriptResourcesTest {
protected:
    void SetUp() override { LuaFuncs::isDevMode = true; }
    void TearDown() override {
        host.reset();
        LuaFuncs::isDevMode = false;
    }

    void start(const std::string& lua) {
        std::string path = makeTempDirectory("handles") + "/world.lua";
        writeFile(path, lua);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        host = std::make_unique<LuaFuncs>(sounds.get(), nullptr, path);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }

    // The error the script waits on names the script line, then says this.
    static void expectWaitingOn(const std::string& message) {
        const std::string& error = LuaFuncs::scriptError;
        EXPECT_NE(error.find("world.lua:1: " + message), std::string::npos) << error;
    }

    std::unique_ptr<LuaFuncs> host;
};

// A handle is checked against the record of its own kind: another kind's handle, or one that
// was unloaded, is refused with the function's name and the kind it wanted.
TEST_F(ScriptHandleChecks, OnlyLoadedHandlesOfTheWantedKindPass) {
    const std::string model = "load3DModel('" + coin + "')";
    const std::string sprite = "load2DSprite('" + white + "')";
    const std::string sound = "loadSound('" + writeSound("beep.wav") + "')";
    struct Case {
        std::string lua;
        std::string expected;
    };
    for (const Case& c : {
             Case{"local m = " + model + " unload3DModel(m) draw3DModel(m)",
                  "draw3DModel: the argument is not a loaded model (already unloaded?)"},
             Case{"local s = " + sprite + " unload2DSprite(s) draw2DSprite(s, 1, 2)",
                  "draw2DSprite: the argument is not a loaded sprite (already unloaded?)"},
             Case{"draw3DModel(" + sound + ")",
                  "draw3DModel: the argument is not a loaded model (already unloaded?)"},
             Case{"unload2DSprite(" + model + ")",
                  "unload2DSprite: the argument is not a loaded sprite (already unloaded?)"},
             Case{"playSound(" + sprite + ")", "playSound: the argument is not a loaded sound"},
             Case{"isPlayingSound(" + model + ")",
                  "isPlayingSound: the argument is not a loaded sound"},
         }) {
        start(c.lua);
        SCOPED_TRACE(c.lua);
        expectWaitingOn(c.expected);
        host.reset();
    }
}

// An interpreter's handles mean nothing to the next one.
TEST_F(ScriptHandleChecks, HandlesOfAPreviousInterpreterAreRefused) {
    start("m = load3DModel('" + coin + "')");
    lua_getglobal(LuaFuncs::lua, "m");
    void* previous = lua_touserdata(LuaFuncs::lua, -1);
    ASSERT_NE(previous, nullptr);
    host.reset();

    start("function lua_loop() stopModelAnimation(m) end");
    lua_pushlightuserdata(LuaFuncs::lua, previous);
    lua_setglobal(LuaFuncs::lua, "m");
    testing::internal::CaptureStderr();
    LuaFuncs::callScriptFunction("lua_loop");
    testing::internal::GetCapturedStderr();
    expectWaitingOn("stopModelAnimation: the argument is not a loaded model (already unloaded?)");
}

} // namespace
