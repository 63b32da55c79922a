#pragma once

#include "BasicVector.h"
#include "WorldRegion.h"

#include <functional>

class WorldFileReader;
class WorldFileWriter;

// Shows that done of total steps of a long operation are done (growing: a bar that fills;
// otherwise one that empties). Called at most every 100 ms.
using ProgressDisplay = std::function<void(int64_t done, int64_t total, bool growing)>;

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

    void calculateAllShadows(const ZoneShadowFunction& computeZoneShadows);
    void calculateRegionShadows(const Float3& point, const ZoneShadowFunction& computeZoneShadows);

    void writeRegions(WorldFileWriter& out) const;
    void readRegions(WorldFileReader& in);

    // Undo and redo: shrinks the table towards the given bounds (never below them), keeping every
    // region that holds something.
    void shrinkTowards(const Int3& origin, const Int3& size);

    float sizeOneRegion;
    Int3 regionOrigin;
    Int3 tableRegionSize;
    WorldRegion** tableRegions = nullptr;
    float viewDistance = 0.f;
    bool loadProgressive = true;
    // Set by the world that shows the table in a window; empty for tools and tests without one.
    ProgressDisplay progressDisplay;
    // Set while an editor operation runs: called with a region's absolute index before its zones
    // or objects change (possibly more than once), so that the operation can be undone.
    std::function<void(const Int3& absoluteIndex, const WorldRegion& region)> beforeRegionChange;

private:
    int cellOf(const Int3& posIndex) const;
    int cellCount() const;
    WorldRegion* regionAt(const Float3& point) const; // NULL outside the table
    void resize(const Int3& nearChange, const Int3& farChange);
    int viewRadius() const;
    std::vector<CubeZone*> columnOccluders(int x, int z) const;
    void showProgress(int x, int y, int z, bool growing, int64_t& lastDraw) const;
    void noteChange(const Int3& posIndex) const;
    void noteChangeAt(const Float3& point) const;
    void noteAllChanged() const;
};

extern WorldIndexator* worldIndexator;
