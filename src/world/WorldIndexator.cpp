/*
 * Holds the world in a 3-D table of regions. A region's absolute index is the floor of each
 * coordinate divided by sizeOneRegion. The table spans regionOrigin to regionOrigin +
 * tableRegionSize inside a larger storage array (storageOrigin, storageSize), whose cells outside
 * the table stay null, so most growth needs no copy. Zones and objects go to their home region,
 * and the table grows to hold them up to maxTableCells. The beforeRegionChange and
 * beforeRegionDropped callbacks run before any region is altered. manage and draw walk the regions
 * within the view radius between beginPass and endPass. Objects moved during such a pass wait in
 * objectPass.moved until the outermost pass ends.
 */
#include "world/WorldIndexator.h"

#include "DeviceManager.h"
#include "FailureReport.h"
#include "Frustum.h"
#include "Scene3D.h"
#include "VBO.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/ZoneArena.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <utility>

WorldIndexator* worldIndexator = NULL;

namespace {
// topHeightAt returns this sentinel where no surface is found.
const float noHeight = std::numeric_limits<float>::lowest();
// The initial table holds regions -1 and 0 on each axis. readRegions requires every file's table
// to hold them too.
const Int3 initialOrigin(-1, -1, -1);
const Int3 initialSize(2, 2, 2);

// floor towards minus infinity, kept within int range (NaN counts as 0).
int floorToIndex(float value) {
    // NaN is the only value that is not equal to itself.
    if (!(value == value))
        return 0;
    // Clamping to +-2^30 keeps floorToInt and later sums of indices and sizes within int. For
    // example, 5e12 becomes 1073741824.
    const float limit = 1073741824.f;
    return floorToInt(std::max(-limit, std::min(limit, value)));
}

Int3 minOf(const Int3& a, const Int3& b) {
    return Int3(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
}

Int3 maxOf(const Int3& a, const Int3& b) {
    return Int3(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
}

const float nudges[3] = {-0.01f, 0.f, 0.01f};

// The product is taken in 64 bits, so three large extents cannot overflow int.
int64_t cellsOf(const Int3& size) {
    return static_cast<int64_t>(size.x()) * size.y() * size.z();
}

// Calls visit(from, to) for the runs of indices [from, to) of one axis that lie in the
// range [outerFrom, outerTo) but outside [innerFrom, innerTo), which lies inside it.
template <typename Visit>
void forEachRunOutside(int outerFrom, int outerTo, int innerFrom, int innerTo, Visit visit) {
    // For example, an outer range [-3, 5) and an inner range [0, 2) give visit(-3, 0) and visit(2,
    // 5).
    if (outerFrom < innerFrom)
        visit(outerFrom, innerFrom);
    if (innerTo < outerTo)
        visit(innerTo, outerTo);
}

// Calls visit on each absolute index of the box outer that lies outside the box inner, which
// lies inside outer (boxes as origin and size), in time proportional to their number: slabs
// beside the inner box on x, then on y, then on z.
template <typename Visit>
void forEachOutside(const Int3& outerOrigin, const Int3& outerSize, const Int3& innerOrigin,
                    const Int3& innerSize, Visit visit) {
    Int3 outerEnd = outerOrigin + outerSize;
    Int3 innerEnd = innerOrigin + innerSize;
    auto box = [&](int x0, int x1, int y0, int y1, int z0, int z1) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                for (int z = z0; z < z1; ++z)
                    visit(Int3(x, y, z));
    };
    // The slabs do not overlap: the x slabs take the full y and z, the y slabs take only the inner
    // x, and the z slabs take the inner x and y. For a 4^3 outer box around a 2^3 inner box this
    // gives 32 + 16 + 8 = 56 = 64 - 8 cells.
    forEachRunOutside(outerOrigin.x(), outerEnd.x(), innerOrigin.x(), innerEnd.x(),
                      [&](int x0, int x1) {
                          box(x0, x1, outerOrigin.y(), outerEnd.y(), outerOrigin.z(), outerEnd.z());
                      });
    forEachRunOutside(outerOrigin.y(), outerEnd.y(), innerOrigin.y(), innerEnd.y(),
                      [&](int y0, int y1) {
                          box(innerOrigin.x(), innerEnd.x(), y0, y1, outerOrigin.z(), outerEnd.z());
                      });
    forEachRunOutside(outerOrigin.z(), outerEnd.z(), innerOrigin.z(), innerEnd.z(),
                      [&](int z0, int z1) {
                          box(innerOrigin.x(), innerEnd.x(), innerOrigin.y(), innerEnd.y(), z0, z1);
                      });
}
} // namespace

std::string positionText(const Float3& position) {
    std::ostringstream text;
    text << "(";
    for (int a = 0; a < 3; ++a) {
        if (a > 0)
            text << ", ";
        // NaN is written the same way, whatever the stream would print for it.
        if (std::isnan(position[a]))
            text << "nan";
        else
            text << position[a];
    }
    text << ")";
    return text.str();
}

WorldIndexator::WorldIndexator(float parSizeOneRegion)
    : sizeOneRegion(parSizeOneRegion), regionOrigin(initialOrigin), tableRegionSize(initialSize) {
    // Every index computation divides by the region size.
    ASSERT(parSizeOneRegion > 0.f);
    allocateTable();
}

WorldIndexator::~WorldIndexator() {
    freeTable();
}

int WorldIndexator::cellCount() const {
    return tableRegionSize.x() * tableRegionSize.y() * tableRegionSize.z();
}

// A table-relative index becomes absolute, then relative to the storage.
int WorldIndexator::cellOf(const Int3& p) const {
    return storageCellOf(p + regionOrigin);
}

int WorldIndexator::storageCellOf(const Int3& absoluteIndex) const {
    Int3 s = absoluteIndex - storageOrigin;
    // x varies fastest, then y, then z. For example, with storageSize (4, 3, 2), s = (1, 2, 1)
    // gives 1 + (2 + 1 * 3) * 4 = 21.
    return s.x() + (s.y() + s.z() * storageSize.y()) * storageSize.x();
}

void WorldIndexator::allocateTable() {
    // A new table's storage matches it exactly, with no spare room.
    storageOrigin = regionOrigin;
    storageSize = tableRegionSize;
    tableRegions = new WorldRegion*[static_cast<size_t>(cellCount())];
    ASSERT(tableRegions != NULL);
    for (int i = 0; i < cellCount(); ++i)
        tableRegions[i] = new WorldRegion();
}

void WorldIndexator::freeTable() {
    if (tableRegions == NULL)
        return;
    PacedProgress progress(progressDisplay, false);
    // Only the table's cells hold regions. The storage cells outside the table are null, so
    // walking the table frees everything.
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z) {
                progress.show(walkStep(x, y, z), cellCount());
                delete tableRegions[cellOf(Int3(x, y, z))];
            }
    delete[] tableRegions;
    tableRegions = NULL;
}

