#include "FixtureWorld.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

namespace {

// The empty world with objects in its region of absolute index (0, 0, 0), the last one stored.
std::string worldWithObjects(const std::vector<std::pair<float, int>>& objects) {
    WorldFileWriter out;
    writeWorldStart(out, 0);
    writeRegionTable(out, Int3(-1, -1, -1), Int3(2, 2, 2));
    writeEmptyRegions(out, 7);
    writeBlockStart(out, 0);
    writeBlockStart(out, static_cast<int32_t>(objects.size()));
    for (const auto& [x, type] : objects)
        writeObjectRecord(out, Float3(x, 10.f, 10.f), type);
    return out.data;
}

// Type 2 moves and destroys itself on its third manage call (destruction wins); type 7 moves
// into another region on its third call and goes on being managed there; type 0 uses the
// current-object functions. Each type says when it is loaded, managed and unloaded.
const std::string objectScript = R"(
frame = 0
managed = {}
function lua_onInitGame() end
function lua_onUninitGame() print('uninit') end
function lua_getNbObjects() return 8 end
function lua_loop()
  frame = frame + 1
  if frame == 40 then quitGame() end
  draw3DWorld()
  draw2DWorld()
end
for t = 0, 7 do
  managed[t] = 0
  _G['lua_load_' .. t] = function() print('load ' .. t) end
  _G['lua_unload_' .. t] = function() print('unload ' .. t) end
  _G['lua_draw_' .. t] = function() end
  _G['lua_manage_' .. t] = function()
    managed[t] = managed[t] + 1
    if managed[t] <= 4 then print('manage ' .. t) end
    local x, y, z = getCurrentObjectPosition()
    if t == 2 and managed[t] == 3 then
      setCurrentObjectPosition(x + 1000, y, z)
      autoDestroyCurrentObject()
    end
    if t == 7 and managed[t] == 3 then setCurrentObjectPosition(x + 400, y, z) end
    if t == 7 and managed[t] == 4 then print(x) end
    if t == 0 and managed[t] == 1 then
      setObjectLocalVariables(1.5, 2, 3, 4, 'five')
      local a, b, c, d, e = getObjectLocalVariables()
      print(e)
    end
  end
end
)";

} // namespace

TEST(CustomObjects, LoadManageMoveDestroyAndUnload) {
    FixtureWorld w(objectScript);
    writeFile(w.data, worldWithObjects({{10.f, 2}, {20.f, 7}, {30.f, 0}}));
    ProcessResult r =
        runTessera({"--world_dat", w.data, "--world_lua", w.script, "--world_config", w.config});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string& out = r.out;
    // Loaded once, before the first manage call.
    EXPECT_EQ(countOccurrences(out, "lua print: load 2\n"), 1u) << out;
    EXPECT_LT(out.find("lua print: load 2\n"), out.find("lua print: manage 2\n"));
    // Type 7 extends the type table to 8 entries, all unloaded until used.
    EXPECT_EQ(countOccurrences(out, "lua print: load 7\n"), 1u);
    // Moving and destroying in one call: destroyed, so managed exactly three times, and the
    // type is unloaded at the end of the next world update.
    EXPECT_EQ(countOccurrences(out, "lua print: manage 2\n"), 3u);
    EXPECT_EQ(countOccurrences(out, "lua print: unload 2\n"), 1u);
    // Type 7 moved 400 units into the next region and is still managed there.
    EXPECT_EQ(countOccurrences(out, "lua print: manage 7\n"), 4u);
    EXPECT_NE(out.find("lua print: 420\n"), std::string::npos) << out;
    EXPECT_NE(out.find("lua print: five\n"), std::string::npos);
    // The types still loaded are unloaded with the script.
    EXPECT_LT(out.find("lua print: uninit\n"), out.find("lua print: unload 7\n"));
}

TEST(CustomObjects, CurrentObjectFunctionsNeedAManagedObject) {
    FixtureWorld w("function lua_onInitGame() autoDestroyCurrentObject() end\n"
                   "function lua_onUninitGame() end function lua_getNbObjects() return 0 end\n"
                   "function lua_loop() end");
    ProcessResult r = runTessera({"--world_dat", w.data, "--world_lua", w.script, "--world_config",
                                  w.config, "--frames", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("autoDestroyCurrentObject: no current object"), std::string::npos)
        << r.err;
}
