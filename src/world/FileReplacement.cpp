/*
 * Writes a whole file through a temporary one beside the file a link leads to. The target's
 * permissions are copied onto the temporary file, then come the caller's bytes and a flush to
 * disk, then a rename puts it in place and the folder is synced. A failing step removes the
 * temporary file, keeps that step's errno and leaves the old file as it was.
 */
#include "world/FileReplacement.h"

#include "FileManager.h"

#include <sys/stat.h>

#include <cerrno>

bool FileReplacement::write(const std::string& path, const std::string& bytes, std::string& reason,
                            int& error) {
    return writeWith(
        path,
        [&bytes](FILE* fd) { return fwrite(bytes.data(), 1, bytes.size(), fd) == bytes.size(); },
        reason, error);
}

bool FileReplacement::writeWith(const std::string& path,
                                const std::function<bool(FILE*)>& writeBytes, std::string& reason,
                                int& error) {
    std::string target = FileManager::resolveLinks(path);
    std::string temporaryPath = target + ".saving";
    FILE* fd = fopen(temporaryPath.c_str(), "wb");
    if (fd == NULL) {
        error = errno;
        reason = "cannot write " + temporaryPath;
        return false;
    }
    keepPermissions(target, fd);
    bool written = writeBytes(fd) && FileManager::flushToDisk(fd);
    // Taken before fclose, which may change errno; a later fclose failure replaces it only when
    // writing had succeeded.
    error = errno;
    if (fclose(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(temporaryPath.c_str());
        reason = "writing " + temporaryPath + " failed (disk full?)";
        return false;
    }
    if (std::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        error = errno;
        std::remove(temporaryPath.c_str());
        reason = "cannot replace it";
        return false;
    }
    // The file is complete either way; some file systems cannot sync a folder.
    FileManager::syncDirectoryOf(target);
    return true;
}

// The new file gets the permissions of the one it replaces.
void FileReplacement::keepPermissions(const std::string& replaced, FILE* file) {
    struct stat info;
    // Only an existing regular file lends its mode; the mask drops the file-type bits and keeps
    // the permission, setuid, setgid and sticky bits.
    if (stat(replaced.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        fchmod(fileno(file), info.st_mode & 07777);
}
