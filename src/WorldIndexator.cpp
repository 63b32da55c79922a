/*
 * Keeps the world's zones and objects in a growable 3D table of regions, each a cube of
 * sizeOneRegion side; a table index plus regionOrigin gives a region's absolute index. place files
 * content into the one region that holds it whole and grows the table when needed, while crop and
 * shrinkTowards cut it down. All three go through resize, which moves the same region objects to
 * new cells. Each frame, manage runs the objects in view and refiles those handed back, then frees
 * the buffers of unvisited regions, while draw renders the view cube. Every region about to change
 * is first passed to beforeRegionChange.
 */
#include "WorldIndexator.h"

#include "DeviceManager.h"
#include "FailureReport.h"
#include "Platform.h"
#include "Scene3D.h"
#include "VBO.h"
#include "WorldFileReader.h"
#include "WorldFileWriter.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

WorldIndexator* worldIndexator = NULL;

namespace {
// Marks a column with no top: the lowest finite float, below any real height.
const float noHeight = std::numeric_limits<float>::lowest();
// The empty table holds regions -1 and 0 on every axis: origin -1, two cells a side.
const Int3 initialOrigin(-1, -1, -1);
const Int3 initialSize(2, 2, 2);
// Progress is redrawn at most every 0.1 seconds.
constexpr int64_t progressIntervalMicroseconds = 100000;

// floor towards minus infinity, kept within int range (NaN counts as 0).
int floorToIndex(float value) {
    float f = std::floor(value);
    // Only NaN compares unequal to itself.
    if (!(f == f))
        return 0;
    // 2^30 is exact as a float and well inside int range, so the clamped value converts without
    // overflow; 1e12 becomes 1073741824.
    const float limit = 1073741824.f;
    return static_cast<int>(std::max(-limit, std::min(limit, f)));
}

Int3 minOf(const Int3& a, const Int3& b) {
    return Int3(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
}

Int3 maxOf(const Int3& a, const Int3& b) {
    return Int3(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
}

// Counting zero, these give 27 shifts of a corner by up to 0.01 world units, whatever the region
// size.
const float nudges[3] = {-0.01f, 0.f, 0.01f};
} // namespace

WorldIndexator::WorldIndexator(float parSizeOneRegion)
    : sizeOneRegion(parSizeOneRegion), regionOrigin(initialOrigin), tableRegionSize(initialSize) {
    // Both must hold: indexing divides by the region size, and draw reads the device manager's
    // config.
    ASSERT(parSizeOneRegion > 0.f);
    ASSERT(deviceManager);
    allocateTable();
}

WorldIndexator::~WorldIndexator() {
    freeTable();
}

int WorldIndexator::cellCount() const {
    return tableRegionSize.x() * tableRegionSize.y() * tableRegionSize.z();
}

int WorldIndexator::cellOf(const Int3& p) const {
    // x varies fastest, then y, then z; in a 2 x 2 x 2 table, (1, 0, 1) is cell 1 + 2 * (0 + 2 *
    // 1) = 5.
    return p.x() + (p.y() + p.z() * tableRegionSize.y()) * tableRegionSize.x();
}

void WorldIndexator::allocateTable() {
    // Fills every cell with a new empty region and overwrites the array pointer, so callers must
    // free or keep the old array first, as reset and resize do.
    tableRegions = new WorldRegion*[static_cast<size_t>(cellCount())];
    ASSERT(tableRegions != NULL);
    for (int i = 0; i < cellCount(); ++i)
        tableRegions[i] = new WorldRegion();
}

void WorldIndexator::freeTable() {
    // A second call finds the array gone and does nothing.
    if (tableRegions == NULL)
        return;
    int64_t lastDraw = platform::counterMicroseconds();
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z) {
                // Deleting many regions can take a while, so progress is reported, with growing
                // false.
                showProgress(x, y, z, false, lastDraw);
                delete tableRegions[cellOf(Int3(x, y, z))];
            }
    delete[] tableRegions;
    tableRegions = NULL;
}

void WorldIndexator::reset() {
    // The callback sees every region with its content before the table is discarded.
    noteAllChanged();
    freeTable();
    tableRegionSize = initialSize;
    regionOrigin = initialOrigin;
    allocateTable();
}

Int3 WorldIndexator::absoluteIndexOf(const Float3& p) const {
    // Floors each coordinate divided by the region size; with size 16, x = -0.5 gives -1 and x =
    // 31.9 gives 1.
    return Int3(floorToIndex(p.x() / sizeOneRegion), floorToIndex(p.y() / sizeOneRegion),
                floorToIndex(p.z() / sizeOneRegion));
}

Int3 WorldIndexator::regionIndexOf(const Float3& point) const {
    // The result may fall outside the table.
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
    // A point outside the table gets null; the table is not grown here.
    return isInsideTable(posIndex) ? getRegion(posIndex) : NULL;
}

Float3 WorldIndexator::regionCentre(const Int3& posIndex) const {
    Float3 centre;
    for (int a = 0; a < 3; ++a)
        centre[a] = (static_cast<float>(regionOrigin[a] + posIndex[a]) + 0.5f) * sizeOneRegion;
    return centre;
}

bool WorldIndexator::place(const Float3& centre, const Float3& size, Int3& posIndex) {
    Float3 half(size.x() / 2, size.y() / 2, size.z() / 2);
    Float3 low = centre - half;
    Float3 high = centre + half;
    Int3 a = regionIndexOf(low);
    Int3 b = regionIndexOf(high);
    // A box whose two corners fall in one region fits at once. Example with size 16: centre 8.002
    // and size 16 put the high corner, 16.002, in region 1, but high - 0.01 lies in region 0 with
    // the low corner, so the box goes to region 0.
    bool found = a == b || (size.x() == 0.f && size.y() == 0.f && size.z() == 0.f);
    // A box that only touches the next region by rounding belongs to the first one.
    for (float dx : nudges)
        for (float dy : nudges)
            for (float dz : nudges)
                if (!found && regionIndexOf(high + Float3(dx, dy, dz)) == a)
                    found = true;
    // Failing that, the low corner is nudged, and a match puts the box in the high corner's
    // region.
    if (!found) {
        for (float dx : nudges)
            for (float dy : nudges)
                for (float dz : nudges)
                    if (!found && regionIndexOf(low + Float3(dx, dy, dz)) == b) {
                        found = true;
                        a = b;
                    }
    }
    // A box that reaches into another region by more than the nudge is refused, and nothing
    // changes.
    if (!found)
        return false;
    // growToInclude returns how far the origin moved, which is zero or negative, so subtracting it
    // turns the old relative index into the new one: -1 becomes 0 when the origin drops by one.
    if (!isInsideTable(a))
        a -= growToInclude(a + regionOrigin);
    posIndex = a;
    return true;
}

bool WorldIndexator::addZone(const CubeZone& zone) {
    Int3 posIndex;
    // Gives false when the zone does not fit in one region.
    if (!place(zone.position, zone.size, posIndex))
        return false;
    // Called after place, whose growth may shift indices, and before the region changes.
    noteChange(posIndex);
    getRegion(posIndex)->addZone(zone);
    return true;
}

void WorldIndexator::addObject(const CustomObject& object) {
    Int3 posIndex;
    // An object is placed as a point, whose corners coincide, so it fits in one region.
    bool res = place(object.position, Float3(0.f, 0.f, 0.f), posIndex);
    ASSERT(res);
    noteChange(posIndex);
    getRegion(posIndex)->addObject(object);
}

Int3 WorldIndexator::growToInclude(const Int3& absoluteIndex) {
    // Example with origin -1 and size 2: absolute 3 gives r = 4, farGrowth 3 and size 5; absolute
    // -4 gives modMin -3, origin -4 and size 5.
    Int3 r = absoluteIndex - regionOrigin;
    Int3 farGrowth, modMin;
    for (int a = 0; a < 3; ++a) {
        farGrowth[a] = r[a] >= tableRegionSize[a] ? r[a] - tableRegionSize[a] + 1 : 0;
        modMin[a] = std::min(r[a], 0);
    }
    // clang-format off
    ASSERT(modMin <= Int3(0,0,0));
    // clang-format on
    resize(modMin, farGrowth);
    // Callers subtract this shift from any table index taken before the call.
    return modMin;
}

// near is added to the origin (negative grows, positive shrinks); far is added to the far
// bound. Regions keep their absolute index; those that fall outside must be empty.
void WorldIndexator::resize(const Int3& nearChange, const Int3& farChange) {
    Int3 oldSize = tableRegionSize;
    WorldRegion** oldTable = tableRegions;
    // Origin -1, size 2, near -1 and far 2 give origin -2 and size 2 + 1 + 2 = 5.
    tableRegionSize = tableRegionSize - nearChange + farChange;
    regionOrigin = regionOrigin + nearChange;
    // The new table starts full of empty placeholder regions.
    allocateTable();
    for (int x = 0; x < oldSize.x(); ++x)
        for (int y = 0; y < oldSize.y(); ++y)
            for (int z = 0; z < oldSize.z(); ++z) {
                Int3 oldIndex(x, y, z);
                // The old cell is computed by hand from oldSize, because cellOf already uses the
                // new size.
                WorldRegion* wr =
                    oldTable[oldIndex.x() +
                             (oldIndex.y() + oldIndex.z() * oldSize.y()) * oldSize.x()];
                ASSERT(wr != NULL);
                // A region keeps its absolute index, so its table index moves by -near.
                Int3 newIndex = oldIndex - nearChange;
                if (!isInsideTable(newIndex)) {
                    ASSERT(wr->isEmpty());
                    delete wr;
                    continue;
                }
                // The placeholder at the destination is replaced by the moved region.
                WorldRegion* wrToFree = tableRegions[cellOf(newIndex)];
                ASSERT(wrToFree != NULL);
                delete wrToFree;
                wr->discardBuffers();
                tableRegions[cellOf(newIndex)] = wr;
            }
    // Only the pointer array is freed; each of its regions now lives in the new table or has been
    // deleted.
    delete[] oldTable;
}

void WorldIndexator::crop() {
    // Starting the bounds at -1..0 keeps those regions in the cropped table even when every region
    // is empty.
    Int3 low = initialOrigin;
    Int3 high(0, 0, 0);
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z) {
                Int3 posIndex(x, y, z);
                if (getRegion(posIndex)->isEmpty())
                    continue;
                low = minOf(low, posIndex + regionOrigin);
                high = maxOf(high, posIndex + regionOrigin);
            }
    // Example: with origin -1, size 4 and content only at 1, near is 0 and far is 1 + 1 - 4 + 1 =
    // -1, leaving regions -1..1.
    resize(low - regionOrigin, high - regionOrigin - tableRegionSize + Int3(1, 1, 1));
}

