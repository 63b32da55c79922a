// world.dat read whole, without a window: header, cube type records, region table. What was
// read must write back and read again to the same bytes. The same input streamed from a file
// through a small buffer into a zone arena, as the engine reads a big world, must give the
// same regions or the same report, wherever the buffer's chunks end.
#include "FuzzSupport.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"
#include "world/ZoneArena.h"

#include <cstdio>
#include <memory>

namespace {

const float regionEdge = 160.f;
// Small, so that records straddle the chunks; at least one zone record.
const size_t streamChunkBytes = 64;

void expectRegionsRoundTrip(const std::string& written, int32_t cubeTypeCount) {
    WorldFileReader again;
    again.setData(written, "written regions");
    again.cubeTypeCount = cubeTypeCount;
    WorldIndexator copy(regionEdge);
    copy.readRegions(again);
    expectThat(again.remaining() == 0, "the written regions are read to their end");
    WorldFileWriter second;
    copy.writeRegions(second);
    expectThat(second.data == written, "regions written, read and written again are equal");
}

// The regions as read and written back, or the report of the failure.
std::string outcomeOf(WorldFileReader& in, bool checkRoundTrip) {
    std::unique_ptr<WorldIndexator> table(new WorldIndexator(regionEdge));
    worldIndexator = table.get();
    std::string outcome;
    installFailureHook();
    try {
        std::vector<CubeTypeRecord> types = IndexedWorld::readWorldFile(in);
        expectThat(static_cast<int32_t>(types.size()) == in.cubeTypeCount, "every type is read");
        WorldFileWriter first;
        worldIndexator->writeRegions(first);
        if (checkRoundTrip)
            expectRegionsRoundTrip(first.data, in.cubeTypeCount);
        outcome = first.data;
    } catch (const ReportedFailure& failure) {
        outcome = "report: " + failure.text;
    }
    worldIndexator = nullptr;
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WorldFileReader in;
    in.setData(std::string(reinterpret_cast<const char*>(data), size), "world.dat");
    std::string fromMemory = outcomeOf(in, true);
    FILE* file = std::fopen(writeInputFile("world.dat", data, size).c_str(), "rb");
    expectThat(file != nullptr, "the input file opens");
    WorldFileReader streamed;
    streamed.stream(file, "world.dat", streamChunkBytes);
    // A big world's zones are read into an arena: so are these, whatever the read leaves.
    ZoneArena* arena = ZoneArena::open(ZoneArena::smallestBytes);
    expectThat(arena != nullptr, "an arena is made");
    std::string streamedOutcome;
    {
        ZoneArena::Current current(arena);
        streamedOutcome = outcomeOf(streamed, false);
    }
    arena->close();
    expectThat(ZoneArena::bytesMapped() == 0, "the arena goes with the world read into it");
    expectThat(streamedOutcome == fromMemory,
               "streamed in chunks, the file gives what it gives from memory");
    std::fclose(file);
    return 0;
}
