// The demo game's rules (game/world.lua) played against a small stand-in for the engine: the
// script's own interpreter with the API functions it uses, objects managed the way regions
// manage them, saved games as copies of the global variables.
#include "ProcessRunner.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One object as a region holds it: floats, localInt and localString back getObjectLocalVariables
// and setObjectLocalVariables, and autoDestroy makes frame() drop the object after its manage
// call.
struct FakeObject {
    FakeObject(float x, float y, float z, int id) : x(x), y(y), z(z), id(id) {}
    float x, y, z;
    int id;
    float floats[3] = {0, 0, 0};
    int localInt = 0;
    std::string localString;
    bool autoDestroy = false;
};

// The state that the fake API functions read and write through the global pointer engine. Objects
// sit in a std::list, so erasing one inside frame() leaves current and the other elements valid.
// Saves and loads copy whole maps between globals and savedGlobals.
struct FakeEngine {
    lua_State* lua = nullptr;
    std::list<FakeObject> objects;
    FakeObject* current = nullptr;
    float player[3] = {0, 0, 0};
    float playerSpeed[3] = {0, 0, 0};
    float camera[3] = {0, 0, 30}; // pitch, yaw, distance
    int movementType = 0;
    std::map<std::string, int> globals;
    std::map<std::string, int> savedGlobals;
    bool saveRequested = false, loadRequested = false, quitRequested = false;
    std::set<std::string> keysDown;
    int timeMs = 0;
    // Microseconds per frame; frame() adds periodUs / 1000 = 16 ms to timeMs.
    int periodUs = 16000;
    int soundsPlayed = 0;
    std::set<int> loadedTypes;
    std::vector<std::string> texts;
};

// The lambdas in fakeApi capture nothing, so they reach the fixture's FakeEngine through this
// pointer, which is set in SetUp and cleared in TearDown.
FakeEngine* engine = nullptr;

// Anything that is not a number reads as 0.
float number(lua_State* l, int i) {
    return static_cast<float>(lua_tonumber(l, i));
}

// Returns the count so a Lua C function can return it directly as its number of results.
int pushNumbers(lua_State* l, std::initializer_list<double> values) {
    for (double v : values)
        lua_pushnumber(l, v);
    return static_cast<int>(values.size());
}

int nothing(lua_State*) {
    return 0;
}

// Every call returns the same light userdata, so the script gets a non-nil handle that stands for
// no resource.
int handle(lua_State* l) {
    static int dummy;
    lua_pushlightuserdata(l, &dummy);
    return 1;
}

