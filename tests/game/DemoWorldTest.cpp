// The demo's world file read by the engine, checked against what world.lua expects of it.
#include "DeviceManager.h"
#include "GlmReader.h"
#include "ProcessRunner.h"
#include "RegionTableFixture.h"
#include "TestDevice.h"
#include "world/CubeType.h"
#include "world/CubeZone.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// One world and one interpreter are shared by all tests and built once per suite. The working
// directory moves to game so the relative paths resolve, and it is restored at teardown.
class DemoWorld : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ensureTestDevice();
        // getcwd with a null buffer allocates the path, which is copied and then freed.
        char* here = getcwd(nullptr, 0);
        previousDirectory = here;
        free(here);
        ASSERT_EQ(chdir(sourcePath("game").c_str()), 0);
        world = openTestWorld("world.dat", 32);
        // No engine API is registered in this interpreter, so only functions that need none can be
        // called.
        script = luaL_newstate();
        luaL_openlibs(script);
        // The script's main chunk only defines values and functions.
        ASSERT_EQ(luaL_dofile(script, "world.lua"), 0) << lua_tostring(script, -1);
    }
    static void TearDownTestSuite() {
        lua_close(script);
        world.reset();
        EXPECT_EQ(chdir(previousDirectory.c_str()), 0);
    }

    static double scriptNumber(const char* name) {
        lua_getglobal(script, name);
        double value = lua_tonumber(script, -1);
        lua_pop(script, 1);
        return value;
    }

    static std::unique_ptr<IndexedWorld> world;
    static lua_State* script;
    static std::string previousDirectory;
};

std::unique_ptr<IndexedWorld> DemoWorld::world;
lua_State* DemoWorld::script = nullptr;
std::string DemoWorld::previousDirectory;

TEST_F(DemoWorld, HoldsAsManyCoinsAsTheScriptCountsAndSomeOrbs) {
    std::map<int, int> objectsByType;
    // Tallies objects by type id across every region.
    worldIndexator->forEachRegion([&](WorldRegion& region) {
        for (const CustomObject& object : region.objects)
            ++objectsByType[object.id];
    });
    EXPECT_EQ(objectsByType[0], static_cast<int>(scriptNumber("COIN_TOTAL")));
    EXPECT_GT(objectsByType[1], 0);
    lua_getglobal(script, "lua_getNbObjects");
    ASSERT_EQ(lua_pcall(script, 0, 1, 0), 0);
    // The number of distinct ids found must equal the script's object-type count.
    EXPECT_EQ(static_cast<int>(objectsByType.size()), lua_tointeger(script, -1));
    lua_pop(script, 1);
}

TEST_F(DemoWorld, ZonesNameExistingCubeTypesWhoseTexturesExist) {
    worldIndexator->forEachRegion([&](WorldRegion& region) {
        // A failure returns only from this lambda, which skips the rest of that region.
        for (const CubeZone& zone : region.cubeZones)
            ASSERT_TRUE(isValidCubeTypeId(zone.cubeTypeId)) << zone.cubeTypeId;
    });
    for (int id = 0; id < world->getNbCubeType(); ++id)
        for (const std::string& name : (*cubeTypeManager)[id]->textureName) {
            // Each texture name must exist in both directories, relative to game.
            EXPECT_TRUE(std::ifstream("cube_textures/" + name).good()) << name;
            EXPECT_TRUE(std::ifstream("cube_shadowed_textures/" + name).good()) << name;
        }
}

// The player's feet probe four points 3 units around the position; the head is 10 above.
TEST_F(DemoWorld, TheScriptsStartPointIsFreeWithGroundJustBelow) {
    // For each probe point the feet and head are free, and 2 units below the feet is solid.
    Float3 start(static_cast<float>(scriptNumber("START_X")),
                 static_cast<float>(scriptNumber("START_Y")),
                 static_cast<float>(scriptNumber("START_Z")));
    for (float dx : {-3.f, 3.f})
        for (float dz : {-3.f, 3.f}) {
            EXPECT_FALSE(worldIndexator->isSolidAt(start + Float3(dx, 0.f, dz)));
            EXPECT_FALSE(worldIndexator->isSolidAt(start + Float3(dx, 10.f, dz)));
            EXPECT_TRUE(worldIndexator->isSolidAt(start + Float3(dx, -2.f, dz)));
        }
}

// Models are drawn between regions: a model whose drawing ends with texturing switched off
// (an untextured group drawn last) would leave the regions drawn after it white.
TEST_F(DemoWorld, ObjectModelsAreOneTexturedGroupAndLeaveTexturingOn) {
    for (const char* path : {"models/coin.obj", "models/orb.obj"}) {
        GlmModel* model = glmReadOBJ(path);
        ASSERT_EQ(model->groups.size(), 1u) << path;
        const GlmGroup& group = model->groups.front();
        EXPECT_EQ(group.numTriangles, model->numTriangles) << path;
        EXPECT_NE(model->materials[group.material].texture, nullptr) << path;
        float extent = 0.f;
        // Largest absolute vertex coordinate after the first three floats; it must stay under one
        // cube side.
        for (unsigned i = 3; i < model->vertices.size(); ++i)
            extent = std::max(extent, std::abs(model->vertices[i]));
        EXPECT_LT(extent, IndexedWorld::getSizeOneCube()) << path << ": fits in a cube";
        glmFacetNormals(model);
        glmVertexNormals(model, 90.f);
        // Texturing is on before the draw, so the check after it shows whether drawing the model
        // turned it off.
        glEnable(GL_TEXTURE_2D);
        glmDraw(model);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << path;
        glmDelete(model);
    }
}

} // namespace
