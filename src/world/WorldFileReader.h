#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Reads world.dat from memory with every length and count checked against the bytes that are
// left: a truncated or corrupt file ends the program with a report naming the problem and its
// byte offset, and nothing is read or allocated beyond what the file holds.
class WorldFileReader {
public:
    std::string path;
    // How reports name the file: other files built of the same records (stamps) say what they are.
    std::string kind = "World file";
    std::vector<unsigned char> data;
    size_t position = 0;
    // The cube types the file declares: every zone must name one of them.
    int32_t cubeTypeCount = 0;

    // Takes the whole content of an open file.
    void readAll(FILE* fd, const std::string& filePath);
    void setData(const std::string& bytes, const std::string& filePath);

    size_t remaining() const { return data.size() - position; }

    // Without a report: false (nothing consumed) when fewer than count bytes are left.
    bool tryReadBytes(void* out, size_t count);
    bool tryReadInt32(int32_t& value) {
        if (remaining() < 4)
            return false;
        const unsigned char* b = data.data() + position;
        value = static_cast<int32_t>(
            static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        position += 4;
        return true;
    }

    // With a report naming `what` when the data ends early.
    int32_t readInt32(const char* what) {
        int32_t value;
        if (!tryReadInt32(value))
            failEarlyEnd(what);
        return value;
    }
    float readFloat(const char* what) {
        int32_t bits = readInt32(what);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    Float3 readFloat3(const char* what);
    // Infinities and NaNs are refused: no step through such a box could ever advance.
    Float3 readFiniteFloat3(const char* what);
    unsigned char readByte(const char* what);
    std::string readString(const char* what);
    // A count of records of at least recordBytes each: never negative, never more than the
    // rest of the file can hold.
    int32_t readCount(const char* what, size_t recordBytes);
    // Skips count bytes; countOffset is where the count was stored (for the report).
    void skip(int32_t count, size_t countOffset, const char* what);

    [[noreturn]] void fail(size_t offset, const std::string& problem) const;
    [[noreturn]] void failEarlyEnd(const char* what) const;
};
