/*
 * Records one editor operation's effect on the world so it can be undone and redone. The
 * constructor snapshots the cube type list and table bounds, then hooks the indexator so that
 * capture or captureDropped records each region the first time it is about to change or be
 * dropped. finish unhooks, snapshots again and reduces each record to its changed zones and the
 * objects added or removed, matched by identity. undo and redo both run apply, which restores the
 * types, grows the table to the target bounds, puts zones back, removes then reinserts objects,
 * and shrinks the table.
 */
#include "editor/WorldChange.h"

#include "world/CubeType.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <sstream>
#include <unordered_set>

namespace {
// The after block of a region no longer in the table, and the block for which restoreZones does
// not grow the table.
const std::string emptyZoneBlock(8, '\0');
// A region record's own share: its map node, strings and lists.
constexpr size_t recordOverhead = 160;

std::string zoneBlockOf(const WorldRegion& region) {
    WorldFileWriter out;
    region.write(out, REGION_BLOCK_ZONES);
    return out.data;
}

std::string cubeTypeRecords() {
    WorldFileWriter out;
    writeCubeTypeList(out);
    return out.data;
}

int cubeTypeCountOf(const std::string& records) {
    WorldFileReader in;
    in.setData(records, "cube type list");
    return in.readInt32("cube type count");
}

// A memory estimate for one kept object: the struct, one size_t more, and its string's capacity.
size_t objectBytes(const CustomObject& object) {
    return sizeof(CustomObject) + sizeof(size_t) + object.localString.capacity();
}

// The region at an absolute index. Outside the table: null, or with grow the table grows to it.
WorldRegion* regionAt(const Int3& absoluteIndex, bool grow) {
    // The index is made table-relative by subtracting regionOrigin; it is subtracted again after
    // growing, reading regionOrigin afresh.
    if (!worldIndexator->isInsideTable(absoluteIndex - worldIndexator->regionOrigin)) {
        if (!grow)
            return nullptr;
        worldIndexator->growToInclude(absoluteIndex);
    }
    return worldIndexator->getRegion(absoluteIndex - worldIndexator->regionOrigin);
}

// Erases the objects whose identity is in the set, and their identities from the set.
void eraseIdentities(std::list<CustomObject>& objects, std::unordered_set<uint64_t>& identities) {
    // Each match also leaves the set, so one identity erases at most one object, the loop ends
    // once all are found, and the set is left holding only the identities not found.
    for (auto it = objects.begin(); it != objects.end() && !identities.empty();) {
        if (identities.erase(it->identity) > 0)
            it = objects.erase(it);
        else
            ++it;
    }
}
} // namespace

WorldChange::WorldChange() {
    before = {cubeTypeRecords(), worldIndexator->regionOrigin, worldIndexator->tableRegionSize};
    bytes = before.cubeTypes.size();
    // The hooks hold this, so they are cleared in finish or in the destructor before the object
    // goes.
    worldIndexator->beforeRegionChange = [this](const Int3& absoluteIndex,
                                                const WorldRegion& region) {
        capture(absoluteIndex, region);
    };
    worldIndexator->beforeRegionDropped = [this](const Int3& absoluteIndex, WorldRegion& region) {
        captureDropped(absoluteIndex, region);
    };
}

WorldChange::~WorldChange() {
    if (isCapturing && worldIndexator != nullptr) {
        worldIndexator->beforeRegionChange = nullptr;
        worldIndexator->beforeRegionDropped = nullptr;
    }
}

Int3 WorldChange::indexOf(const RegionKey& key) {
    return Int3(std::get<0>(key), std::get<1>(key), std::get<2>(key));
}

WorldChange::RegionKey WorldChange::keyOf(const Int3& absoluteIndex) {
    return RegionKey(absoluteIndex.x(), absoluteIndex.y(), absoluteIndex.z());
}

void WorldChange::capture(const Int3& absoluteIndex, const WorldRegion& region) {
    // try_emplace keeps only the first capture, so a region changed twice keeps its state from
    // before the operation.
    auto inserted = regions.try_emplace(keyOf(absoluteIndex));
    if (!inserted.second)
        return;
    RegionRecord& record = inserted.first->second;
    record.zonesBefore = zoneBlockOf(region);
    record.objectsBefore.assign(region.objects.begin(), region.objects.end());
    bytes += recordOverhead + record.zonesBefore.size();
    for (const CustomObject& object : record.objectsBefore)
        bytes += objectBytes(object);
}

