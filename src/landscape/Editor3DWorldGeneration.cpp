/*
 * Builds square regions of cube boxes and places them in an IndexedWorld. generateRegion resets
 * the per-square state through startSquare, lays a flat slab, a staircase hillside or a
 * height-grid terrain, then adds random clusters and objects that rest on the boxes recorded so
 * far. Every change to the world goes through place, which applies it at once or, while pending is
 * set, appends it to a list. generateFromPixels uses these lists so that tiles of a heightmap are
 * generated in order, and each tile's list is applied and counted for progress. Recorded boxes go
 * both to the cubesPos lists and to recordedBoxes, which works out how far clusters are lifted and
 * how high objects stand.
 */
#include "landscape/Editor3DWorldGeneration.h"

#include "DeviceManager.h"
#include "EngineFiles.h"
#include "FailureReport.h"
#include "Image.h"
#include "world/IndexedWorld.h"
#include "world/OrderedParallelTasks.h"
#include "world/PacedProgress.h"
#include "world/WorldIndexator.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

// Cubes per heightmap cell along each axis: with a range of 32 and the default 2, each tile gets a
// 16 x 16 grid of heights.
int Editor3DWorldGeneration::heightmapAccuracy = 2;
int Editor3DWorldGeneration::heightmapHeightFactor = 2;
int Editor3DWorldGeneration::additionalRandomCubes = 0;
int Editor3DWorldGeneration::randomObjectCount = 0;

namespace {
// Looked up through EngineFiles by generateFromHeightmap; when no such file exists, nothing is
// generated.
const char* const heightmapPath = "world_heightmap.png";
// Clusters reach at most 9 cubes beyond the square; boxes beyond the index still count.
constexpr int clusterReach = 10;
} // namespace

// Every random draw goes through this source, so the same sequence of values reproduces the same
// landscape.
Editor3DWorldGeneration::Editor3DWorldGeneration(IndexedWorld* world, std::function<int()> random)
    : world(world), random(std::move(random)) {}

bool Editor3DWorldGeneration::generateRegion(const Int3& centre, int kind,
                                             const unsigned char* heights,
                                             const GridSize& sizeHeightmap, int rangeGeneration,
                                             int bodyType, int topType, int objectType) {
    // The mark is placed first, so while pending is set it is queued with the square's boxes and
    // its "=" is printed only when the square is applied.
    place(Placement{Placement::SQUARE_MARK, Int3(), Int3(), 0});
    ASSERT(sizeHeightmap.width() <= rangeGeneration && sizeHeightmap.height() <= rangeGeneration);
    ASSERT(sizeHeightmap.width() >= 0 && sizeHeightmap.height() >= 0);
    // Must come before the lay and add steps, which read squareCentre, u, the cube types and the
    // cell bounds it sets.
    startSquare(centre, kind, heights, sizeHeightmap, rangeGeneration, bodyType, topType);
    // A non-zero kind selects a hillside even when heights are given.
    if (kind != 0)
        layHillside();
    else if (heights)
        layTerrain();
    else
        layFlatSlab();
    // Clusters come after the base so they can be lifted onto its recorded boxes, and objects come
    // last so they can stand on clusters too.
    addRandomClusters();
    addRandomObjects(objectType);
    return true;
}

void Editor3DWorldGeneration::generateOneRegion(const Int3& cursor, int rangeGeneration,
                                                int bodyType, int topType, int objectType,
                                                int kind) {
    std::cout << "Generate random at " << cursor << " (type " << kind << ")" << std::flush;
    // No heights are passed, so kind 0 gives a flat slab here.
    generateRegion(cursor, kind, nullptr, GridSize(), rangeGeneration, bodyType, topType,
                   objectType);
    std::cout << std::endl;
}

bool Editor3DWorldGeneration::generateFromHeightmap(const Int3& cursor, int rangeGeneration,
                                                    int bodyType, int topType, int tilesPerSide,
                                                    int objectType) {
    std::cout << "Generate random full world ..." << std::endl;
    if (!EngineFiles::exists(heightmapPath))
        return false;
    Image image(EngineFiles::locate(heightmapPath), deviceManager, true);
    // Three or four bytes per pixel depending on alpha; tileHeights reads only the first byte of
    // each pixel.
    generateFromPixels(image.getPixels(), image.getWidth(), image.getHeight(),
                       image.getIsAlpha() ? 4 : 3, cursor, rangeGeneration, bodyType, topType,
                       tilesPerSide, objectType);
    std::cout << "... Generate random full world done." << std::endl;
    return true;
}

