/*
 * Moves content between the world's region table and a Stamp measured in cube units. copy and
 * clear both visit the regions a world box may meet through forEachRegionMeeting. copy clips zones
 * to the box and renumbers the cube types they use; clear splits overlapping zones with
 * AxisBox::minus and removes objects. place maps stamp types to the world's with worldTypesOf and
 * adds the missing ones, clears the box when replacing, and splits zones at region borders. When
 * keeping, place trims the zones against existing ones with freeParts before handing them to the
 * indexator. worldCoordinate converts in the same way in every path, so copied, cleared and placed
 * boxes line up.
 */
#include "world/StampTransfer.h"

#include "script/CustomObject.h"
#include "world/CubeType.h"
#include "world/IndexedWorld.h"
#include "world/PacedProgress.h"
#include "world/WorldIndexator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// Beyond this many cubes from the origin, cube coordinates are no longer whole floats.
constexpr float farthestCube = 1 << 24;

Int3 minOf(const Int3& a, const Int3& b) {
    return Int3(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
}

Int3 maxOf(const Int3& a, const Int3& b) {
    return Int3(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
}

std::string cornerText(const Int3& corner) {
    std::ostringstream text;
    text << "(" << corner.x() << ", " << corner.y() << ", " << corner.z() << ")";
    return text.str();
}

CubeTypeRecord recordOf(const CubeType& type) {
    CubeTypeRecord record;
    // Copies the six texture names and the four flags, the same fields isSameCubeType compares, so
    // a record built here matches a stamp record made from the same type.
    std::copy(type.textureName, type.textureName + 6, record.names);
    record.noStretch = type.noStretch;
    record.noDivideBy8 = type.noDivideBy8;
    record.noRandomTexCoords = type.noRandomTexCoords;
    record.isCollidable = type.isCollidable;
    return record;
}

AxisBox boxOf(const CubeZone& zone) {
    // A CubeZone is stored as a centre and a size; this gives its corner box.
    return AxisBox::fromCentre(zone.position, zone.size);
}
} // namespace

float StampTransfer::worldCoordinate(float cube) {
    float edge = IndexedWorld::getSizeOneCube();
    // Whole cube values within the float-exact range are scaled and then truncated toward zero. If
    // the edge were 2.5, cube 3 would give 7.5 and then 7, and cube -3 would give -7. Fractional
    // or far values are only scaled.
    if (cube == std::round(cube) && std::fabs(cube) < farthestCube)
        return static_cast<float>(static_cast<int>(cube * edge));
    return cube * edge;
}

AxisBox StampTransfer::worldBoxOf(const AxisBox& cubes) {
    AxisBox box;
    for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] = worldCoordinate(cubes.low[axis]);
        box.high[axis] = worldCoordinate(cubes.high[axis]);
    }
    return box;
}

// Also the regions next to the box: a zone that crosses a region border by a rounding error
// lives in the region of its other end.
template <typename Visit>
void StampTransfer::forEachRegionMeeting(const AxisBox& box, Visit visit) const {
    WorldIndexator& table = *worldIndexator;
    Int3 tableLow = table.regionOrigin;
    Int3 tableHigh = table.regionOrigin + table.tableRegionSize - Int3(1, 1, 1);
    // The range is widened by one region each way, then clamped to the table, so no region outside
    // the table is fetched.
    Int3 from = maxOf(table.absoluteIndexOf(box.low) - Int3(1, 1, 1), tableLow);
    Int3 to = minOf(table.absoluteIndexOf(box.high) + Int3(1, 1, 1), tableHigh);
    PacedProgress progress(table.progressDisplay, true);
    // total is the product of the spans, or 0 when a span is empty after clamping, in which case
    // the loops do not run.
    int64_t total = 1, done = 0;
    for (int axis = 0; axis < 3; ++axis)
        total *= std::max(0, to[axis] - from[axis] + 1);
    for (int x = from.x(); x <= to.x(); ++x)
        for (int y = from.y(); y <= to.y(); ++y)
            for (int z = from.z(); z <= to.z(); ++z) {
                // getRegion takes the index relative to the table's origin, while from and to are
                // absolute.
                Int3 posIndex = Int3(x, y, z) - table.regionOrigin;
                visit(posIndex, *table.getRegion(posIndex));
                progress.show(++done, total);
            }
}

