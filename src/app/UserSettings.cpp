/*
 * Reads and writes the options menu's choices as a small text file: a header line with a version,
 * then one "name value" line per setting. parse checks each line against the readers table and
 * refuses unknown, repeated, missing or invalid settings. Only then does it copy the result into
 * the caller's settings. text writes the same names, and write stores them in a ".part" file that
 * replaces the old one by rename.
 */
#include "app/UserSettings.h"

#include "FileManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

const char* const header = "tessera settings";
const int version = 1;
// read asks for one byte more than this, so a longer file shows up by its size instead of being
// cut silently.
const size_t maxFileBytes = 4096;

struct DisplayMode {
    const char* name;
    int width, height;
};
// Indexed by the display constants; "windowed" and "desktop" carry no size (0 by 0).
const DisplayMode displayModes[UserSettings::DISPLAY_COUNT] = {
    {"windowed", 0, 0},      {"desktop", 0, 0},        {"640x480", 640, 480},
    {"800x600", 800, 600},   {"1024x768", 1024, 768},  {"1280x1024", 1280, 1024},
    {"1280x800", 1280, 800}, {"1920x1200", 1920, 1200}};

const char* onOff(bool flag) {
    return flag ? "on" : "off";
}

bool readOnOff(const std::string& value, bool& flag) {
    if (value != "on" && value != "off")
        return false;
    flag = value == "on";
    return true;
}

bool readDisplay(const std::string& value, int& display) {
    for (int d = 0; d < UserSettings::DISPLAY_COUNT; ++d)
        if (value == displayModes[d].name) {
            display = d;
            return true;
        }
    return false;
}

bool readViewDistance(const std::string& value, float& distance) {
    if (value.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    float read = std::strtof(value.c_str(), &end);
    // The whole string must be a number: trailing text, overflow, infinity, NaN or a value below
    // minViewDistance is refused, e.g. "500m" or "1e50".
    if (*end != '\0' || errno != 0 || !std::isfinite(read) || read < UserSettings::minViewDistance)
        return false;
    distance = read;
    return true;
}

// Each setting with its reader into the settings, in the file's order.
using Reader = bool (*)(const std::string& value, UserSettings& settings);
// Built once on first call; parse uses it both to find each line's reader and to demand every
// setting.
const std::vector<std::pair<std::string, Reader>>& readers() {
    static const std::vector<std::pair<std::string, Reader>> all = {
        {"display",
         [](const std::string& v, UserSettings& s) { return readDisplay(v, s.display); }},
        {"view_distance",
         [](const std::string& v, UserSettings& s) { return readViewDistance(v, s.viewDistance); }},
        {"static_shadows", [](const std::string& v,
                              UserSettings& s) { return readOnOff(v, s.isStaticShadowDisplayed); }},
        {"reverse_mouse_y", [](const std::string& v,
                               UserSettings& s) { return readOnOff(v, s.isReverseMouseYCamera); }},
        {"progressive_loading",
         [](const std::string& v, UserSettings& s) { return readOnOff(v, s.isLoadProgressive); }},
    };
    return all;
}

Reader readerOf(const std::string& name) {
    for (const auto& reader : readers())
        if (reader.first == name)
            return reader.second;
    return nullptr;
}

bool readHeader(const std::string& line, std::string& problem) {
    std::string prefix = std::string(header) + " ";
    // compare against a prefix longer than the line reports a mismatch, so a short or empty first
    // line is refused here.
    if (line.compare(0, prefix.size(), prefix) != 0) {
        problem = "it is not a settings file (its first line is not \"" + std::string(header) +
                  " " + std::to_string(version) + "\")";
        return false;
    }
    std::string number = line.substr(prefix.size());
    // The number must be exactly the version's text: "01" or "1 " is refused.
    if (number != std::to_string(version)) {
        problem = "it is of another version (" + number + ") than this program's (" +
                  std::to_string(version) + ")";
        return false;
    }
    return true;
}

bool makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    // ENOENT means a parent is missing: that parent is made first, recursively, then this folder
    // is tried again.
    if (errno != ENOENT)
        return false;
    std::string parent = FileManager::getDirectory(path);
    // Trailing slashes are trimmed, keeping a lone "/", and the parent != path test stops the
    // recursion when no shorter parent exists.
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    return !parent.empty() && parent != path && makeFolder(parent) &&
           (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST);
}

} // namespace

const char* UserSettings::displayName(int display) {
    return display >= 0 && display < DISPLAY_COUNT ? displayModes[display].name : "";
}

int UserSettings::displayWidth(int display) {
    return display >= 0 && display < DISPLAY_COUNT ? displayModes[display].width : 0;
}

