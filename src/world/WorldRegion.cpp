/*
 * Holds one region's cube zones and objects and draws them, building the drawing buffer from the
 * zones only when it is missing. Any change to the zones drops that buffer, so the next draw
 * rebuilds it. Objects live in a std::list, so references and iterators stay valid while scripts
 * add, remove or move objects. An object whose script is running is only marked removed, and
 * objects that moved are spliced into the pass's moved list. Zones and objects are read and
 * written as two separate blocks, each starting with a count and an extra-size field.
 */
#include "world/WorldRegion.h"

#include "FailureReport.h"
#include "GLManager.h"
#include "Scene3D.h"
#include "VBO.h"
#include "world/CubeType.h"
#include "world/CubeZoneGeometry.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"

#include <GL/glew.h>

#include <limits>
#include <sstream>
#include <utility>

namespace {
// Size of one object record as write lays it out: a Float3 position followed by an int32 type id.
constexpr size_t objectRecordBytes = 16;

// Ties go to the later element; elements the filter refuses do not count.
template <typename List, typename Filter>
typename List::iterator nearestTo(List& list, const Float3& point, Filter counts) {
    auto best = list.end();
    float bestDistance = 0.f;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!counts(*it))
            continue;
        float d = distance(it->position, point);
        // The first counted element is taken whatever its distance; after that, <= lets a later
        // element at an equal distance replace it.
        if (best == list.end() || d <= bestDistance) {
            best = it;
            bestDistance = d;
        }
    }
    return best;
}

// An exact comparison of the coordinates: 0 and -0 match, and a NaN coordinate never matches
// anything.
bool samePosition(const Float3& a, const Float3& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// Does nothing when no 3D scene exists.
void setSceneLighting(bool on) {
    if (GLManager::scene3D != NULL)
        GLManager::scene3D->setLighting(on);
}
} // namespace

WorldRegion::~WorldRegion() {
    discardBuffers();
}

void WorldRegion::addZone(CubeZone zone) {
    // The buffer is built from the zones, so it must be dropped here and rebuilt by the next draw.
    discardBuffers();
    cubeZones.push_back(std::move(zone));
}

CustomObject& WorldRegion::addObject(const CustomObject& object) {
    // The returned reference stays valid while other objects are added or erased, because the list
    // never moves its nodes.
    objects.push_back(object);
    return objects.back();
}

