#pragma once

#include "world/CubeZone.h"
#include "world/ShadowTriangleLists.h"
#include "world/ZoneArena.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class WorldFileReader;
class WorldFileWriter;

// A region's cube zones, in order: one compact record per zone, and beside them, for the few
// zones that have any, their shadow triangles and their reserved field (kept and written back,
// 0 for every zone the engine makes), found by the zone's place in the list. A world of a million
// zones without shadows thus costs 28 bytes a zone, and whole-world shadows add their triangles.
//
// The records live in one array: a reference to a zone stays valid until zones are added to
// or taken from its list.
class ZoneList {
public:
    // A big world's lists are read into an arena (see ZoneArena).
    using Records = std::vector<CubeZone, ZoneAllocator<CubeZone>>;
    using iterator = Records::iterator;
    using const_iterator = Records::const_iterator;

    ZoneList() = default;
    // Zones without shadows.
    explicit ZoneList(const std::vector<CubeZone>& records)
        : zones(records.begin(), records.end()) {}

    iterator begin() { return zones.begin(); }
    iterator end() { return zones.end(); }
    const_iterator begin() const { return zones.begin(); }
    const_iterator end() const { return zones.end(); }
    size_t size() const { return zones.size(); }
    bool empty() const { return zones.empty(); }
    CubeZone& operator[](size_t i) { return zones[i]; }
    const CubeZone& operator[](size_t i) const { return zones[i]; }
    CubeZone& at(size_t i) { return zones.at(i); }
    const CubeZone& at(size_t i) const { return zones.at(i); }
    CubeZone& back() { return zones.back(); }
    const CubeZone& back() const { return zones.back(); }
    const Records& records() const { return zones; }

    void push_back(const CubeZone& zone) { zones.push_back(zone); }
    template <typename... Args> CubeZone& emplace_back(Args&&... args) {
        return zones.emplace_back(std::forward<Args>(args)...);
    }
    void reserve(size_t count) { zones.reserve(count); }
    // Gives back most of the room once few zones are left of many.
    void erase(size_t index);
    // Every zone gone, and the memory that held them.
    void clear();
    // Gives back the room kept for zones to come.
    void trim();
    // Heap bytes the list holds, room kept included.
    size_t heapBytes() const;
    // Exchanges the contents with another list, without copying a zone.
    void swap(ZoneList& other) noexcept;
    // The same zones with the same shadows and reserved fields, byte for byte as a file holds
    // them.
    bool operator==(const ZoneList& other) const;

    // What lies beside zone i: no triangles and 0 for most zones.
    const ShadowTriangleLists& shadowTrianglesOf(size_t i) const;
    int32_t reservedOf(size_t i) const;
    void setShadowTriangles(size_t i, ShadowTriangleLists triangles);
    void setReserved(size_t i, int32_t reserved);
    // Calls visit(zone, its shadow triangles) for each zone in order, without a search.
    template <typename Visit> void forEachWithShadows(Visit visit) const {
        auto side = sideEntries.begin();
        for (size_t i = 0; i < zones.size(); ++i) {
            bool has = side != sideEntries.end() && side->zone == i;
            visit(zones[i], has ? side->shadowTriangles : noShadows);
            if (has)
                ++side;
        }
    }

    // Appends count zone records read from the file (the zone block's records).
    void readRecords(WorldFileReader& in, int32_t count);
    void writeRecords(WorldFileWriter& out) const;
    // The bytes writeRecords writes.
    size_t recordBytes() const;

private:
    struct SideEntry {
        uint32_t zone;
        int32_t reserved;
        ShadowTriangleLists shadowTriangles;
        bool isEmpty() const { return reserved == 0 && shadowTriangles.empty(); }
    };

    // The entry of zone i, or where it would go.
    std::vector<SideEntry>::iterator sideEntryOf(size_t i);
    std::vector<SideEntry>::const_iterator sideEntryOf(size_t i) const;
    SideEntry& sideEntryFor(size_t i);
    void dropIfEmpty(std::vector<SideEntry>::iterator entry);
    void readRecord(WorldFileReader& in);
    static void writeRecord(WorldFileWriter& out, const CubeZone& zone, const SideEntry* side);

    static const ShadowTriangleLists noShadows;

    Records zones;
    std::vector<SideEntry> sideEntries; // by zone, ascending
};
