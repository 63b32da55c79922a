#include "world/WorldFileWriter.h"

#include <cstring>

void WorldFileWriter::writeBytes(const void* bytes, size_t count) {
    data.append(static_cast<const char*>(bytes), count);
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
