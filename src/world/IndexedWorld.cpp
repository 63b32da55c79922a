/*
 * Keeps the process-wide cube types and region table behind one world object. Construction checks
 * the sizes, records the cube edge in a static, loads the file and only then makes the water.
 * Saving writes a header, then the cube types, then the regions, and loading reads them back in
 * that order. fillBox cuts a grid box at region borders, so the indexator gets one zone per
 * region.
 */
#include "world/IndexedWorld.h"

#include "DeviceManager.h"
#include "FailureReport.h"
#include "FileManager.h"
#include "Scene3D.h"
#include "world/CubeType.h"
#include "world/CubeZone.h"
#include "world/FileReplacement.h"
#include "world/RecoverableRead.h"
#include "world/Water.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileWriter.h"
#include "world/WorldIndexator.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <utility>

float IndexedWorld::sizeOneCube = -1.f;

namespace {
Int3 minOf(const Int3& a, const Int3& b) {
    return Int3(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
}

Int3 maxOf(const Int3& a, const Int3& b) {
    return Int3(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
}

// Floors rather than truncates, so negative corners fall in negative regions: with 16 cubes per
// side, corner -1 gives region -1 and corner 16 gives region 1.
int regionOfCorner(int corner, int cubesPerRegion) {
    return floorToInt(static_cast<float>(corner) / static_cast<float>(cubesPerRegion));
}
} // namespace

IndexedWorld::IndexedWorld(const std::string& worldFilePath, float cubeEdge, int cubesPerRegionSide,
                           ProgressDisplay progressDisplay) {
    // The type list and the indexator are globals, so one world may exist at a time; the
    // destructor sets them back to NULL.
    ASSERT(cubeTypeManager == NULL && worldIndexator == NULL);
    std::string problem = sizeProblem(cubeEdge, cubesPerRegionSide);
    if (!problem.empty())
        ASSERT_FAIL(problem);
    // Set before the indexator is built and the file is read, so getNbCubesPerRegionSide and
    // worldPositionOf give this world's values from here on.
    sizeOneCube = cubeEdge;
    cubeTypeManager = new std::vector<CubeType*>();
    worldIndexator = new WorldIndexator(static_cast<float>(cubesPerRegionSide) * cubeEdge);
    worldIndexator->progressDisplay = std::move(progressDisplay);
    load(worldFilePath);
    water = new Water(getSizeOneCube());
}

IndexedWorld::~IndexedWorld() {
    // The water goes first and the cube types last; the type list itself is deleted only after its
    // types are removed.
    ASSERT(cubeTypeManager != NULL && worldIndexator != NULL);
    delete water;
    water = NULL;
    delete worldIndexator;
    worldIndexator = NULL;
    removeAllCubeTypes();
    delete cubeTypeManager;
    cubeTypeManager = NULL;
}

std::string IndexedWorld::sizeProblem(float cubeEdge, int cubesPerRegionSide) {
    std::ostringstream problem;
    // Written as a negated range test, so a NaN edge, which fails every comparison, is reported
    // too.
    if (!(cubeEdge >= minCubeEdge && cubeEdge <= maxCubeEdge))
        problem << "size_one_cube (the cube edge in world units) is " << cubeEdge
                << ": it must be from " << minCubeEdge << " to " << maxCubeEdge;
    else if (cubesPerRegionSide < 1 || cubesPerRegionSide > maxCubesPerRegionSide)
        problem << "size_one_region (the cubes on a region's side) is " << cubesPerRegionSide
                << ": it must be a whole number from 1 to " << maxCubesPerRegionSide;
    return problem.str();
}

float IndexedWorld::getSizeOneCube() {
    return sizeOneCube;
}

int IndexedWorld::getNbCubesPerRegionSide() const {
    return static_cast<int>(worldIndexator->sizeOneRegion / getSizeOneCube());
}

void IndexedWorld::encode(WorldFileWriter& out) const {
    // The tag, version 1, the cube types and then the regions: the order readWorldFile checks and
    // reads.
    out.writeBytes("WORLD", 5);
    out.writeInt32(1);
    writeCubeTypeList(out);
    worldIndexator->writeRegions(out);
}

// The world is encoded straight into the temporary file, through one buffer.
bool IndexedWorld::save(const std::string& path) {
    std::cout << "==== Saving world to file '" << path << "'" << std::endl;
    std::string reason;
    int error = 0;
    // writeWith renames the temporary file over the old one only if this lambda returns true.
    bool written = FileReplacement::writeWith(
        path,
        [this](FILE* fd) {
            WorldFileWriter out;
            out.streamTo(fd);
            encode(out);
            return out.finish();
        },
        reason, error);
    if (!written)
        return reportSaveFailure(path, reason, error);
    std::cout << "==== World saved to file" << std::endl;
    return true;
}

// The world stays in memory, so the user can make room or fix the path and save again.
bool IndexedWorld::reportSaveFailure(const std::string& path, const std::string& reason,
                                     int error) {
    std::cout << "==== World not saved to '" << path << "': " << reason << " ("
              << std::strerror(error) << "); the previous file is kept" << std::endl;
    return false;
}

void IndexedWorld::load(const std::string& path) {
    std::cout << "==== Loading world from file '" << path << "'" << std::endl;
    // A missing file fails below as it always has; a FIFO or a device would block or never end.
    std::string problem = FileManager::regularFileProblem(path);
    // A missing file passes this check and instead ends the program at the fopen assertion below.
    if (!problem.empty() && !FileManager::isMissing(path))
        ASSERT_FAIL("World file " + problem);
    FILE* fd = fopen(path.c_str(), "rb");
    ASSERT(fd != NULL);
    // Closed however the reading ends: the editor's reload survives a damaged file.
    std::unique_ptr<FILE, int (*)(FILE*)> closing(fd, std::fclose);
    WorldFileReader in;
    in.stream(fd, path);
    // The region table is filled while reading; the cube types are swapped in only once the whole
    // file has been read.
    replaceCubeTypes(readWorldFile(in));
    std::cout << "==== Loading world done" << std::endl;
}

std::vector<CubeTypeRecord> IndexedWorld::readWorldFile(WorldFileReader& in) {
    // The sixth zero ends the string, so the comparison covers exactly the five tag bytes.
    char buf[6] = {0, 0, 0, 0, 0, 0};
    in.tryReadBytes(buf, 5);
    ASSERT(std::string(buf) == std::string("WORLD"));
    int32_t versionFile = -1;
    in.tryReadInt32(versionFile);
    ASSERT(versionFile == 1);

    std::vector<CubeTypeRecord> records = readCubeTypeRecords(in);
    // Cleared first, so the table holds only this file's regions.
    worldIndexator->reset();
    worldIndexator->readRegions(in);
    return records;
}

bool IndexedWorld::loadRecoverable(const std::string& path, std::string& problem) {
    // Any failure report raised inside load, from the file checks to the reading, is caught and
    // given back in problem.
    return RecoverableRead::attempt([&] { load(path); }, problem);
}

int IndexedWorld::getNbCubeType() const {
    return ::getNbCubeType();
}

CubeType* IndexedWorld::getCubeType(int id) const {
    return ::getCubeType(id);
}

int IndexedWorld::addCubeType(const std::string names[6], bool noStretch, bool noDivideBy8,
                              bool noRandomTexCoords, bool isCollidable) {
    return ::addCubeType(names, noStretch, noDivideBy8, noRandomTexCoords, isCollidable);
}

void IndexedWorld::removeLastCubeType() {
    ::removeLastCubeType();
}

bool IndexedWorld::addZone(const Float3& position, const Float3& size, int cubeTypeId) {
    // An unknown id is refused before a zone is made, and the message gives the current type
    // count.
    if (!isValidCubeTypeId(cubeTypeId)) {
        std::cout << "Cube zone refused: cube type " << cubeTypeId << " does not exist ("
                  << ::getNbCubeType() << " cube types)" << std::endl;
        return false;
    }
    return worldIndexator->addZone(CubeZone(cubeTypeId, position, size));
}

bool IndexedWorld::addObject(const Float3& position, int objectTypeId) {
    if (objectTypeId < 0 || objectTypeId > CustomObject::maxType) {
        std::cout << "Object refused: object type " << objectTypeId
                  << (objectTypeId < 0 ? " is negative" : " is beyond the largest, ")
                  << (objectTypeId < 0 ? "" : std::to_string(CustomObject::maxType)) << std::endl;
        return false;
    }
    worldIndexator->addObject(CustomObject(position, objectTypeId));
    return true;
}

void IndexedWorld::resetRegions() {
    worldIndexator->reset();
}

Int3 IndexedWorld::worldPositionOf(const Int3& corner) {
    return corner * getSizeOneCube();
}

bool IndexedWorld::fillBox(const Int3& a, const Int3& b, int type) {
    int n = getNbCubesPerRegionSide();
    // Corners may come in any order: (4,0,9) and (0,3,2) give low (0,0,2) and high (4,3,9).
    Int3 low = minOf(a, b);
    Int3 high = maxOf(a, b);
    // A flat box would end the program in fillPart; scripts can ask for one.
    if (low.x() == high.x() || low.y() == high.y() || low.z() == high.z()) {
        std::cout << "Cube box refused: it is empty along an axis" << std::endl;
        return false;
    }
    if (!isValidCubeTypeId(type)) {
        std::cout << "Cube box refused: cube type " << type << " does not exist ("
                  << ::getNbCubeType() << " cube types)" << std::endl;
        return false;
    }
    Int3 rmin, rmax;
    for (int axis = 0; axis < 3; ++axis) {
        rmin[axis] = regionOfCorner(low[axis], n);
        rmax[axis] = regionOfCorner(high[axis], n);
    }
    // A box inside one region goes to fillPart whole, and fillPart sorts the corners again.
    if (rmin == rmax)
        return fillPart(high, low, type);
    bool ok = true;
    for (int i = rmin.x(); i <= rmax.x(); ++i)
        for (int j = rmin.y(); j <= rmax.y(); ++j)
            for (int k = rmin.z(); k <= rmax.z(); ++k) {
                Int3 region(i, j, k);
                Int3 from, to;
                for (int axis = 0; axis < 3; ++axis) {
                    // Inner borders come from the region index: with 16 cubes per side and x from
                    // 10 to 40, region 0 gets 10 to 16, region 1 gets 16 to 32 and region 2 gets
                    // 32 to 40.
                    from[axis] = region[axis] == rmin[axis] ? low[axis] : region[axis] * n;
                    to[axis] = region[axis] == rmax[axis] ? high[axis] : (region[axis] + 1) * n;
                }
                // A high corner lying exactly on a border counts in the next region, with an empty
                // slice: x from 0 to 16 gives region 1 the span 16 to 16, skipped here.
                if (from.x() == to.x() || from.y() == to.y() || from.z() == to.z())
                    continue;
                // Once a part is refused, the later parts are not added; the parts already added
                // stay.
                if (ok)
                    ok = fillPart(from, to, type);
            }
    return ok;
}

bool IndexedWorld::fillPart(const Int3& a, const Int3& b, int type) {
    Int3 positionMin = minOf(a, b);
    Int3 positionMax = maxOf(a, b);
    ASSERT(positionMin.x() != positionMax.x() && positionMin.y() != positionMax.y() &&
           positionMin.z() != positionMax.z());
    // The zone is placed by its centre, the min corner plus half the size: corners (0,0,0) and
    // (4,2,2) with edge 1 give size (4,2,2) and centre (2,1,1).
    Float3 size = toFloat3(worldPositionOf(positionMax - positionMin));
    Float3 half(size.x() * 0.5f, size.y() * 0.5f, size.z() * 0.5f);
    Float3 centre = toFloat3(worldPositionOf(positionMin)) + half;
    // The type was checked by fillBox.
    return worldIndexator->addZone(CubeZone(type, centre, size));
}

void IndexedWorld::drawWater(float innerDistance, float outerDistance, const Frustum* view) {
    // Read from the configuration on each call, so switching water off takes effect at the next
    // draw.
    if (!deviceManager->config.getBool("enable_water"))
        return;
    water->prepare(innerDistance, outerDistance, GLManager::scene3D->camera.position());
    water->draw(view);
}