void WorldIndexator::reset() {
    // Observers hear of every region before it goes, then the table returns to the initial 2 x 2 x
    // 2.
    noteAllDropped();
    freeTable();
    tableRegionSize = initialSize;
    regionOrigin = initialOrigin;
    allocateTable();
}

Int3 WorldIndexator::absoluteIndexOf(const Float3& p) const {
    // For example, with regions of 100, the point (-50, 250, 0) has the index (-1, 2, 0).
    return Int3(floorToIndex(p.x() / sizeOneRegion), floorToIndex(p.y() / sizeOneRegion),
                floorToIndex(p.z() / sizeOneRegion));
}

Int3 WorldIndexator::regionIndexOf(const Float3& point) const {
    return absoluteIndexOf(point) - regionOrigin;
}

bool WorldIndexator::isInsideTable(const Int3& posIndex) const {
    return posIndex >= Int3(0, 0, 0) && posIndex < tableRegionSize;
}

WorldRegion* WorldIndexator::getRegion(const Int3& posIndex) const {
    // clang-format off
    ASSERT(posIndex >= Int3(0,0,0) && posIndex < tableRegionSize);
    // clang-format on
    WorldRegion* wr = tableRegions[cellOf(posIndex)];
    ASSERT(wr);
    return wr;
}

WorldRegion* WorldIndexator::regionAt(const Float3& point) const {
    Int3 posIndex = regionIndexOf(point);
    return isInsideTable(posIndex) ? getRegion(posIndex) : NULL;
}

Float3 WorldIndexator::regionCentre(const Int3& posIndex) const {
    return centreOfAbsoluteIndex(posIndex + regionOrigin);
}

Float3 WorldIndexator::centreOfAbsoluteIndex(const Int3& absoluteIndex) const {
    Float3 centre;
    for (int a = 0; a < 3; ++a)
        centre[a] = (static_cast<float>(absoluteIndex[a]) + 0.5f) * sizeOneRegion;
    return centre;
}

