/*
 * Keeps a region's cube zones as a compact array of records, plus a side vector sorted by zone
 * index that holds the reserved field and shadow triangles of the few zones that have them.
 * Reading takes a fast path for records that need no side entry and falls back to a field-by-field
 * checked read for every other record. Writing mirrors the file layout, walking zones and side
 * entries together in one pass. Because side entries name zones by position, erasing a zone
 * renumbers every entry after it.
 */
#include "world/ZoneList.h"

#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"

#include <algorithm>
#include <cstring>
#include <sstream>

// The empty lists handed out by reference for zones that have no side entry, so no zone needs
// storage of its own for them.
const ShadowTriangleLists ZoneList::noShadows;

namespace {
// The file bytes of one shadow vertex, used both to bound a vertex count against what remains and
// to size the written records.
constexpr size_t vertexBytes = 12;
constexpr size_t faceCountAt = 32; // in a zone record, after the box, the type and reserved

// Writes little-endian whatever the host order: byte i holds bits 8i to 8i+7, so 1 becomes 01 00
// 00 00. Going through unsigned keeps the shifts defined for negatives such as -1.
void putInt32(unsigned char* at, int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(u >> (8 * i));
}

// memcpy moves the float's bit pattern into an integer without breaking aliasing rules.
void putFloat(unsigned char* at, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    putInt32(at, bits);
}

// A record that needs nothing beside its zone: a finite box, a known type, reserved 0 and no
// face with vertices. Anything else is left to the reading that checks and reports each field.
bool readsAsPlainZone(const unsigned char* record, int32_t cubeTypeCount, CubeZone& zone) {
    // A false return may leave faceAwayFromLight partly set, but readRecords then drops this zone
    // and readRecord builds its own.
    for (int field = 0; field < 6; ++field)
        if (!WorldFileReader::isFiniteAt(record + 4 * field))
            return false;
    int32_t id = WorldFileReader::int32At(record + 24);
    if (id < 0 || id >= cubeTypeCount || WorldFileReader::int32At(record + 28) != 0)
        return false;
    // -1 marks a face turned away from the light and 0 a face without vertices. Any other count
    // needs vertices read, so it goes to the slow path.
    for (int face = 0; face < 6; ++face) {
        int32_t count = WorldFileReader::int32At(record + faceCountAt + 4 * face);
        if (count == -1)
            zone.faceAwayFromLight[face] = true;
        else if (count != 0)
            return false;
    }
    for (int axis = 0; axis < 3; ++axis) {
        zone.position[axis] = WorldFileReader::floatAt(record + 4 * axis);
        zone.size[axis] = WorldFileReader::floatAt(record + 12 + 4 * axis);
    }
    zone.cubeTypeId = id;
    return true;
}
} // namespace

// Binary search by zone index, valid only while sideEntries stays ascending by zone.
std::vector<ZoneList::SideEntry>::iterator ZoneList::sideEntryOf(size_t i) {
    return std::lower_bound(sideEntries.begin(), sideEntries.end(), i,
                            [](const SideEntry& entry, size_t zone) { return entry.zone < zone; });
}

std::vector<ZoneList::SideEntry>::const_iterator ZoneList::sideEntryOf(size_t i) const {
    return std::lower_bound(sideEntries.begin(), sideEntries.end(), i,
                            [](const SideEntry& entry, size_t zone) { return entry.zone < zone; });
}

// Inserts a blank entry at its sorted place when zone i has none, keeping the order that
// sideEntryOf needs.
ZoneList::SideEntry& ZoneList::sideEntryFor(size_t i) {
    auto entry = sideEntryOf(i);
    if (entry == sideEntries.end() || entry->zone != i)
        entry = sideEntries.insert(entry, SideEntry{static_cast<uint32_t>(i), 0, {}});
    return *entry;
}

void ZoneList::dropIfEmpty(std::vector<SideEntry>::iterator entry) {
    if (entry->isEmpty())
        sideEntries.erase(entry);
}

const ShadowTriangleLists& ZoneList::shadowTrianglesOf(size_t i) const {
    auto entry = sideEntryOf(i);
    return entry != sideEntries.end() && entry->zone == i ? entry->shadowTriangles : noShadows;
}

