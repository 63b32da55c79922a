#pragma once

#include <cstdio>
#include <string>

class FileManager {
public:
    // True when a file at path can be opened for reading.
    static bool fileExists(const std::string& path);
    // Prefix up to and including the last '/' or '\'; empty without a separator.
    static std::string getDirectory(const std::string& path);
    // Part after the last '/'; only without any '/', the part after the last '\'.
    static std::string getFileName(const std::string& path);
    // The game folder's own name, such as "mygame" (for the window title): the game folder is the
    // working folder, since "tessera DIR" enters DIR before anything else.
    static std::string gameFolderName();

    // Replacing a file safely: write beside it, flush to disk, rename over it, sync its folder.
    // The file a chain of symbolic links leads to (the path itself when it is no link).
    static std::string resolveLinks(const std::string& path);
    // Everything written to the file is on the disk, so a rename after it cannot leave an
    // empty file behind after a crash or a power cut.
    static bool flushToDisk(FILE* file);
    // The folder holding path records its entries (a rename) on the disk.
    static bool syncDirectoryOf(const std::string& path);
};