// A box that only touches the next region by rounding belongs to the first one: its high
// corner, nudged, falls back into the low corner's region, or its low corner into the high's.
bool WorldIndexator::homeRegionOf(const Float3& low, const Float3& high, Int3& home) const {
    // For example, with regions of 100, a box from 90 to 100.004 has its high corner in region 1.
    // 100.004 - 0.01 falls back into region 0, so region 0 is home. The 27 nudges include no nudge
    // at all.
    Int3 a = regionIndexOf(low);
    Int3 b = regionIndexOf(high);
    home = a;
    if (a == b)
        return true;
    for (float dx : nudges)
        for (float dy : nudges)
            for (float dz : nudges)
                if (regionIndexOf(high + Float3(dx, dy, dz)) == a)
                    return true;
    home = b;
    for (float dx : nudges)
        for (float dy : nudges)
            for (float dz : nudges)
                if (regionIndexOf(low + Float3(dx, dy, dz)) == b)
                    return true;
    // The box really spans two regions. place and addZone refuse it.
    return false;
}

bool WorldIndexator::place(const Float3& centre, const Float3& size, Int3& posIndex) {
    Float3 half(size.x() / 2, size.y() / 2, size.z() / 2);
    Int3 a;
    if (!homeRegionOf(centre - half, centre + half, a))
        return false;
    if (!isInsideTable(a)) {
        // The bound is checked first so that the report names the position, not only the region
        // index.
        checkRoomFor(a + regionOrigin, a + regionOrigin, "position " + positionText(centre));
        // growToInclude returns the shift of the origin, and subtracting it gives the index in the
        // new table. For example, with origin (-1, -1, -1), a = (-2, 0, 0) means absolute (-3, -1,
        // -1); the origin moves by (-2, 0, 0), and a becomes (0, 0, 0).
        a -= growToInclude(a + regionOrigin);
    }
    posIndex = a;
    return true;
}

bool WorldIndexator::addZone(CubeZone zone) {
    Int3 posIndex;
    if (!place(zone.position, zone.size, posIndex))
        return false;
    // The region is reported before it changes, after growth, so the index is valid in the grown
    // table.
    noteChange(posIndex);
    getRegion(posIndex)->addZone(std::move(zone));
    return true;
}

void WorldIndexator::addObject(const CustomObject& object) {
    Int3 posIndex;
    bool res = place(object.position, Float3(0.f, 0.f, 0.f), posIndex);
    ASSERT(res);
    noteChange(posIndex);
    CustomObject& added = getRegion(posIndex)->addObject(object);
    // An object added during a pass is stamped with the next frame number.
    if (passDepth > 0)
        added.firstFrame = objectPass.frame + 1;
}

void WorldIndexator::moveObject(CustomObject& object, const Float3& position) {
    // When the object is in use, or the position is the same, only the position changes. Otherwise
    // the object is released into objectPass.moved from the region its old position maps to.
    if (object.isInUse || position == object.position) {
        object.position = position; // a pass runs its script: the pass moves it afterwards
        return;
    }
    WorldRegion* home = regionAt(object.position);
    bool isReleased = home != NULL && home->releaseObject(object, objectPass.moved);
    object.position = position;
    // Outside a pass the object is placed at once. During a pass it waits for endPass, so the
    // lists being walked are left alone.
    if (isReleased && passDepth == 0)
        placeMovedObjects();
}

void WorldIndexator::endPass() {
    // Passes nest, and only the outermost end places the moved objects.
    if (--passDepth == 0)
        placeMovedObjects();
}

void WorldIndexator::placeMovedObjects() {
    std::list<CustomObject>& moved = objectPass.moved;
    while (!moved.empty()) {
        Int3 posIndex;
        bool isOk = place(moved.front().position, Float3(0.f, 0.f, 0.f), posIndex);
        ASSERT(isOk);
        std::list<CustomObject>& objects = getRegion(posIndex)->objects;
        // splice moves the list node without copying the object, so references to it stay valid
        // while it changes region.
        objects.splice(objects.end(), moved, moved.begin());
    }
}

