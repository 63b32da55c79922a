/*
 * Implements a region's zone and object edits, point queries, drawing, per-frame object
 * management, shadow passes and its two file blocks. Zone edits discard the region's VBO, so the
 * next draw rebuilds it from cubeZones through buildBuffers. Object edits leave the buffers alone,
 * because objects are drawn each frame through the caller's callback. Reading and writing handle
 * one block per call, zones or objects, each laid out as a count, an extra-size word, then the
 * records.
 */
#include "WorldRegion.h"

#include "CubeType.h"
#include "CubeZoneGeometry.h"
#include "FailureReport.h"
#include "GLManager.h"
#include "Scene3D.h"
#include "VBO.h"
#include "WorldFileReader.h"
#include "WorldFileWriter.h"

#include <GL/glew.h>

#include <iostream>
#include <limits>
#include <sstream>

namespace {
// Minimum bytes per object record: passed to readCount as the smallest record size, and counted
// once per object by recordBytes.
constexpr size_t objectRecordBytes = 16;

// Ties go to the later element.
template <typename List> typename List::iterator nearestTo(List& list, const Float3& point) {
    // best starts at end, so the first element always becomes best, and an empty list returns end,
    // which callers treat as nothing found; with two elements both at distance 2, the second one
    // is returned.
    auto best = list.end();
    float bestDistance = 0.f;
    for (auto it = list.begin(); it != list.end(); ++it) {
        float d = distance(it->position, point);
        if (best == list.end() || d <= bestDistance) {
            best = it;
            bestDistance = d;
        }
    }
    return best;
}

// Exact float equality: used to match a removal point precisely and to detect that a managed
// object moved at all.
bool samePosition(const Float3& a, const Float3& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// Does nothing when no scene exists.
void setSceneLighting(bool on) {
    if (GLManager::scene3D != NULL)
        GLManager::scene3D->setLighting(on);
}
} // namespace

WorldRegion::~WorldRegion() {
    discardBuffers();
}

void WorldRegion::addZone(const CubeZone& zone) {
    // The VBO is built from cubeZones, so it must be dropped for the new zone to be drawn.
    discardBuffers();
    cubeZones.push_back(zone);
}

void WorldRegion::addObject(const CustomObject& object) {
    objects.push_back(object);
}

// Without nearest, the first zone whose position equals the point or that contains it is taken;
// with nearest, the zone closest to the point is taken at any distance. Buffers are discarded only
// when a zone is actually erased.
bool WorldRegion::removeZoneAt(const Float3& point, bool nearest) {
    auto found = cubeZones.end();
    if (nearest) {
        found = nearestTo(cubeZones, point);
    } else {
        for (auto it = cubeZones.begin(); it != cubeZones.end(); ++it)
            if (samePosition(it->position, point) || it->containsPoint(point)) {
                found = it;
                break;
            }
    }
    if (found == cubeZones.end())
        return false;
    discardBuffers();
    cubeZones.erase(found);
    return true;
}

bool WorldRegion::removeObjectAt(const Float3& point, bool nearest) {
    auto found = objects.end();
    if (nearest) {
        found = nearestTo(objects, point);
    } else {
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (samePosition(it->position, point)) {
                found = it;
                break;
            }
    }
    if (found == objects.end())
        return false;
    // Erasing now would invalidate the list iterator that manageContents holds on this object.
    if (found->isBeingManaged)
        found->autoDestroy = true; // its own manage call is still running: removed right after
    else
        objects.erase(found);
    return true;
}

void WorldRegion::clear() {
    discardBuffers();
    cubeZones.clear();
    objects.clear();
}

bool WorldRegion::containsSolidPoint(const Float3& point) const {
    for (const CubeZone& zone : cubeZones)
        if (zone.containsPoint(point))
            return true;
    return false;
}

// The bounds are strict, so a column on a zone's side face does not count. For a zone spanning x
// and z from 0 to 2 with its top at 5, (1, 1) gives 5, while (2, 1) gives the lowest float, which
// is also the answer when no zone covers the column.
float WorldRegion::topHeightAt(float x, float z) const {
    float top = std::numeric_limits<float>::lowest();
    for (const CubeZone& zone : cubeZones) {
        Float3 low = zone.minCorner();
        Float3 high = zone.maxCorner();
        if (low.x() < x && x < high.x() && low.z() < z && z < high.z() && high.y() > top)
            top = high.y();
    }
    return top;
}

std::pair<int, int> WorldRegion::buildBuffers() {
    if (regionVBO != NULL)
        return {0, 0};
    regionVBO = new VBO();
    if (GLManager::scene3D != NULL)
        glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    buildRegionGeometry(cubeZones, *regionVBO);
    return regionVBO->upload();
}

// Builds the buffers if needed, so the counts are non-zero only in the frame that rebuilds them.
// Lighting is turned off again at the end so the next region's zones start unlit.
std::pair<int, int> WorldRegion::draw(const std::function<void(CustomObject&)>& drawObject) {
    std::pair<int, int> built = buildBuffers();
    setSceneLighting(false);
    glEnable(GL_TEXTURE_2D); // the objects drawn in the previous region may have turned it off
    regionVBO->draw();
    setSceneLighting(true);
    for (CustomObject& object : objects)
        drawObject(object);
    setSceneLighting(false);
    return built;
}

// The loop advances through erase's returned iterator, so erasing never skips or invalidates an
// element. A moved object is copied into moved before it is erased, so the caller can place it in
// the region that now holds it.
void WorldRegion::manageContents(std::vector<CustomObject>& moved,
                                 const std::function<bool(CustomObject&)>& manageObject) {
    isVisited = true;
    for (const CubeZone& zone : cubeZones)
        getCubeType(zone.cubeTypeId);
    for (auto it = objects.begin(); it != objects.end();) {
        Float3 before = it->position;
        if (manageObject(*it)) {
            it = objects.erase(it);
        } else if (!samePosition(it->position, before)) {
            moved.push_back(*it);
            it = objects.erase(it);
        } else {
            ++it;
        }
    }
}

void WorldRegion::discardBuffers() {
    delete regionVBO;
    regionVBO = NULL;
}

void WorldRegion::appendZoneReferences(std::vector<CubeZone*>& list) {
    for (CubeZone& zone : cubeZones)
        list.push_back(&zone);
}

void WorldRegion::computeShadows(const std::vector<CubeZone*>& candidates, const Float3& light,
                                 const ZoneShadowFunction& computeZoneShadows) {
    // Drops the buffers so the next draw rebuilds them after the zones' shadows are computed; one
    // "=" is printed per zone as console progress.
    discardBuffers();
    for (CubeZone& zone : cubeZones) {
        std::cout << "=" << std::flush;
        computeZoneShadows(zone, candidates, light);
    }
}

// Appends to the current contents rather than replacing them. The extra word's offset is kept
// before it is read, so a failing skip can report where that field lies.
void WorldRegion::read(WorldFileReader& in, RegionBlock block) {
    discardBuffers();
    bool zones = block == REGION_BLOCK_ZONES;
    int32_t count = in.readCount(zones ? "zone count" : "object count",
                                 zones ? CubeZone::minimumRecordBytes : objectRecordBytes);
    size_t extraOffset = in.position;
    int32_t extra = in.readInt32(zones ? "zone block extra size" : "object block extra size");
    if (zones) {
        cubeZones.reserve(cubeZones.size() + static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            cubeZones.emplace_back();
            cubeZones.back().read(in);
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            Float3 position = in.readFloat3("object position");
            size_t idOffset = in.position;
            int32_t id = in.readInt32("object type id");
            if (id < 0) {
                std::ostringstream problem;
                problem << "object type id " << id << " is negative";
                in.fail(idOffset, problem.str());
            }
            objects.emplace_back(position, id);
        }
    }
    // Only a positive size means padding; a negative one means none.
    if (extra > 0)
        in.skip(extra, extraOffset, zones ? "zone block extra size" : "object block extra size");
}

size_t WorldRegion::recordBytes() const {
    // The 16 bytes are the count and extra words of both blocks, four int32 values in all.
    // Example: two objects and no zones give 16 + 2 × 16 = 48.
    size_t bytes = 16 + objects.size() * objectRecordBytes;
    for (const CubeZone& zone : cubeZones)
        bytes += zone.recordBytes();
    return bytes;
}

void WorldRegion::write(WorldFileWriter& out, RegionBlock block) const {
    bool zones = block == REGION_BLOCK_ZONES;
    out.writeInt32(static_cast<int32_t>(zones ? cubeZones.size() : objects.size()));
    // The extra size is always written as 0, so no padding follows and read skips nothing.
    out.writeInt32(0);
    if (zones) {
        for (const CubeZone& zone : cubeZones)
            zone.write(out);
    } else {
        for (const CustomObject& object : objects) {
            out.writeFloat3(object.position);
            out.writeInt32(object.id);
        }
    }
}