void WorldIndexator::discardAllBuffers() {
    for (int i = 0; i < cellCount(); ++i)
        tableRegions[i]->discardBuffers();
}

bool WorldIndexator::isCubeTypeUsed(int cubeTypeId) const {
    // Scans every zone of every region and stops at the first match.
    for (int i = 0; i < cellCount(); ++i)
        for (const CubeZone& zone : tableRegions[i]->cubeZones)
            if (zone.cubeTypeId == cubeTypeId)
                return true;
    return false;
}

void WorldIndexator::setLoadProgressive(bool flag) {
    std::cout << "Set optimizsation world load progressive: " << (flag ? 1 : 0) << std::endl;
    loadProgressive = flag;
}

int WorldIndexator::viewRadius() const {
    // Truncated quotient plus one: a view distance of 100 with regions of 16 gives 7, a cube 15
    // regions wide around the camera.
    return static_cast<int>(viewDistance / sizeOneRegion) + 1;
}

void WorldIndexator::manage(const Float3& cameraPosition,
                            const std::function<bool(CustomObject&)>& manageObject) {
    Int3 c = regionIndexOf(cameraPosition);
    int d = viewRadius();
    // Scripts may add content while their objects are managed, growing the table and shifting
    // every index: the regions in view are taken before any of them is managed.
    std::vector<WorldRegion*> inView;
    for (int x = c.x() - d; x <= c.x() + d; ++x)
        for (int y = c.y() - d; y <= c.y() + d; ++y)
            for (int z = c.z() - d; z <= c.z() + d; ++z)
                if (isInsideTable(Int3(x, y, z)))
                    inView.push_back(getRegion(Int3(x, y, z)));
    std::vector<CustomObject> moved;
    // Growth from place only enlarges the table, and resize keeps every region object, so the
    // pointers in inView stay valid.
    for (WorldRegion* region : inView)
        region->manageContents(moved, manageObject);
    // Objects that manageContents hands back are filed again by their current position once every
    // region in view has run.
    for (const CustomObject& object : moved) {
        Int3 posIndex;
        bool isOk = place(object.position, Float3(0.f, 0.f, 0.f), posIndex);
        ASSERT(isOk);
        getRegion(posIndex)->addObject(object);
    }
    // Regions flagged isVisited keep their buffers and lose the flag for the next pass. Every
    // other region frees its buffers, and those that held vertices are counted.
    int removed = 0;
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z) {
                WorldRegion* region = getRegion(Int3(x, y, z));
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
// Used by draw, and applied again after each editor box: lighting off, texturing on, front faces
// filled, back faces drawn as lines, culling on.
void setDrawingState() {
    if (GLManager::scene3D != NULL)
        GLManager::scene3D->setLighting(false);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
}
} // namespace

