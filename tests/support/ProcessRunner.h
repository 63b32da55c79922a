#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
    int exitCode = -1; // -1 when killed by a signal or the timeout
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell), optional extra environment ("NAME=value") and
// working directory, capturing both streams. The process is killed after timeoutSeconds.
ProcessResult runProcess(const std::vector<std::string>& command,
                         const std::vector<std::string>& environment = {},
                         const std::string& workingDirectory = "", int timeoutSeconds = 60);

// Paths of the build's programs and the source tree.
std::string buildPath(const std::string& relative);
std::string sourcePath(const std::string& relative);

// A fresh empty directory under the system's temporary directory.
std::string makeTempDirectory(const std::string& prefix);
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

// Waits up to timeoutSeconds until the file exists (present) or is gone; true when it happened.
bool waitForFile(const std::string& path, bool present = true, int timeoutSeconds = 60);
size_t countOccurrences(const std::string& text, const std::string& what);
std::string replaceAll(std::string text, const std::string& what, const std::string& by);
