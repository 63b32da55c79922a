#pragma once

#include <cstdio>
#include <string>

class FileManager {
public:
    // True when a file at path can be opened for reading (a FIFO or a device counts: the test
    // opens nothing that could block).
    static bool fileExists(const std::string& path);
    // What keeps path from being read as a regular file, naming it and the reason ("'x' is a
    // FIFO (named pipe), not a regular file"); empty when nothing does. Reading a FIFO or a
    // device may block for ever or never end, so the world's files, the script and saved games
    // are checked before they are opened.
    static std::string regularFileProblem(const std::string& path);
    // Nothing is at path (or a link there leads nowhere).
    static bool isMissing(const std::string& path);
    // The whole of a regular file, read without blocking and only up to the size it had when
    // opened; false with the problem (as above, or the file being larger than maxBytes) when
    // it cannot be read.
    static bool readRegularFile(const std::string& path, size_t maxBytes, std::string& content,
                                std::string& problem);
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