const luaL_Reg fakeApi[] = {
    {"getKey",
     [](lua_State* l) {
         // Pushes 1 if the named key is in keysDown, else 0.
         return pushNumbers(l, {double(engine->keysDown.count(lua_tostring(l, 1)))});
     }},
    {"getTime", [](lua_State* l) { return pushNumbers(l, {double(engine->timeMs)}); }},
    {"getPeriodDuration", [](lua_State* l) { return pushNumbers(l, {double(engine->periodUs)}); }},
    {"setFogColor", nothing},
    {"setPlayerMovementWalk",
     [](lua_State*) {
         engine->movementType = 0;
         return 0;
     }},
    {"setPlayerMovementCar",
     [](lua_State*) {
         engine->movementType = 1;
         return 0;
     }},
    {"setPlayerMovementFly",
     [](lua_State*) {
         engine->movementType = 2;
         return 0;
     }},
    {"getPlayerMovementType",
     [](lua_State* l) { return pushNumbers(l, {double(engine->movementType)}); }},
    {"setPlayerPosition",
     [](lua_State* l) {
         for (int i = 0; i < 3; ++i)
             engine->player[i] = number(l, i + 1);
         return 0;
     }},
    {"getPlayerPosition",
     [](lua_State* l) {
         return pushNumbers(l, {engine->player[0], engine->player[1], engine->player[2]});
     }},
    {"getPlayerSpeed",
     [](lua_State* l) {
         return pushNumbers(
             l, {engine->playerSpeed[0], engine->playerSpeed[1], engine->playerSpeed[2]});
     }},
    {"setPlayerSpeed",
     [](lua_State* l) {
         for (int i = 0; i < 3; ++i)
             engine->playerSpeed[i] = number(l, i + 1);
         return 0;
     }},
    {"setCameraAngleAndDistance",
     [](lua_State* l) {
         for (int i = 0; i < 3; ++i)
             engine->camera[i] = number(l, i + 1);
         return 0;
     }},
    {"getCameraAngleAndDistance",
     [](lua_State* l) {
         return pushNumbers(l, {engine->camera[0], engine->camera[1], engine->camera[2]});
     }},
    {"loadSound", handle},
    {"playSound",
     [](lua_State*) {
         ++engine->soundsPlayed;
         return 0;
     }},
    {"setGlobalVar",
     [](lua_State* l) {
         // The value is truncated to int, so 2.7 is stored as 2.
         engine->globals[lua_tostring(l, 1)] = static_cast<int>(lua_tonumber(l, 2));
         return 0;
     }},
    {"getGlobalVar",
     [](lua_State* l) {
         auto it = engine->globals.find(lua_tostring(l, 1));
         // A missing name reads as 0 and is not added to the map.
         return pushNumbers(l, {double(it == engine->globals.end() ? 0 : it->second)});
     }},
    {"addToGlobalVar",
     [](lua_State* l) {
         // operator[] creates a missing name at 0, so the first add on a new name returns the
         // added amount.
         int& value = engine->globals[lua_tostring(l, 1)];
         value += static_cast<int>(lua_tonumber(l, 2));
         return pushNumbers(l, {double(value)});
     }},
    {"saveGame",
     [](lua_State*) {
         // This only raises a flag; frame() serves it after all objects have been managed.
         engine->saveRequested = true;
         return 0;
     }},
    {"loadGame",
     [](lua_State*) {
         engine->loadRequested = true;
         return 0;
     }},
    {"quitGame",
     [](lua_State*) {
         engine->quitRequested = true;
         return 0;
     }},
    {"createObject",
     [](lua_State* l) {
         // Appended at the end of the list, so an object created while frame() walks the list is
         // reached later in the same frame.
         engine->objects.push_back(
             {number(l, 1), number(l, 2), number(l, 3), static_cast<int>(lua_tonumber(l, 4))});
         return 0;
     }},
    {"clearBackground", nothing},
    {"draw3DWorld", [](lua_State* l) { return pushNumbers(l, {100}); }},
    {"draw2DWorld", [](lua_State* l) { return pushNumbers(l, {100}); }},
    {"isEditorMode", [](lua_State* l) { return pushNumbers(l, {0}); }},
    {"getWindowSize",
     [](lua_State* l) {
         return pushNumbers(l, {800, 600});
     }},
    {"setColor", nothing},
    {"drawText",
     [](lua_State* l) {
         engine->texts.push_back(lua_tostring(l, 1));
         return 0;
     }},
    {"drawTextCenter",
     [](lua_State* l) {
         engine->texts.push_back(lua_tostring(l, 1));
         return 0;
     }},
    {"load3DModel", handle},
    {"load2DSprite", handle},
    {"draw2DSprite", nothing},
    {"unload2DSprite", nothing},
    {"unload3DModel", nothing},
    {"draw3DModel", nothing},
    {"rotatePosition", nothing},
    {"getCurrentObjectPosition",
     [](lua_State* l) {
         // current is null outside frame()'s object loop, so the current-object functions work
         // only inside lua_load_ and lua_manage_ calls.
         FakeObject* o = engine->current;
         return pushNumbers(l, {o->x, o->y, o->z});
     }},
    {"setCurrentObjectPosition",
     [](lua_State* l) {
         engine->current->x = number(l, 1);
         engine->current->y = number(l, 2);
         engine->current->z = number(l, 3);
         return 0;
     }},
    {"getObjectLocalVariables",
     [](lua_State* l) {
         FakeObject* o = engine->current;
         // Five results in order: the three floats, the int, then the string.
         pushNumbers(l, {o->floats[0], o->floats[1], o->floats[2], double(o->localInt)});
         lua_pushstring(l, o->localString.c_str());
         return 5;
     }},
    {"setObjectLocalVariables",
     [](lua_State* l) {
         FakeObject* o = engine->current;
         for (int i = 0; i < 3; ++i)
             o->floats[i] = number(l, i + 1);
         o->localInt = static_cast<int>(lua_tonumber(l, 4));
         o->localString = lua_tostring(l, 5);
         return 0;
     }},
    {"autoDestroyCurrentObject",
     [](lua_State*) {
         engine->current->autoDestroy = true;
         return 0;
     }},
    {"getDistanceToPlayer",
     [](lua_State* l) {
         FakeObject* o = engine->current;
         float dx = o->x - engine->player[0], dy = o->y - engine->player[1],
               dz = o->z - engine->player[2];
         // Straight-line distance. A coin at (100, 35, -200) with the player at (100, 30, -180)
         // gives sqrt(0 + 25 + 400) ≈ 20.6.
         return pushNumbers(l, {std::sqrt(dx * dx + dy * dy + dz * dz)});
     }},
    {nullptr, nullptr},
};

