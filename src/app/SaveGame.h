#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class Player;

// Saved games: the player block, then the script's global integer variables.

// The player block as stored: position, camera yaw and pitch (degrees), movement type. A short
// file fills only the fields it holds completely.
struct SavedPlayer {
    // A saved position further from the origin on an axis is damage, as a value that is not
    // finite is: the player could not move from there.
    static constexpr float largestCoordinate = 1e9f;

    float position[3] = {0.f, 0.f, 0.f};
    float yaw = 0.f;
    float pitch = 0.f;
    int32_t movementType = 0;
    int fields = 0; // complete fields read, 0 to 6

    static SavedPlayer read(FILE* file);
    // What makes the fields read no player's (a value not finite or out of range, a movement
    // type no player has), empty when nothing does.
    std::string damage() const;
};

// Writes beside the old file and replaces it only once complete, so a failed save keeps the
// previous one. A failure prints a line; the game goes on. Returns whether the file was saved.
bool saveGame(const std::string& path, Player& player);
// A missing file is ignored without a message; one that is not a regular file, or whose player
// block is damaged, is not loaded, with a line saying why. Returns whether it was read.
bool loadGame(const std::string& path, Player& player);