// The squares are generated one after the other on a worker, with the draws in the same order
// as ever, while this thread puts each finished square into the world, in order, and shows the
// progress: the world gets the same zones and objects in the same order as from one thread.
void Editor3DWorldGeneration::generateFromPixels(const unsigned char* pixels, int width, int height,
                                                 int bytesPerPixel, const Int3& cursor,
                                                 int rangeGeneration, int bodyType, int topType,
                                                 int tilesPerSide, int objectType) {
    // Regions smaller than one sample still get one cell.
    int m = std::max(1, rangeGeneration / heightmapAccuracy);
    // One buffer shared by every square: generateSquare overwrites it for each tile, and
    // generateRegion reads the heights while it runs.
    std::vector<unsigned char> grid(static_cast<size_t>(m) * m);
    // An odd tilesPerSide loses one tile per axis (5 gives half 2, 4 tiles per axis), and zero or
    // negative values give no squares.
    int half = tilesPerSide / 2;
    size_t tilesPerAxis = static_cast<size_t>(std::max(0, 2 * half));
    // One placement list per square, filled by generateSquare and emptied by putSquare.
    std::vector<std::vector<Placement>> squares(tilesPerAxis * tilesPerAxis);
    auto generateSquare = [&](size_t square) {
        // Tile positions are computed in single precision, as they always were.
        float tx = static_cast<float>(-half + static_cast<int>(square / tilesPerAxis));
        float tz = static_cast<float>(-half + static_cast<int>(square % tilesPerAxis));
        tileHeights(pixels, width, height, bytesPerPixel, tilesPerSide, tx, tz, m, grid.data());
        // With cursor x 0, range 32 and tx -1, the centre x is 0 + 16 - 32 = -16.
        Int3 tileCentre(cursor.x() + rangeGeneration / 2 + rangeGeneration * tx, cursor.y(),
                        cursor.z() + rangeGeneration / 2 + rangeGeneration * tz);
        GridSize size;
        size.columns = size.rows = m;
        // While pending is set, every place call in generateRegion goes into this square's list;
        // clearing it afterwards makes any later direct call apply at once.
        pending = &squares[square];
        generateRegion(tileCentre, 0, grid.data(), size, rangeGeneration, bodyType, topType,
                       objectType);
        pending = nullptr;
    };
    int64_t squaresDone = 0;
    // Applies a finished square's placements in the order they were made, then counts the square
    // for the progress display.
    auto putSquare = [&](size_t square) {
        for (const Placement& placement : squares[square])
            apply(placement);
        // Swapping with an empty vector frees the list's memory as soon as it has been applied,
        // which clear would not do.
        std::vector<Placement>().swap(squares[square]);
        ++squaresDone;
    };
    PacedProgress progress(worldIndexator ? worldIndexator->progressDisplay : ProgressDisplay(),
                           true);
    // Both counters are int64_t, matching the types passed to progress.show.
    auto total = static_cast<int64_t>(squares.size());
    OrderedParallelTasks::run(squares.size(), 1, generateSquare, putSquare,
                              [&] { progress.show(squaresDone, total); });
    if (worldIndexator)
        worldIndexator->trimZoneStorage();
}

