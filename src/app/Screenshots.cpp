/*
 * Saves the last drawn frame as a PNG. take stamps the local time, and createFile makes the folder
 * when needed and claims a free name for that second by exclusive creation. The GL manager then
 * writes the image, and a failed write removes the partly written file.
 */
#include "app/Screenshots.h"

#include "GLManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {
// Numbers tried within one second before giving up: a folder this full is not written into.
const int maxNumber = 1000;
} // namespace

std::string Screenshots::fileName(const std::tm& t, int number) {
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &t);
    std::string name = std::string("screenshot_") + stamp;
    // Number 1 gets no suffix, so the first picture of a second keeps the plain timestamp name.
    if (number > 1)
        name += "_" + std::to_string(number);
    return name + ".png";
}

FILE* Screenshots::createFile(const std::string& folderPath, const std::tm& localTime,
                              std::string& path, std::string& problem) {
    struct stat info;
    // An existing path is accepted here; the stat below then checks that it really is a folder.
    if (mkdir(folderPath.c_str(), 0755) != 0 && errno != EEXIST) {
        problem = "cannot create the folder " + folderPath + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    if (stat(folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        problem = folderPath + " is not a folder";
        return nullptr;
    }
    for (int number = 1; number <= maxNumber; ++number) {
        path = folderPath + "/" + fileName(localTime, number);
        // "x": created here, or not at all when a file of that name exists.
        FILE* file = std::fopen(path.c_str(), "wbx");
        if (file != nullptr)
            return file;
        // Any error other than an existing name ends the search at once instead of trying further
        // numbers.
        if (errno != EEXIST) {
            problem = "cannot write " + path + " (" + std::strerror(errno) + ")";
            return nullptr;
        }
    }
    problem = "too many pictures in " + folderPath + " were taken in this second";
    return nullptr;
}

bool Screenshots::take(const std::string& folderPath, std::string& line) {
    std::time_t now = std::time(nullptr);
    std::tm localTime{};
    // localtime_r fills this local tm rather than the shared one localtime returns.
    localtime_r(&now, &localTime);
    std::string path, problem;
    FILE* file = createFile(folderPath, localTime, path, problem);
    if (file == nullptr) {
        line = "Screenshot not saved: " + problem;
        return false;
    }
    bool written = GLManager::writeScreenshot(file);
    // errno is saved before fclose can change it.
    int error = errno;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::remove(path.c_str());
        line = "Screenshot not saved: writing " + path + " failed (" + std::strerror(error) + ")";
        return false;
    }
    line = "Screenshot saved as " + path;
    return true;
}