Int3 WorldIndexator::growToInclude(const Int3& absoluteIndex) {
    Int3 r = absoluteIndex - regionOrigin;
    Int3 farGrowth, modMin;
    for (int a = 0; a < 3; ++a) {
        // For example, with a size of 2, origin -1 and index 3, r = 4 and farGrowth = 4 - 2 + 1 =
        // 3, so the axis grows to size 5, covering -1..3.
        farGrowth[a] = r[a] >= tableRegionSize[a] ? r[a] - tableRegionSize[a] + 1 : 0;
        modMin[a] = std::min(r[a], 0);
    }
    // clang-format off
    ASSERT(modMin <= Int3(0,0,0));
    // clang-format on
    std::ostringstream what;
    what << "region index (" << absoluteIndex.x() << ", " << absoluteIndex.y() << ", "
         << absoluteIndex.z() << ")";
    checkRoomFor(absoluteIndex, absoluteIndex, what.str());
    resize(modMin, farGrowth);
    return modMin;
}

void WorldIndexator::checkRoomFor(const Int3& a, const Int3& b, const std::string& what) const {
    std::string problem = roomProblem(a, b, what);
    if (!problem.empty())
        ASSERT_FAIL(problem);
}

std::string WorldIndexator::roomProblem(const Int3& a, const Int3& b,
                                        const std::string& what) const {
    // The table's bounding box together with [a, b] must have at most maxTableCells cells. An
    // empty string means it fits.
    Int3 low = minOf(regionOrigin, minOf(a, b));
    Int3 high = maxOf(regionOrigin + tableRegionSize - Int3(1, 1, 1), maxOf(a, b));
    int64_t extent[3];
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = static_cast<int64_t>(high[axis]) - low[axis] + 1;
    // Extents stay within 2^32 (indices are kept within +-2^30): their product fits a double.
    if (static_cast<double>(extent[0]) * extent[1] * extent[2] <= maxTableCells)
        return "";
    std::ostringstream message;
    message << what << " lies beyond the region table's bound of " << maxTableCells
            << " regions (the table would grow to " << extent[0] << " x " << extent[1] << " x "
            << extent[2] << " regions to hold it)";
    return message.str();
}

// near is added to the origin (negative grows, positive shrinks); far is added to the far
// bound. The table either grows or shrinks; regions keep their absolute index and their buffers,
// and those that a shrinking table leaves must be empty.
void WorldIndexator::resize(const Int3& nearChange, const Int3& farChange) {
    const Int3 zero(0, 0, 0);
    // All axes must grow, or all must shrink. A mixed change fails the assertion.
    bool grows = nearChange <= zero && farChange >= zero;
    ASSERT(grows || (nearChange >= zero && farChange <= zero));
    Int3 oldOrigin = regionOrigin, oldSize = tableRegionSize;
    Int3 newOrigin = regionOrigin + nearChange;
    Int3 newSize = tableRegionSize - nearChange + farChange;
    // The storage is reallocated only when the new table does not fit in it.
    if (!storageHolds(newOrigin, newSize))
        reallocateStorage(newOrigin, newSize);
    if (grows) {
        forEachOutside(newOrigin, newSize, oldOrigin, oldSize, [&](const Int3& absoluteIndex) {
            WorldRegion*& cell = tableRegions[storageCellOf(absoluteIndex)];
            // A storage cell outside the table is always null, so a cell that the table gains
            // cannot hold a region yet.
            ASSERT(cell == NULL);
            cell = new WorldRegion();
        });
    } else {
        forEachOutside(oldOrigin, oldSize, newOrigin, newSize, [&](const Int3& absoluteIndex) {
            WorldRegion*& wr = tableRegions[storageCellOf(absoluteIndex)];
            ASSERT(wr != NULL);
            ASSERT(wr->isEmpty());
            delete wr;
            // Resetting the cell to null keeps the rule that cells outside the table are null.
            wr = NULL;
        });
    }
    regionOrigin = newOrigin;
    tableRegionSize = newSize;
}

bool WorldIndexator::storageHolds(const Int3& origin, const Int3& size) const {
    return origin >= storageOrigin && origin + size <= storageOrigin + storageSize;
}

