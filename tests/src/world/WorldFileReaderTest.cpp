// The world file read from memory and streamed from the file through a small buffer: the same
// world or the same report, wherever the chunks end; and a file cut while it is read ends with
// the report, not with a crash.
#include "FailureReport.h"
#include "ProcessRunner.h"
#include "RegionTableFixture.h"
#include "WorldFileBytes.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/WorldFileReader.h"
#include "world/WorldIndexator.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

struct Reported {
    std::string text;
};

// What reading gives: the regions written back, or the failure report.
std::string outcomeOf(WorldFileReader& in) {
    WorldIndexator table(testRegionEdge);
    worldIndexator = &table;
    FailureHook previous =
        setFailureHook([](const std::string& report) { throw Reported{report}; });
    std::string outcome;
    try {
        IndexedWorld::readWorldFile(in);
        WorldFileWriter out;
        table.writeRegions(out);
        outcome = out.data;
    } catch (const Reported& reported) {
        outcome = "report: " + reported.text;
    }
    setFailureHook(previous);
    worldIndexator = nullptr;
    return outcome;
}

std::string writeWorldFile(const std::string& bytes) {
    std::string path = makeTempDirectory("world_reader") + "/world.dat";
    writeFile(path, bytes);
    return path;
}

std::string streamedOutcome(const std::string& path, size_t chunk) {
    FILE* file = std::fopen(path.c_str(), "rb");
    WorldFileReader in;
    in.stream(file, path, chunk);
    std::string outcome = outcomeOf(in);
    std::fclose(file);
    return outcome;
}

TEST(WorldFileReader, StreamedOrInMemoryTheSameWorldOrTheSameReport) {
    std::string valid = columnWorldBytes(3);
    std::vector<std::string> files = {valid};
    for (size_t cut : {size_t(3), size_t(40), size_t(130), valid.size() / 2, valid.size() - 1})
        files.push_back(valid.substr(0, cut));
    for (size_t offset : {size_t(200), valid.size() / 3, valid.size() - 40}) {
        std::string damaged = valid;
        damaged.replace(offset, 4, std::string("\x7F\xFF\xFF\xFF", 4));
        files.push_back(damaged);
    }
    for (const std::string& bytes : files) {
        std::string path = writeWorldFile(bytes);
        WorldFileReader memory;
        memory.setData(bytes, path);
        std::string expected = outcomeOf(memory);
        for (size_t chunk : {size_t(64), size_t(1000), WorldFileReader::defaultChunkBytes})
            EXPECT_EQ(streamedOutcome(path, chunk), expected)
                << bytes.size() << " bytes, chunks of " << chunk;
    }
    std::string regions = streamedOutcome(writeWorldFile(valid), 64);
    ASSERT_LT(regions.size(), valid.size());
    EXPECT_TRUE(valid.substr(valid.size() - regions.size()) == regions)
        << "the valid world's regions read back";
}

// Another program cuts the file while the reading is in its regions: the reading ends where the
// file now ends, with the report of a file cut there.
TEST(WorldFileReader, AFileCutWhileItIsReadEndsWithTheReport) {
    std::string bytes = columnWorldBytes(8);
    std::string path = writeWorldFile(bytes);
    FILE* file = std::fopen(path.c_str(), "rb");
    WorldFileReader in;
    in.stream(file, path, 4096);
    ASSERT_NE(in.peek(200), nullptr); // the reading has begun, the file's size is taken
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(bytes.size() / 2)), 0);
    std::string outcome = outcomeOf(in);
    std::fclose(file);
    EXPECT_EQ(outcome.rfind("report: ", 0), 0u) << outcome.substr(0, 100);
    EXPECT_NE(outcome.find("is corrupt at byte offset "), std::string::npos) << outcome;
}

} // namespace
