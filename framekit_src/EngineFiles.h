#pragma once

#include <string>

// Where the engine's own files are found: the pictures, sounds and models it needs whatever the
// game (menus, font, white texture, shadow overlay, water, loading picture, editor help, sky
// box, player model and sounds, heightmap). A game folder may hold its own copy of any of them
// and that copy wins; the engine data folder holds the rest. Relative names mean the game
// folder, which is the working folder ("tessera DIR" enters DIR first).
class EngineFiles {
public:
    // The engine data folder: $TESSERA_DATA_DIR when set; share/tessera/data beside an installed
    // program (bin/tessera); else the data/ folder of the source tree the program was built from.
    static std::string dataDirectory();
    // The demo game shipped with the engine: share/tessera/demo beside an installed program,
    // else the source tree's game/.
    static std::string demoDirectory();

    // The file to read for name: name itself when it exists, else the engine data folder's copy
    // when there is one, else name unchanged, for its reader to report.
    static std::string locate(const std::string& name);
    static bool exists(const std::string& name);
    // As locate, for a file the engine cannot do without: a relative name that is in neither
    // folder ends the program through the failure report, naming the reader, the file and both
    // folders. An absolute name is left to its reader.
    static std::string require(const std::string& name, const std::string& reader);
};