void WorldIndexator::draw(const Float3& cameraPosition, bool editorMode,
                          const std::function<void(CustomObject&)>& drawObject) {
    Int3 c = regionIndexOf(cameraPosition);
    int d = viewRadius();
    bool renderUnderWater = deviceManager->config.getBool("render_under_water");
    setDrawingState();
    // prebuilt limits buffer building on the view cube's outer layer to one region per call.
    bool prebuilt = false;
    int loadedRegions = 0, loadedBuffers = 0, loadedVertices = 0;
    for (int x = c.x() - d; x <= c.x() + d; ++x)
        for (int y = c.y() - d; y <= c.y() + d; ++y)
            for (int z = c.z() - d; z <= c.z() + d; ++z) {
                Int3 posIndex(x, y, z);
                if (!isInsideTable(posIndex))
                    continue;
                WorldRegion* region = getRegion(posIndex);
                // Regions on the outer layer of the view cube are not drawn. With loadProgressive,
                // the first of them without buffers gets them built before the camera brings it
                // inside.
                bool onSurface = x == c.x() - d || x == c.x() + d || y == c.y() - d ||
                                 y == c.y() + d || z == c.z() - d || z == c.z() + d;
                if (onSurface) {
                    if (loadProgressive && region->regionVBO == NULL && !prebuilt) {
                        region->buildBuffers();
                        prebuilt = true;
                    }
                    continue;
                }
                // Regions with a negative absolute y index are drawn only when render_under_water
                // is set.
                if (renderUnderWater || regionOrigin.y() + y >= 0) {
                    std::pair<int, int> built = region->draw(drawObject);
                    // A first count above zero means this draw built buffers, which the summary
                    // line counts.
                    if (built.first > 0) {
                        ++loadedRegions;
                        loadedBuffers += built.first;
                        loadedVertices += built.second;
                    }
                }
                if (editorMode) {
                    // The wire box is drawn at the region's centre from the view matrix, even for
                    // regions skipped under water; the colour and drawing state are put back
                    // afterwards.
                    Color previous = GLManager::getCurrentColor();
                    glPushMatrix();
                    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
                    Float3 centre = regionCentre(posIndex);
                    glTranslatef(centre.x(), centre.y(), centre.z());
                    drawBox(NULL, Float3(sizeOneRegion, sizeOneRegion, sizeOneRegion),
                            Float3(1.f, 1.f, 1.f), false);
                    glPopMatrix();
                    GLManager::setCurrentColor(previous);
                    setDrawingState();
                }
            }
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
    // The change is noted before the lookup, even when nothing turns out to be removed.
    noteChangeAt(point);
    WorldRegion* region = regionAt(point);
    return region != NULL && region->removeZoneAt(point, nearest);
}

