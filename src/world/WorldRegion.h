#pragma once

#include "script/CustomObject.h"
#include "world/CubeZone.h"
#include "world/ZoneList.h"

#include <cstdint>
#include <functional>
#include <list>
#include <utility>
#include <vector>

class VBO;
class WorldFileReader;
class WorldFileWriter;

enum RegionBlock { REGION_BLOCK_ZONES, REGION_BLOCK_OBJECTS };

// What one pass over the regions' objects (manage or draw) shares with every region it visits.
struct ObjectPass {
    // Frames are counted by the manage pass; objects made during a pass wait for the next one.
    uint64_t frame = 0;
    // Objects whose position changed during the pass, placed in their new region afterwards.
    std::list<CustomObject> moved;
};

// The object exactly at the point, or the one nearest to it (the later one on ties); removed
// objects do not count. end() when there is none.
std::list<CustomObject>::iterator findObjectAt(std::list<CustomObject>& objects,
                                               const Float3& point, bool nearest);

// What lies in one cubic region of the world: its cube zones, its custom objects and, once
// built, the vertex buffers that draw its zones.
class WorldRegion {
public:
    WorldRegion() = default;
    ~WorldRegion();
    WorldRegion(const WorldRegion&) = delete;
    WorldRegion& operator=(const WorldRegion&) = delete;

    void addZone(CubeZone zone);
    CustomObject& addObject(const CustomObject& object);
    bool removeZoneAt(const Float3& point, bool nearest);
    bool removeObjectAt(const Float3& point, bool nearest);
    void clear();
    bool isEmpty() const { return cubeZones.empty() && objects.empty(); }
    bool containsSolidPoint(const Float3& point) const;
    float topHeightAt(float x, float z) const;

    // (number of buffers, number of vertices) built now; (0, 0) when already built.
    std::pair<int, int> buildBuffers();
    // Zones unlit, then objects lit. Gives buildBuffers' counts.
    std::pair<int, int> draw(ObjectPass& pass,
                             const std::function<void(CustomObject&)>& drawObject);
    // manageObject answers whether the object asks to be removed.
    void manageContents(ObjectPass& pass, const std::function<bool(CustomObject&)>& manageObject);
    // Erases the object, or only marks it removed while a pass runs its script.
    void removeObject(std::list<CustomObject>::iterator object);
    // Takes the object out of this region into the list; false when it is not here.
    bool releaseObject(const CustomObject& object, std::list<CustomObject>& to);
    void discardBuffers();
    void appendZoneReferences(std::vector<CubeZone*>& list);

    void read(WorldFileReader& in, RegionBlock block);
    void write(WorldFileWriter& out, RegionBlock block) const;
    size_t recordBytes() const; // both blocks

    VBO* regionVBO = nullptr;
    ZoneList cubeZones;
    // A list keeps each object in place while scripts add or remove objects during its own
    // script calls, and moves an object to another region without copying it.
    std::list<CustomObject> objects;
    bool isVisited = false;

private:
    // Runs visit on each object the pass may visit; visit answers whether it asks to be removed.
    void visitObjects(ObjectPass& pass, const std::function<bool(CustomObject&)>& visit);
};
