#include "shadows/WorldShadows.h"

#include "shadows/CubeZoneStaticShadows.h"
#include "shadows/ShadowOccluderIndex.h"
#include "world/OrderedParallelTasks.h"
#include "world/PacedProgress.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

namespace {
const Float3 lightOffset(-3000.f, 10000.f, -3000.f);
// Zones are computed in groups of this many, so that the cores share a large region and the
// progress moves within it.
constexpr size_t zonesPerTask = 128;

// One region's computation: its candidates and their index, built by the first of its tasks
// to run and released by the last to end.
struct RegionShadowJob {
    Int3 posIndex;
    WorldRegion* region = nullptr;
    std::vector<CubeZone*> candidates;
    std::unique_ptr<ShadowOccluderIndex> occluders;
    std::once_flag prepared;
    std::atomic<size_t> tasksLeft{0};
};

struct ShadowTask {
    RegionShadowJob* job;
    size_t firstZone;
    size_t zoneCount;
    bool opensRegion;
    bool closesRegion;
    // The zones' triangles, computed on a worker and stored by the calling thread: a region's
    // list of what lies beside its zones is changed by one thread only.
    std::vector<ShadowTriangleLists> triangles;
};

std::vector<ShadowTask> cutIntoTasks(std::vector<std::unique_ptr<RegionShadowJob>>& jobs) {
    std::vector<ShadowTask> tasks;
    for (std::unique_ptr<RegionShadowJob>& job : jobs) {
        size_t zones = job->region->cubeZones.size();
        size_t first = tasks.size();
        size_t zone = 0;
        do {
            size_t count = std::min(zonesPerTask, zones - zone);
            tasks.push_back(ShadowTask{job.get(), zone, count, zone == 0, false, {}});
            zone += count;
        } while (zone < zones);
        tasks.back().closesRegion = true;
        job->tasksLeft = tasks.size() - first;
    }
    return tasks;
}
} // namespace

std::vector<CubeZone*> WorldShadows::columnOccluders(int x, int z) const {
    std::vector<CubeZone*> candidates;
    for (int y = 0; y < table.tableRegionSize.y(); ++y) {
        table.getRegion(Int3(x, y, z))->appendZoneReferences(candidates);
        if (x - 1 >= 0)
            table.getRegion(Int3(x - 1, y, z))->appendZoneReferences(candidates);
        if (z - 1 >= 0)
            table.getRegion(Int3(x, y, z - 1))->appendZoneReferences(candidates);
    }
    return candidates;
}

void WorldShadows::calculateAllShadows(int threadCount) {
    const Int3& size = table.tableRegionSize;
    std::cout << "Calculating shadows ... please wait ... (size=" << size << ")" << std::endl;
    std::vector<Int3> regions;
    for (int x = 0; x < size.x(); ++x)
        for (int z = 0; z < size.z(); ++z)
            for (int y = 0; y < size.y(); ++y)
                regions.push_back(Int3(x, y, z));
    computeShadows(regions, true, threadCount);
    std::cout << "... calculating shadows done." << std::endl;
}

void WorldShadows::calculateRegionShadows(const Float3& point, int threadCount) {
    Int3 i = table.regionIndexOf(point);
    if (!table.isInsideTable(i))
        return;
    std::cout << "Calculating shadows for region " << i.x() << "x" << i.y() << "x" << i.z() << ":"
              << std::endl;
    computeShadows({i}, false, threadCount);
    std::cout << std::endl << "Calculating shadows done." << std::endl;
}

// Each zone's shadows depend only on its column's zones and its region's light, so regions and
// zones are computed in any order on the workers, while this thread prints each region's line
// in table order, exactly as a single thread would, and shows the progress.
void WorldShadows::computeShadows(const std::vector<Int3>& regions, bool regionLines,
                                  int threadCount) {
    std::vector<std::unique_ptr<RegionShadowJob>> jobs;
    int64_t totalZones = 0;
    for (const Int3& posIndex : regions) {
        table.noteChange(posIndex);
        jobs.emplace_back(new RegionShadowJob());
        jobs.back()->posIndex = posIndex;
        jobs.back()->region = table.getRegion(posIndex);
        jobs.back()->region->discardBuffers();
        totalZones += static_cast<int64_t>(jobs.back()->region->cubeZones.size());
    }
    std::vector<ShadowTask> tasks = cutIntoTasks(jobs);
    std::vector<bool> solidTypes = CubeZoneStaticShadows::solidCubeTypes();
    std::atomic<int64_t> zonesDone(0);
    auto work = [&](size_t t) {
        ShadowTask& task = tasks[t];
        RegionShadowJob& job = *task.job;
        if (task.zoneCount > 0) {
            std::call_once(job.prepared, [&] {
                job.candidates = columnOccluders(job.posIndex.x(), job.posIndex.z());
                job.occluders.reset(new ShadowOccluderIndex(
                    job.candidates, table.regionCentre(job.posIndex) + lightOffset, solidTypes));
            });
            task.triangles.reserve(task.zoneCount);
            for (size_t k = 0; k < task.zoneCount; ++k) {
                task.triangles.push_back(CubeZoneStaticShadows::calculateShadows(
                    job.region->cubeZones[task.firstZone + k], *job.occluders));
                ++zonesDone;
            }
        }
        if (--job.tasksLeft == 0) {
            job.occluders.reset();
            std::vector<CubeZone*>().swap(job.candidates);
        }
    };
    auto finished = [&](size_t t) {
        ShadowTask& task = tasks[t];
        for (size_t k = 0; k < task.triangles.size(); ++k)
            task.job->region->cubeZones.setShadowTriangles(task.firstZone + k,
                                                           std::move(task.triangles[k]));
        std::vector<ShadowTriangleLists>().swap(task.triangles);
        const Int3& i = task.job->posIndex;
        if (regionLines && task.opensRegion)
            std::cout << "Region " << i.x() << "x" << i.y() << "x" << i.z() << " ";
        std::cout << std::string(task.zoneCount, '=') << std::flush;
        if (regionLines && task.closesRegion)
            std::cout << std::endl;
    };
    PacedProgress progress(table.progressDisplay, true);
    OrderedParallelTasks::run(tasks.size(), threadCount, work, finished,
                              [&] { progress.show(zonesDone, totalZones); });
    // Only now: the workers held references to every column's zones.
    for (std::unique_ptr<RegionShadowJob>& job : jobs)
        job->region->cubeZones.trim();
}