bool WorldIndexator::removeObjectAt(const Float3& point, bool nearest) {
    noteChangeAt(point);
    WorldRegion* region = regionAt(point);
    return region != NULL && region->removeObjectAt(point, nearest);
}

void WorldIndexator::clearRegionAt(const Float3& point) {
    noteChangeAt(point);
    WorldRegion* region = regionAt(point);
    if (region != NULL)
        region->clear();
}

float WorldIndexator::topHeightAt(float x, float z) const {
    // y plays no part; only the column of regions under (x, z) is searched, from the top region
    // down, and the first top found wins.
    Int3 column = regionIndexOf(Float3(x, 0.f, z));
    if (column.x() < 0 || column.x() >= tableRegionSize.x() || column.z() < 0 ||
        column.z() >= tableRegionSize.z())
        return noHeight;
    for (int y = tableRegionSize.y() - 1; y >= 0; --y) {
        float top = getRegion(Int3(column.x(), y, column.z()))->topHeightAt(x, z);
        if (top != noHeight)
            return top;
    }
    return noHeight;
}

std::vector<CubeZone*> WorldIndexator::columnOccluders(int x, int z) const {
    // Gathers zones from this column and from the columns at x - 1 and z - 1, at every height; the
    // diagonal column at (x - 1, z - 1) is not included.
    std::vector<CubeZone*> candidates;
    for (int y = 0; y < tableRegionSize.y(); ++y) {
        getRegion(Int3(x, y, z))->appendZoneReferences(candidates);
        if (x - 1 >= 0)
            getRegion(Int3(x - 1, y, z))->appendZoneReferences(candidates);
        if (z - 1 >= 0)
            getRegion(Int3(x, y, z - 1))->appendZoneReferences(candidates);
    }
    return candidates;
}

