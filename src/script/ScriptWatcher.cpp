/*
 * Watches the script's directory through a non-blocking inotify descriptor; each hasChanged call
 * drains the queued events and matches them against the file's name.
 */
#include "script/ScriptWatcher.h"

#include "FileManager.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sys/inotify.h>
#include <unistd.h>

ScriptWatcher::ScriptWatcher(const std::string& watchedPath)
    : path(watchedPath), fileName(FileManager::getFileName(watchedPath)) {
    std::string directory = FileManager::getDirectory(path);
    // A path with no directory part is watched in the current directory.
    if (directory.empty())
        directory = ".";
    descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor >= 0 &&
        inotify_add_watch(descriptor, directory.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) >= 0)
        return;
    std::cout << "Cannot watch '" << path << "' for changes: " << std::strerror(errno) << std::endl;
    if (descriptor >= 0)
        close(descriptor);
    // With -1, hasChanged never reads and reports no change.
    descriptor = -1;
}

ScriptWatcher::~ScriptWatcher() {
    if (descriptor >= 0)
        close(descriptor);
}

bool ScriptWatcher::hasChanged() {
    bool isChanged = false;
    alignas(inotify_event) char buffer[4096];
    ssize_t length;
    // The descriptor is non-blocking, so read fails once the queue is empty, which ends the loop.
    while (descriptor >= 0 && (length = read(descriptor, buffer, sizeof buffer)) > 0) {
        for (char* p = buffer; p < buffer + length;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(p);
            // An overflowed queue lost events: the file may be among them.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && fileName == event->name))
                isChanged = true;
            // Each event is followed by len bytes of its name, padding included.
            p += sizeof(inotify_event) + event->len;
        }
    }
    std::string problem = isChanged ? FileManager::regularFileProblem(path) : "";
    // A missing file still counts as changed; only something other than a regular file in its
    // place is refused.
    if (!problem.empty() && !FileManager::isMissing(path)) {
        std::cout << "Script file " << problem << ": not reloaded" << std::endl;
        return false;
    }
    return isChanged;
}
