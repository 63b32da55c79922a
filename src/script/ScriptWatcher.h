#pragma once

#include <string>

// Tells when a file was written, through inotify on its directory: editors that save by
// writing a new file and renaming it over the old one are seen as well as those that write in
// place. Never blocks; without inotify it says so once and never reports a change.
class ScriptWatcher {
public:
    explicit ScriptWatcher(const std::string& path);
    ~ScriptWatcher();
    ScriptWatcher(const ScriptWatcher&) = delete;
    ScriptWatcher& operator=(const ScriptWatcher&) = delete;

    // Whether the file was written (closed after writing, or renamed into place) since the last
    // call. All the events waiting are read: many saves count as one change. Something that is
    // not a regular file put in its place (a FIFO, a device) is no change: a line says so.
    bool hasChanged();

private:
    std::string path;
    std::string fileName;
    int descriptor = -1;
};