class DemoScript : public testing::Test {
protected:
    // engine must point at the fixture and the API must be registered before world.lua runs,
    // because lua_onInitGame may call into it; COIN_TOTAL is read only after init.
    void SetUp() override {
        engine = &fake;
        fake.lua = luaL_newstate();
        luaL_openlibs(fake.lua);
        for (const luaL_Reg* f = fakeApi; f->name != nullptr; ++f)
            lua_register(fake.lua, f->name, f->func);
        std::string path = sourcePath("game/world.lua");
        // On a load error the message is on the top of the Lua stack, and the fatal failure keeps
        // the test body from running.
        ASSERT_EQ(luaL_dofile(fake.lua, path.c_str()), 0) << lua_tostring(fake.lua, -1);
        call("lua_onInitGame");
        coinTotal = static_cast<int>(globalNumber("COIN_TOTAL"));
    }
    void TearDown() override {
        // The script's uninit runs while the interpreter is still open.
        call("lua_onUninitGame");
        lua_close(fake.lua);
        engine = nullptr;
    }

    // Calls a global with no arguments and no results. A fatal failure here ends only this helper,
    // and the test goes on.
    void call(const std::string& name) {
        lua_getglobal(fake.lua, name.c_str());
        ASSERT_EQ(lua_pcall(fake.lua, 0, 0, 0), 0) << name << ": " << lua_tostring(fake.lua, -1);
    }

    // A nil or non-numeric global reads as 0.
    double globalNumber(const char* name) {
        lua_getglobal(fake.lua, name);
        double value = lua_tonumber(fake.lua, -1);
        lua_pop(fake.lua, 1);
        return value;
    }

    // One frame in the engine's order: objects managed, saved games served, then lua_loop.
    void frame() {
        // Text is cleared first, so shown() sees only what this frame drew.
        fake.texts.clear();
        fake.timeMs += fake.periodUs / 1000;
        for (auto it = fake.objects.begin(); it != fake.objects.end();) {
            fake.current = &*it;
            // insert() reports true only the first time an id is seen, so lua_load_<id> runs once
            // per type, before that type's first manage.
            if (fake.loadedTypes.insert(it->id).second)
                call("lua_load_" + std::to_string(it->id));
            call("lua_manage_" + std::to_string(it->id));
            // The check comes after the manage call, so an object that destroys itself is still
            // handled in this frame; erase returns the next element.
            it = it->autoDestroy ? fake.objects.erase(it) : std::next(it);
        }
        fake.current = nullptr;
        // A load is served before a save, so when both are requested in one frame the save stores
        // the state just loaded.
        if (fake.loadRequested)
            fake.globals = fake.savedGlobals;
        if (fake.saveRequested)
            fake.savedGlobals = fake.globals;
        fake.loadRequested = fake.saveRequested = false;
        // lua_loop runs last, so it already sees globals restored in this frame.
        call("lua_loop");
    }

    // The key is down for two frames, then up for a third.
    void press(const std::string& key) {
        fake.keysDown.insert(key);
        frame();
        frame();
        fake.keysDown.erase(key);
        frame();
    }

    // Places the player directly, then runs one frame.
    void walkTo(float x, float y, float z) {
        fake.player[0] = x;
        fake.player[1] = y;
        fake.player[2] = z;
        frame();
    }

    // Coin i stands at x = 100 + 50i, y 35, z -200; id 0 marks a coin.
    void placeCoins(int count) {
        for (int i = 0; i < count; ++i)
            fake.objects.push_back({100.f + 50.f * i, 35.f, -200.f, 0});
    }

    int coinsLeft() const {
        int n = 0;
        for (const FakeObject& o : fake.objects)
            n += o.id == 0;
        return n;
    }

