/*
 * Writes and reads saved games. saveGame streams the player block and the script's global
 * variables into a ".part" file beside the target, flushes it, and renames it over the old save.
 * loadGame first refuses anything that is not a regular file. It reads the player block through
 * SavedPlayer, and only when damage() finds nothing does it hand that block to the player and read
 * the globals that follow it in the same file.
 */
#include "app/SaveGame.h"

#include "FileManager.h"
#include "player/Player.h"
#include "script/LuaFuncs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

namespace {

void reportSaveFailure(const std::string& path, const char* what, int error) {
    std::cout << "Could not save game into file " << path << " (" << what << ": "
              << std::strerror(error) << "); the previous saved game is kept" << std::endl;
}

} // namespace

SavedPlayer SavedPlayer::read(FILE* file) {
    unsigned char block[24] = {};
    SavedPlayer saved;
    // The byte count over 4 gives the complete 4-byte fields: a 14-byte file gives 3, so only the
    // position counts, and the rest stays zero from the zeroed block.
    saved.fields = static_cast<int>(std::fread(block, 1, sizeof block, file) / 4);
    std::memcpy(saved.position, block, 12);
    std::memcpy(&saved.yaw, block + 12, 4);
    std::memcpy(&saved.pitch, block + 16, 4);
    std::memcpy(&saved.movementType, block + 20, 4);
    return saved;
}

std::string SavedPlayer::damage() const {
    std::ostringstream problem;
    const char* const axes[3] = {"x", "y", "z"};
    // Stops at the first problem, and only fields actually read are checked, so a short file is
    // judged on what it holds.
    for (int i = 0; i < 3 && i < fields && problem.str().empty(); ++i) {
        if (!std::isfinite(position[i]))
            problem << "player position " << axes[i] << " " << position[i] << " is not finite";
        else if (std::fabs(position[i]) > largestCoordinate)
            problem << "player position " << axes[i] << " " << position[i] << " lies beyond "
                    << largestCoordinate;
    }
    if (problem.str().empty() && fields > 3 && !std::isfinite(yaw))
        problem << "camera yaw " << yaw << " is not finite";
    if (problem.str().empty() && fields > 4 && !std::isfinite(pitch))
        problem << "camera pitch " << pitch << " is not finite";
    if (problem.str().empty() && fields > 5 &&
        (movementType < MVT_TYPE_WALK || movementType > MVT_TYPE_NONE))
        problem << "movement type " << movementType << " is none of 0 to 3";
    return problem.str();
}

bool saveGame(const std::string& path, Player& player) {
    if (path.empty())
        return false;
    std::cout << "Saving game into file " << path << std::endl;
    std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "w+b");
    if (!file) {
        reportSaveFailure(path, "cannot create", errno);
        return false;
    }
    player.save(file);
    LuaFuncs::saveGlobalVariables(file);
    bool written = FileManager::flushToDisk(file);
    // errno is kept here because fclose may overwrite it.
    int error = errno;
    // A close failure counts only when the flush succeeded, so the first error is the one
    // reported.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(partial.c_str());
        reportSaveFailure(path, "cannot write", error);
        return false;
    }
    // rename replaces the old save in one step; until it succeeds the previous file is left
    // untouched.
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = errno;
        std::remove(partial.c_str());
        reportSaveFailure(path, "cannot replace", error);
        return false;
    }
    return true;
}

bool loadGame(const std::string& path, Player& player) {
    if (path.empty() || FileManager::isMissing(path))
        return false;
    // A FIFO or a device would block the game or never end.
    std::string problem = FileManager::regularFileProblem(path);
    if (!problem.empty()) {
        std::cout << "Saved game " << problem << ": not loaded" << std::endl;
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::cout << "Loading game from file " << path << std::endl;
    SavedPlayer saved = SavedPlayer::read(file);
    std::string damage = saved.damage();
    if (damage.empty()) {
        player.load(saved);
        // The globals are read from where the player block ended, in the order saveGame wrote
        // them.
        LuaFuncs::loadGlobalVariables(file);
    } else {
        std::cout << "Saved game '" << path << "' is damaged (" << damage
                  << "): not loaded, the game goes on" << std::endl;
    }
    std::fclose(file);
    return damage.empty();
}