Stamp StampTransfer::copy(const Int3& a, const Int3& b) const {
    // Corners are sorted per axis: (5,0,2) and (1,3,4) give low (1,0,2), high (5,3,4) and size
    // (4,3,2).
    Int3 low = minOf(a, b), high = maxOf(a, b);
    AxisBox box = worldBoxOf(AxisBox(toFloat3(low), toFloat3(high)));
    Stamp stamp;
    stamp.size = high - low;
    // World type ids to the stamp's, in the order zones first use them.
    std::vector<int> stampTypes(static_cast<size_t>(getNbCubeType()), -1);
    // Converts a world coordinate back into cubes from the box's low corner. If rounding to a
    // whole cube and converting forward gives exactly the same world value, the whole number is
    // kept, so truncated grid corners read back exactly. Otherwise the plain quotient is used,
    // clamped to 0 to size on that axis.
    auto cubesFrom = [&](float worldValue, int axis) {
        float relative = (worldValue - box.low[axis]) / IndexedWorld::getSizeOneCube();
        float whole = std::round(relative);
        if (worldCoordinate(static_cast<float>(low[axis]) + whole) == worldValue)
            return whole;
        return std::min(std::max(relative, 0.f), static_cast<float>(stamp.size[axis]));
    };
    forEachRegionMeeting(box, [&](const Int3&, WorldRegion& region) {
        for (const CubeZone& zone : region.cubeZones) {
            if (!boxOf(zone).overlaps(box))
                continue;
            AxisBox piece = boxOf(zone).intersection(box);
            Stamp::Zone copied;
            for (int axis = 0; axis < 3; ++axis) {
                copied.box.low[axis] = cubesFrom(piece.low[axis], axis);
                copied.box.high[axis] = cubesFrom(piece.high[axis], axis);
            }
            // The type is registered before the volume check below, so a type can be listed that
            // no kept zone uses; worldTypesOf marks such types as unused.
            int& type = stampTypes[static_cast<size_t>(zone.cubeTypeId)];
            if (type < 0) {
                type = static_cast<int>(stamp.cubeTypes.size());
                stamp.cubeTypes.push_back(recordOf(*(*cubeTypeManager)[zone.cubeTypeId]));
            }
            copied.cubeType = type;
            // A sliver whose two corners convert to the same cube value is dropped.
            if (copied.box.hasVolume())
                stamp.zones.push_back(copied);
        }
        for (const CustomObject& object : region.objects)
            if (!object.isRemoved && box.holdsPoint(object.position)) {
                // Object positions are divided by the cube edge without the whole-number snapping
                // used for zone corners.
                Float3 relative = object.position - box.low;
                float edge = IndexedWorld::getSizeOneCube();
                // The object's id is stored as the stamp object's type.
                stamp.objects.push_back(
                    {Float3(relative.x() / edge, relative.y() / edge, relative.z() / edge),
                     object.id});
            }
    });
    return stamp;
}

