#include "FileManager.h"
#include "ProcessRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(FileManager, GetDirectoryKeepsTheLastSeparatorOfEitherKind) {
    EXPECT_EQ(FileManager::getDirectory("models/car.obj"), "models/");
    EXPECT_EQ(FileManager::getDirectory("car.obj"), "");
    EXPECT_EQ(FileManager::getDirectory("a\\b/c"), "a\\b/");
    EXPECT_EQ(FileManager::getDirectory("a/b\\c"), "a/b\\");
    EXPECT_EQ(FileManager::getDirectory(""), "");
}

TEST(FileManager, GetFileNamePrefersTheSlash) {
    EXPECT_EQ(FileManager::getFileName("saves\\first"), "first");
    EXPECT_EQ(FileManager::getFileName("a/b\\c"), "b\\c");
    EXPECT_EQ(FileManager::getFileName("name"), "name");
    EXPECT_EQ(FileManager::getFileName("levels/world.dat"), "world.dat");
    EXPECT_EQ(FileManager::getFileName(""), "");
}

TEST(FileManager, FileExists) {
    std::string dir = makeTempDirectory("files");
    writeFile(dir + "/present", "x");
    EXPECT_TRUE(FileManager::fileExists(dir + "/present"));
    EXPECT_FALSE(FileManager::fileExists(dir + "/absent"));
    EXPECT_FALSE(FileManager::fileExists(dir)); // a directory is not a file
    writeFile(dir + "/locked", "x");
    chmod((dir + "/locked").c_str(), 0);
    if (geteuid() != 0) { // root reads anything
        EXPECT_FALSE(FileManager::fileExists(dir + "/locked"));
    }
}
