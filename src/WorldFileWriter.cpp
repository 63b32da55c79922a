/*
 * Appends values to the in-memory buffer. Integers go in as four bytes, lowest first, whatever the
 * host byte order. Floats go in as their raw 32-bit pattern, copied with memcpy, through the same
 * path, and vectors as three floats. Strings go in as a length prefix followed by their bytes.
 */
#include "WorldFileWriter.h"

#include <cstring>

void WorldFileWriter::writeBytes(const void* bytes, size_t count) {
    data.append(static_cast<const char*>(bytes), count);
}

void WorldFileWriter::writeInt32(int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    char bytes[4] = {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                     static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
    data.append(bytes, 4);
}

void WorldFileWriter::writeFloat(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    writeInt32(bits);
}

void WorldFileWriter::writeFloat3(const Float3& value) {
    writeFloat(value.x());
    writeFloat(value.y());
    writeFloat(value.z());
}

void WorldFileWriter::writeByte(unsigned char value) {
    data.push_back(static_cast<char>(value));
}

void WorldFileWriter::writeString(const std::string& text) {
    writeInt32(static_cast<int32_t>(text.size()));
    data.append(text);
}