void StampTransfer::clear(const Int3& a, const Int3& b) const {
    AxisBox box = worldBoxOf(AxisBox(toFloat3(minOf(a, b)), toFloat3(maxOf(a, b))));
    forEachRegionMeeting(box, [&](const Int3& posIndex, WorldRegion& region) {
        // Regions with nothing in the box are neither noted nor touched, so an undo step records
        // only the regions that change.
        bool hasZone = std::any_of(region.cubeZones.begin(), region.cubeZones.end(),
                                   [&](const CubeZone& zone) { return boxOf(zone).overlaps(box); });
        bool hasObject =
            std::any_of(region.objects.begin(), region.objects.end(), [&](const CustomObject& o) {
                return !o.isRemoved && box.holdsPoint(o.position);
            });
        if (!hasZone && !hasObject)
            return;
        // The region is noted before anything in it changes.
        worldIndexator->noteChange(posIndex);
        if (hasZone) {
            const ZoneList& zones = region.cubeZones;
            ZoneList kept;
            kept.reserve(zones.size());
            for (size_t i = 0; i < zones.size(); ++i) {
                const CubeZone& zone = zones[i];
                if (!boxOf(zone).overlaps(box)) {
                    // An untouched zone keeps its shadow triangles and reserved value, copied
                    // across by index into kept.
                    kept.push_back(zone);
                    kept.setShadowTriangles(kept.size() - 1, zones.shadowTrianglesOf(i));
                    kept.setReserved(kept.size() - 1, zones.reservedOf(i));
                    continue;
                }
                int type = zone.cubeTypeId;
                // An overlapping zone is replaced by its pieces outside the box, with the same
                // type and without shadows; a zone wholly inside the box gives no pieces.
                for (const AxisBox& part : boxOf(zone).minus(box))
                    kept.emplace_back(type, part.centre(), part.size());
            }
            // The new list replaces the old in one swap, and discardBuffers follows so that
            // nothing built from the old zone list is kept.
            region.cubeZones.swap(kept);
            region.discardBuffers();
        }
        for (auto it = region.objects.begin(); it != region.objects.end();) {
            // The iterator is advanced before removeObject may erase the current element, so the
            // loop keeps a valid position.
            auto current = it++;
            if (!current->isRemoved && box.holdsPoint(current->position))
                region.removeObject(current);
        }
    });
}

std::vector<int> StampTransfer::worldTypesOf(const Stamp& stamp) const {
    // Marks which stamp types some zone uses; a zone's cubeType was bounded when the stamp was
    // read or copied.
    std::vector<bool> isUsed(stamp.cubeTypes.size(), false);
    for (const Stamp::Zone& zone : stamp.zones)
        isUsed[static_cast<size_t>(zone.cubeType)] = true;
    std::vector<CubeTypeRecord> existing;
    for (int id = 0; id < getNbCubeType(); ++id)
        existing.push_back(recordOf(*(*cubeTypeManager)[id]));
    // Every entry starts as missingType. Unused types become unusedType; a used type takes the
    // lowest world id with the same record, and the inner loop stops once the entry is no longer
    // negative. A used type that matches no world type stays missingType.
    std::vector<int> worldTypes(stamp.cubeTypes.size(), missingType);
    for (size_t i = 0; i < stamp.cubeTypes.size(); ++i) {
        if (!isUsed[i])
            worldTypes[i] = unusedType;
        for (size_t id = 0; isUsed[i] && id < existing.size() && worldTypes[i] < 0; ++id)
            if (isSameCubeType(existing[id], stamp.cubeTypes[i]))
                worldTypes[i] = static_cast<int>(id);
    }
    return worldTypes;
}

std::string StampTransfer::placementProblem(const Stamp& stamp, const Int3& corner,
                                            int objectTypeCount) const {
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(static_cast<float>(corner[axis])) + stamp.size[axis] >= farthestCube)
            return "the box at " + cornerText(corner) + " lies too far from the origin";
    Int3 far = corner + stamp.size;
    std::string where = "the box from " + cornerText(corner) + " to " + cornerText(far);
    AxisBox box = worldBoxOf(AxisBox(toFloat3(corner), toFloat3(far)));
    // The box's world corners become region indices, which roomProblem checks against the table.
    std::string room = worldIndexator->roomProblem(
        worldIndexator->absoluteIndexOf(box.low), worldIndexator->absoluteIndexOf(box.high), where);
    if (!room.empty())
        return room;
    std::vector<int> worldTypes = worldTypesOf(stamp);
    for (size_t i = 0; i < worldTypes.size(); ++i) {
        // Only types the world lacks need their textures to exist; matched and unused types are
        // skipped.
        if (worldTypes[i] != missingType)
            continue;
        std::string missing = missingFaceTexture(stamp.cubeTypes[i].names);
        if (!missing.empty())
            return "its cube type " + std::to_string(i + 1) + " needs the missing file " +
                   "cube_textures/" + missing;
    }
    for (const Stamp::Object& object : stamp.objects)
        if (object.type >= objectTypeCount)
            return "its objects use object type " + std::to_string(object.type) +
                   (objectTypeCount < 1 ? std::string(", and the script defines no object type")
                                        : ", and the script's object types go from 0 to " +
                                              std::to_string(objectTypeCount - 1));
    return "";
}

