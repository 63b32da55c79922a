/*
 * Wraps POSIX calls for file access: testing whether a path can be read, telling why it is not a
 * readable regular file, reading a whole file up to a size limit, splitting paths, following
 * symbolic links, and forcing writes and renames to disk. Each open here is non-blocking, so FIFOs
 * and devices cannot stall a check or a read. Problems come back as sentences naming the quoted
 * path.
 */
#include "FileManager.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Words for a file type that is not regular, completing "'x' is ..., not a regular file".
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO (named pipe)";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of an unknown kind";
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// ENOENT gets its own wording; any other errno comes with the system's text, such as "'x' cannot
// be read (Permission denied)".
std::string unreadable(const std::string& path, int error) {
    if (error == ENOENT)
        return quoted(path) + " does not exist";
    return quoted(path) + " cannot be read (" + std::strerror(error) + ")";
}

std::string notRegular(const std::string& path, mode_t mode) {
    return quoted(path) + " is " + kindOf(mode) + ", not a regular file";
}

// A FIFO opens at once for reading this way, where a plain open waits for a writer.
int openWithoutBlocking(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

bool FileManager::fileExists(const std::string& path) {
    struct stat info;
    // Directories are refused here, even though opening one for reading would succeed.
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    int descriptor = openWithoutBlocking(path);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

std::string FileManager::regularFileProblem(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return unreadable(path, errno);
    if (!S_ISREG(info.st_mode))
        return notRegular(path, info.st_mode);
    // Asked without opening: an open and close would tell a watcher of the file it was read.
    if (access(path.c_str(), R_OK) != 0)
        return unreadable(path, errno);
    return "";
}

bool FileManager::isMissing(const std::string& path) {
    struct stat info;
    // Only ENOENT counts as missing; a path that stat cannot reach for another reason, such as
    // permission, is not missing.
    return stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

bool FileManager::readRegularFile(const std::string& path, size_t maxBytes, std::string& content,
                                  std::string& problem) {
    content.clear();
    int descriptor = openWithoutBlocking(path);
    if (descriptor < 0) {
        problem = unreadable(path, errno);
        return false;
    }
    // What was opened is checked, not the path: it may have been replaced since.
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        problem = unreadable(path, errno);
    else if (!S_ISREG(info.st_mode))
        problem = notRegular(path, info.st_mode);
    else if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        problem = quoted(path) + " is larger than " + std::to_string(maxBytes) + " bytes";
    else
        problem.clear();
    if (problem.empty()) {
        // The buffer is sized from fstat, and reading stops at that size, so a file that grows
        // meanwhile is not read past it.
        content.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        ssize_t length = 0;
        // A read returning 0 ends the loop early at end of file; a negative return is kept in
        // length and reported below.
        while (got < content.size() &&
               (length = read(descriptor, &content[got], content.size() - got)) > 0)
            got += static_cast<size_t>(length);
        if (length < 0)
            problem = unreadable(path, errno);
        content.resize(got); // a file cut short meanwhile gives what it still held
    }
    close(descriptor);
    return problem.empty();
}

std::string FileManager::getDirectory(const std::string& path) {
    size_t pos = path.find_last_of("/\\");
    // "a/b/c.txt" gives "a/b/" with its separator, so a name can be appended directly.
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
        // Links whose stat size is 0 get a 4096-byte buffer. The extra byte lets a target that
        // fills the whole buffer be seen as possibly cut off.
        std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1);
        ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            return current;
        std::string link(target.data(), static_cast<size_t>(length));
        // A relative target is taken relative to the folder holding the link.
        current = link[0] == '/' ? link : getDirectory(current) + link;
    }
    // After 40 links, the last path reached is returned even if it is still a link.
    return current;
}

bool FileManager::flushToDisk(FILE* file) {
    // Each step is needed: fflush hands the stdio buffer to the system, ferror catches earlier
    // write errors, and fsync moves the system's copy to disk.
    return std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
}

bool FileManager::syncDirectoryOf(const std::string& path) {
    std::string directory = getDirectory(path);
    // A path with no folder part names a file in the working folder.
    int folder = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return false;
    bool synced = fsync(folder) == 0;
    close(folder);
    return synced;
}
