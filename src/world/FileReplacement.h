#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Replaces a whole file so that it is never seen half written: the bytes go to a temporary file
// beside it (its name followed by ".saving"), which is flushed to disk and renamed over it. The
// world file and stamps are written this way. Through a link, the file it leads to is replaced.
class FileReplacement {
public:
    // False when a step failed: reason says which (naming the temporary file), error is its
    // errno; the previous file is then as it was and the temporary file is gone.
    static bool write(const std::string& path, const std::string& bytes, std::string& reason,
                      int& error);
    // The same for bytes written straight into the temporary file as they are made: writeBytes
    // gives false when a write failed (errno saying why).
    static bool writeWith(const std::string& path, const std::function<bool(FILE*)>& writeBytes,
                          std::string& reason, int& error);

private:
    static void keepPermissions(const std::string& replaced, FILE* file);
};
