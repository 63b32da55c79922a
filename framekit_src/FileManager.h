#pragma once

#include <string>

class FileManager {
public:
    // True when a file at path can be opened for reading.
    static bool fileExists(const std::string& path);
    // Prefix up to and including the last '/' or '\'; empty without a separator.
    static std::string getDirectory(const std::string& path);
    // Part after the last '/'; only without any '/', the part after the last '\'.
    static std::string getFileName(const std::string& path);
};
