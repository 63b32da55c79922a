#include "FileManager.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool FileManager::fileExists(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

std::string FileManager::getDirectory(const std::string& path) {
    size_t pos = path.find_last_of("/\\");
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string FileManager::getFileName(const std::string& path) {
    size_t pos = path.rfind('/');
    if (pos == std::string::npos)
        pos = path.rfind('\\');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string FileManager::gameFolderName() {
    std::error_code error;
    return std::filesystem::current_path(error).filename().string();
}

std::string FileManager::resolveLinks(const std::string& path) {
    const int maxLinks = 40; // as the system allows before it reports a loop
    std::string current = path;
    for (int followed = 0; followed < maxLinks; ++followed) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1);
        ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            return current;
        std::string link(target.data(), static_cast<size_t>(length));
        current = link[0] == '/' ? link : getDirectory(current) + link;
    }
    return current;
}

bool FileManager::flushToDisk(FILE* file) {
    return std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
}

bool FileManager::syncDirectoryOf(const std::string& path) {
    std::string directory = getDirectory(path);
    int folder = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return false;
    bool synced = fsync(folder) == 0;
    close(folder);
    return synced;
}