// The new storage reserves half the table's new extent ahead on each side that outgrew the old
// one, so that growing one region at a time copies the table only now and then.
void WorldIndexator::reallocateStorage(const Int3& origin, const Int3& size) {
    Int3 storageEnd = storageOrigin + storageSize;
    Int3 low = minOf(storageOrigin, origin);
    Int3 high = maxOf(storageEnd, origin + size);
    for (int a = 0; a < 3; ++a) {
        int ahead = std::max(1, size[a] / 2);
        // For example, with storage 0..4 on an axis and a table growing to size 5 at 0, high
        // becomes 5 + 2 = 7, so the next growth needs no copy.
        if (origin[a] < storageOrigin[a])
            low[a] -= ahead;
        if (origin[a] + size[a] > storageEnd[a])
            high[a] += ahead;
    }
    // If the reserve would pass the bound, the storage falls back to an exact fit of the new
    // table.
    if (cellsOf(high - low) > maxTableCells) {
        low = origin;
        high = origin + size;
    }
    Int3 newSize = high - low;
    // The trailing () zero-fills the new array, so every cell outside the table starts null.
    WorldRegion** newStorage = new WorldRegion*[static_cast<size_t>(cellsOf(newSize))]();
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z) {
                WorldRegion* wr = tableRegions[cellOf(Int3(x, y, z))];
                ASSERT(wr != NULL);
                Int3 s = Int3(x, y, z) + regionOrigin - low;
                // Only the pointers move. The regions and their buffers stay where they are.
                newStorage[s.x() + (s.y() + s.z() * newSize.y()) * newSize.x()] = wr;
            }
    delete[] tableRegions;
    tableRegions = newStorage;
    storageOrigin = low;
    storageSize = newSize;
}

void WorldIndexator::crop() {
    // The table shrinks to the smallest box that holds the initial 2 x 2 x 2 and every region that
    // is not empty.
    shrinkTowards(initialOrigin, initialSize);
}

void WorldIndexator::discardAllBuffers() {
    forEachRegion([](WorldRegion& region) { region.discardBuffers(); });
}

void WorldIndexator::trimZoneStorage() {
    forEachRegion([](WorldRegion& region) { region.cubeZones.trim(); });
}

bool WorldIndexator::isCubeTypeUsed(int cubeTypeId) const {
    bool isUsed = false;
    forEachRegion([&](const WorldRegion& region) {
        for (const CubeZone& zone : region.cubeZones)
            isUsed = isUsed || zone.cubeTypeId == cubeTypeId;
    });
    return isUsed;
}

void WorldIndexator::setLoadProgressive(bool flag) {
    std::cout << "Set optimizsation world load progressive: " << (flag ? 1 : 0) << std::endl;
    loadProgressive = flag;
}

int WorldIndexator::viewRadius() const {
    // No table is wider than maxTableCells regions: a larger radius sees nothing more.
    double regions = static_cast<double>(viewDistance) / static_cast<double>(sizeOneRegion);
    // A NaN, a zero or a negative distance gives radius 1.
    if (!(regions > 0.))
        return 1;
    // The cap keeps the int cast in range. For example, a distance of 1000 with regions of 100
    // gives 10 + 1 = 11.
    return static_cast<int>(std::min(regions, static_cast<double>(maxTableCells))) + 1;
}

// Only the part of the cube of regions in view that lies in the table is walked: the work is
// bounded by the table whatever the view distance.
std::vector<WorldIndexator::CellInView>
WorldIndexator::cellsInView(const Float3& cameraPosition) const {
    Int3 c = regionIndexOf(cameraPosition);
    int64_t d = viewRadius();
    int64_t low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The bounds are computed in 64 bits so that c +- d cannot overflow, then clamped to the
        // table.
        low[axis] = std::max<int64_t>(0, c[axis] - d);
        high[axis] = std::min<int64_t>(tableRegionSize[axis] - 1, c[axis] + d);
    }
    // A cell counts as on the surface only if it lies on the shell of the unclamped cube. Cells on
    // a side cut off by the table's edge do not count.
    auto isOnSurface = [&](int64_t v, int axis) { return v == c[axis] - d || v == c[axis] + d; };
    std::vector<CellInView> inView;
    for (int64_t x = low[0]; x <= high[0]; ++x)
        for (int64_t y = low[1]; y <= high[1]; ++y)
            for (int64_t z = low[2]; z <= high[2]; ++z) {
                Int3 posIndex(x, y, z);
                bool onSurface = isOnSurface(x, 0) || isOnSurface(y, 1) || isOnSurface(z, 2);
                inView.push_back({getRegion(posIndex), posIndex + regionOrigin, onSurface});
            }
    return inView;
}