int32_t ZoneList::reservedOf(size_t i) const {
    auto entry = sideEntryOf(i);
    return entry != sideEntries.end() && entry->zone == i ? entry->reserved : 0;
}

void ZoneList::setShadowTriangles(size_t i, ShadowTriangleLists triangles) {
    auto entry = sideEntryOf(i);
    // Clearing the triangles of a zone that has no entry changes nothing, so no entry is inserted
    // only to be dropped again.
    if (entry == sideEntries.end() || entry->zone != i) {
        if (triangles.empty())
            return;
        entry = sideEntries.insert(entry, SideEntry{static_cast<uint32_t>(i), 0, {}});
    }
    entry->shadowTriangles = std::move(triangles);
    dropIfEmpty(entry);
}

void ZoneList::setReserved(size_t i, int32_t reserved) {
    SideEntry& entry = sideEntryFor(i);
    entry.reserved = reserved;
    // Searched again because sideEntryFor gives a reference and dropIfEmpty needs an iterator. The
    // entry goes once both of its fields are empty.
    dropIfEmpty(sideEntryOf(i));
}

// Entries after the removed zone are moved down by one so that they still name the same zones.
// With entries for zones 3 and 7, erasing zone 3 drops its entry and the entry for 7 becomes 6.
void ZoneList::erase(size_t index) {
    zones.erase(zones.begin() + static_cast<long>(index));
    auto entry = sideEntryOf(index);
    if (entry != sideEntries.end() && entry->zone == index)
        entry = sideEntries.erase(entry);
    for (; entry != sideEntries.end(); ++entry)
        --entry->zone;
    // After a large clearing zone by zone, the room left is given back; halving it at most once
    // per halving of the zones keeps each removal's cost constant on average.
    if (zones.size() < zones.capacity() / 4)
        zones.shrink_to_fit();
}

void ZoneList::clear() {
    // Swapping with empty vectors releases their memory, which clear() on a vector would keep.
    Records().swap(zones);
    std::vector<SideEntry>().swap(sideEntries);
}

void ZoneList::trim() {
    zones.shrink_to_fit();
    sideEntries.shrink_to_fit();
}

size_t ZoneList::heapBytes() const {
    size_t bytes = zones.capacity() * sizeof(CubeZone) + sideEntries.capacity() * sizeof(SideEntry);
    for (const SideEntry& entry : sideEntries)
        bytes += entry.shadowTriangles.heapBytes();
    return bytes;
}

void ZoneList::swap(ZoneList& other) noexcept {
    zones.swap(other.zones);
    sideEntries.swap(other.sideEntries);
}

bool ZoneList::operator==(const ZoneList& other) const {
    if (zones.size() != other.zones.size() || sideEntries.size() != other.sideEntries.size())
        return false;
    // Both side vectors are sorted by zone, so comparing them position by position is enough.
    if (!zones.empty() &&
        std::memcmp(zones.data(), other.zones.data(), zones.size() * sizeof(CubeZone)) != 0)
        return false;
    for (size_t i = 0; i < sideEntries.size(); ++i) {
        const SideEntry& a = sideEntries[i];
        const SideEntry& b = other.sideEntries[i];
        if (a.zone != b.zone || a.reserved != b.reserved ||
            !(a.shadowTriangles == b.shadowTriangles))
            return false;
    }
    return true;
}

void ZoneList::readRecords(WorldFileReader& in, int32_t count) {
    // Room for every record is reserved at once, so a large block grows its array a single time.
    zones.reserve(zones.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        CubeZone zone;
        // peek gives null when fewer bytes than a plain record remain. readRecord then reads field
        // by field and reports where the file ends.
        const unsigned char* record = in.peek(CubeZone::minimumRecordBytes);
        if (record != nullptr && readsAsPlainZone(record, in.cubeTypeCount, zone)) {
            zones.push_back(zone);
            in.advance(CubeZone::minimumRecordBytes);
        } else {
            readRecord(in);
        }
    }
}

