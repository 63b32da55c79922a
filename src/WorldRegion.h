#pragma once

#include "CubeZone.h"
#include "CustomObject.h"

#include <functional>
#include <list>
#include <utility>
#include <vector>

class VBO;
class WorldFileReader;
class WorldFileWriter;

enum RegionBlock { REGION_BLOCK_ZONES, REGION_BLOCK_OBJECTS };

// What lies in one cubic region of the world: its cube zones, its custom objects and, once
// built, the vertex buffers that draw its zones.
class WorldRegion {
public:
    WorldRegion() = default;
    ~WorldRegion();
    WorldRegion(const WorldRegion&) = delete;
    WorldRegion& operator=(const WorldRegion&) = delete;

    void addZone(const CubeZone& zone);
    void addObject(const CustomObject& object);
    bool removeZoneAt(const Float3& point, bool nearest);
    bool removeObjectAt(const Float3& point, bool nearest);
    void clear();
    bool isEmpty() const { return cubeZones.empty() && objects.empty(); }
    bool containsSolidPoint(const Float3& point) const;
    float topHeightAt(float x, float z) const;

    // (number of buffers, number of vertices) built now; (0, 0) when already built.
    std::pair<int, int> buildBuffers();
    // Zones unlit, then objects lit. Gives buildBuffers' counts.
    std::pair<int, int> draw(const std::function<void(CustomObject&)>& drawObject);
    // manageObject answers whether the object asks to be removed. Objects whose position
    // changed leave this region for the moved list.
    void manageContents(std::vector<CustomObject>& moved,
                        const std::function<bool(CustomObject&)>& manageObject);
    void discardBuffers();
    void appendZoneReferences(std::vector<CubeZone*>& list);

    void read(WorldFileReader& in, RegionBlock block);
    void write(WorldFileWriter& out, RegionBlock block) const;
    size_t recordBytes() const; // both blocks

    VBO* regionVBO = nullptr;
    std::vector<CubeZone> cubeZones;
    // A list keeps each object in place while scripts add objects during its own manage call.
    std::list<CustomObject> objects;
    bool isVisited = false;
};