bool WorldRegion::removeZoneAt(const Float3& point, bool nearest) {
    auto found = cubeZones.end();
    if (nearest) {
        // The nearest search measures every zone by its position; otherwise the first zone whose
        // position equals the point, or that contains it, is taken.
        found = nearestTo(cubeZones, point, [](const CubeZone&) { return true; });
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
    // The iterator is turned into an index before erasing.
    cubeZones.erase(static_cast<size_t>(found - cubeZones.begin()));
    return true;
}

std::list<CustomObject>::iterator findObjectAt(std::list<CustomObject>& objects,
                                               const Float3& point, bool nearest) {
    // Objects already marked removed are ignored by both searches.
    auto exists = [](const CustomObject& object) { return !object.isRemoved; };
    if (nearest)
        return nearestTo(objects, point, exists);
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (exists(*it) && samePosition(it->position, point))
            return it;
    return objects.end();
}

bool WorldRegion::removeObjectAt(const Float3& point, bool nearest) {
    auto found = findObjectAt(objects, point, nearest);
    if (found == objects.end())
        return false;
    removeObject(found);
    return true;
}

void WorldRegion::removeObject(std::list<CustomObject>::iterator object) {
    // A running script still uses this object, so it is only marked; visitObjects erases it once
    // the script returns.
    if (object->isInUse)
        object->isRemoved = true;
    else
        objects.erase(object);
}

void WorldRegion::clear() {
    discardBuffers();
    cubeZones.clear();
    // The iterator is advanced before removeObject may erase the element it pointed to.
    for (auto it = objects.begin(); it != objects.end();)
        removeObject(it++);
}

bool WorldRegion::containsSolidPoint(const Float3& point) const {
    for (const CubeZone& zone : cubeZones)
        if (zone.containsPoint(point))
            return true;
    return false;
}

float WorldRegion::topHeightAt(float x, float z) const {
    // Stays at the lowest float when no zone covers (x, z); the bounds are strict, so a point
    // exactly on a zone's edge does not count.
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
    // The buffer already exists, so nothing is built and the returned pair is zero.
    if (regionVBO != NULL)
        return {0, 0};
    regionVBO = new VBO();
    if (GLManager::scene3D != NULL)
        glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    buildRegionGeometry(cubeZones, *regionVBO);
    return regionVBO->upload();
}

std::pair<int, int> WorldRegion::draw(ObjectPass& pass,
                                      const std::function<void(CustomObject&)>& drawObject) {
    std::pair<int, int> built = buildBuffers();
    // The zones are drawn unlit and the objects lit, and lighting is turned off again for the next
    // region.
    setSceneLighting(false);
    glEnable(GL_TEXTURE_2D); // the objects drawn in the previous region may have turned it off
    regionVBO->draw();
    setSceneLighting(true);
    visitObjects(pass, [&](CustomObject& object) {
        drawObject(object);
        return false;
    });
    setSceneLighting(false);
    return built;
}

void WorldRegion::manageContents(ObjectPass& pass,
                                 const std::function<bool(CustomObject&)>& manageObject) {
    isVisited = true;
    for (const CubeZone& zone : cubeZones)
        getCubeType(zone.cubeTypeId);
    visitObjects(pass, manageObject);
}

// The script may add objects to this list, remove any of them (the one it runs for only gets
// marked) or move them elsewhere: the next object is taken only once the script has returned.
void WorldRegion::visitObjects(ObjectPass& pass, const std::function<bool(CustomObject&)>& visit) {
    for (auto it = objects.begin(); it != objects.end();) {
        CustomObject& object = *it;
        auto current = it++;
        // Skipped objects: those marked removed, and those whose firstFrame comes after the pass's
        // frame.
        if (object.isRemoved || object.firstFrame > pass.frame)
            continue;
        Float3 before = object.position;
        bool wasInUse = object.isInUse; // a pass started from its own script is running it
        object.isInUse = true;
        // If an inner pass started from another object's script reaches an object already in use,
        // it runs it but leaves its removal or move to the outer pass.
        bool asksRemoval = visit(object);
        object.isInUse = wasInUse;
        // The iterator is taken again from current because the script may have erased the element
        // that followed it.
        it = std::next(current);
        if (wasInUse)
            continue; // the outer pass finishes its removal or its move
        // A true result and a removal mark are both honoured here; a changed position moves the
        // node into pass.moved, where it waits for a new region.
        if (asksRemoval || object.isRemoved)
            objects.erase(current);
        else if (!samePosition(object.position, before))
            pass.moved.splice(pass.moved.end(), objects, current);
    }
}

// Found by address; splice moves the node itself, so references to the object stay valid in the
// destination list.
bool WorldRegion::releaseObject(const CustomObject& object, std::list<CustomObject>& to) {
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (&*it == &object) {
            to.splice(to.end(), objects, it);
            return true;
        }
    return false;
}

void WorldRegion::discardBuffers() {
    delete regionVBO;
    regionVBO = NULL;
}

void WorldRegion::appendZoneReferences(std::vector<CubeZone*>& list) {
    for (CubeZone& zone : cubeZones)
        list.push_back(&zone);
}

void WorldRegion::read(WorldFileReader& in, RegionBlock block) {
    discardBuffers();
    bool zones = block == REGION_BLOCK_ZONES;
    int32_t count = in.readCount(zones ? "zone count" : "object count",
                                 zones ? CubeZone::minimumRecordBytes : objectRecordBytes);
    // The offset of the extra-size field is kept so that a failed skip reports where that field
    // lies.
    size_t extraOffset = in.position;
    int32_t extra = in.readInt32(zones ? "zone block extra size" : "object block extra size");
    if (zones) {
        cubeZones.readRecords(in, count);
    } else {
        for (int32_t i = 0; i < count; ++i) {
            Float3 position = in.readFloat3("object position");
            size_t idOffset = in.position;
            int32_t id = in.readInt32("object type id");
            if (id < 0 || id > CustomObject::maxType) {
                std::ostringstream problem;
                problem << "object type id " << id
                        << (id < 0 ? " is negative" : " is beyond the largest, ")
                        << (id < 0 ? "" : std::to_string(CustomObject::maxType));
                // The report points at the offset of the id, not at the start of the record.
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
    // The 16 bytes are the count and extra-size int32s of the two blocks (2 x 2 x 4); with 3
    // objects, 16 + 48 plus the zones' bytes.
    return 16 + objects.size() * objectRecordBytes + cubeZones.recordBytes();
}

void WorldRegion::write(WorldFileWriter& out, RegionBlock block) const {
    bool zones = block == REGION_BLOCK_ZONES;
    out.writeInt32(static_cast<int32_t>(zones ? cubeZones.size() : objects.size()));
    // The extra size is always written as 0, so no padding follows.
    out.writeInt32(0);
    if (zones) {
        cubeZones.writeRecords(out);
    } else {
        for (const CustomObject& object : objects) {
            out.writeFloat3(object.position);
            out.writeInt32(object.id);
        }
    }
}
