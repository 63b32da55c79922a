/*
 * Checks FileManager's path-splitting helpers and its file checks. The checks run on a temporary
 * directory holding a plain file, a FIFO, symbolic links and an unreadable file, plus /dev/zero.
 * regularFileProblem, fileExists and isMissing are compared case by case. readRegularFile is held
 * to a byte limit and must leave its content empty on each refusal tested.
 */
#include "FileManager.h"
#include "ProcessRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(FileManager, GetDirectoryKeepsTheLastSeparatorOfEitherKind) {
    // The result keeps its trailing separator: 'models/car.obj' gives 'models/'. A bare name gives
    // the empty string.
    EXPECT_EQ(FileManager::getDirectory("models/car.obj"), "models/");
    EXPECT_EQ(FileManager::getDirectory("car.obj"), "");
    EXPECT_EQ(FileManager::getDirectory("a\\b/c"), "a\\b/");
    EXPECT_EQ(FileManager::getDirectory("a/b\\c"), "a/b\\");
    EXPECT_EQ(FileManager::getDirectory(""), "");
}

TEST(FileManager, GetFileNamePrefersTheSlash) {
    EXPECT_EQ(FileManager::getFileName("saves\\first"), "first");
    // When a '/' is present only it splits, so 'a/b\\c' leaves 'b\\c'. A backslash splits only
    // when there is no slash.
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
    // Mode 0 removes read permission, which makes fileExists false for a user other than root.
    chmod((dir + "/locked").c_str(), 0);
    if (geteuid() != 0) { // root reads anything
        EXPECT_FALSE(FileManager::fileExists(dir + "/locked"));
    }
}

// Reading a FIFO or a device may block for ever or never end: they are named, never opened to be
// read, and a check never blocks.
TEST(FileManager, OnlyRegularFilesAreReadAndNothingBlocks) {
    std::string dir = makeTempDirectory("kinds");
    writeFile(dir + "/plain", "abc");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("plain", (dir + "/link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (dir + "/dangling").c_str()), 0);
    struct Case {
        std::string path;
        std::string problem; // after the quoted path; empty: a regular file
        bool exists;         // fileExists
        bool isMissing;
    };
    // A link to a file counts as that file, and a dangling link counts as missing. The FIFO and
    // /dev/zero exist but are refused for reading. A directory neither exists nor is missing.
    for (const Case& c : {
             Case{dir + "/plain", "", true, false},
             Case{dir + "/link", "", true, false},
             Case{dir + "/absent", " does not exist", false, true},
             Case{dir + "/dangling", " does not exist", false, true},
             Case{dir, " is a directory, not a regular file", false, false},
             Case{dir + "/fifo", " is a FIFO (named pipe), not a regular file", true, false},
             Case{"/dev/zero", " is a character device, not a regular file", true, false},
         }) {
        SCOPED_TRACE(c.path);
        // The problem text quotes the path, for example "'<dir>' is a directory, not a regular
        // file".
        std::string expected = c.problem.empty() ? "" : "'" + c.path + "'" + c.problem;
        EXPECT_EQ(FileManager::regularFileProblem(c.path), expected);
        EXPECT_EQ(FileManager::fileExists(c.path), c.exists);
        EXPECT_EQ(FileManager::isMissing(c.path), c.isMissing);
        std::string content, problem;
        EXPECT_EQ(FileManager::readRegularFile(c.path, 100, content, problem), c.problem.empty());
        EXPECT_EQ(problem, expected);
        EXPECT_EQ(content, c.problem.empty() ? "abc" : "");
    }
}

TEST(FileManager, ReadsNoMoreThanItIsAllowed) {
    std::string dir = makeTempDirectory("sizes");
    writeFile(dir + "/ten", "0123456789");
    std::string content, problem;
    EXPECT_TRUE(FileManager::readRegularFile(dir + "/ten", 10, content, problem));
    EXPECT_EQ(content, "0123456789");
    // Ten bytes are one over the limit of 9. The content filled by the previous call is cleared.
    EXPECT_FALSE(FileManager::readRegularFile(dir + "/ten", 9, content, problem));
    EXPECT_EQ(problem, "'" + dir + "/ten' is larger than 9 bytes");
    EXPECT_EQ(content, "");
}
