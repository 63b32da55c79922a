// Selections and stamps with real keys: the demo's house copied, turned and pasted beside itself
// twice, the paste undone and redone, the world saved and looked at, the house saved as a stamp;
// that stamp then loaded by name and pasted in another game, and placed there by a script.
#include "FixtureWorld.h"
#include "ProgramDriver.h"
#include "world/StampFile.h"
#include "world/WorldFileRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A game folder of its own (stamps and saves are written there) that sees the demo's content
// through links (world.xml too: never write through them), with a world file of the given
// bytes and a script that signals "ready" once frames run and quits when the test writes
// "done".
struct Game {
    std::string directory;
    std::string data;

    explicit Game(const std::string& worldBytes, const std::string& script = "") {
        directory = makeTempDirectory("stamp_game");
        for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath("game"))) {
            std::string name = entry.path().filename().string();
            if (name != "world.dat" && name != "world.lua" && name != "extensions.txt" &&
                name != "stamps" && entry.path().extension() != ".savegame")
                fs::create_symlink(entry.path(), fs::path(directory) / name);
        }
        data = directory + "/world.dat";
        writeFile(data, worldBytes);
        writeFile(directory + "/world.lua", script.empty() ? stillScript() : script);
    }
    // A script that draws the world and leaves the objects of the demo's two types where they
    // are (the demo's own move them, which would change the world between saves), with the
    // signals.
    std::string stillScript() const {
        std::string lua =
            drawingScriptTemplate() +
            "function lua_getNbObjects() return 2 end\n"
            "for t = 0, 1 do for _, f in ipairs({'load', 'manage', 'draw', 'unload'}) "
            "do\n"
            "  _G['lua_' .. f .. '_' .. t] = function() end end end\n";
        for (const auto& [placeholder, file] :
             {std::pair<const char*, const char*>{"READY_FILE", "/ready"},
              {"DONE_FILE", "/done"},
              {"BUSY_FILE", "/busy"}})
            lua = replaceAll(lua, placeholder, directory + file);
        return lua;
    }
    // The game with the extra arguments ("--screenshot FILE", "--frames N").
    ProcessResult run(const std::vector<std::string>& extra,
                      const std::function<void(const std::string&)>& drive = {}) const {
        std::vector<std::string> arguments = {"--trust-script",
                                              "--world_dat",
                                              data,
                                              "--world_lua",
                                              directory + "/world.lua",
                                              "--world_config",
                                              directory + "/world.xml"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runTessera(arguments, drive, 180, directory);
    }
    void waitUntilRunning() const { waitForFile(directory + "/ready"); }
    void signalDone() const { writeFile(directory + "/done", ""); }
};

// Cursor steps while the editor faces its first quadrant: Right is -x, Up +z, Page Up +y.
std::string steps(int count, const char* key) {
    return count == 0
               ? std::string()
               : "key --repeat " + std::to_string(count) + " --delay 40 " + key + " sleep 0.3 ";
}

std::string moveBy(int dx, int dy, int dz) {
    return steps(dx < 0 ? -dx : 0, "Right") + steps(dx > 0 ? dx : 0, "Left") +
           steps(dz > 0 ? dz : 0, "Up") + steps(dz < 0 ? -dz : 0, "Down") +
           steps(dy > 0 ? dy : 0, "Prior") + steps(dy < 0 ? -dy : 0, "Next");
}

std::string nameLine(const std::string& out, const std::string& start) {
    size_t at = out.find(start);
    return at == std::string::npos ? "(none)" : out.substr(at, out.find('\n', at) - at);
}

// The middle of the stamp's largest zone of a solid cube type, in cubes from its low corner.
Float3 middleOfLargestSolidZone(const Stamp& stamp) {
    float largest = 0.f;
    Float3 middle;
    for (const Stamp::Zone& zone : stamp.zones) {
        Float3 size = zone.box.size();
        float volume = size.x() * size.y() * size.z();
        if (stamp.cubeTypes[static_cast<size_t>(zone.cubeType)].isCollidable && volume > largest) {
            largest = volume;
            middle = zone.box.centre();
        }
    }
    return middle;
}

} // namespace