// Every field checked in file order, so that a damaged record is reported at its first fault.
void ZoneList::readRecord(WorldFileReader& in) {
    CubeZone zone;
    zone.position = in.readFiniteFloat3("zone position");
    zone.size = in.readFiniteFloat3("zone size");
    // Kept before the read, so that a bad id is reported at the start of its field.
    size_t idOffset = in.position;
    int32_t id = in.readInt32("zone cube type id");
    if (id < 0 || id >= in.cubeTypeCount) {
        std::ostringstream problem;
        problem << "zone cube type id " << id << " is outside the list of " << in.cubeTypeCount
                << " cube types";
        in.fail(idOffset, problem.str());
    }
    zone.cubeTypeId = id;
    int32_t reserved = in.readInt32("zone reserved field");
    ShadowTriangleLists triangles;
    for (int face = 0; face < 6; ++face) {
        size_t countOffset = in.position;
        int32_t count = in.readInt32("shadow face vertex count");
        if (count == -1)
            zone.faceAwayFromLight[face] = true;
        // Dividing the remaining bytes avoids multiplying count by 12, which could overflow. A
        // count is rejected before any memory is reserved for vertices the file cannot hold.
        if (count > 0 && static_cast<size_t>(count) > in.remaining() / vertexBytes) {
            std::ostringstream problem;
            problem << "shadow face vertex count " << count
                    << " is more than the rest of the file can hold (" << in.remaining()
                    << " bytes left)";
            in.fail(countOffset, problem.str());
        }
        if (count > 0)
            triangles.reserve(triangles.vertexCount() + static_cast<size_t>(count));
        for (int32_t v = 0; v < count; ++v)
            triangles.appendVertex(in.readFloat3("shadow vertex"));
        // Called for every face, with -1 and 0 counts included, so that each of the six faces is
        // closed in turn.
        triangles.endFace(face);
    }
    zones.push_back(zone);
    // Zones are only appended here, so the new index is larger than any entry's and the side
    // vector stays ascending.
    if (reserved != 0 || !triangles.empty())
        sideEntries.push_back(
            SideEntry{static_cast<uint32_t>(zones.size() - 1), reserved, std::move(triangles)});
}

void ZoneList::writeRecords(WorldFileWriter& out) const {
    // Walks both vectors together, using the ascending order instead of a search per zone.
    auto side = sideEntries.begin();
    for (size_t i = 0; i < zones.size(); ++i) {
        bool has = side != sideEntries.end() && side->zone == i;
        writeRecord(out, zones[i], has ? &*side : nullptr);
        if (has)
            ++side;
    }
}

// A face turned away from the light is written -1, with no vertices, whatever it holds.
void ZoneList::writeRecord(WorldFileWriter& out, const CubeZone& zone, const SideEntry* side) {
    unsigned char record[CubeZone::minimumRecordBytes];
    for (int axis = 0; axis < 3; ++axis) {
        putFloat(record + 4 * axis, zone.position[axis]);
        putFloat(record + 12 + 4 * axis, zone.size[axis]);
    }
    putInt32(record + 24, zone.cubeTypeId);
    putInt32(record + 28, side != nullptr ? side->reserved : 0);
    // With no triangles to write, the whole fixed record goes out in one call.
    if (side == nullptr || side->shadowTriangles.empty()) {
        for (int face = 0; face < 6; ++face)
            putInt32(record + faceCountAt + 4 * face, zone.faceAwayFromLight[face] ? -1 : 0);
        out.writeBytes(record, sizeof record);
        return;
    }
    // Writes the box, type and reserved field, then each face's count followed by its vertices.
    out.writeBytes(record, faceCountAt);
    for (int face = 0; face < 6; ++face) {
        if (zone.faceAwayFromLight[face]) {
            out.writeInt32(-1);
            continue;
        }
        ShadowTriangleLists::Face vertices = side->shadowTriangles[face];
        out.writeInt32(static_cast<int32_t>(vertices.size()));
        for (const Float3& vertex : vertices)
            out.writeFloat3(vertex);
    }
}

// Must match writeRecord: faces turned away from the light add nothing. A zone with 3 vertices on
// one lit face adds 3 × 12 = 36 bytes to its fixed record.
size_t ZoneList::recordBytes() const {
    size_t bytes = zones.size() * CubeZone::minimumRecordBytes;
    for (const SideEntry& entry : sideEntries) {
        const CubeZone& zone = zones[entry.zone];
        for (int face = 0; face < 6; ++face)
            if (!zone.faceAwayFromLight[face])
                bytes += entry.shadowTriangles[face].size() * vertexBytes;
    }
    return bytes;
}