void Editor3DWorldGeneration::tileHeights(const unsigned char* pixels, int width, int height,
                                          int bytesPerPixel, int tilesPerSide, float tx, float tz,
                                          int cellsPerSide, unsigned char* heights) {
    int g = tilesPerSide;
    int half = g / 2;
    // A tile's pixel rectangle: with width 256, g 4 and tx -1, x runs from floor(256 * 1 / 4) = 64
    // to floor(256 * 2 / 4) = 128.
    Int2 imagePosExtremity1(std::floor(width * (tx + half) / g),
                            std::floor(height * (tz + half) / g));
    Int2 imagePosExtremity2(std::floor(width * (tx + half + 1) / g),
                            std::floor(height * (tz + half + 1) / g));
    int m = cellsPerSide;
    int spanX = imagePosExtremity2.x() - imagePosExtremity1.x();
    int spanY = imagePosExtremity2.y() - imagePosExtremity1.y();
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
            // Integer steps across the span: with span 64 and m 16, cell i reads pixel 64 + 4i, so
            // the last cell reads 124 and the upper edge pixel is never read.
            Int2 coordinatesInHeightmapImage(imagePosExtremity1.x() + (i * spanX) / m,
                                             imagePosExtremity1.y() + (j * spanY) / m);
            ASSERT(coordinatesInHeightmapImage.x() >= imagePosExtremity1.x());
            ASSERT(coordinatesInHeightmapImage.y() >= imagePosExtremity1.y());
            ASSERT(coordinatesInHeightmapImage.x() <= imagePosExtremity2.x());
            ASSERT(coordinatesInHeightmapImage.y() <= imagePosExtremity2.y());
            // Row-major pixel index with the image width as the row length; multiplying by
            // bytesPerPixel below selects the pixel's first byte.
            size_t pixel = static_cast<size_t>(coordinatesInHeightmapImage.y()) * width +
                           coordinatesInHeightmapImage.x();
            int red = pixels[pixel * bytesPerPixel];
            // A red value of 255 with factor 2 gives 255 * 2 / 10 + 1 = 52, and 0 gives 1, so
            // every cell is at least one cube high.
            heights[j * m + i] = static_cast<unsigned char>(red * heightmapHeightFactor / 10 + 1);
        }
}

void Editor3DWorldGeneration::startSquare(const Int3& centre, int kind,
                                          const unsigned char* heights,
                                          const GridSize& sizeHeightmap, int rangeGeneration,
                                          int bodyType, int topType) {
    squareCentre = centre;
    squareKind = kind;
    squareHeights = heights;
    squareGrid = sizeHeightmap;
    range = rangeGeneration;
    // Rounded down, so a range of 5 gives u 2.
    u = rangeGeneration / 2;
    bodyCubeType = bodyType;
    topCubeType = topType;
    // Cleared so that the index of each recorded box matches its position in cubesPosBeg and
    // cubesPosEnd, which recordedBoxes uses to look boxes up.
    for (std::vector<Int3>* list : {&cubesPosBeg, &cubesPosEnd, &posBegCubesVert, &posEndCubesVert,
                                    &posBegCubesHoriz, &posEndCubesHoriz})
        list->clear();
    // The index covers the square plus clusterReach on each side: a range of 32 gives a side of
    // 53, starting 26 cubes below the centre.
    recordedBoxes.reset(centre.x() - u - clusterReach, centre.z() - u - clusterReach,
                        rangeGeneration + 2 * clusterReach + 1);
    divideSide(centre.x() - u, rangeGeneration, sizeHeightmap.width(), cellBoundsX);
    divideSide(centre.z() - u, rangeGeneration, sizeHeightmap.height(), cellBoundsZ);
}

// cells + 1 bounds: low 0, range 32 and 16 cells give 0, 2, 4 ... 32; zero cells give no bounds,
// which only the heightmap terrain path reads.
void Editor3DWorldGeneration::divideSide(int low, int range, int cells, std::vector<int>& bounds) {
    bounds.clear();
    if (cells <= 0)
        return;
    for (int i = 0; i <= cells; ++i)
        bounds.push_back(low + (i * range) / cells);
}

void Editor3DWorldGeneration::place(const Placement& placement) {
    if (pending)
        pending->push_back(placement);
    else
        apply(placement);
}

// Placements of every kind are applied here, whether they came straight from place or from a
// pending list.
void Editor3DWorldGeneration::apply(const Placement& placement) {
    switch (placement.kind) {
    case Placement::SQUARE_MARK:
        std::cout << "=" << std::flush;
        break;
    case Placement::BOX:
        world->fillBox(placement.begin, placement.end, placement.type);
        break;
    case Placement::OBJECT:
        // Objects keep only the begin corner, turned into a world position and then into floats.
        world->addObject(toFloat3(IndexedWorld::worldPositionOf(placement.begin)), placement.type);
        break;
    }
}

// Appends to the lists and to the index together, so a box's number in recordedBoxes is its
// position in the lists.
void Editor3DWorldGeneration::record(const Int3& begin, const Int3& end) {
    cubesPosBeg.push_back(begin);
    cubesPosEnd.push_back(end);
    recordedBoxes.add(begin, end);
}

