#pragma once

#include "BasicVector.h"
#include "script/CustomObject.h"
#include "world/ZoneList.h"

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class WorldRegion;

// What one editor operation changed in the world, kept so that it can be undone and redone
// exactly: the cube type list and the region table's bounds when they changed and, for each
// region the operation touched, its zones before and after (as their world file block) and the
// objects it removed or added. A region is captured when the operation is about to change it
// first, so a change costs memory in proportion to the regions it touched. An operation that
// replaces everything (a reload, clearing every region) takes the zones of the regions it drops
// as they are, moved rather than copied, and undo and redo exchange them with the world's.
//
// Objects are known by their identity, which follows them from region to region: undo and redo
// take away exactly the objects the operation added (or removed), wherever scripts have moved
// them since, and put copies of the others back where they were. Objects the operation did not
// touch stay as and where they are, so nothing is duplicated or lost.
class WorldChange {
public:
    // Takes the cube type list and the table's bounds, and captures regions from now on.
    WorldChange();
    ~WorldChange(); // stops capturing
    WorldChange(const WorldChange&) = delete;
    WorldChange& operator=(const WorldChange&) = delete;

    // Stops capturing and takes the states after the operation; false when nothing changed.
    bool finish();
    // False, with the reason, when the world changed meanwhile in a way that forbids it (a cube
    // type to remove is used by zones made since); nothing is changed then.
    bool undo(std::string& refusal);
    bool redo(std::string& refusal);
    size_t memoryBytes() const { return bytes; }

private:
    using RegionKey = std::tuple<int, int, int>;
    struct PlacedObject {
        CustomObject object;
        size_t index; // in its region's list
    };
    struct RegionRecord {
        std::string zonesBefore; // the zone block; emptied with zonesAfter when unchanged
        std::string zonesAfter;
        // Instead of the blocks, for a region the operation dropped: the zones of the state the
        // world is not in (before the operation, or after it once undone).
        ZoneList otherZones;
        bool zonesMoved = false;
        bool zonesChanged = false;
        std::vector<CustomObject> objectsBefore; // only while capturing
        std::vector<PlacedObject> removed;       // by index before
        std::vector<PlacedObject> added;         // by index after
    };
    struct WorldState {
        std::string cubeTypes;
        Int3 origin;
        Int3 size;
    };

    void capture(const Int3& absoluteIndex, const WorldRegion& region);
    void captureDropped(const Int3& absoluteIndex, WorldRegion& region);
    void takeAfterState(const RegionKey& key, RegionRecord& record);
    bool apply(bool isUndo, std::string& refusal);
    bool removedTypesAreUnused(int typeCount, std::string& refusal) const;
    void restoreZones(const RegionKey& key, const std::string& block) const;
    static void exchangeZones(const RegionKey& key, ZoneList& zones);
    void removeObjects(bool isUndo) const;
    void insertObjects(bool isUndo) const;
    static Int3 indexOf(const RegionKey& key);
    static RegionKey keyOf(const Int3& absoluteIndex);

    WorldState before;
    WorldState after;
    bool typesChanged = false;
    bool isCapturing = true;
    std::map<RegionKey, RegionRecord> regions;
    size_t bytes = 0;
};
