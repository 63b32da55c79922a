#include "FileManager.h"

#include <fstream>
#include <sys/stat.h>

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
