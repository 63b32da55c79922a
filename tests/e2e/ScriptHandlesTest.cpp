#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

// A handle is a bare pointer on the script's side: using one after unloading it must end with
// a clear report, never touch the freed model or sprite.
TEST(ScriptHandles, UnloadedHandlesAreRefused) {
    const char* cases[][2] = {
        {"local m = load3DModel('models/coin.obj') unload3DModel(m) draw3DModel(m)",
         "draw3DModel: the argument is not a loaded model"},
        {"local s = load2DSprite('whiteTexture.png') unload2DSprite(s) draw2DSprite(s, 1, 2)",
         "draw2DSprite: the argument is not a loaded sprite"}};
    for (auto& c : cases) {
        FixtureWorld w(std::string("function lua_onInitGame() ") + c[0] +
                       " end function lua_onUninitGame() end "
                       "function lua_getNbObjects() return 0 end function lua_loop() end");
        ProcessResult r = runTessera(
            {"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c[1]), std::string::npos) << r.err;
    }
}