// The top cube layer is the top type, everything below it the body type.
void Editor3DWorldGeneration::placeColumn(const Int3& begin, const Int3& end) {
    // A column from y 10 to 14 becomes a body box from 10 to 13 and a top box from 13 to 14; one
    // cube or less is a single top box.
    if (begin.y() + 1 < end.y()) {
        place(Placement{Placement::BOX, begin, Int3(end.x(), end.y() - 1, end.z()), bodyCubeType});
        place(Placement{Placement::BOX, Int3(begin.x(), end.y() - 1, begin.z()), end, topCubeType});
    } else {
        place(Placement{Placement::BOX, begin, end, topCubeType});
    }
}

void Editor3DWorldGeneration::layFlatSlab() {
    const Int3& c = squareCentre;
    Int3 begin(c.x() - u, c.y(), c.z() - u);
    // The slab is one cube thick and 2u wide along x and z, ending at c + u.
    Int3 end(c.x() + u, c.y() + 1, c.z() + u);
    place(Placement{Placement::BOX, begin, end, topCubeType});
    record(begin, end);
}

// One-cube-thick strips across the square, one step up or down per cube along the slope.
void Editor3DWorldGeneration::layHillside() {
    const Int3& c = squareCentre;
    // 2u strips, one per x or z step from -u to u - 1, each 2u + 1 cubes wide across the slope;
    // kinds 2 and 4 give boxes whose end y lies below their begin y.
    for (int j = -u; j < u; ++j) {
        Int3 begin, end;
        switch (squareKind) {
        case 1:
            begin = Int3(c.x() + j, c.y() + j, c.z() - u);
            end = Int3(c.x() + j + 1, c.y() + j + 1, c.z() + u + 1);
            break;
        case 2:
            begin = Int3(c.x() + j, c.y() - j, c.z() - u);
            end = Int3(c.x() + j + 1, c.y() - j - 1, c.z() + u + 1);
            break;
        case 3:
            begin = Int3(c.x() - u, c.y() + j, c.z() + j);
            end = Int3(c.x() + u + 1, c.y() + j + 1, c.z() + j + 1);
            break;
        default:
            begin = Int3(c.x() - u, c.y() - j, c.z() + j);
            end = Int3(c.x() + u + 1, c.y() - j - 1, c.z() + j + 1);
            break;
        }
        place(Placement{Placement::BOX, begin, end, topCubeType});
        record(begin, end);
    }
}

void Editor3DWorldGeneration::layTerrain() {
    // When all cells share one height, a single column covers the whole square.
    if (isUniform()) {
        const Int3& c = squareCentre;
        Int3 begin(c.x() - u, c.y(), c.z() - u);
        Int3 end(c.x() + u, c.y() + heightOf(0, 0), c.z() + u);
        placeColumn(begin, end);
        record(begin, end);
        return;
    }
    // Runs are collected in both directions, and collectRuns already records all but the last run
    // of each line.
    collectRuns(true);
    collectRuns(false);
    ASSERT(posBegCubesVert.size() == posEndCubesVert.size());
    ASSERT(posBegCubesHoriz.size() == posEndCubesHoriz.size());
    // The direction with fewer runs is laid; on a tie the horizontal runs are used.
    bool isVertical = posBegCubesVert.size() < posBegCubesHoriz.size();
    const std::vector<Int3>& begins = isVertical ? posBegCubesVert : posBegCubesHoriz;
    const std::vector<Int3>& ends = isVertical ? posEndCubesVert : posEndCubesHoriz;
    // Every run of the chosen direction is placed and recorded, in addition to the runs that
    // collectRuns recorded.
    for (size_t k = 0; k < begins.size(); ++k) {
        placeColumn(begins[k], ends[k]);
        record(begins[k], ends[k]);
    }
}

bool Editor3DWorldGeneration::isUniform() const {
    int cellCount = squareGrid.width() * squareGrid.height();
    // With zero cells, all_of sees an empty range and returns true, so layTerrain takes the
    // uniform path and reads the first height.
    return std::all_of(squareHeights, squareHeights + cellCount,
                       [&](unsigned char h) { return h == squareHeights[0]; });
}

int Editor3DWorldGeneration::heightOf(int i, int j) const {
    // Row-major: i steps along x, and j steps along z by one row of width cells.
    return squareHeights[j * squareGrid.width() + i];
}