TEST(Stamps, AHouseCopiedTurnedPlacedTwiceSavedAsAStampAndPlacedInAnotherGame) {
    // The demo's brick house stands from (-15, 3, -15) to (-3, 11, -5) with its roof.
    Game demo(readFile(sourcePath("game/world.dat")));
    std::string original, afterUndo, afterRedo;
    std::string shot = buildPath("stamp_houses.png");
    ProcessResult first = demo.run({"--screenshot", shot}, [&](const std::string& window) {
        demo.waitUntilRunning();
        xdotool("mousemove --window " + window +
                " 400 300 sleep 0.2 key a sleep 0.5 key i "
                "sleep 0.3");
        original = savedBytes(demo.data, "key s");
        xdotool(moveBy(-15, 3, -15) + "key space sleep 0.3 " + moveBy(12, 8, 10) +
                "key ctrl+c sleep 0.5 key ctrl+r sleep 0.5");
        xdotool(moveBy(-11, -8, 2) + "key ctrl+v sleep 1");
        afterUndo = savedBytes(demo.data, "key ctrl+z sleep 1 key s");
        afterRedo = savedBytes(demo.data, "key ctrl+y sleep 1 key s");
        // The second one further along x, then the clipboard kept as a stamp.
        xdotool(moveBy(-14, 0, 0) + "key ctrl+v sleep 1 key s sleep 1");
        xdotool("key ctrl+e sleep 0.3 type --delay 80 house");
        xdotool("sleep 0.2 key Return sleep 0.5");
        // Up and back for the picture of the three houses.
        xdotool(moveBy(8, 0, -6) + "click --repeat 14 --delay 50 5 sleep 1");
        demo.signalDone();
    });
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(nameLine(first.out, "Copied "), "Copied 12 x 8 x 10 cubes, 16 zones, 2 objects");
    EXPECT_EQ(nameLine(first.out, "Clipboard turned"),
              "Clipboard turned a quarter turn: 10 x 8 x 12 cubes, 16 zones, 2 objects");
    for (const char* line :
         {"Pasted 10 x 8 x 12 cubes, 16 zones, 2 objects at (-14, 3, -3)\n", "Undone: Paste\n",
          "Redone: Paste\n", "Pasted 10 x 8 x 12 cubes, 16 zones, 2 objects at (-28, 3, -3)\n"})
        EXPECT_EQ(countOccurrences(first.out, line), 1u) << line << first.out;
    EXPECT_TRUE(afterUndo == original)
        << "the undone paste gives the world's bytes back: " << afterUndo.size() << " bytes, "
        << original.size() << " before";
    EXPECT_GT(afterRedo.size(), original.size());
    EXPECT_GT(readFile(demo.data).size(), afterRedo.size()) << "the second house is saved";
    EXPECT_EQ(nameLine(first.out, "Stamp saved"),
              "Stamp saved to stamps/house.stamp: 10 x 8 x 12 cubes, 16 zones, 2 objects");
    std::string stamp = readFile(demo.directory + "/stamps/house.stamp");
    ASSERT_EQ(stamp.substr(0, 5), "STAMP");

    // Another game, whose cube types are the demo's dirt and sand only: the house's types
    // come with it, in the same undo step as the paste.
    std::string otherWorld = worldBytes({"sand.png", "dirt.png"});
    Game other(otherWorld);
    fs::create_directory(other.directory + "/stamps");
    writeFile(other.directory + "/stamps/house.stamp", stamp);
    std::string pasted, undone;
    ProcessResult second = other.run(
        {"--screenshot", buildPath("stamp_other_game.png")}, [&](const std::string& window) {
            other.waitUntilRunning();
            xdotool("mousemove --window " + window +
                    " 400 300 sleep 0.2 key a sleep 0.5 key i sleep 0.3 key ctrl+o sleep 0.3 "
                    "type --delay 80 house");
            xdotool("sleep 0.2 key Return sleep 0.5 key ctrl+v sleep 1");
            pasted = savedBytes(other.data, "key s");
            undone = savedBytes(other.data, "key ctrl+z sleep 1 key s");
            other.signalDone();
        });
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("Stamp stamps/house.stamp loaded into the clipboard: 10 x 8 x 12 "
                              "cubes, 16 zones, 2 objects\n"),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("Pasted 10 x 8 x 12 cubes, 16 zones, 2 objects at (0, 0, 0), "
                              "adding 3 cube types\n"),
              std::string::npos)
        << second.out;
    for (const char* type : {"brick.png", "planks.png", "wood_top.png"})
        EXPECT_NE(pasted.find(type), std::string::npos) << type;
    EXPECT_TRUE(undone == otherWorld)
        << "the types added go with the paste's undo: " << undone.size() << " bytes, "
        << otherWorld.size() << " before";

    // A script of that game places the same stamp: solid where the house is, only afterwards,
    // its cube types added as in the editor.
    Float3 middle = middleOfLargestSolidZone(StampFile::decode(stamp, "house.stamp"));
    const float edge = 10.f;
    std::ostringstream point;
    point << (20.f + middle.x()) * edge << ", " << middle.y() * edge << ", "
          << (30.f + middle.z()) * edge;
    const std::string printSolid = "  print(isCollidingPoint(" + point.str() + "))\n";
    const std::string script = "function lua_onInitGame()\n"
                               "  local house = loadStamp('house')\n" +
                               printSolid + "  placeStamp(house, 20, 0, 30, 0, '')\n" + printSolid +
                               "  quitGame()\nend\n";
    writeFile(other.directory + "/world.lua", other.stillScript() + script);
    ProcessResult scripted = other.run({"--frames", "2"});
    ASSERT_EQ(scripted.exitCode, 0) << scripted.err;
    EXPECT_NE(scripted.out.find("lua print: 0\n"
                                "Add cube type with brick.png, etc. and collidable = 1\n"
                                "Add cube type with planks.png, etc. and collidable = 1\n"
                                "Add cube type with wood_top.png, etc. and collidable = 1\n"
                                "lua print: 1\n"),
              std::string::npos)
        << point.str() << "\n"
        << scripted.out;
}

