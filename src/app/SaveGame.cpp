#include "app/SaveGame.h"

#include "FileManager.h"
#include "player/Player.h"
#include "script/LuaFuncs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

void reportSaveFailure(const std::string& path, const char* what, int error) {
    std::cout << "Could not save game into file " << path << " (" << what << ": "
              << std::strerror(error) << "); the previous saved game is kept" << std::endl;
}

} // namespace

SavedPlayer SavedPlayer::read(FILE* file) {
    unsigned char block[24] = {};
    SavedPlayer saved;
    saved.fields = static_cast<int>(std::fread(block, 1, sizeof block, file) / 4);
    std::memcpy(saved.position, block, 12);
    std::memcpy(&saved.yaw, block + 12, 4);
    std::memcpy(&saved.pitch, block + 16, 4);
    std::memcpy(&saved.movementType, block + 20, 4);
    return saved;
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
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(partial.c_str());
        reportSaveFailure(path, "cannot write", error);
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = errno;
        std::remove(partial.c_str());
        reportSaveFailure(path, "cannot replace", error);
        return false;
    }
    return true;
}

bool loadGame(const std::string& path, Player& player) {
    if (path.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::cout << "Loading game from file " << path << std::endl;
    player.load(file);
    LuaFuncs::loadGlobalVariables(file);
    std::fclose(file);
    return true;
}
