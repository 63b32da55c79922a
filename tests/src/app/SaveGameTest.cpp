/*
 * Checks saveGame and loadGame on a temporary file: the byte layout they write, a round trip,
 * loads of cut or damaged files, of a FIFO and of a missing file, and saves that fail. Each test
 * sets the player's position, camera angles and movement type along with the Lua global variables.
 * It then runs one operation with its stdout captured and compares the file, the output and the
 * state.
 */
#include "PlayerFixture.h"
#include "app/SaveGame.h"
#include "script/LuaFuncs.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

class SaveGameTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The Lua globals are shared static state, emptied before and after each test so that no
        // test sees another's variables.
        LuaFuncs::clearGlobalVariables();
        saves = makeTempDirectory("savegame");
        path = saves + "/world.savegame";
    }
    void TearDown() override {
        LuaFuncs::clearGlobalVariables();
        PlayerFixture::TearDown();
    }

    // Runs a save or a load on the fixture's path and returns what it printed. The operation's own
    // result is not checked.
    std::string quietly(bool (*operation)(const std::string&, Player&)) {
        testing::internal::CaptureStdout();
        operation(path, *player);
        return testing::internal::GetCapturedStdout();
    }

    void setState(const Float3& position, float yaw, float pitch, int type) {
        player->position() = position;
        camera().setAngleY(yaw);
        camera().setAngleX(pitch);
        player->mvtType = type;
    }

    void expectState(const Float3& position, float yaw, float pitch, int type) {
        EXPECT_EQ(player->position(), position);
        EXPECT_EQ(camera().angleY(), yaw);
        EXPECT_EQ(camera().angleX(), pitch);
        EXPECT_EQ(player->mvtType, type);
    }

    std::string saves, path;
};

std::string bytesOf(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

} // namespace

TEST_F(SaveGameTest, FileHoldsThePlayerBlockThenTheVariables) {
    setState(Float3(1.5f, -2.f, 300.f), 45.f, -10.f, MVT_TYPE_CAR);
    EXPECT_EQ(quietly(saveGame), "Saving game into file " + path + "\n");
    std::string file = readFile(path);
    // Five 4-byte floats (x, y, z, yaw, pitch), then the movement type and the variable count at 4
    // bytes each: 28 bytes with no variables.
    ASSERT_EQ(file.size(), 28u);
    const float floats[5] = {1.5f, -2.f, 300.f, 45.f, -10.f};
    const int32_t tail[2] = {MVT_TYPE_CAR, 0};
    EXPECT_EQ(file, bytesOf(floats, sizeof floats) + bytesOf(tail, sizeof tail));

    LuaFuncs::globalVariables["score"] = 7;
    quietly(saveGame);
    file = readFile(path);
    // Each variable adds its name's length, the name and its value: 28 + 4 + 5 + 4 = 41.
    ASSERT_EQ(file.size(), 41u);
    const int32_t count = 1, length = 5, value = 7;
    // From byte 24 on come the count, then the single entry.
    EXPECT_EQ(file.substr(24),
              bytesOf(&count, 4) + bytesOf(&length, 4) + "score" + bytesOf(&value, 4));
}

TEST_F(SaveGameTest, LoadRestoresThePlayerAndReplacesTheVariables) {
    setState(Float3(10.f, 20.f, -30.f), 120.f, 35.f, MVT_TYPE_FLY);
    LuaFuncs::globalVariables = {{"alpha", 1}, {"beta", -5}};
    quietly(saveGame);

    setState(Float3(0.f, 0.f, 0.f), -60.f, 5.f, MVT_TYPE_WALK);
    LuaFuncs::globalVariables = {{"beta", 3}, {"gamma", 9}};
    EXPECT_EQ(quietly(loadGame), "Loading game from file " + path + "\n");
    expectState(Float3(10.f, 20.f, -30.f), 120.f, 35.f, MVT_TYPE_FLY);
    // Loading replaces the whole map: beta goes back to -5, and gamma, which is absent from the
    // file, is gone.
    EXPECT_EQ(LuaFuncs::globalVariables,
              (std::map<std::string, int32_t>{{"alpha", 1}, {"beta", -5}}));
}

