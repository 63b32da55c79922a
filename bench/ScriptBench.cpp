// One lua_manage call per custom object, as the world's update makes them every frame.
#include "script/CustomObject.h"
#include "script/LuaFuncs.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

// The replaced operator new below is paired with the replaced delete; the compiler cannot see
// that through inlined standard containers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
} // namespace

// Counts the engine's own heap allocations (the interpreter allocates through its own
// allocator, which is not counted).
void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

std::string writeScript() {
    char path[] = "/tmp/scriptbenchXXXXXX";
    int fd = mkstemp(path);
    const std::string script = "function lua_getNbObjects() return 1 end\n"
                               "function lua_load_0() end function lua_unload_0() end\n"
                               "function lua_draw_0() end\n"
                               "calls = 0 function lua_manage_0() calls = calls + 1 end\n";
    if (fd >= 0) {
        if (write(fd, script.data(), script.size()) < 0)
            std::perror("write");
        close(fd);
    }
    return path;
}

void manageTenThousandObjects(benchmark::State& state) {
    std::string path = writeScript();
    LuaFuncs host(nullptr, nullptr, path);
    std::vector<CustomObject> objects(10000, CustomObject(Float3(1, 2, 3), 0));
    long before = 0;
    long calls = 0;
    for (auto _ : state) {
        resetCustomObjectTypeUse();
        before = allocations.load();
        for (CustomObject& object : objects)
            benchmark::DoNotOptimize(manageCustomObject(object));
        calls += static_cast<long>(objects.size());
        state.counters["allocations_per_call"] =
            static_cast<double>(allocations.load() - before) / objects.size();
        unloadUnusedCustomObjectTypes();
    }
    state.counters["calls_per_second"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    std::remove(path.c_str());
}
BENCHMARK(manageTenThousandObjects)->Name("LuaManage10000Objects")->Unit(benchmark::kMillisecond);

} // namespace
