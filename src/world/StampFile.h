#pragma once

#include "world/Stamp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Stamps on disk: "stamps/NAME.stamp" in the game folder (the working directory), written
// through a temporary file and a rename like the world. The format, little-endian and built of
// world.dat's records:
//   "STAMP", int32 version (1), int32 x 3: the box's size in cubes (1 to 1,048,576 each);
//   int32 cube type count, then world.dat's cube type records (six face texture names, four
//   flags);
//   int32 zone count, then per zone: its low and high corners (float32 x 3 each, cube units
//   from the box's low corner, inside the box) and its cube type (int32, in the list above);
//   int32 object count, then per object: its position (float32 x 3, cube units from the box's
//   low corner, inside the box or on its faces) and its object type (int32, not negative).
// Nothing follows the last object.
class StampFile {
public:
    static constexpr int32_t version = 1;
    static constexpr int32_t maxSide = 1 << 20; // cubes
    static constexpr size_t maxBytes = size_t(64) << 20;
    static constexpr size_t maxNameLength = 64;
    static const char* const folder;

    static std::string pathOf(const std::string& name); // stamps/NAME.stamp
    // Why the name cannot be a stamp's (it must be 1 to 64 letters, digits, '-' and '_', which
    // keeps it a plain file in the folder), or empty.
    static std::string nameProblem(const std::string& name);
    // The stamps of the folder by name, sorted; none without the folder.
    static std::vector<std::string> namesFound();

    static std::string encode(const Stamp& stamp);
    // A damaged stamp, or one of another version, ends the program through the failure report
    // naming the file and the byte offset (RecoverableRead turns that into an answer).
    static Stamp decode(const std::string& bytes, const std::string& path);

    // Both answer false with one line saying why; the stamp, or the file, is then unchanged.
    static bool save(const Stamp& stamp, const std::string& name, std::string& problem);
    static bool load(const std::string& name, Stamp& stamp, std::string& problem);

private:
    // Only a regular file of the folder, of at most maxBytes, is read: never through a link.
    static bool readBytes(const std::string& name, std::string& bytes, std::string& problem);
    static bool isLink(const std::string& path);
};
