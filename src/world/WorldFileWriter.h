#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Writes the bytes of world.dat (little-endian, no padding) into data, in memory; or, once
// streamTo has been called, into an open file, data then being the buffer that is handed to the
// file each time it fills, so that a big world is never encoded whole in memory.
class WorldFileWriter {
public:
    static constexpr size_t defaultFlushBytes = 1 << 20;

    std::string data;

    WorldFileWriter() = default;
    WorldFileWriter(const WorldFileWriter&) = delete;
    WorldFileWriter& operator=(const WorldFileWriter&) = delete;

    void streamTo(FILE* file, size_t flushBytes = defaultFlushBytes);
    // Hands what is left to the file; false when any write failed (errno tells why).
    bool finish();

    void writeBytes(const void* bytes, size_t count) {
        data.append(static_cast<const char*>(bytes), count);
        if (data.size() >= flushBytes)
            flush();
    }
    void writeInt32(int32_t value) {
        uint32_t u = static_cast<uint32_t>(value);
        char b[4] = {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                     static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
        writeBytes(b, 4);
    }
    void writeFloat(float value) {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        writeInt32(bits);
    }
    void writeFloat3(const Float3& value);
    void writeByte(unsigned char value) { writeBytes(&value, 1); }
    void writeString(const std::string& text); // int32 length, then the bytes

private:
    void flush();

    FILE* file = nullptr;
    size_t flushBytes = SIZE_MAX; // in memory, never
    bool failed = false;
    int error = 0;
};