Int3 Editor3DWorldGeneration::cellBegin(int i, int j) const {
    return Int3(cellBoundsX[static_cast<size_t>(i)], squareCentre.y(),
                cellBoundsZ[static_cast<size_t>(j)]);
}

Int3 Editor3DWorldGeneration::cellEnd(int i, int j) const {
    // Cells start at the centre's height and rise by the cell's own height.
    return Int3(cellBoundsX[static_cast<size_t>(i) + 1], squareCentre.y() + heightOf(i, j),
                cellBoundsZ[static_cast<size_t>(j) + 1]);
}

// Vertical runs follow z down each column i, horizontal runs follow x along each row j. A run
// is a line of cells of one height; every run is listed, and recorded but the last of its line.
void Editor3DWorldGeneration::collectRuns(bool isVertical) {
    std::vector<Int3>& begins = isVertical ? posBegCubesVert : posBegCubesHoriz;
    std::vector<Int3>& ends = isVertical ? posEndCubesVert : posEndCubesHoriz;
    int lineCount = isVertical ? squareGrid.width() : squareGrid.height();
    int cellCount = isVertical ? squareGrid.height() : squareGrid.width();
    auto cellAt = [isVertical](int line, int cell) {
        return isVertical ? Int2(line, cell) : Int2(cell, line);
    };
    for (int line = 0; line < lineCount; ++line) {
        int first = 0;
        int firstHeight = heightOf(cellAt(line, 0).x(), cellAt(line, 0).y());
        // The loop runs one cell past the end to close the last run; the bound check comes first,
        // so heightOf is not called for that extra cell. Heights 3, 3, 5 give a run of cells 0 to
        // 1, which is recorded, then a run of cell 2, which is only listed.
        for (int cell = 1; cell <= cellCount; ++cell) {
            Int2 at = cellAt(line, cell);
            if (cell < cellCount && heightOf(at.x(), at.y()) == firstHeight)
                continue;
            Int2 from = cellAt(line, first);
            Int2 to = cellAt(line, cell - 1);
            Int3 begin = cellBegin(from.x(), from.y());
            Int3 end = cellEnd(to.x(), to.y());
            begins.push_back(begin);
            ends.push_back(end);
            if (cell < cellCount) {
                record(begin, end);
                first = cell;
                firstHeight = heightOf(at.x(), at.y());
            }
        }
    }
}

void Editor3DWorldGeneration::addRandomClusters() {
    // With a bound of 0 no value is drawn at all, so later draws are not shifted; otherwise the
    // count is 0 to bound - 1.
    int count = additionalRandomCubes == 0 ? 0 : random() % additionalRandomCubes;
    if (count <= 0)
        return;
    for (ClusterSize size : clusterSizes(count)) {
        addCluster(size);
        ASSERT(cubesPosBeg.size() == cubesPosEnd.size());
    }
}

// All sizes are drawn first; the clusters are then made biggest first.
std::vector<Editor3DWorldGeneration::ClusterSize> Editor3DWorldGeneration::clusterSizes(int count) {
    int counts[4] = {0, 0, 0, 0};
    for (int n = 0; n < count; ++n) {
        int r = random() % 100;
        // Out of 100: 0 to 4 is big, 5 to 24 medium, 25 to 61 small, and 62 to 99 single.
        ++counts[r < 5 ? BIG : r < 25 ? MEDIUM : r < 62 ? SMALL : SINGLE];
    }
    std::vector<ClusterSize> sizes;
    // Counts 1, 0, 2, 3 give BIG, SMALL, SMALL, SINGLE, SINGLE, SINGLE.
    for (ClusterSize size : {BIG, MEDIUM, SMALL, SINGLE})
        sizes.insert(sizes.end(), counts[size], size);
    return sizes;
}

