/*
 * Checks that a ScriptWatcher reports a change to its one script file once for each burst of
 * saves, whether written in place or renamed over it. Reads and writes to other files in the same
 * directory do not count. A path with a "/./" step is still matched, and a missing directory
 * prints a warning and never reports a change.
 */
#include "ProcessRunner.h"
#include "script/ScriptWatcher.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(ScriptWatcher, SeesWritesAndRenamesOfItsFileOnly) {
    std::string dir = makeTempDirectory("watch");
    std::string script = dir + "/world.lua";
    writeFile(script, "-- first");
    ScriptWatcher watcher(script);
    EXPECT_FALSE(watcher.hasChanged());

    writeFile(script, "-- saved in place");
    EXPECT_TRUE(watcher.hasChanged());
    // Each change is reported once: a second call with no new write returns false.
    EXPECT_FALSE(watcher.hasChanged()); // seen once

    for (int i = 0; i < 50; ++i)
        writeFile(script, "-- saved again " + std::to_string(i));
    // Fifty saves in quick succession before the next query still count as a single change.
    EXPECT_TRUE(watcher.hasChanged()); // many saves: one change
    EXPECT_FALSE(watcher.hasChanged());

    writeFile(dir + "/other.lua", "-- not the script");
    readFile(script);
    EXPECT_FALSE(watcher.hasChanged()); // another file, and reading: no change

    writeFile(dir + "/world.lua.tmp", "-- saved by renaming");
    // Replacing the file by renaming a temporary over it must count as a change even though the
    // script itself was never written in place.
    ASSERT_EQ(std::rename((dir + "/world.lua.tmp").c_str(), script.c_str()), 0);
    EXPECT_TRUE(watcher.hasChanged());
}

TEST(ScriptWatcher, AFileInTheWorkingDirectory) {
    std::string dir = makeTempDirectory("watch");
    ScriptWatcher watcher(dir + "/./world.lua");
    writeFile(dir + "/world.lua", "");
    EXPECT_TRUE(watcher.hasChanged());
}

TEST(ScriptWatcher, AMissingDirectoryIsNeverChanged) {
    // The constructor prints its warning to standard output, so the output is captured to check
    // it.
    testing::internal::CaptureStdout();
    ScriptWatcher watcher("/nonexistent-directory/world.lua");
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Cannot watch '/nonexistent-directory/world.lua' for changes: "),
              std::string::npos);
    EXPECT_FALSE(watcher.hasChanged());
}
