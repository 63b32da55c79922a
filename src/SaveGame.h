#pragma once

#include <string>

class Player;

// Saved games: the player block, then the script's global integer variables.

// Writes beside the old file and replaces it only once complete, so a failed save keeps the
// previous one. A failure prints a line; the game goes on. Returns whether the file was saved.
bool saveGame(const std::string& path, Player& player);
// A file that cannot be opened is ignored without a message. Returns whether it was read.
bool loadGame(const std::string& path, Player& player);