namespace {
// Each region is shaded by a light placed at this offset from its own centre.
const Float3 lightOffset(-3000.f, 10000.f, -3000.f);
}

void WorldIndexator::calculateAllShadows(const ZoneShadowFunction& computeZoneShadows) {
    // Every region is reported before the shadows change it.
    noteAllChanged();
    std::cout << "Calculating shadows ... please wait ... (size=" << tableRegionSize << ")"
              << std::endl;
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int z = 0; z < tableRegionSize.z(); ++z) {
            // One candidate list per column serves every region in that column.
            std::vector<CubeZone*> candidates = columnOccluders(x, z);
            for (int y = 0; y < tableRegionSize.y(); ++y) {
                std::cout << "Region " << x << "x" << y << "x" << z << " " << std::flush;
                Int3 posIndex(x, y, z);
                getRegion(posIndex)->computeShadows(
                    candidates, regionCentre(posIndex) + lightOffset, computeZoneShadows);
                std::cout << std::endl;
            }
        }
    std::cout << "... calculating shadows done." << std::endl;
}

// A point outside the table has no region to compute: nothing is done.
void WorldIndexator::calculateRegionShadows(const Float3& point,
                                            const ZoneShadowFunction& computeZoneShadows) {
    Int3 i = regionIndexOf(point);
    if (!isInsideTable(i))
        return;
    std::cout << "Calculating shadows for region " << i.x() << "x" << i.y() << "x" << i.z() << ":"
              << std::endl;
    std::vector<CubeZone*> candidates = columnOccluders(i.x(), i.z());
    noteChange(i);
    getRegion(i)->computeShadows(candidates, regionCentre(i) + lightOffset, computeZoneShadows);
    std::cout << std::endl << "Calculating shadows done." << std::endl;
}

void WorldIndexator::writeRegions(WorldFileWriter& out) const {
    // Sized once: growing a buffer of many megabytes step by step costs more than encoding.
    size_t bytes = 24;
    for (int i = 0; i < cellCount(); ++i)
        bytes += tableRegions[i]->recordBytes();
    out.data.reserve(out.data.size() + bytes);
    // The header is six int32 values, origin then size, which makes the 24 bytes counted above.
    for (int a = 0; a < 3; ++a)
        out.writeInt32(regionOrigin[a]);
    for (int a = 0; a < 3; ++a)
        out.writeInt32(tableRegionSize[a]);
    // Regions go out with x outermost and z innermost, each as its zone block and then its object
    // block; readRegions reads them in the same order.
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z) {
                WorldRegion* region = getRegion(Int3(x, y, z));
                region->write(out, REGION_BLOCK_ZONES);
                region->write(out, REGION_BLOCK_OBJECTS);
            }
}

