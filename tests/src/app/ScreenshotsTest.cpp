#include "app/Screenshots.h"

#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::tm aSecond() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 5;
    return t;
}

// Creates the next file of that second and closes it; its path, or the problem.
std::string nextFile(const std::string& folder) {
    std::string path, problem;
    FILE* file = Screenshots::createFile(folder, aSecond(), path, problem);
    if (file == nullptr)
        return "problem: " + problem;
    std::fclose(file);
    return path;
}

} // namespace

TEST(Screenshots, NamedByTheSecondWithANumberFromTheSecondOn) {
    EXPECT_EQ(Screenshots::fileName(aSecond(), 1), "screenshot_2026-12-14_15-04-05.png");
    EXPECT_EQ(Screenshots::fileName(aSecond(), 2), "screenshot_2026-12-14_15-04-05_2.png");
    EXPECT_EQ(Screenshots::fileName(aSecond(), 12), "screenshot_2026-12-14_15-04-05_12.png");
}

// The folder is made when missing; a file already there, of a picture or of the user's, is
// never written over.
TEST(Screenshots, TheFolderIsMadeAndNoFileIsWrittenOver) {
    std::string folder = makeTempDirectory("game") + "/screenshots";
    EXPECT_EQ(nextFile(folder), folder + "/screenshot_2026-12-14_15-04-05.png");
    writeFile(folder + "/screenshot_2026-12-14_15-04-05_2.png", "mine");
    EXPECT_EQ(nextFile(folder), folder + "/screenshot_2026-12-14_15-04-05_3.png");
    EXPECT_EQ(readFile(folder + "/screenshot_2026-12-14_15-04-05_2.png"), "mine");
}

TEST(Screenshots, AFolderThatCannotBeUsedIsTheProblem) {
    std::string game = makeTempDirectory("game");
    writeFile(game + "/screenshots", "my notes");
    EXPECT_EQ(nextFile(game + "/screenshots"), "problem: " + game + "/screenshots is not a folder");
    EXPECT_EQ(readFile(game + "/screenshots"), "my notes");
    EXPECT_EQ(nextFile(game + "/missing/screenshots"),
              "problem: cannot create the folder " + game +
                  "/missing/screenshots (No such file or directory)");
}
