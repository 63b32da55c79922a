/*
 * Reads little-endian world data from a window of bytes. The window holds either all of the data
 * in memory (setData) or a sliding chunk of a regular file that fill loads with pread (stream).
 * setData or stream must be called before any read. peek and the tryRead methods build on fill and
 * report failure by returning false. The read methods call fail, which never returns. Every length
 * and count is checked against remaining() before anything is read or allocated.
 */
#include "world/WorldFileReader.h"

#include "FailureReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>

void WorldFileReader::setData(const std::string& bytes, const std::string& filePath) {
    // The window covers the whole buffer, and descriptor -1 makes fill refuse at once, so a peek
    // past the end gives null.
    path = filePath;
    buffer.assign(bytes.begin(), bytes.end());
    position = windowStart = 0;
    windowEnd = size = buffer.size();
    descriptor = -1;
}

void WorldFileReader::stream(FILE* fd, const std::string& filePath, size_t chunkBytes) {
    path = filePath;
    // The window starts empty, so the first peek calls fill.
    position = windowStart = windowEnd = 0;
    descriptor = fileno(fd);
    struct stat info;
    // Only a regular file gives a size to stop at, and the reader never reads past the size it has
    // now.
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        size = static_cast<size_t>(info.st_size);
        // The buffer has at least 64 bytes, so fixed-size reads of a few bytes always fit,
        // whatever chunkBytes the caller asks for.
        buffer.resize(std::max<size_t>(chunkBytes, 64));
        return;
    }
    // Without a size to stop at, the reading goes on to the end, into memory.
    std::string bytes;
    char chunk[1 << 16];
    size_t got;
    // A return of 0 ends the loop, so a read error is taken as the end of the data.
    while ((got = std::fread(chunk, 1, sizeof chunk, fd)) > 0)
        bytes.append(chunk, got);
    // From here on the data is read as in-memory data.
    setData(bytes, filePath);
}

// Keeps the bytes from position on, then reads on after them for as much as the buffer holds.
bool WorldFileReader::fill(size_t count) {
    // Data in memory never refills, and a request that goes past size fails before any I/O.
    if (descriptor < 0 || position + count > size)
        return false;
    // When position has gone past the window (after skip or advance), the old bytes are dropped.
    // Otherwise the unread tail moves to the buffer's front. For example, with a window of
    // 0..262144 and position 262140, 4 bytes move and reading goes on at offset 262144.
    if (position >= windowEnd) {
        windowStart = windowEnd = position;
    } else {
        std::memmove(buffer.data(), buffer.data() + (position - windowStart), windowEnd - position);
        windowStart = position;
    }
    size_t wanted = std::min(buffer.size(), size - windowStart);
    while (windowEnd - windowStart < wanted) {
        // pread reads at an absolute offset and may return fewer bytes than asked, so the loop
        // goes on until the window is full.
        ssize_t got = pread(descriptor, buffer.data() + (windowEnd - windowStart),
                            wanted - (windowEnd - windowStart), static_cast<off_t>(windowEnd));
        if (got < 0 && errno == EINTR)
            continue;
        // End of file or an error other than EINTR shrinks size, so remaining() and later checks
        // see the shorter file.
        if (got <= 0) {
            size = windowEnd; // the file was cut while it was read
            break;
        }
        windowEnd += static_cast<size_t>(got);
    }
    return position + count <= windowEnd;
}

bool WorldFileReader::tryReadBytes(void* out, size_t count) {
    // remaining() already counts the file as shorter if it turned out so, which lets most short
    // reads fail here before any copy.
    if (remaining() < count)
        return false;
    unsigned char* to = static_cast<unsigned char*>(out);
    size_t start = position;
    while (count > 0) {
        // Only one more byte is asked of fill, because count may be larger than the whole buffer.
        // The copy goes on piece by piece across the refills.
        if (position >= windowEnd && !fill(1)) {
            // A failure restores position, so nothing counts as consumed.
            position = start;
            return false;
        }
        size_t piece = std::min(count, windowEnd - position);
        std::memcpy(to, buffer.data() + (position - windowStart), piece);
        to += piece;
        count -= piece;
        position += piece;
    }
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
        // Each component's offset is kept so that the report points at the float that is not
        // finite.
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
    const unsigned char* b = peek(1);
    if (b == nullptr)
        fail(position, std::string("file ends inside ") + what);
    ++position;
    return *b;
}

std::string WorldFileReader::readString(const char* what) {
    size_t at = position;
    int32_t length = readInt32(what);
    // The length is checked before the string is allocated. For example, a length of 1000000000
    // with 100 bytes left fails at the offset of the length field.
    if (length < 0 || static_cast<size_t>(length) > remaining()) {
        std::ostringstream problem;
        problem << what << " length " << length << " is "
                << (length < 0 ? "negative" : "beyond the end of the file") << " (" << remaining()
                << " bytes left)";
        fail(at, problem.str());
    }
    std::string text(static_cast<size_t>(length), '\0');
    if (!tryReadBytes(&text[0], text.size()))
        failEarlyEnd(what);
    return text;
}

int32_t WorldFileReader::readCount(const char* what, size_t recordBytes) {
    size_t at = position;
    int32_t count = readInt32(what);
    // Dividing remaining() by recordBytes, instead of multiplying count, cannot overflow. For
    // example, with 100 bytes left and records of 16 bytes, at most 6 records fit.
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
    // Only position moves. The next fill sees that position lies past the window and starts a
    // fresh window there.
    position += static_cast<size_t>(count);
}
