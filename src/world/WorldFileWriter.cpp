/*
 * Encodes world data into data. streamTo turns on file output by lowering flushBytes, and
 * writeBytes flushes each time data reaches it. After a failed fwrite, later output is dropped,
 * but the error is kept until finish reports it through errno.
 */
#include "world/WorldFileWriter.h"

#include <cerrno>

void WorldFileWriter::streamTo(FILE* target, size_t parFlushBytes) {
    file = target;
    flushBytes = parFlushBytes;
    data.reserve(flushBytes + 4096);
}

void WorldFileWriter::flush() {
    if (file == nullptr)
        return;
    if (!failed && std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
        failed = true;
        error = errno;
    }
    // data is cleared even after a failure, so memory stays bounded.
    data.clear();
}

bool WorldFileWriter::finish() {
    flush();
    if (failed)
        errno = error;
    return !failed;
}

void WorldFileWriter::writeFloat3(const Float3& value) {
    writeFloat(value.x());
    writeFloat(value.y());
    writeFloat(value.z());
}

void WorldFileWriter::writeString(const std::string& text) {
    writeInt32(static_cast<int32_t>(text.size()));
    writeBytes(text.data(), text.size());
}
