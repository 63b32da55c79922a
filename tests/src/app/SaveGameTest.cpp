#include "PlayerFixture.h"
#include "app/SaveGame.h"
#include "script/LuaFuncs.h"

#include <sys/stat.h>

#include <cstring>

namespace {

class SaveGameTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        LuaFuncs::clearGlobalVariables();
        saves = makeTempDirectory("savegame");
        path = saves + "/world.savegame";
    }
    void TearDown() override {
        LuaFuncs::clearGlobalVariables();
        PlayerFixture::TearDown();
    }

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
    ASSERT_EQ(file.size(), 28u);
    const float floats[5] = {1.5f, -2.f, 300.f, 45.f, -10.f};
    const int32_t tail[2] = {MVT_TYPE_CAR, 0};
    EXPECT_EQ(file, bytesOf(floats, sizeof floats) + bytesOf(tail, sizeof tail));

    LuaFuncs::globalVariables["score"] = 7;
    quietly(saveGame);
    file = readFile(path);
    ASSERT_EQ(file.size(), 41u);
    const int32_t count = 1, length = 5, value = 7;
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
    EXPECT_EQ(LuaFuncs::globalVariables,
              (std::map<std::string, int32_t>{{"alpha", 1}, {"beta", -5}}));
}

TEST_F(SaveGameTest, ShortOrDamagedFilesLeaveMissingFieldsUnchanged) {
    setState(Float3(1.f, 2.f, 3.f), 40.f, 50.f, MVT_TYPE_CAR);
    LuaFuncs::globalVariables = {{"kept", 4}};
    quietly(saveGame);
    const std::string whole = readFile(path);
    ASSERT_EQ(whole.size(), 40u);
    struct Case {
        size_t length;
        int fieldsRead; // x, y, z, yaw, pitch, type
        size_t variables;
    };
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

    // A movement type no player knows is not taken.
    std::string damaged = whole;
    const int32_t unknown = 7;
    std::memcpy(&damaged[20], &unknown, 4);
    writeFile(path, damaged);
    player->mvtType = MVT_TYPE_NONE;
    quietly(loadGame);
    EXPECT_EQ(player->mvtType, MVT_TYPE_NONE);
    EXPECT_EQ(player->position(), Float3(1.f, 2.f, 3.f));
}

TEST_F(SaveGameTest, MissingFileIsIgnoredSilently) {
    setState(Float3(5.f, 6.f, 7.f), 8.f, 9.f, MVT_TYPE_CAR);
    LuaFuncs::globalVariables = {{"kept", 4}};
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
    EXPECT_EQ(out.rfind("Saving game into file " + path + "\n", 0), 0u) << out;
    EXPECT_NE(out.find("Could not save game into file " + path), std::string::npos) << out;
    EXPECT_EQ(readFile(path), previous);

    // A directory that does not exist.
    path = saves + "/missing/world.savegame";
    out = quietly(saveGame);
    EXPECT_NE(out.find("Could not save game into file " + path), std::string::npos) << out;
}
