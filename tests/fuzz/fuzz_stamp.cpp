// A stamp file read from memory: box, cube type records, zones and objects. What was read must
// write back to bytes that read again to the same bytes, and, turned and mirrored, still be a
// stamp that a file can hold.
#include "FuzzSupport.h"
#include "world/StampFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Stamp stamp;
    if (readReportingFailure([&] { stamp = StampFile::decode(bytes, "stamps/fuzz.stamp"); }))
        return 0;
    std::string written = StampFile::encode(stamp);
    std::string again;
    bool failed = readReportingFailure(
        [&] { again = StampFile::encode(StampFile::decode(written, "stamps/written.stamp")); });
    expectThat(!failed && again == written, "a stamp written and read again gives its bytes");
    stamp.turnQuarter();
    stamp.mirror(0);
    stamp.mirror(2);
    std::string turned = StampFile::encode(stamp);
    failed = readReportingFailure([&] { StampFile::decode(turned, "stamps/turned.stamp"); });
    expectThat(!failed, "a turned and mirrored stamp reads again");
    return 0;
}