void WorldIndexator::manage(const Float3& cameraPosition,
                            const std::function<bool(CustomObject&)>& manageObject) {
    // The frame count goes up before the pass, so objects added during it get a later frame.
    ++objectPass.frame;
    std::vector<CellInView> inView = cellsInView(cameraPosition);
    beginPass();
    for (const CellInView& cell : inView)
        cell.region->manageContents(objectPass, manageObject);
    endPass();
    int removed = 0;
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z) {
                WorldRegion* region = getRegion(Int3(x, y, z));
                // A region whose isVisited flag is set keeps its buffers, and the flag is cleared
                // for the next frame. Every other region drops its buffers. Only regions that had
                // vertices count as removed.
                if (region->isVisited) {
                    region->isVisited = false;
                    continue;
                }
                if (region->regionVBO != NULL && region->regionVBO->totalVertices > 0)
                    ++removed;
                region->discardBuffers();
            }
    if (removed > 0)
        std::cout << "Removed " << removed << " regions" << std::endl;
}

namespace {
void setDrawingState() {
    if (GLManager::scene3D != NULL)
        GLManager::scene3D->setLighting(false);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
}
} // namespace

// The region's box, grown by a quarter of a region: zones reach a little past their region's
// border, shadows lie just off the faces, and objects' models stand around their positions.
bool WorldIndexator::mayBeSeen(const Int3& absoluteIndex, const Frustum& view) const {
    Float3 centre = centreOfAbsoluteIndex(absoluteIndex);
    // For example, with regions of 100 the tested box reaches 75 from the centre on each axis.
    float half = 0.75f * sizeOneRegion;
    Float3 reach(half, half, half);
    return view.mayShowBox(centre - reach, centre + reach);
}

void WorldIndexator::draw(const Float3& cameraPosition, bool editorMode,
                          const std::function<void(CustomObject&)>& drawObject,
                          const Frustum* view) {
    // Only drawing needs the device: the table is read and computed without a window.
    ASSERT(deviceManager);
    bool renderUnderWater = deviceManager->config.getBool("render_under_water");
    setDrawingState();
    bool prebuilt = false;
    int loadedRegions = 0, loadedBuffers = 0, loadedVertices = 0;
    std::vector<CellInView> inView = cellsInView(cameraPosition);
    beginPass();
    for (const CellInView& cell : inView) {
        WorldRegion* region = cell.region;
        // Regions on the shell are never drawn. When loading is progressive, at most one of them
        // per frame builds its buffers ahead of time.
        if (cell.isOnSurface) {
            if (loadProgressive && region->regionVBO == NULL && !prebuilt) {
                region->buildBuffers();
                prebuilt = true;
            }
            continue;
        }
        if (view != nullptr && !mayBeSeen(cell.absoluteIndex, *view))
            continue;
        // Regions below absolute y 0 are skipped unless render_under_water is set.
        if (renderUnderWater || cell.absoluteIndex.y() >= 0) {
            std::pair<int, int> built = region->draw(objectPass, drawObject);
            if (built.first > 0) {
                ++loadedRegions;
                loadedBuffers += built.first;
                loadedVertices += built.second;
            }
        }
        if (editorMode) {
            Color previous = GLManager::getCurrentColor();
            glPushMatrix();
            glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
            Float3 centre = centreOfAbsoluteIndex(cell.absoluteIndex);
            glTranslatef(centre.x(), centre.y(), centre.z());
            drawBox(NULL, Float3(sizeOneRegion, sizeOneRegion, sizeOneRegion),
                    Float3(1.f, 1.f, 1.f), false);
            glPopMatrix();
            GLManager::setCurrentColor(previous);
            // The drawing state is set again after each editor box.
            setDrawingState();
        }
    }
    endPass();
    if (loadedRegions > 0)
        std::cout << "Loaded " << loadedRegions << " regions (" << loadedBuffers << " VBO, "
                  << loadedVertices << " vertices)" << std::endl;
}

bool WorldIndexator::isSolidAt(const Float3& point) const {
    WorldRegion* region = regionAt(point);
    // A point outside the table is never solid.
    return region != NULL && region->containsSolidPoint(point);
}

bool WorldIndexator::removeZoneAt(const Float3& point, bool nearest) {
    // Observers are told before the removal, even when nothing gets removed.
    noteChangeAt(point);
    WorldRegion* region = regionAt(point);
    return region != NULL && region->removeZoneAt(point, nearest);
}

