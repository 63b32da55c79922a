#include "app/GameFolder.h"

#include "EngineFiles.h"
#include "FileManager.h"
#include "app/Application.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int writeFailed = 1;
const char* const gameFiles = "world.dat, world.xml and world.lua";

int refuse(const std::string& text) {
    std::cerr << "tessera: " << text << std::endl;
    return Application::usageErrorExitCode;
}

int fail(const std::string& text) {
    std::cerr << "tessera: " << text << std::endl;
    return writeFailed;
}

std::string quoted(const std::string& folder) {
    return "'" + folder + "'";
}

// The folder as a shell word, quoted when it holds spaces or other special characters.
std::string shellWord(const std::string& folder) {
    if (!folder.empty() &&
        folder.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS"
                                 "TUVWXYZ0123456789_./-+:@%") == std::string::npos)
        return folder;
    std::string word = "'";
    for (char c : folder)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// The game files of the settings that are missing, for those named by default only: a file the
// user named on the command line is checked by the engine itself.
std::vector<std::string> missingGameFiles(const LaunchSettings& settings) {
    const LaunchSettings defaults;
    std::vector<std::string> missing;
    for (const auto& [file, defaultName] :
         {std::pair{settings.worldDataFile, defaults.worldDataFile},
          {settings.worldConfigFile, defaults.worldConfigFile},
          {settings.worldLuaFile, defaults.worldLuaFile}})
        if (file == defaultName && !FileManager::fileExists(file))
            missing.push_back(file);
    return missing;
}

enum class FolderState { Absent, Empty, Game, Occupied, NotAFolder };

FolderState stateOf(const std::string& folder) {
    std::error_code error;
    fs::file_status status = fs::symlink_status(folder, error);
    if (!fs::exists(status))
        return FolderState::Absent;
    if (!fs::is_directory(fs::status(folder, error)))
        return FolderState::NotAFolder;
    if (fs::is_empty(folder, error) && !error)
        return FolderState::Empty;
    for (const char* file : {"world.dat", "world.xml", "world.lua"})
        if (!FileManager::fileExists((fs::path(folder) / file).string()))
            return FolderState::Occupied;
    return FolderState::Game;
}

// The folder a game is written into: made when absent (its parent must exist: nothing is
// written outside the folder named), or taken when empty. Gives startTheGame when it can be
// written, else the exit code, having said why.
int takeFolder(const std::string& folder, const std::string& what, bool& isCreated) {
    isCreated = false;
    FolderState state = stateOf(folder);
    if (state == FolderState::NotAFolder)
        return refuse("cannot write " + what + " into " + quoted(folder) +
                      ": it exists and is not a folder");
    if (state == FolderState::Game || state == FolderState::Occupied)
        return refuse("cannot write " + what + " into " + quoted(folder) +
                      ": the folder is not empty (name a new folder)");
    if (state == FolderState::Empty)
        return GameFolder::startTheGame;
    fs::path path = fs::absolute(folder);
    fs::path parent = (path.has_filename() ? path : path.parent_path()).parent_path();
    std::error_code error;
    if (!fs::is_directory(parent, error))
        return refuse("cannot write " + what + " into " + quoted(folder) + ": the folder " +
                      quoted(parent.string()) + " that would hold it does not exist");
    if (!fs::create_directory(folder, error))
        return fail("cannot write " + what + " into " + quoted(folder) + ": " + error.message());
    isCreated = true;
    return GameFolder::startTheGame;
}

using Skipped = std::function<bool(const fs::path& name)>;

// What running a game leaves in its folder: not part of a copy of it.
bool isLeftByARun(const fs::path& name) {
    auto endsWith = [&](const std::string& ending) {
        const std::string& text = name.native();
        return text.size() >= ending.size() &&
               text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    };
    return name == "extensions.txt" || name == "screenshots" || endsWith(".savegame") ||
           endsWith(".unsaved");
}

// Copies what the folder from holds into the folder to, but the entries skipped; false with the
// problem on the first file that cannot be copied.
bool copyContents(const fs::path& from, const fs::path& to, std::string& problem,
                  const Skipped& isSkipped) {
    std::error_code error;
    for (fs::directory_iterator entry(from, error), end; !error && entry != end;
         entry.increment(error)) {
        if (isSkipped(entry->path().filename()))
            continue;
        fs::copy(entry->path(), to / entry->path().filename(), fs::copy_options::recursive, error);
        if (error) {
            problem = error.message() + " (" + (to / entry->path().filename()).string() + ")";
            return false;
        }
    }
    if (error)
        problem = error.message() + " (" + from.string() + ")";
    return !error;
}

// A copy that failed half-way leaves nothing behind: the folder it made, or what it put into
// the empty folder it was given.
void removeCopy(const std::string& folder, bool isCreated) {
    std::error_code error;
    if (isCreated) {
        fs::remove_all(folder, error);
        return;
    }
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        fs::remove_all(entry->path(), error);
}