void WorldChange::captureDropped(const Int3& absoluteIndex, WorldRegion& region) {
    auto inserted = regions.try_emplace(keyOf(absoluteIndex));
    if (!inserted.second)
        return;
    RegionRecord& record = inserted.first->second;
    // The zones are moved out of the dropped region rather than copied; the new record's empty
    // list goes in their place.
    record.otherZones.swap(region.cubeZones);
    record.zonesMoved = true;
    record.objectsBefore.assign(region.objects.begin(), region.objects.end());
    bytes += recordOverhead + record.otherZones.heapBytes();
    for (const CustomObject& object : record.objectsBefore)
        bytes += objectBytes(object);
}

bool WorldChange::finish() {
    worldIndexator->beforeRegionChange = nullptr;
    worldIndexator->beforeRegionDropped = nullptr;
    isCapturing = false;
    after = {cubeTypeRecords(), worldIndexator->regionOrigin, worldIndexator->tableRegionSize};
    // The type records are kept only when they differ, so an operation that leaves the types alone
    // costs nothing for them.
    typesChanged = after.cubeTypes != before.cubeTypes;
    if (!typesChanged) {
        before.cubeTypes.clear();
        after.cubeTypes.clear();
    }
    // bytes is rebuilt from scratch because the capture-time estimate counted objectsBefore, which
    // takeAfterState releases.
    bytes = before.cubeTypes.size() + after.cubeTypes.size();
    for (auto it = regions.begin(); it != regions.end();) {
        RegionRecord& record = it->second;
        takeAfterState(it->first, record);
        // A region touched but left as it was is forgotten, so finish returns false when nothing
        // differs.
        if (!record.zonesChanged && record.removed.empty() && record.added.empty()) {
            it = regions.erase(it);
            continue;
        }
        bytes += recordOverhead + record.zonesBefore.size() + record.zonesAfter.size() +
                 record.otherZones.heapBytes();
        for (const auto* placed : {&record.removed, &record.added})
            for (const PlacedObject& object : *placed)
                bytes += objectBytes(object.object);
        ++it;
    }
    bool boundsChanged = !(before.origin == after.origin) || !(before.size == after.size);
    return typesChanged || boundsChanged || !regions.empty();
}

void WorldChange::takeAfterState(const RegionKey& key, RegionRecord& record) {
    const WorldRegion* region = regionAt(indexOf(key), false);
    if (record.zonesMoved) {
        // A region now outside the table counts as unchanged only if the dropped zones were empty;
        // when they differ, otherZones keeps the zones from before.
        record.zonesChanged = !(region != nullptr ? region->cubeZones == record.otherZones
                                                  : record.otherZones.empty());
        if (!record.zonesChanged)
            record.otherZones.clear();
    } else {
        record.zonesAfter = region != nullptr ? zoneBlockOf(*region) : emptyZoneBlock;
        record.zonesChanged = record.zonesAfter != record.zonesBefore;
        if (!record.zonesChanged) {
            // Swapping with an empty string releases the capacity, which clear would keep.
            std::string().swap(record.zonesBefore);
            std::string().swap(record.zonesAfter);
        }
    }
    std::unordered_set<uint64_t> identitiesBefore, identitiesAfter;
    for (const CustomObject& object : record.objectsBefore)
        identitiesBefore.insert(object.identity);
    if (region != nullptr) {
        size_t index = 0;
        for (const CustomObject& object : region->objects) {
            identitiesAfter.insert(object.identity);
            if (identitiesBefore.count(object.identity) == 0)
                record.added.push_back({object, index});
            ++index;
        }
    }
    // Added indices are positions in the after list and removed ones in the before list, both
    // increasing: before [A,B,C] and after [A,C,D] give removed B at 1 and added D at 2.
    for (size_t index = 0; index < record.objectsBefore.size(); ++index)
        if (identitiesAfter.count(record.objectsBefore[index].identity) == 0)
            record.removed.push_back({record.objectsBefore[index], index});
    std::vector<CustomObject>().swap(record.objectsBefore);
}

bool WorldChange::undo(std::string& refusal) {
    return apply(true, refusal);
}

bool WorldChange::redo(std::string& refusal) {
    return apply(false, refusal);
}