bool WorldIndexator::removeObjectAt(const Float3& point, bool nearest) {
    noteChangeAt(point);
    WorldRegion* region = regionAt(point);
    if (region != NULL && region->removeObjectAt(point, nearest))
        return true;
    // An object that moved during the running pass waits for its new region.
    auto found = findObjectAt(objectPass.moved, point, false);
    // Only an exact match counts in the moved list. A nearest search does not look there.
    if (nearest || found == objectPass.moved.end())
        return false;
    objectPass.moved.erase(found);
    return true;
}

void WorldIndexator::clearRegionAt(const Float3& point) {
    noteChangeAt(point);
    WorldRegion* region = regionAt(point);
    if (region != NULL)
        region->clear();
}

float WorldIndexator::topHeightAt(float x, float z) const {
    Int3 column = regionIndexOf(Float3(x, 0.f, z));
    if (column.x() < 0 || column.x() >= tableRegionSize.x() || column.z() < 0 ||
        column.z() >= tableRegionSize.z())
        return noHeight;
    // The scan goes from the top layer of the column down, and the first region that reports a
    // height gives the result.
    for (int y = tableRegionSize.y() - 1; y >= 0; --y) {
        float top = getRegion(Int3(column.x(), y, column.z()))->topHeightAt(x, z);
        if (top != noHeight)
            return top;
    }
    return noHeight;
}

void WorldIndexator::writeRegions(WorldFileWriter& out) const {
    // The table's origin and size come first, then a zone block and an object block per region.
    // readRegions reads them back with x outermost, then y, then z.
    for (int a = 0; a < 3; ++a)
        out.writeInt32(regionOrigin[a]);
    for (int a = 0; a < 3; ++a)
        out.writeInt32(tableRegionSize[a]);
    forEachRegion([&out](const WorldRegion& region) {
        region.write(out, REGION_BLOCK_ZONES);
        region.write(out, REGION_BLOCK_OBJECTS);
    });
}

namespace {
// The zone lists of one read, in an arena sized for the most zones the rest of the file can
// hold, when that is big enough to be worth one (otherwise in the arena the caller made
// current, if any); closed however the read ends.
class LoadArena {
public:
    // The arena, if one is opened, becomes the current arena for the Current object's lifetime.
    // The destructor closes it however the read ends.
    LoadArena(size_t remainingBytes, double cells)
        : arena(open(remainingBytes, cells)),
          current(arena != nullptr ? arena : ZoneArena::Current::active()) {}
    ~LoadArena() {
        if (arena != nullptr)
            arena->close();
    }
    LoadArena(const LoadArena&) = delete;
    LoadArena& operator=(const LoadArena&) = delete;

private:
    static ZoneArena* open(size_t remainingBytes, double cells) {
        // At most one zone fits per minimumRecordBytes left, and the number of blocks is limited
        // by the number of cells and by the number of zones.
        size_t zones = remainingBytes / CubeZone::minimumRecordBytes;
        auto blocks = static_cast<size_t>(std::min(cells, static_cast<double>(zones)));
        size_t bytes = zones * sizeof(CubeZone) + blocks * ZoneArena::blockOverheadBytes();
        return bytes >= ZoneArena::smallestBytes ? ZoneArena::open(bytes) : nullptr;
    }

    ZoneArena* arena;
    ZoneArena::Current current;
};
} // namespace