void WorldIndexator::readRegions(WorldFileReader& in) {
    // Field offsets are kept so that a failure message can point at the field.
    size_t originOffset = in.position;
    Int3 origin, count;
    for (int a = 0; a < 3; ++a)
        origin[a] = in.readInt32("region origin");
    size_t countOffset = in.position;
    for (int a = 0; a < 3; ++a)
        count[a] = in.readInt32("region count");
    // Each stored region is at least two empty blocks.
    const double emptyRegionBytes = 16.;
    // The product is formed in double, so a huge count cannot overflow int.
    double cells = static_cast<double>(count.x()) * count.y() * count.z();
    if (!(origin <= initialOrigin) || !(origin > Int3(-(1 << 30), -(1 << 30), -(1 << 30)))) {
        std::ostringstream problem;
        problem << "region origin " << origin.x() << ", " << origin.y() << ", " << origin.z()
                << " does not hold the regions -1 and 0 on every axis";
        in.fail(originOffset, problem.str());
    }
    // Each region needs at least 16 bytes, so a count above remaining bytes / 16 is refused before
    // the table grows: 1600 bytes left allow at most 100 cells.
    bool countFits = count >= Int3(1, 1, 1) && cells <= in.remaining() / emptyRegionBytes;
    // count + origin >= 1 means the far end reaches region 0.
    if (!countFits || !(count + origin >= Int3(1, 1, 1))) {
        std::ostringstream problem;
        problem << "region count " << count.x() << " x " << count.y() << " x " << count.z()
                << " is not a table holding the regions -1 and 0 that the rest of the file ("
                << in.remaining() << " bytes) can hold";
        in.fail(countOffset, problem.str());
    }
    if (!(origin >= regionOrigin))
        growToInclude(origin);
    if (!(count <= tableRegionSize))
        growToInclude(origin + count - Int3(1, 1, 1));
    // Every region is reported before content is read into it.
    noteAllChanged();
    int64_t lastDraw = platform::counterMicroseconds();
    for (int x = 0; x < count.x(); ++x)
        for (int y = 0; y < count.y(); ++y)
            for (int z = 0; z < count.z(); ++z) {
                // Progress is reported with growing true.
                showProgress(x, y, z, true, lastDraw);
                WorldRegion* region = getRegion(Int3(x, y, z));
                region->read(in, REGION_BLOCK_ZONES);
                region->read(in, REGION_BLOCK_OBJECTS);
            }
}

void WorldIndexator::showProgress(int x, int y, int z, bool growing, int64_t& lastDraw) const {
    // With no display set, nothing is timed.
    if (!progressDisplay)
        return;
    int64_t now = platform::counterMicroseconds();
    if (now - lastDraw < progressIntervalMicroseconds)
        return;
    lastDraw = now;
    int64_t total = static_cast<int64_t>(cellCount());
    // The position follows the callers' loop order, x outermost and z innermost: in a 2 x 2 x 2
    // table, (1, 0, 1) is 1 + 2 * (0 + 2 * 1) = 5 of 8.
    int64_t done = z + static_cast<int64_t>(tableRegionSize.z()) * (y + tableRegionSize.y() * x);
    progressDisplay(done, total, growing);
}

void WorldIndexator::shrinkTowards(const Int3& origin, const Int3& size) {
    Int3 low = origin;
    Int3 high = origin + size - Int3(1, 1, 1);
    Int3 tableHigh = regionOrigin + tableRegionSize - Int3(1, 1, 1);
    // When the wanted bounds already equal the table, nothing is scanned or moved.
    if (low == regionOrigin && high == tableHigh)
        return;
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z)
                if (!getRegion(Int3(x, y, z))->isEmpty()) {
                    low = minOf(low, Int3(x, y, z) + regionOrigin);
                    high = maxOf(high, Int3(x, y, z) + regionOrigin);
                }
    // The bounds are widened to hold every non-empty region, then clamped to the current table, so
    // this only shrinks: a table of -4..3 with wanted bounds -1..0 and content at 2 gives near 3,
    // far -1, and regions -1..2.
    resize(maxOf(low, regionOrigin) - regionOrigin, minOf(high, tableHigh) - tableHigh);
}

void WorldIndexator::noteChange(const Int3& posIndex) const {
    // The callback gets the absolute index and the region before the region changes; with no
    // callback, nothing happens.
    if (beforeRegionChange)
        beforeRegionChange(posIndex + regionOrigin, *getRegion(posIndex));
}

void WorldIndexator::noteChangeAt(const Float3& point) const {
    Int3 posIndex = regionIndexOf(point);
    // Points outside the table are not reported.
    if (isInsideTable(posIndex))
        noteChange(posIndex);
}

void WorldIndexator::noteAllChanged() const {
    if (!beforeRegionChange)
        return;
    for (int x = 0; x < tableRegionSize.x(); ++x)
        for (int y = 0; y < tableRegionSize.y(); ++y)
            for (int z = 0; z < tableRegionSize.z(); ++z)
                noteChange(Int3(x, y, z));
}
