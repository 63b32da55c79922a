#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class Player;

// Saved games: the player block, then the script's global integer variables.

// The player block as stored: position, camera yaw and pitch (degrees), movement type. A short
// file fills only the fields it holds completely.
struct SavedPlayer {
    float position[3] = {0.f, 0.f, 0.f};
    float yaw = 0.f;
    float pitch = 0.f;
    int32_t movementType = 0;
    int fields = 0; // complete fields read, 0 to 6

    static SavedPlayer read(FILE* file);
};

// Writes beside the old file and replaces it only once complete, so a failed save keeps the
// previous one. A failure prints a line; the game goes on. Returns whether the file was saved.
bool saveGame(const std::string& path, Player& player);
// A file that cannot be opened is ignored without a message. Returns whether it was read.
bool loadGame(const std::string& path, Player& player);
