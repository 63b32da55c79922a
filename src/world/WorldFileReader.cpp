#include "world/WorldFileReader.h"

#include "FailureReport.h"

#include <cmath>
#include <cstring>
#include <sstream>

void WorldFileReader::readAll(FILE* fd, const std::string& filePath) {
    path = filePath;
    data.clear();
    position = 0;
    // Sized from the file when it can be measured; read on in chunks whatever it holds.
    long size = -1;
    if (std::fseek(fd, 0, SEEK_END) == 0) {
        size = std::ftell(fd);
        std::rewind(fd);
    }
    if (size > 0) {
        data.resize(static_cast<size_t>(size));
        data.resize(std::fread(data.data(), 1, data.size(), fd));
    }
    unsigned char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, fd)) > 0)
        data.insert(data.end(), chunk, chunk + got);
}

void WorldFileReader::setData(const std::string& bytes, const std::string& filePath) {
    path = filePath;
    data.assign(bytes.begin(), bytes.end());
    position = 0;
}

bool WorldFileReader::tryReadBytes(void* out, size_t count) {
    if (remaining() < count)
        return false;
    std::memcpy(out, data.data() + position, count);
    position += count;
    return true;
}

void WorldFileReader::fail(size_t offset, const std::string& problem) const {
    std::ostringstream text;
    text << kind << " '" << path << "' is corrupt at byte offset " << offset << ": " << problem;
    ASSERT_FAIL(text.str());
}

void WorldFileReader::failEarlyEnd(const char* what) const {
    fail(position, std::string("file ends inside ") + what);
}

Float3 WorldFileReader::readFloat3(const char* what) {
    float x = readFloat(what);
    float y = readFloat(what);
    float z = readFloat(what);
    return Float3(x, y, z);
}

Float3 WorldFileReader::readFiniteFloat3(const char* what) {
    Float3 value;
    for (int axis = 0; axis < 3; ++axis) {
        size_t at = position;
        value[axis] = readFloat(what);
        if (!std::isfinite(value[axis])) {
            std::ostringstream problem;
            problem << what << " " << value[axis] << " is not a finite number";
            fail(at, problem.str());
        }
    }
    return value;
}

unsigned char WorldFileReader::readByte(const char* what) {
    if (remaining() < 1)
        fail(position, std::string("file ends inside ") + what);
    return data[position++];
}

std::string WorldFileReader::readString(const char* what) {
    size_t at = position;
    int32_t length = readInt32(what);
    if (length < 0 || static_cast<size_t>(length) > remaining()) {
        std::ostringstream problem;
        problem << what << " length " << length << " is "
                << (length < 0 ? "negative" : "beyond the end of the file") << " (" << remaining()
                << " bytes left)";
        fail(at, problem.str());
    }
    std::string text(reinterpret_cast<const char*>(data.data() + position),
                     static_cast<size_t>(length));
    position += static_cast<size_t>(length);
    return text;
}

int32_t WorldFileReader::readCount(const char* what, size_t recordBytes) {
    size_t at = position;
    int32_t count = readInt32(what);
    if (count < 0 || static_cast<size_t>(count) > remaining() / recordBytes) {
        std::ostringstream problem;
        problem << what << " " << count << " is "
                << (count < 0 ? "negative" : "more than the rest of the file can hold") << " ("
                << remaining() << " bytes left)";
        fail(at, problem.str());
    }
    return count;
}

void WorldFileReader::skip(int32_t count, size_t countOffset, const char* what) {
    if (count < 0 || static_cast<size_t>(count) > remaining()) {
        std::ostringstream problem;
        problem << what << " " << count << " is "
                << (count < 0 ? "negative" : "beyond the end of the file") << " (" << remaining()
                << " bytes left)";
        fail(countOffset, problem.str());
    }
    position += static_cast<size_t>(count);
}
