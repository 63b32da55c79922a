// One world file operation in a process of its own, as a player's first load meets it: a fresh
// heap and nothing of the file in the program's memory. The fresh-process benchmarks start it
// for the engine's load and save and for a raw read and a durable raw write of the same bytes,
// and read its one line of figures.
//
//   world_io_probe load PATH ASSETS CUBES_PER_REGION   the game's load (window, progress bar)
//   world_io_probe save PATH OUT ASSETS CUBES_PER_REGION   loads PATH untimed, saves to OUT
//   world_io_probe reload PATH ASSETS CUBES_PER_REGION the editor's "l" once PATH is loaded
//   world_io_probe read PATH                           the file's bytes into fresh memory
//   world_io_probe write PATH OUT                      PATH's bytes to OUT: write, sync, rename
//
// The line: "seconds S heap_bytes H peak_rss_bytes P zones Z" (heap and peak: the growth
// during the operation; the peak is the resident set's high-water mark). A reload adds
// "warm_read_seconds R": the same bytes read again into memory the process already holds.
#include "DeviceManager.h"
#include "FileManager.h"
#include "ScreenNotice.h"
#include "app/ProgressBar.h"
#include "editor/EditorHistory.h"
#include "world/IndexedWorld.h"
#include "world/WorldIndexator.h"
#include "world/ZoneArena.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + ZoneArena::bytesMapped();
}

size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The high-water mark of the resident set starts again from the current set.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

size_t peakBytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

size_t zoneCount() {
    size_t zones = 0;
    if (worldIndexator != nullptr)
        worldIndexator->forEachRegion(
            [&zones](const WorldRegion& region) { zones += region.cubeZones.size(); });
    return zones;
}

// Measures one step: its time, and how much the heap and the resident set's peak grew.
template <typename Step> void report(Step step) {
    size_t heapBefore = heapInUse();
    resetPeak();
    size_t residentBefore = residentBytes();
    auto start = std::chrono::steady_clock::now();
    step();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t heapAfter = heapInUse();
    size_t peak = peakBytes();
    std::printf("seconds %.6f heap_bytes %zu peak_rss_bytes %zu zones %zu\n", seconds,
                heapAfter > heapBefore ? heapAfter - heapBefore : 0,
                peak > residentBefore ? peak - residentBefore : 0, zoneCount());
}

void openWindow(const char* program, const std::string& assets) {
    DeviceManager::create(program, "world io probe", 160, 120, false);
    if (chdir(assets.c_str()) != 0)
        std::exit(2);
}

size_t fileSize(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        std::exit(2);
    return static_cast<size_t>(info.st_size);
}

void readInto(const std::string& path, char* bytes, size_t size) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        std::exit(2);
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, bytes + got, size - got);
        if (n <= 0)
            std::exit(2);
        got += static_cast<size_t>(n);
    }
    close(fd);
}

std::unique_ptr<char[]> readBytes(const std::string& path, size_t& size) {
    size = fileSize(path);
    std::unique_ptr<char[]> bytes(new char[size]);
    readInto(path, bytes.get(), size);
    return bytes;
}

// As the engine saves: a temporary file beside the target, synced, renamed, the folder synced.
void writeDurably(const char* bytes, size_t size, const std::string& target) {
    std::string temporary = target + ".saving";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes, 1, size, file) != size ||
        !FileManager::flushToDisk(file) || std::fclose(file) != 0 ||
        std::rename(temporary.c_str(), target.c_str()) != 0)
        std::exit(2);
    FileManager::syncDirectoryOf(target);
}

} // namespace

int main(int argc, char** argv) {
    // The engine's progress lines would mix with the figures.
    std::cout.rdbuf(nullptr);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "load" && argc == 5) {
        openWindow(argv[0], argv[3]);
        std::unique_ptr<IndexedWorld> world;
        report([&] {
            world = std::make_unique<IndexedWorld>(argv[2], 10.f, std::atoi(argv[4]),
                                                   ProgressBar::draw);
        });
        world.reset();
        DeviceManager::destroy();
        return 0;
    }
    if (mode == "save" && argc == 6) {
        openWindow(argv[0], argv[4]);
        auto world =
            std::make_unique<IndexedWorld>(argv[2], 10.f, std::atoi(argv[5]), ProgressBar::draw);
        std::string target = argv[3];
        report([&] { world->save(target); });
        world.reset();
        DeviceManager::destroy();
        return 0;
    }
    if (mode == "reload" && argc == 5) {
        openWindow(argv[0], argv[3]);
        auto world =
            std::make_unique<IndexedWorld>(argv[2], 10.f, std::atoi(argv[4]), ProgressBar::draw);
        size_t size = 0;
        std::unique_ptr<char[]> bytes = readBytes(argv[2], size);
        auto start = std::chrono::steady_clock::now();
        readInto(argv[2], bytes.get(), size);
        double warmRead =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ScreenNotice notice;
        EditorHistory history(notice);
        report([&] {
            EditorHistory::Step step(history, "Load world");
            std::string problem;
            world->loadRecoverable(argv[2], problem);
        });
        std::printf("warm_read_seconds %.6f\n", warmRead);
        world.reset();
        DeviceManager::destroy();
        return 0;
    }
    if (mode == "read" && argc == 3) {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        report([&] { bytes = readBytes(argv[2], size); });
        return 0;
    }
    if (mode == "write" && argc == 4) {
        size_t size = 0;
        std::unique_ptr<char[]> bytes = readBytes(argv[2], size);
        report([&] { writeDurably(bytes.get(), size, argv[3]); });
        return 0;
    }
    std::cerr
        << "usage: world_io_probe load PATH ASSETS CUBES_PER_REGION | save PATH OUT ASSETS "
           "CUBES_PER_REGION | reload PATH ASSETS CUBES_PER_REGION | read PATH | write PATH OUT"
        << std::endl;
    return 2;
}
