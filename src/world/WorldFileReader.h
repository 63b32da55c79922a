#pragma once

#include "BasicVector.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Reads world.dat with every length and count checked against the bytes that are left: a
// truncated or corrupt file ends the program with a report naming the problem and its byte
// offset, and nothing is read or allocated beyond what the file holds.
//
// The bytes come from memory (setData: a small record, the undo history) or from an open file
// (stream), read in chunks through one buffer as the reading goes: a big world never sits
// whole in memory beside the world made of it. A file is read up to the size it has when the
// reading starts and never further; one that turns out shorter (cut while it is read) is read
// as a file that ends there.
class WorldFileReader {
public:
    static constexpr size_t defaultChunkBytes = 256 * 1024;

    std::string path;
    // How reports name the file: other files built of the same records (stamps) say what they are.
    std::string kind = "World file";
    // The offset in the file of the next byte to read.
    size_t position = 0;
    // The cube types the file declares: every zone must name one of them.
    int32_t cubeTypeCount = 0;

    WorldFileReader() = default;
    WorldFileReader(const WorldFileReader&) = delete;
    WorldFileReader& operator=(const WorldFileReader&) = delete;

    void setData(const std::string& bytes, const std::string& filePath);
    // The open file from its start; chunkBytes: at least one zone record.
    void stream(FILE* fd, const std::string& filePath, size_t chunkBytes = defaultChunkBytes);

    size_t remaining() const { return size - position; }

    // The next count bytes in one piece, left unread; null when fewer are left. count is at
    // most the chunk size.
    const unsigned char* peek(size_t count) {
        if (position + count <= windowEnd)
            return buffer.data() + (position - windowStart);
        return fill(count) ? buffer.data() + (position - windowStart) : nullptr;
    }
    void advance(size_t count) { position += count; }

    // Without a report: false (nothing consumed) when fewer than count bytes are left.
    bool tryReadBytes(void* out, size_t count);
    bool tryReadInt32(int32_t& value) {
        const unsigned char* b = peek(4);
        if (b == nullptr)
            return false;
        value = int32At(b);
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

    static int32_t int32At(const unsigned char* b) {
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 |
                                    static_cast<uint32_t>(b[3]) << 24);
    }
    static float floatAt(const unsigned char* b) {
        int32_t bits = int32At(b);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // Tested on the bits: an exponent of all ones is an infinity or a NaN.
    static bool isFiniteAt(const unsigned char* b) { return (b[3] & 0x7f) != 0x7f || b[2] < 0x80; }

private:
    // Makes the count bytes from position lie in the buffer; false when the data ends before.
    bool fill(size_t count);

    std::vector<unsigned char> buffer;
    size_t windowStart = 0; // the file offset of buffer[0]
    size_t windowEnd = 0;   // the file offset after the last byte the buffer holds
    size_t size = 0;        // the bytes there are to read
    int descriptor = -1;    // the file streamed, or -1 for data in memory
};
