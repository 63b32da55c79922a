#pragma once

#include "BasicVector.h"
#include "world/PacedProgress.h"
#include "world/WorldRegion.h"

#include <cstdint>
#include <functional>
#include <string>

class Frustum;
class WorldFileReader;
class WorldFileWriter;

// The table of world regions: maps positions to regions, places zones and objects, grows
// around new content, and runs the per-frame passes over the regions around the camera.
// The cells are stored with room ahead on the sides the table grew, so that content crossing
// region borders one at a time does not copy the whole table at every border.
class WorldIndexator {
public:
    // The most regions the table holds (about 200 MB of empty regions): a position whose region
    // would take it past this ends the program with a report naming the position.
    static constexpr int64_t maxTableCells = int64_t(1) << 21;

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
    bool addZone(CubeZone zone);
    void addObject(const CustomObject& object);
    // Moves an object to a new position and into the region of that position: at once, or
    // when the pass running the object's script (or any pass) ends.
    void moveObject(CustomObject& object, const Float3& position);
    Int3 growToInclude(const Int3& absoluteIndex);
    // Ends the program with a report naming `what` (e.g. "position (x, y, z)") when holding the
    // box between two absolute region indices would take the table past maxTableCells.
    void checkRoomFor(const Int3& a, const Int3& b, const std::string& what) const;
    // The same test as a text: the report, or empty when the table has room.
    std::string roomProblem(const Int3& a, const Int3& b, const std::string& what) const;
    // Shrinks the table to the regions that hold something (and -1 and 0 on every axis).
    // Changes nothing (the regions keep their buffers) when the bounds stay the same.
    void crop();
    void discardAllBuffers();
    // Every region's zones take no more memory than they need: after many zones were added
    // one by one (a landscape), the room kept for more is given back.
    void trimZoneStorage();
    bool isCubeTypeUsed(int cubeTypeId) const;
    // Calls visit(posIndex, region) on every region of the table, x outermost, then y, then z.
    template <typename Visit> void forEachIndexedRegion(Visit visit) const {
        for (int x = 0; x < tableRegionSize.x(); ++x)
            for (int y = 0; y < tableRegionSize.y(); ++y)
                for (int z = 0; z < tableRegionSize.z(); ++z)
                    visit(Int3(x, y, z), *getRegion(Int3(x, y, z)));
    }
    template <typename Visit> void forEachRegion(Visit visit) const {
        forEachIndexedRegion([&visit](const Int3&, WorldRegion& region) { visit(region); });
    }
    void setLoadProgressive(bool flag);

    void manage(const Float3& cameraPosition,
                const std::function<bool(CustomObject&)>& manageObject);
    // With a view, the regions (and their objects) that lie wholly outside it are left out.
    void draw(const Float3& cameraPosition, bool editorMode,
              const std::function<void(CustomObject&)>& drawObject, const Frustum* view = nullptr);

    bool isSolidAt(const Float3& point) const;
    bool removeZoneAt(const Float3& point, bool nearest);
    bool removeObjectAt(const Float3& point, bool nearest);
    void clearRegionAt(const Float3& point);
    float topHeightAt(float x, float z) const;

    // Tells beforeRegionChange, when set, that the region is about to change: the table's own
    // operations do, and so must code that changes a region's zones from outside (shadows).
    void noteChange(const Int3& posIndex) const;

    void writeRegions(WorldFileWriter& out) const;
    void readRegions(WorldFileReader& in);

    // Undo and redo: shrinks the table towards the given bounds (never below them), keeping every
    // region that holds something.
    void shrinkTowards(const Int3& origin, const Int3& size);

    // The box of cells kept for regions (the table's and the room ahead), from an absolute
    // index: it changes exactly when the table moves to new storage.
    const Int3& reservedOrigin() const { return storageOrigin; }
    const Int3& reservedSize() const { return storageSize; }

    float sizeOneRegion;
    Int3 regionOrigin;
    Int3 tableRegionSize;
    float viewDistance = 0.f;
    bool loadProgressive = true;
    // Set by the world that shows the table in a window; empty for tools and tests without one.
    ProgressDisplay progressDisplay;
    // Set while an editor operation runs: called with a region's absolute index before its zones
    // or objects change (possibly more than once), so that the operation can be undone.
    std::function<void(const Int3& absoluteIndex, const WorldRegion& region)> beforeRegionChange;
    // Set with it by an operation that keeps what it replaces: called instead of it for each
    // region that reset() is about to drop, whose zones it may take (moved, not copied).
    std::function<void(const Int3& absoluteIndex, WorldRegion& region)> beforeRegionDropped;

private:
    // The storage: storageSize cells from the absolute index storageOrigin; the cells of the
    // table hold its regions, the others (room ahead) are NULL.
    WorldRegion** tableRegions = nullptr;
    Int3 storageOrigin;
    Int3 storageSize;

    struct CellInView {
        WorldRegion* region;
        Int3 absoluteIndex;
        bool isOnSurface; // of the cube of regions in view
    };

    int cellOf(const Int3& posIndex) const;
    int storageCellOf(const Int3& absoluteIndex) const;
    int cellCount() const;
    WorldRegion* regionAt(const Float3& point) const; // NULL outside the table
    // The region of a box from low to high; false when it straddles a border.
    bool homeRegionOf(const Float3& low, const Float3& high, Int3& home) const;
    void resize(const Int3& nearChange, const Int3& farChange);
    bool storageHolds(const Int3& origin, const Int3& size) const;
    void reallocateStorage(const Int3& origin, const Int3& size);
    int viewRadius() const;
    // Taken before a pass runs any script: scripts may grow the table and shift its indices.
    std::vector<CellInView> cellsInView(const Float3& cameraPosition) const;
    Float3 centreOfAbsoluteIndex(const Int3& absoluteIndex) const;
    bool mayBeSeen(const Int3& absoluteIndex, const Frustum& view) const;
    void beginPass() { ++passDepth; }
    // Objects that moved during the passes find their new region once the outermost one ends.
    void endPass();
    void placeMovedObjects();
    // The place of cell (x, y, z) in the x, y, z walk of the table (z innermost).
    int64_t walkStep(int x, int y, int z) const;

    // noteChange for the region holding the point, or for every region.
    void noteChangeAt(const Float3& point) const;
    void noteAllChanged() const;
    void noteAllDropped();

    ObjectPass objectPass;
    int passDepth = 0; // a script run by one pass can start another (draw3DWorld in lua_manage)
};

// "(x, y, z)" with any NaN written as nan.
std::string positionText(const Float3& position);

// The table of the running world: created by the indexed world before its file is read, reset to
// the initial 2 x 2 x 2 table before every load and by the editor, destroyed with the indexed
// world. Tests and tools may make tables of their own.
extern WorldIndexator* worldIndexator;
