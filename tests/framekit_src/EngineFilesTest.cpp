#include "EngineFiles.h"

#include "ProcessRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A game folder (the working folder) and an engine data folder ($TESSERA_DATA_DIR), each with
// some of the files.
class EngineFilesTest : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        setenv("TESSERA_NO_DIALOG", "1", 1);
        previous = getcwd(nullptr, 0);
        game = makeTempDirectory("engine_files_game");
        data = makeTempDirectory("engine_files_data");
        mkdir((game + "/menus").c_str(), 0755);
        mkdir((data + "/menus").c_str(), 0755);
        writeFile(game + "/menus/main_menu.png", "game's");
        writeFile(data + "/menus/main_menu.png", "engine's");
        writeFile(data + "/loading.png", "engine's");
        writeFile(game + "/world.lua", "game's");
        setenv("TESSERA_DATA_DIR", data.c_str(), 1);
        ASSERT_EQ(chdir(game.c_str()), 0);
    }
    void TearDown() override {
        unsetenv("TESSERA_DATA_DIR");
        EXPECT_EQ(chdir(previous), 0);
        free(previous);
    }
    char* previous = nullptr;
    std::string game, data;
};

TEST_F(EngineFilesTest, TheGameFolderFirstThenTheEngineDataFolder) {
    struct Case {
        std::string name;
        std::string found;
        bool exists;
    };
    for (const Case& c :
         {Case{"menus/main_menu.png", "menus/main_menu.png", true},
          Case{"loading.png", data + "/loading.png", true}, Case{"world.lua", "world.lua", true},
          Case{"nothing.png", "nothing.png", false},
          Case{data + "/loading.png", data + "/loading.png", true},
          Case{"/nowhere/loading.png", "/nowhere/loading.png", false}}) {
        EXPECT_EQ(EngineFiles::locate(c.name), c.found) << c.name;
        EXPECT_EQ(EngineFiles::exists(c.name), c.exists) << c.name;
    }
    EXPECT_EQ(readFile(EngineFiles::require("loading.png", "Test")), "engine's");
    EXPECT_EQ(readFile(EngineFiles::require("menus/main_menu.png", "Test")), "game's");
}

TEST_F(EngineFilesTest, AFileInNeitherFolderEndsTheProgramNamingBoth) {
    // The death test's process makes folders of its own: their names end differently.
    EXPECT_EXIT(EngineFiles::require("menus/nothing.png", "loadImage"), testing::ExitedWithCode(1),
                testing::ContainsRegex("\nMessage: loadImage: can't open 'menus/nothing.png': "
                                       "neither in the game folder '[^']*/engine_files_game[^']*' "
                                       "nor in the engine data folder "
                                       "'[^']*/engine_files_data[^']*'\n"));
    // A file named by its whole path has one place: its reader says it is missing.
    EXPECT_EQ(EngineFiles::require("/nowhere/x.png", "Font"), "/nowhere/x.png");
}

// Run from the build folder, the engine's files are the source tree's.
TEST(EngineFiles, ABuiltProgramUsesTheSourceTreesFiles) {
    unsetenv("TESSERA_DATA_DIR");
    EXPECT_EQ(EngineFiles::dataDirectory(), sourcePath("data"));
    EXPECT_EQ(EngineFiles::demoDirectory(), sourcePath("game"));
}

} // namespace
