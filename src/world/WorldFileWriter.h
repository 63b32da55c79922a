#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <cstring>
#include <string>

// Builds the bytes of world.dat in memory (little-endian, no padding) so that the file on
// disk is only replaced once the whole world has been encoded.
class WorldFileWriter {
public:
    std::string data;

    void writeBytes(const void* bytes, size_t count);
    void writeInt32(int32_t value) {
        uint32_t u = static_cast<uint32_t>(value);
        size_t at = data.size();
        data.resize(at + 4);
        for (int i = 0; i < 4; ++i)
            data[at + static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xff);
    }
    void writeFloat(float value) {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        writeInt32(bits);
    }
    void writeFloat3(const Float3& value);
    void writeByte(unsigned char value);
    void writeString(const std::string& text); // int32 length, then the bytes
};