void WorldIndexator::readRegions(WorldFileReader& in) {
    size_t originOffset = in.position;
    Int3 origin, count;
    for (int a = 0; a < 3; ++a)
        origin[a] = in.readInt32("region origin");
    size_t countOffset = in.position;
    for (int a = 0; a < 3; ++a)
        count[a] = in.readInt32("region count");
    // Each stored region is at least two empty blocks.
    const double emptyRegionBytes = 16.;
    // The product is taken in double so that huge counts cannot overflow before they are checked.
    double cells = static_cast<double>(count.x()) * count.y() * count.z();
    // The origin must lie at or below -1 on each axis and above -2^30, so the file's table holds
    // region -1 and stays within the clamped index range.
    if (!(origin <= initialOrigin) || !(origin > Int3(-(1 << 30), -(1 << 30), -(1 << 30)))) {
        std::ostringstream problem;
        problem << "region origin " << origin.x() << ", " << origin.y() << ", " << origin.z()
                << " does not hold the regions -1 and 0 on every axis";
        in.fail(originOffset, problem.str());
    }
    // For example, origin (-1, -1, -1) and count (2, 2, 2) need 8 * 16 = 128 bytes. With the 13
    // bytes of the header and 24 of the table, that makes the 165 bytes of an empty world.
    bool countFits = count >= Int3(1, 1, 1) && cells <= in.remaining() / emptyRegionBytes;
    if (!countFits || !(count + origin >= Int3(1, 1, 1))) {
        std::ostringstream problem;
        problem << "region count " << count.x() << " x " << count.y() << " x " << count.z()
                << " is not a table holding the regions -1 and 0 that the rest of the file ("
                << in.remaining() << " bytes) can hold";
        in.fail(countOffset, problem.str());
    }
    if (cells > maxTableCells) {
        std::ostringstream problem;
        problem << "region count " << count.x() << " x " << count.y() << " x " << count.z()
                << " is beyond the region table's bound of " << maxTableCells << " regions";
        in.fail(countOffset, problem.str());
    }
    // The table grows to hold the file's origin, then its far corner.
    if (!(origin >= regionOrigin))
        growToInclude(origin);
    if (!(count <= tableRegionSize))
        growToInclude(origin + count - Int3(1, 1, 1));
    // Observers hear of every region before the file's data overwrites it.
    noteAllChanged();
    LoadArena arena(in.remaining(), cells);
    PacedProgress progress(progressDisplay, true);
    for (int x = 0; x < count.x(); ++x)
        for (int y = 0; y < count.y(); ++y)
            for (int z = 0; z < count.z(); ++z) {
                progress.show(walkStep(x, y, z), cellCount());
                WorldRegion* region = getRegion(Int3(x, y, z));
                region->read(in, REGION_BLOCK_ZONES);
                region->read(in, REGION_BLOCK_OBJECTS);
            }
}

int64_t WorldIndexator::walkStep(int x, int y, int z) const {
    // A linear step number in the order of the loops, x outermost. For example, with a 2 x 2 x 2
    // table, (1, 0, 1) gives 1 + 2 * (0 + 2 * 1) = 5.
    return z + static_cast<int64_t>(tableRegionSize.z()) * (y + tableRegionSize.y() * x);
}

void WorldIndexator::shrinkTowards(const Int3& origin, const Int3& size) {
    Int3 low = origin;
    Int3 high = origin + size - Int3(1, 1, 1);
    Int3 tableHigh = regionOrigin + tableRegionSize - Int3(1, 1, 1);
    // A table already equal to the target is left alone, and no regions are walked.
    if (low == regionOrigin && high == tableHigh)
        return;
    // The target box widens to hold every region that is not empty, so no region that holds
    // anything is dropped.
    forEachIndexedRegion([&](const Int3& posIndex, const WorldRegion& region) {
        if (!region.isEmpty()) {
            low = minOf(low, posIndex + regionOrigin);
            high = maxOf(high, posIndex + regionOrigin);
        }
    });
    // Both changes are clamped to the table, so nearChange >= 0 and farChange <= 0, and resize
    // only shrinks. For example, with a target of -1..0, a non-empty region at 2 and a table up to
    // 5, farChange is 2 - 5 = -3.
    Int3 nearChange = maxOf(low, regionOrigin) - regionOrigin;
    Int3 farChange = minOf(high, tableHigh) - tableHigh;
    if (nearChange == Int3(0, 0, 0) && farChange == Int3(0, 0, 0))
        return;
    resize(nearChange, farChange);
}

void WorldIndexator::noteChange(const Int3& posIndex) const {
    if (beforeRegionChange)
        beforeRegionChange(posIndex + regionOrigin, *getRegion(posIndex));
}

void WorldIndexator::noteChangeAt(const Float3& point) const {
    Int3 posIndex = regionIndexOf(point);
    if (isInsideTable(posIndex))
        noteChange(posIndex);
}

void WorldIndexator::noteAllChanged() const {
    if (!beforeRegionChange)
        return;
    forEachIndexedRegion(
        [this](const Int3& posIndex, const WorldRegion&) { noteChange(posIndex); });
}

void WorldIndexator::noteAllDropped() {
    // Without a drop callback, each region is reported as changed instead.
    if (!beforeRegionDropped) {
        noteAllChanged();
        return;
    }
    forEachIndexedRegion([this](const Int3& posIndex, WorldRegion& region) {
        beforeRegionDropped(posIndex + regionOrigin, region);
    });
}