// The definitions of the engine's script functions, for the script editor's completions (the
// starter's .luarc.json names this folder). The data folder's own .luarc.json is for games
// beside the data folder: not copied.
bool copyScriptingDefinitions(const std::string& folder, std::string& problem) {
    fs::path scripting = fs::path(EngineFiles::dataDirectory()) / "scripting";
    if (!fs::is_directory(scripting))
        return true;
    fs::path copy = fs::path(folder) / "scripting";
    std::error_code error;
    fs::create_directories(copy, error);
    if (error) {
        problem = error.message() + " (" + copy.string() + ")";
        return false;
    }
    return copyContents(scripting, copy, problem,
                        [](const fs::path& name) { return name == ".luarc.json"; });
}

int copyGame(const fs::path& from, const std::string& folder, const std::string& what,
             bool withScripting) {
    if (!fs::is_directory(from))
        return fail(what + " is missing from the engine's files: no folder " +
                    quoted(from.string()));
    bool isCreated = false;
    int verdict = takeFolder(folder, what, isCreated);
    if (verdict != GameFolder::startTheGame)
        return verdict;
    std::string problem;
    bool isCopied = copyContents(from, folder, problem, isLeftByARun) &&
                    (!withScripting || copyScriptingDefinitions(folder, problem));
    if (isCopied)
        return GameFolder::startTheGame;
    removeCopy(folder, isCreated);
    return fail("cannot write " + what + " into " + quoted(folder) + ": " + problem);
}

int copyDemo(const std::string& folder) {
    if (stateOf(folder) == FolderState::Game) {
        std::cout << "Starting the demo game already copied into " << quoted(folder)
                  << " (remove that folder for a fresh copy)" << std::endl;
        return GameFolder::startTheGame;
    }
    int verdict = copyGame(EngineFiles::demoDirectory(), folder, "the demo game", false);
    if (verdict == GameFolder::startTheGame)
        std::cout << "The demo game is copied into " << quoted(folder)
                  << ": it is yours to change, and `tessera " << shellWord(folder)
                  << "` starts it again." << std::endl;
    return verdict;
}

int enterGameFolder(const std::string& folder) {
    FolderState state = stateOf(folder);
    if (state == FolderState::Absent)
        return refuse("there is no game folder " + quoted(folder) + ": `tessera --new " +
                      shellWord(folder) + "` writes a starter game there");
    if (state == FolderState::NotAFolder)
        return refuse(quoted(folder) + " is not a folder: a game is a folder holding " + gameFiles);
    if (chdir(folder.c_str()) != 0 || access(".", R_OK) != 0)
        return refuse("cannot enter the game folder " + quoted(folder) + ": " +
                      std::strerror(errno));
    return GameFolder::startTheGame;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

int reportMissingGameFiles(const LaunchSettings& settings) {
    std::vector<std::string> missing = missingGameFiles(settings);
    if (missing.empty())
        return GameFolder::startTheGame;
    std::error_code error;
    std::string where = settings.gameFolder.empty()
                            ? "the working folder " + quoted(fs::current_path(error).string())
                            : "the game folder " + quoted(settings.gameFolder);
    if (missing.size() == 3)
        return refuse(where + " holds no game (" + gameFiles +
                      "). `tessera --new mygame` writes a starter game into the new folder "
                      "mygame and `tessera mygame` runs it; `tessera --demo` copies the demo "
                      "game and runs it.");
    return refuse(where + " has no " + joined(missing) + " (a game needs " + gameFiles +
                  "). `tessera --new mygame` writes a complete starter game to take them from.");
}

// The starter game (the engine data folder's starter/, and scripting/ for the script editor's
// completions) written into folder: a new one, or an empty one.
int writeStarterGame(const std::string& folder) {
    fs::path starter = fs::path(EngineFiles::dataDirectory()) / "starter";
    int verdict = copyGame(starter, folder, "a new game", true);
    if (verdict != GameFolder::startTheGame)
        return verdict;
    std::cout << "A new game is in " << quoted(folder) << ":\n"
              << "  world.lua       its script: rules and drawing (start reading here)\n"
              << "  world.xml       its settings: cube size, player, sky, water\n"
              << "  world.dat       its world: in the game \"a\" switches the editor on, \"s\" "
                 "saves\n"
              << "  cube_textures/  the pictures of its cube faces\n"
              << "  models/         the spinning gem\n"
              << "Start it with:\n"
              << "  tessera " << shellWord(folder) << std::endl;
    return 0;
}

} // namespace

int GameFolder::prepare(LaunchSettings& settings) {
    if (settings.version) {
        std::cout << "tessera " << TESSERA_VERSION << std::endl;
        return 0;
    }
    if (!settings.newGameFolder.empty())
        return writeStarterGame(settings.newGameFolder);
    if (!settings.demoFolder.empty()) {
        if (!settings.gameFolder.empty())
            return refuse("--demo runs the demo's copy: name no other game folder");
        int verdict = copyDemo(settings.demoFolder);
        if (verdict != startTheGame)
            return verdict;
        settings.gameFolder = settings.demoFolder;
    }
    if (!settings.gameFolder.empty()) {
        // A picture the user asks for is written where they are, not in the game folder.
        if (!settings.screenshotFile.empty())
            settings.screenshotFile = fs::absolute(settings.screenshotFile).string();
        int verdict = enterGameFolder(settings.gameFolder);
        if (verdict != startTheGame)
            return verdict;
    }
    return reportMissingGameFiles(settings);
}