// In play, a script places the stamp as createCube places cubes: turned and mirrored as asked.
TEST(Stamps, AScriptPlacesAStamp) {
    Game game(worldBytes({"sand.png"}),
              "function lua_onInitGame()\n"
              "  local wall = loadStamp('wall')\n"
              "  placeStamp(wall, 10, 40, 10, 1, 'x')\n"
              "  print(isCollidingPoint(105, 405, 135))\n"
              "  print(isCollidingPoint(135, 405, 105))\n"
              "  placeStamp(wall, 10, 40, 10, 0, '')\n"
              "  print(isCollidingPoint(135, 405, 105))\n"
              "  quitGame()\n"
              "end\n"
              "function lua_onUninitGame() end function lua_getNbObjects() return 0 end\n"
              "function lua_loop() end\n");
    // A wall 4 cubes long along x, one high and thick, of the demo's brick.
    fs::create_directory(game.directory + "/stamps");
    std::string wall = "STAMP";
    WorldFileWriter out;
    out.writeInt32(1);
    for (int side : {4, 1, 1})
        out.writeInt32(side);
    out.writeInt32(1);
    writeCubeTypeRecord(
        out, {"brick.png", "brick.png", "brick.png", "brick.png", "brick.png", "brick.png"},
        {true, true, true, true});
    out.writeInt32(1);
    out.writeFloat3(Float3(0.f, 0.f, 0.f));
    out.writeFloat3(Float3(4.f, 1.f, 1.f));
    out.writeInt32(0);
    out.writeInt32(0);
    writeFile(game.directory + "/stamps/wall.stamp", wall + out.data);
    ProcessResult r = game.run({"--frames", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Turned, the wall runs along z from (10, 40, 10): the cell (10, 40, 13) is in it.
    EXPECT_NE(r.out.find("Add cube type with brick.png, etc. and collidable = 1\n"
                         "lua print: 1\nlua print: 0\nlua print: 1\n"),
              std::string::npos)
        << r.out;
}