TEST_F(SaveGameTest, ShortOrDamagedFilesLeaveMissingFieldsUnchanged) {
    setState(Float3(1.f, 2.f, 3.f), 40.f, 50.f, MVT_TYPE_CAR);
    LuaFuncs::globalVariables = {{"kept", 4}};
    quietly(saveGame);
    const std::string whole = readFile(path);
    // 28 bytes of header plus 4 + 4 + 4 for 'kept'.
    ASSERT_EQ(whole.size(), 40u);
    struct Case {
        size_t length;
        int fieldsRead; // x, y, z, yaw, pitch, type
        size_t variables;
    };
    // A field is taken only when all 4 of its bytes are present: 6 bytes give x only, and 23 give
    // five floats but not the type. At 27 the count is cut and the map is expected empty. From 30
    // on the count of 1 is read, and one variable is expected even though its length, name or
    // value is cut.
    const Case cases[] = {{0, 0, 0},  {2, 0, 0},  {6, 1, 0},  {12, 3, 0}, {19, 4, 0},
                          {23, 5, 0}, {24, 6, 0}, {27, 6, 0}, {30, 6, 1}, {39, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        writeFile(path, whole.substr(0, c.length));
        setState(Float3(-1.f, -1.f, -1.f), -1.f, -1.f, MVT_TYPE_NONE);
        LuaFuncs::globalVariables = {{"other", 1}, {"more", 2}};
        quietly(loadGame);
        const float saved[5] = {1.f, 2.f, 3.f, 40.f, 50.f};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(player->position()[i], i < c.fieldsRead ? saved[i] : -1.f);
        EXPECT_EQ(camera().angleY(), c.fieldsRead > 3 ? saved[3] : -1.f);
        EXPECT_EQ(camera().angleX(), c.fieldsRead > 4 ? saved[4] : -1.f);
        EXPECT_EQ(player->mvtType, c.fieldsRead > 5 ? MVT_TYPE_CAR : MVT_TYPE_NONE);
        EXPECT_EQ(LuaFuncs::globalVariables.size(), c.variables);
    }
}

// A value no player could have is damage: nothing of the file is taken, a line says why, and
// the game goes on as it was.
TEST_F(SaveGameTest, DamagedFilesAreRefusedWhole) {
    setState(Float3(1.f, 2.f, 3.f), 40.f, 50.f, MVT_TYPE_CAR);
    LuaFuncs::globalVariables = {{"kept", 4}};
    quietly(saveGame);
    const std::string whole = readFile(path);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        size_t offset;
        float value; // written as a float, or as the int of its value at offset 20
        std::string damage;
    };
    for (const Case& c : {Case{0, std::nanf(""), "player position x nan is not finite"},
                          Case{4, 1e38f, "player position y 1e+38 lies beyond 1e+09"},
                          Case{8, -inf, "player position z -inf is not finite"},
                          Case{12, inf, "camera yaw inf is not finite"},
                          Case{16, std::nanf(""), "camera pitch nan is not finite"},
                          Case{20, 7.f, "movement type 7 is none of 0 to 3"},
                          Case{20, -1.f, "movement type -1 is none of 0 to 3"}}) {
        SCOPED_TRACE(c.damage);
        std::string damaged = whole;
        // The type is an int32 field, so offset 20 gets the integer while the other offsets get
        // the float's bytes.
        if (c.offset == 20) {
            int32_t type = static_cast<int32_t>(c.value);
            std::memcpy(&damaged[20], &type, 4);
        } else {
            std::memcpy(&damaged[c.offset], &c.value, 4);
        }
        writeFile(path, damaged);
        setState(Float3(-1.f, -1.f, -1.f), -1.f, -1.f, MVT_TYPE_NONE);
        LuaFuncs::globalVariables = {{"other", 1}};
        // Only the loading line and the damage line are printed, and the state and variables stay
        // as they were set just before.
        EXPECT_EQ(quietly(loadGame), "Loading game from file " + path + "\nSaved game '" + path +
                                         "' is damaged (" + c.damage +
                                         "): not loaded, the game goes on\n");
        expectState(Float3(-1.f, -1.f, -1.f), -1.f, -1.f, MVT_TYPE_NONE);
        EXPECT_EQ(LuaFuncs::globalVariables, (std::map<std::string, int32_t>{{"other", 1}}));
    }
}

// A saved game that is not a regular file would block the game (a FIFO) or never end (a
// device): it is not opened.
TEST_F(SaveGameTest, OnlyARegularFileIsLoaded) {
    // No loading line is expected, because the file's kind is checked before the load announces
    // itself.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(quietly(loadGame),
              "Saved game '" + path + "' is a FIFO (named pipe), not a regular file: not loaded\n");
}

TEST_F(SaveGameTest, MissingFileIsIgnoredSilently) {
    setState(Float3(5.f, 6.f, 7.f), 8.f, 9.f, MVT_TYPE_CAR);
    LuaFuncs::globalVariables = {{"kept", 4}};
    // No output at all, and nothing changes.
    EXPECT_EQ(quietly(loadGame), "");
    expectState(Float3(5.f, 6.f, 7.f), 8.f, 9.f, MVT_TYPE_CAR);
    EXPECT_EQ(LuaFuncs::globalVariables.size(), 1u);
}

TEST_F(SaveGameTest, FailedSaveReportsAndKeepsThePreviousFile) {
    quietly(saveGame);
    const std::string previous = readFile(path);
    // The file written beside the old one cannot be created where a directory stands.
    ASSERT_EQ(mkdir((path + ".part").c_str(), 0700), 0);
    player->position() = Float3(9.f, 9.f, 9.f);
    std::string out = quietly(saveGame);
    // The output must begin with the saving line.
    EXPECT_EQ(out.rfind("Saving game into file " + path + "\n", 0), 0u) << out;
    EXPECT_NE(out.find("Could not save game into file " + path), std::string::npos) << out;
    // The previous file must be untouched, byte for byte.
    EXPECT_EQ(readFile(path), previous);

    // A directory that does not exist.
    path = saves + "/missing/world.savegame";
    out = quietly(saveGame);
    EXPECT_NE(out.find("Could not save game into file " + path), std::string::npos) << out;
}