    bool shown(const std::string& fragment) const {
        for (const std::string& text : fake.texts)
            if (text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    FakeEngine fake;
    int coinTotal = 0;
};

TEST_F(DemoScript, CollectingEveryCoinWinsAndQuitsAfterTheMessage) {
    placeCoins(coinTotal);
    frame();
    // The first frame already shows the count of nothing collected.
    EXPECT_TRUE(shown("0 / " + std::to_string(coinTotal)));
    for (int i = 0; i < coinTotal; ++i) {
        // Each coin is visited for two frames, 5 units below its centre.
        walkTo(100.f + 50.f * i, 30.f, -200.f);
        walkTo(100.f + 50.f * i, 30.f, -200.f);
    }
    EXPECT_EQ(coinsLeft(), 0);
    EXPECT_EQ(fake.globals["score"], coinTotal);
    EXPECT_EQ(fake.soundsPlayed, coinTotal);
    EXPECT_TRUE(shown("All " + std::to_string(coinTotal) + " coins found"));
    EXPECT_FALSE(fake.quitRequested);
    // Up to 400 frames, which is 6.4 s of fake time at 16 ms each.
    for (int i = 0; i < 400 && !fake.quitRequested; ++i)
        frame();
    EXPECT_TRUE(fake.quitRequested);
}

TEST_F(DemoScript, CoinsStayUntilThePlayerComesClose) {
    placeCoins(2);
    walkTo(100.f, 30.f, -180.f); // 20 units away
    frame();
    EXPECT_EQ(coinsLeft(), 2);
    // At z -195 the first coin is sqrt(25 + 25) ≈ 7.1 away and is taken, while the second, at x
    // 150, stays about 50 away.
    walkTo(100.f, 30.f, -195.f);
    EXPECT_EQ(coinsLeft(), 1);
    EXPECT_EQ(fake.globals["score"], 1);
}

TEST_F(DemoScript, LoadingASaveBringsBackCoinsCollectedAfterIt) {
    placeCoins(3);
    // The first coin is taken, then k saves with score 1; the second coin is taken after the save.
    walkTo(100.f, 30.f, -200.f);
    press("k");
    walkTo(150.f, 30.f, -200.f);
    EXPECT_EQ(coinsLeft(), 1);
    EXPECT_EQ(fake.globals["score"], 2);
    // The player moves away first, so coins restored by the load are not picked up straight away.
    walkTo(0.f, 30.f, 0.f);
    press("j");
    EXPECT_EQ(fake.globals["score"], 1);
    EXPECT_EQ(coinsLeft(), 2);
    // A fresh world loading a save where coins were taken drops those coins.
    fake.objects.push_back({100.f, 35.f, -200.f, 0});
    // After this frame the count is still 2, so the script removed the new coin.
    frame();
    EXPECT_EQ(coinsLeft(), 2);
}

TEST_F(DemoScript, NumberKeysChooseTheMovement) {
    // Key, then expected type: 0 walk, 1 car, 2 fly, as the setPlayerMovement functions set them.
    const std::pair<const char*, int> keys[] = {{"3", 2}, {"2", 1}, {"1", 0}};
    for (auto [key, type] : keys) {
        press(key);
        EXPECT_EQ(fake.movementType, type) << key;
    }
}

TEST_F(DemoScript, APlayerFallenOffTheIslandStartsAgainWalking) {
    frame();
    fake.movementType = 2;
    // At y -50 the player is left where they are; at -250 they are put back at the start.
    walkTo(900.f, -50.f, 900.f);
    EXPECT_EQ(fake.player[0], 900.f);
    walkTo(900.f, -250.f, 900.f);
    EXPECT_EQ(fake.player[0], globalNumber("START_X"));
    EXPECT_EQ(fake.player[1], globalNumber("START_Y"));
    EXPECT_EQ(fake.movementType, 0);
    EXPECT_TRUE(shown("fell off"));
}

TEST_F(DemoScript, TheCameraMayNotLookUpFromUnderTheGround) {
    float limit = static_cast<float>(globalNumber("MAX_CAMERA_PITCH"));
    // Pitches at or below the limit are kept and higher ones are clamped to it; this assumes the
    // limit lies between -30 and 60. Yaw must stay unchanged.
    const float pitches[][2] = {{-30.f, -30.f}, {limit, limit}, {60.f, limit}, {90.f, limit}};
    for (auto [pitch, kept] : pitches) {
        fake.camera[0] = pitch;
        fake.camera[1] = 25.f;
        frame();
        EXPECT_EQ(fake.camera[0], kept) << pitch;
        EXPECT_EQ(fake.camera[1], 25.f);
    }
}

TEST_F(DemoScript, OrbsCircleAndThrowAWalkingPlayerUp) {
    // The orb starts at the centre, and one frame moves it out onto its circle.
    fake.objects.push_back({0.f, 40.f, 0.f, 1});
    frame();
    FakeObject& orb = fake.objects.front();
    float radius = std::hypot(orb.x, orb.z);
    EXPECT_NEAR(radius, globalNumber("ORB_RADIUS"), 0.01);
    // The player stands 5 below the orb centre and is still walking, since movementType starts at
    // 0.
    walkTo(orb.x, orb.y - 5.f, orb.z);
    EXPECT_GT(fake.playerSpeed[1], 1.f);
}

} // namespace
