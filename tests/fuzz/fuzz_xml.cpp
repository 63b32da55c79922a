// world.xml read into the configuration store.
#include "FuzzSupport.h"
#include "XMLSimple.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = writeInputFile("world.xml", data, size);
    readReportingFailure([&] {
        XMLSimple store;
        XMLSimple::load(path, store);
        // The values the engine reads first.
        store.getDouble("size_one_cube");
        store.getInt("size_one_region");
        store.getBool("enable_water");
        store.getString("skybox_directory");
    });
    return 0;
}
