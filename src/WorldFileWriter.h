#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <string>

// Builds the bytes of world.dat in memory (little-endian, no padding) so that the file on
// disk is only replaced once the whole world has been encoded.
class WorldFileWriter {
public:
    std::string data;

    void writeBytes(const void* bytes, size_t count);
    void writeInt32(int32_t value);
    void writeFloat(float value);
    void writeFloat3(const Float3& value);
    void writeByte(unsigned char value);
    void writeString(const std::string& text); // int32 length, then the bytes
};