void Editor3DWorldGeneration::addCluster(ClusterSize size) {
    // Offsets run from -u to range - 1 - u, before the centre is added.
    int X = random() % range - u;
    int Z = random() % range - u;
    // Clusters follow the hillside's slope.
    int t = squareCentre.y();
    switch (squareKind) {
    case 1:
        t += X;
        break;
    case 2:
        t -= X;
        break;
    case 3:
        t += Z;
        break;
    case 4:
        t -= Z;
        break;
    default:
        break;
    }
    X += squareCentre.x();
    Z += squareCentre.z();
    Int3 B, E;
    clusterBox(size, X, t, Z, B, E);
    // Lifting uses the unclipped box, so a cluster's lift can come from boxes outside the square
    // it is then clipped to.
    liftOntoRecordedBoxes(B, E);
    B.x() = std::max(B.x(), squareCentre.x() - u);
    B.z() = std::max(B.z(), squareCentre.z() - u);
    E.x() = std::min(E.x(), squareCentre.x() + u);
    E.z() = std::min(E.z(), squareCentre.z() + u);
    if (E > B) {
        record(B, E);
        placeColumn(B, E);
    }
}

// Every draw is a separate statement: the order of the draws is part of the result.
void Editor3DWorldGeneration::clusterBox(ClusterSize size, int X, int t, int Z, Int3& B, Int3& E) {
    auto d3 = [this] { return random() % 3; };
    int a, b, c, e, f, g;
    switch (size) {
    case BIG:
        // Each extent is a product of two values from 1 to 3, so 1 to 9 cubes: f = g = 2 gives B.x
        // = X - 9.
        a = d3();
        b = d3();
        c = d3();
        e = d3();
        f = d3();
        g = d3();
        B = Int3(X - (f + 1) * (g + 1), t - (e + 1) * (c + 1), Z - (a + 1) * (b + 1));
        c = d3();
        e = d3();
        f = d3();
        b = d3();
        a = d3();
        g = d3();
        E = Int3(X + (g + 1) * (a + 1), t + (b + 1) * (f + 1), Z + (c + 1) * (e + 1));
        break;
    case MEDIUM:
        spreadBox(3, 1, X, t, Z, B, E);
        break;
    case SMALL:
        spreadBox(2, 0, X, t, Z, B, E);
        break;
    case SINGLE:
        B = Int3(X, t, Z);
        E = Int3(X + 1, t + 1, Z + 1);
        break;
    }
}

// Medium clusters (a die of 3, reach 1) and small ones (a die of 2, reach 0): one throw per side,
// the begin sides reaching further by reach.
void Editor3DWorldGeneration::spreadBox(int faces, int reach, int X, int t, int Z, Int3& B,
                                        Int3& E) {
    // A die of 3 with reach 1 puts the begin corner 1 to 3 cubes behind X and the end 1 to 3
    // ahead; a die of 2 with reach 0 gives 0 to 1 behind and 1 to 2 ahead.
    int b = random() % faces;
    int a = random() % faces;
    int g = random() % faces;
    B = Int3(X - g - reach, t - a - reach, Z - b - reach);
    b = random() % faces;
    a = random() % faces;
    g = random() % faces;
    E = Int3(X + g + 1, t + 1 + a, Z + 1 + b);
}

void Editor3DWorldGeneration::liftOntoRecordedBoxes(Int3& B, Int3& E) const {
    // Both corners are raised by the same amount, so the cluster keeps its height.
    int lift = recordedBoxes.lowestFreeBase(B, E, cubesPosBeg, cubesPosEnd) - B.y();
    B.y() += lift;
    E.y() += lift;
}

// A negative type stands for none: the script defines no type to give the objects.
void Editor3DWorldGeneration::addRandomObjects(int objectType) {
    // Returns before any draw, so a square without an object type uses none of the random
    // sequence.
    if (objectType < 0)
        return;
    int count = randomObjectCount == 0 ? 0 : random() % randomObjectCount;
    for (int n = 0; n < count; ++n) {
        // Positions run from c - u to c - u + range - 1 along each axis.
        int x = squareCentre.x() - u + random() % range;
        int z = squareCentre.z() - u + random() % range;
        Int3 position(x, objectHeightAt(x, z), z);
        place(Placement{Placement::OBJECT, position, position, objectType});
    }
}

// The highest recorded box whose footprint holds (x, z) strictly inside, else the first box.
int Editor3DWorldGeneration::objectHeightAt(int x, int z) const {
    // highestTopAt starts from the first recorded box's top, so at least one box must have been
    // recorded for the square.
    ASSERT(cubesPosEnd.size() > 0);
    return recordedBoxes.highestTopAt(x, z, cubesPosBeg, cubesPosEnd);
}
