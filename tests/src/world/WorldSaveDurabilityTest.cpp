// Saving the world replaces world.dat so that a crash or a power cut at any moment leaves
// either the old file or the new one: the new file is on the disk before the rename, and the
// rename before the save is reported done. The system calls are interposed to see their order.
#include "CubeWorldFixture.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

bool isRecording = false;
std::vector<std::string> calls;

std::string pathOfDescriptor(int fd) {
    char path[PATH_MAX];
    ssize_t length =
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : "?";
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    if (isRecording)
        calls.push_back("fsync " + pathOfDescriptor(fd));
    static auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    if (isRecording)
        calls.push_back(std::string("rename ") + from + " " + to);
    static auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

namespace {

class WorldSave : public CubeWorldTest {
protected:
    void SetUp() override {
        CubeWorldTest::SetUp();
        createWorld();
        addType("rock.png");
        // Real paths: the descriptors read back through /proc are resolved.
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(directory.c_str(), resolved), nullptr);
        folder = resolved;
    }
    std::vector<std::string> recordedSave(const std::string& path) {
        calls.clear();
        isRecording = true;
        testing::internal::CaptureStdout();
        bool saved = world->save(path);
        testing::internal::GetCapturedStdout();
        isRecording = false;
        EXPECT_TRUE(saved) << path;
        return calls;
    }
    static mode_t permissionsOf(const std::string& path) {
        struct stat info;
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
    std::string folder;
};

TEST_F(WorldSave, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
    std::string path = folder + "/world.dat";
    writeFile(path, "previous world");
    EXPECT_EQ(recordedSave(path),
              (std::vector<std::string>{"fsync " + path + ".saving",
                                        "rename " + path + ".saving " + path, "fsync " + folder}));
    EXPECT_EQ(readFile(path).substr(0, 5), "WORLD");
}

TEST_F(WorldSave, KeepsThePermissionsOfTheFileItReplaces) {
    std::string path = folder + "/world.dat";
    for (mode_t mode : {0600, 0640, 0664}) {
        writeFile(path, "previous world");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        recordedSave(path);
        EXPECT_EQ(permissionsOf(path), mode);
    }
}

// A world.dat that is a link to a file elsewhere stays a link: the file it leads to is
// replaced, written beside it so that the rename stays on its file system.
TEST_F(WorldSave, ThroughASymbolicLinkReplacesTheFileItLeadsTo) {
    ASSERT_EQ(mkdir((folder + "/worlds").c_str(), 0755), 0);
    std::string file = folder + "/worlds/island.dat";
    writeFile(file, "previous world");
    std::string link = folder + "/world.dat";
    ASSERT_EQ(symlink("worlds/island.dat", link.c_str()), 0);
    std::vector<std::string> saveCalls = recordedSave(link);
    EXPECT_NE(std::find(saveCalls.begin(), saveCalls.end(), "rename " + file + ".saving " + file),
              saveCalls.end());
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(file).substr(0, 5), "WORLD");
    EXPECT_EQ(runProcess({"/bin/ls", folder + "/worlds"}).out, "island.dat\n");
}

} // namespace
