#pragma once

#include "BasicVector.h"
#include "PacedProgress.h"
#include "WorldRegion.h"

#include <functional>

class WorldFileReader;
class WorldFileWriter;

// The table of world regions: maps positions to regions, places zones and objects, grows
// around new content, and runs the per-frame passes over the regions around the camera.
class WorldIndexator {
public:
    explicit WorldIndexator(float parSizeOneRegion);
    ~WorldIndexator();
    WorldIndexator(const WorldIndexator&) = delete;
    WorldIndexator& operator=(const WorldIndexator&) = delete;

    void allocateTable();
    void freeTable();
    void reset();

    Int3 absoluteIndexOf(const Float3& point) const;
    Int3 regionIndexOf(const Float3& point) const; // table-relative, may lie outside
    bool isInsideTable(const Int3& posIndex) const;
    WorldRegion* getRegion(const Int3& posIndex) const;
    Float3 regionCentre(const Int3& posIndex) const;
    // A table-relative index for the box, growing the table if needed; false when the box
    // straddles a region border.
    bool place(const Float3& centre, const Float3& size, Int3& posIndex);
    bool addZone(const CubeZone& zone);
    void addObject(const CustomObject& object);
    Int3 growToInclude(const Int3& absoluteIndex);
    void crop();
    void discardAllBuffers();
    bool isCubeTypeUsed(int cubeTypeId) const;
    void setLoadProgressive(bool flag);

    void manage(const Float3& cameraPosition,
                const std::function<bool(CustomObject&)>& manageObject);
    void draw(const Float3& cameraPosition, bool editorMode,
              const std::function<void(CustomObject&)>& drawObject);

    bool isSolidAt(const Float3& point) const;
    bool removeZoneAt(const Float3& point, bool nearest);
    bool removeObjectAt(const Float3& point, bool nearest);
    void clearRegionAt(const Float3& point);
    float topHeightAt(float x, float z) const;

    // Static shadows of every region, or of the region holding the point, computed on
    // threadCount worker threads (below 1: one per core) with the progress shown.
    void calculateAllShadows(int threadCount = 0);
    void calculateRegionShadows(const Float3& point, int threadCount = 0);

    void writeRegions(WorldFileWriter& out) const;
    void readRegions(WorldFileReader& in);

    float sizeOneRegion;
    Int3 regionOrigin;
    Int3 tableRegionSize;
    WorldRegion** tableRegions = nullptr;
    float viewDistance = 0.f;
    bool loadProgressive = true;
    // Set by the world that shows the table in a window; empty for tools and tests without one.
    ProgressDisplay progressDisplay;

private:
    int cellOf(const Int3& posIndex) const;
    int cellCount() const;
    WorldRegion* regionAt(const Float3& point) const; // NULL outside the table
    void resize(const Int3& nearChange, const Int3& farChange);
    int viewRadius() const;
    std::vector<CubeZone*> columnOccluders(int x, int z) const;
    // regionLines: one "Region" line per region around its zones' marks.
    void computeShadows(const std::vector<Int3>& regions, bool regionLines, int threadCount);
    // The place of cell (x, y, z) in the x, y, z walk of the table (z innermost).
    int64_t walkStep(int x, int y, int z) const;
};

extern WorldIndexator* worldIndexator;
