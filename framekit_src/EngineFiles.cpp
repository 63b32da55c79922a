/*
 * Finds the engine data and demo folders. It tries the environment variable first, then
 * share/tessera beside an installed program, then the source tree compiled in. Relative file names
 * are looked for in the game folder first and the data folder second.
 */
#include "EngineFiles.h"

#include "FailureReport.h"
#include "FileManager.h"
#include "Platform.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// An installed program lives in PREFIX/bin; its shared files in PREFIX/share/tessera.
std::string installedFolder(const char* name) {
    std::string program = platform::executablePath();
    if (program.empty())
        return "";
    // From PREFIX/bin/tessera this gives PREFIX/bin/../share/tessera/NAME, which weakly_canonical
    // reduces to PREFIX/share/tessera/NAME.
    fs::path folder = fs::path(program).parent_path() / ".." / "share" / "tessera" / name;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return "";
    return fs::weakly_canonical(folder, error).string();
}

std::string sourceTreeFolder(const char* name) {
    return (fs::path(TESSERA_SOURCE_TREE) / name).string();
}

bool isAbsolute(const std::string& name) {
    return !name.empty() && name[0] == '/';
}

std::string currentFolder() {
    std::error_code error;
    return fs::current_path(error).string();
}

} // namespace

std::string EngineFiles::dataDirectory() {
    const char* chosen = std::getenv("TESSERA_DATA_DIR");
    // An empty variable counts as unset.
    if (chosen && *chosen)
        return chosen;
    std::string installed = installedFolder("data");
    return installed.empty() ? sourceTreeFolder("data") : installed;
}

std::string EngineFiles::demoDirectory() {
    std::string installed = installedFolder("demo");
    return installed.empty() ? sourceTreeFolder("game") : installed;
}

std::string EngineFiles::locate(const std::string& name) {
    // Empty and absolute names are never joined to the data folder.
    if (FileManager::fileExists(name) || name.empty() || isAbsolute(name))
        return name;
    std::string shipped = dataDirectory() + "/" + name;
    return FileManager::fileExists(shipped) ? shipped : name;
}

bool EngineFiles::exists(const std::string& name) {
    return FileManager::fileExists(locate(name));
}

std::string EngineFiles::require(const std::string& name, const std::string& reader) {
    std::string path = locate(name);
    // Only a relative name that locate could not find ends the program. For an absolute name, the
    // path returned may still be missing.
    if (!FileManager::fileExists(path) && !isAbsolute(name))
        ASSERT_FAIL(reader + ": can't open '" + name + "': neither in the game folder '" +
                    currentFolder() + "' nor in the engine data folder '" + dataDirectory() + "'");
    return path;
}