int UserSettings::displayHeight(int display) {
    return display >= 0 && display < DISPLAY_COUNT ? displayModes[display].height : 0;
}

std::string UserSettings::filePath() {
    return filePathFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// The base directory rules: a relative XDG_CONFIG_HOME is to be ignored.
std::string UserSettings::filePathFrom(const char* xdgConfigHome, const char* home) {
    std::string folder;
    // E.g. XDG_CONFIG_HOME "cfg" and HOME "/home/u" give "/home/u/.config/tessera/settings.txt";
    // with neither usable the path is empty.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        folder = xdgConfigHome;
    else if (home != nullptr && home[0] != '\0')
        folder = std::string(home) + "/.config";
    else
        return "";
    return folder + "/tessera/settings.txt";
}

UserSettings::ReadResult UserSettings::read(const std::string& path, UserSettings& settings,
                                            std::string& problem) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // A missing file leaves both problem and settings unchanged.
        if (errno == ENOENT)
            return READ_MISSING;
        problem = std::string("it cannot be read (") + std::strerror(errno) + ")";
        return READ_DAMAGED;
    }
    std::string content(maxFileBytes + 1, '\0');
    content.resize(std::fread(&content[0], 1, content.size(), file));
    // errno is taken only when the stream reports an error, and before fclose can change it.
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) {
        problem = std::string("it cannot be read (") + std::strerror(error) + ")";
        return READ_DAMAGED;
    }
    if (content.size() > maxFileBytes) {
        problem = "it is larger than a settings file can be";
        return READ_DAMAGED;
    }
    return parse(content, settings, problem) ? READ_OK : READ_DAMAGED;
}

bool UserSettings::parse(const std::string& text, UserSettings& settings, std::string& problem) {
    if (text.empty()) {
        problem = "it is empty";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    // A trailing carriage return is dropped so that files with CRLF line endings read the same.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!readHeader(line, problem))
        return false;
    // Lines are parsed into a copy, so on any failure the caller's settings stay as they were.
    UserSettings read = settings;
    std::map<std::string, bool> seen;
    for (int number = 2; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // The name ends at the first space and the rest is the value, so "static_shadows  on"
        // yields " on" and is refused.
        size_t blank = line.find(' ');
        std::string name = line.substr(0, blank);
        std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        Reader reader = readerOf(name);
        if (reader == nullptr) {
            problem = "line " + std::to_string(number) + " names no setting (\"" + name + "\")";
            return false;
        }
        // seen[name] inserts false for a new name, so a first occurrence passes and a second one
        // fails.
        if (seen[name]) {
            problem = "\"" + name + "\" is given twice";
            return false;
        }
        seen[name] = true;
        if (!reader(value, read)) {
            problem = "\"" + name + "\" has a value it cannot have (\"" + value + "\")";
            return false;
        }
    }
    // Every setting must appear; a file without "progressive_loading" is reported as cut short.
    for (const auto& reader : readers())
        if (!seen[reader.first]) {
            problem = "it is cut short (no \"" + reader.first + "\")";
            return false;
        }
    settings = read;
    return true;
}

std::string UserSettings::text() const {
    char distance[32];
    // %.9g keeps enough digits for a float to read back as the same value; 1500 is written as
    // "1500".
    std::snprintf(distance, sizeof distance, "%.9g", static_cast<double>(viewDistance));
    std::ostringstream out;
    out << header << " " << version << "\n"
        << "display " << displayName(display) << "\n"
        << "view_distance " << distance << "\n"
        << "static_shadows " << onOff(isStaticShadowDisplayed) << "\n"
        << "reverse_mouse_y " << onOff(isReverseMouseYCamera) << "\n"
        << "progressive_loading " << onOff(isLoadProgressive) << "\n";
    return out.str();
}

bool UserSettings::write(const std::string& path, std::string& problem) const {
    std::string folder = FileManager::getDirectory(path);
    // A trailing slash is trimmed, keeping a lone "/", so makeFolder receives the folder's bare
    // name.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty() && !makeFolder(folder)) {
        problem = "cannot create the folder " + folder + " (" + std::strerror(errno) + ")";
        return false;
    }
    std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        problem = "cannot write " + partial + " (" + std::strerror(errno) + ")";
        return false;
    }
    std::string content = text();
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                   FileManager::flushToDisk(file);
    int error = errno;
    // A close error counts only when nothing failed before, keeping the first error's errno.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
        // After a failed rename errno holds its error; otherwise the saved write error is
        // reported.
        error = written ? errno : error;
        std::remove(partial.c_str());
        problem = "cannot write " + path + " (" + std::strerror(error) + ")";
        return false;
    }
    return true;
}