std::vector<AxisBox>
StampTransfer::freeParts(const AxisBox& box,
                         std::unordered_map<WorldRegion*, size_t>& existing) const {
    Int3 posIndex;
    // A box that place cannot fit into a region is returned whole, without being checked against
    // existing zones.
    if (!worldIndexator->place(box.centre(), box.size(), posIndex))
        return {box};
    WorldRegion* region = worldIndexator->getRegion(posIndex);
    // try_emplace records a region's zone count only on its first visit. Zones this placement adds
    // after that index are not treated as taken, so pieces of the same stamp do not cut each
    // other.
    size_t count = existing.try_emplace(region, region->cubeZones.size()).first->second;
    std::vector<AxisBox> parts = {box};
    // The box is cut by each earlier zone in turn. The list of parts may grow with each cut, and
    // it ends empty when the box is fully taken.
    for (size_t i = 0; i < count && !parts.empty(); ++i) {
        AxisBox taken = boxOf(region->cubeZones[i]);
        if (!taken.overlaps(box))
            continue;
        std::vector<AxisBox> left;
        for (const AxisBox& part : parts)
            for (const AxisBox& rest : part.minus(taken))
                left.push_back(rest);
        parts.swap(left);
    }
    return parts;
}

int StampTransfer::place(const Stamp& stamp, const Int3& corner, Placing placing) const {
    std::vector<int> worldTypes = worldTypesOf(stamp);
    int added = 0;
    for (size_t i = 0; i < worldTypes.size(); ++i)
        if (worldTypes[i] == missingType) {
            const CubeTypeRecord& type = stamp.cubeTypes[i];
            worldTypes[i] = addCubeType(type.names, type.noStretch, type.noDivideBy8,
                                        type.noRandomTexCoords, type.isCollidable);
            ++added;
        }
    if (placing == PLACE_REPLACING)
        clear(corner, corner + stamp.size);
    Float3 origin = toFloat3(corner);
    float regionSide = static_cast<float>(world.getNbCubesPerRegionSide());
    std::unordered_map<WorldRegion*, size_t> existing;
    PacedProgress progress(worldIndexator->progressDisplay, true);
    int64_t done = 0, total = static_cast<int64_t>(stamp.zones.size() + stamp.objects.size());
    for (const Stamp::Zone& zone : stamp.zones) {
        AxisBox cubes(zone.box.low + origin, zone.box.high + origin);
        // Each zone is cut at multiples of the region side in cubes, so every piece lies in one
        // region. A piece whose world box has no volume after truncation is skipped.
        for (const AxisBox& piece : cubes.splitAtMultiplesOf(regionSide)) {
            AxisBox box = worldBoxOf(piece);
            if (!box.hasVolume())
                continue;
            std::vector<AxisBox> parts = {box};
            // When keeping, each piece is reduced to the space that no earlier zone of its region
            // takes.
            if (placing == PLACE_KEEPING)
                parts = freeParts(box, existing);
            for (const AxisBox& part : parts)
                worldIndexator->addZone(CubeZone(worldTypes[static_cast<size_t>(zone.cubeType)],
                                                 part.centre(), part.size()));
        }
        // Progress counts stamp zones and objects, not the pieces they are split into.
        progress.show(++done, total);
    }
    for (const Stamp::Object& object : stamp.objects) {
        Float3 at = object.position + origin;
        // Object positions go through worldCoordinate on each axis, so whole positions land where
        // box fill corners do.
        worldIndexator->addObject(CustomObject(
            Float3(worldCoordinate(at.x()), worldCoordinate(at.y()), worldCoordinate(at.z())),
            object.type));
        progress.show(++done, total);
    }
    return added;
}
