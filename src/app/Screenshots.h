#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// The pictures F12 takes: PNG files in a folder of the game (created when missing), named by
// the date and time they were taken. None is written over another file: a second picture in
// the same second gets a number.
class Screenshots {
public:
    static constexpr const char* folder = "screenshots";

    // "screenshot_2026-12-14_15-04-05.png", then "screenshot_2026-12-14_15-04-05_2.png" for
    // the second one of that second.
    static std::string fileName(const std::tm& localTime, int number);
    // A file of its own in the folder, open for writing; null, with the problem, when the
    // folder cannot be made or written into. path receives its path.
    static FILE* createFile(const std::string& folderPath, const std::tm& localTime,
                            std::string& path, std::string& problem);
    // Writes the frame drawn last (the back buffer) into the folder; line says where the
    // picture went, or why it could not.
    static bool take(const std::string& folderPath, std::string& line);
};
