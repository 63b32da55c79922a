// world.dat read whole, without a window: header, cube type records, region table. What was
// read must write back and read again to the same bytes.
#include "FuzzSupport.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"

#include <memory>

namespace {

const float regionEdge = 160.f;

void expectRegionsRoundTrip(int32_t cubeTypeCount) {
    WorldFileWriter first;
    worldIndexator->writeRegions(first);
    WorldFileReader again;
    again.setData(first.data, "written regions");
    again.cubeTypeCount = cubeTypeCount;
    WorldIndexator copy(regionEdge);
    copy.readRegions(again);
    expectThat(again.remaining() == 0, "the written regions are read to their end");
    WorldFileWriter second;
    copy.writeRegions(second);
    expectThat(second.data == first.data, "regions written, read and written again are equal");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WorldFileReader in;
    in.setData(std::string(reinterpret_cast<const char*>(data), size), "world.dat");
    std::unique_ptr<WorldIndexator> table(new WorldIndexator(regionEdge));
    worldIndexator = table.get();
    readReportingFailure([&] {
        std::vector<CubeTypeRecord> types = IndexedWorld::readWorldFile(in);
        expectThat(static_cast<int32_t>(types.size()) == in.cubeTypeCount, "every type is read");
        expectRegionsRoundTrip(in.cubeTypeCount);
    });
    worldIndexator = nullptr;
    return 0;
}