bool WorldChange::apply(bool isUndo, std::string& refusal) {
    const WorldState& target = isUndo ? before : after;
    if (typesChanged) {
        // Checked before anything is touched, so a refusal leaves the world as it was.
        if (!removedTypesAreUnused(cubeTypeCountOf(target.cubeTypes), refusal))
            return false;
        WorldFileReader in;
        in.setData(target.cubeTypes, "cube type list");
        replaceCubeTypes(readCubeTypeRecords(in));
    }
    // Growing to both corners of the target bounds makes its regions exist before zones and
    // objects are written into them.
    regionAt(target.origin, true);
    regionAt(target.origin + target.size - Int3(1, 1, 1), true);
    for (auto& [key, record] : regions) {
        if (!record.zonesChanged)
            continue;
        if (record.zonesMoved)
            exchangeZones(key, record.otherZones);
        else
            restoreZones(key, isUndo ? record.zonesBefore : record.zonesAfter);
    }
    // Removal comes first because its sweep over every region would otherwise also erase the
    // copies just reinserted.
    removeObjects(isUndo);
    insertObjects(isUndo);
    worldIndexator->shrinkTowards(target.origin, target.size);
    if (typesChanged)
        worldIndexator->discardAllBuffers();
    return true;
}

// Zones this change does not replace must not use a type that goes: scripts may have made some.
bool WorldChange::removedTypesAreUnused(int typeCount, std::string& refusal) const {
    // A type count no smaller than the current one removes no types.
    if (typeCount >= getNbCubeType())
        return true;
    int unusable = -1;
    worldIndexator->forEachIndexedRegion([&](const Int3& posIndex, const WorldRegion& region) {
        // Regions whose zones this change replaces are skipped, since their zones are overwritten
        // anyway.
        auto record = regions.find(keyOf(posIndex + worldIndexator->regionOrigin));
        if (record != regions.end() && record->second.zonesChanged)
            return;
        for (const CubeZone& zone : region.cubeZones)
            if (zone.cubeTypeId >= typeCount)
                unusable = zone.cubeTypeId;
    });
    if (unusable < 0)
        return true;
    std::ostringstream reason;
    // The message counts types from 1 and names the last offending type found.
    reason << "cube type " << unusable + 1 << " is used by cube zones made since";
    refusal = reason.str();
    return false;
}

void WorldChange::restoreZones(const RegionKey& key, const std::string& block) const {
    WorldRegion* region = regionAt(indexOf(key), block != emptyZoneBlock);
    if (region == nullptr)
        return;
    region->cubeZones.clear();
    WorldFileReader in;
    in.setData(block, "undo history");
    // The count is read after apply has replaced the types, so the block is read against the list
    // being restored.
    in.cubeTypeCount = getNbCubeType();
    region->read(in, REGION_BLOCK_ZONES);
}

// The world's zones of the region and the kept ones change places; a region outside the table
// has none.
void WorldChange::exchangeZones(const RegionKey& key, ZoneList& zones) {
    WorldRegion* region = regionAt(indexOf(key), !zones.empty());
    if (region == nullptr)
        return;
    region->discardBuffers();
    // The swap leaves the kept list holding the state just left, ready for the opposite step.
    region->cubeZones.swap(zones);
}

// Undo takes away the objects the change added, redo those it removed: first in the region where
// the change left them, then anywhere they have moved since.
void WorldChange::removeObjects(bool isUndo) const {
    std::unordered_set<uint64_t> moved;
    for (const auto& [key, record] : regions) {
        const std::vector<PlacedObject>& objects = isUndo ? record.added : record.removed;
        if (objects.empty())
            continue;
        std::unordered_set<uint64_t> identities;
        for (const PlacedObject& placed : objects)
            identities.insert(placed.object.identity);
        if (WorldRegion* region = regionAt(indexOf(key), false))
            eraseIdentities(region->objects, identities);
        // Only the identities not found in their own region remain here, so only those are
        // searched in every region.
        moved.insert(identities.begin(), identities.end());
    }
    if (!moved.empty())
        worldIndexator->forEachRegion(
            [&moved](WorldRegion& region) { eraseIdentities(region.objects, moved); });
}

// Copies go back at the places they had, in increasing order, which rebuilds the list exactly
// when nothing else changed it.
void WorldChange::insertObjects(bool isUndo) const {
    for (const auto& [key, record] : regions) {
        const std::vector<PlacedObject>& objects = isUndo ? record.removed : record.added;
        if (objects.empty())
            continue;
        std::list<CustomObject>& list = regionAt(indexOf(key), true)->objects;
        auto it = list.begin();
        size_t at = 0;
        for (const PlacedObject& placed : objects) {
            // An index past the end of the list appends the object. With list [A,C] and B at 1, it
            // stops at C, inserts B to give [A,B,C], and at becomes 2.
            for (; at < placed.index && it != list.end(); ++at)
                ++it;
            list.insert(it, placed.object);
            ++at;
        }
    }
}
