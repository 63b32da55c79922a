#pragma once

#include "BasicVector.h"
#include "landscape/LandscapeBoxIndex.h"

#include <cstdlib>
#include <functional>
#include <vector>

class IndexedWorld;

// The editor's landscape generator: fills one region-sized square of cube columns around a
// centre (flat slab, staircase hillside or a grid of heights), scatters random cube clusters
// and custom objects over it, and builds a whole landscape from "world_heightmap.png".
// All positions are in cube units.
class Editor3DWorldGeneration {
public:
    // Sides of a grid of heights, in cells.
    struct GridSize {
        int columns = 0;
        int rows = 0;
        int width() const { return columns; }
        int height() const { return rows; }
    };

    // The random source must give non-negative values, like std::rand.
    explicit Editor3DWorldGeneration(
        IndexedWorld* world, std::function<int()> random = [] { return std::rand(); });
    virtual ~Editor3DWorldGeneration() = default;

    // For the whole run: set by the editor's value menus and kept when the world or the script
    // is reloaded.
    static int heightmapAccuracy;     // cubes per heightmap sample along each axis
    static int heightmapHeightFactor; // multiplies the image value before the division by 10
    static int additionalRandomCubes; // bound of the number of random cube clusters per square
    static int randomObjectCount;     // bound of the number of random objects per square

    // kind 0: flat slab (no heights) or terrain from heights (row-major by z then x);
    // kinds 1..4: hillsides rising towards +x, falling towards +x, rising and falling towards +z.
    bool generateRegion(const Int3& centre, int kind, const unsigned char* heights,
                        const GridSize& sizeHeightmap, int rangeGeneration, int bodyType,
                        int topType, int objectType);
    void generateOneRegion(const Int3& cursor, int rangeGeneration, int bodyType, int topType,
                           int objectType, int kind);
    // False, building nothing, when the heightmap file is missing (from the game folder and from
    // the engine data folder).
    bool generateFromHeightmap(const Int3& cursor, int rangeGeneration, int bodyType, int topType,
                               int tilesPerSide, int objectType);
    // The landscape of a decoded heightmap (pixels packed top row first), one square per tile,
    // with the progress shown in the window as it goes.
    void generateFromPixels(const unsigned char* pixels, int width, int height, int bytesPerPixel,
                            const Int3& cursor, int rangeGeneration, int bodyType, int topType,
                            int tilesPerSide, int objectType);

    // The cellsPerSide x cellsPerSide heights of tile (tx, tz), both in -g/2 .. g/2 - 1, of a
    // picture cut into g x g tiles; pixels packed top row first.
    static void tileHeights(const unsigned char* pixels, int width, int height, int bytesPerPixel,
                            int tilesPerSide, float tx, float tz, int cellsPerSide,
                            unsigned char* heights);

    // Boxes laid in the last square (begin and end corners); clusters and objects rest on them.
    std::vector<Int3> cubesPosBeg;
    std::vector<Int3> cubesPosEnd;
    // Runs of equal heights of the last square, along z per column and along x per row.
    std::vector<Int3> posBegCubesVert;
    std::vector<Int3> posEndCubesVert;
    std::vector<Int3> posBegCubesHoriz;
    std::vector<Int3> posEndCubesHoriz;

protected:
    // Moves the cluster B..E up onto the recorded boxes it overlaps until it overlaps none.
    virtual void liftOntoRecordedBoxes(Int3& B, Int3& E) const;
    // The height an object at (x, z) stands on: the highest recorded box around it.
    virtual int objectHeightAt(int x, int z) const;

private:
    enum ClusterSize { BIG, MEDIUM, SMALL, SINGLE };

    // A change to the world, or the mark of a square begun on standard output, in the order
    // the generator makes them.
    struct Placement {
        enum Kind { SQUARE_MARK, BOX, OBJECT };
        Kind kind;
        Int3 begin; // the box's first corner, or the object's corner
        Int3 end;
        int type;
    };

    void startSquare(const Int3& centre, int kind, const unsigned char* heights,
                     const GridSize& sizeHeightmap, int rangeGeneration, int bodyType, int topType);
    void place(const Placement& placement);
    void apply(const Placement& placement);
    void record(const Int3& begin, const Int3& end);
    void placeColumn(const Int3& begin, const Int3& end);
    void layFlatSlab();
    void layHillside();
    void layTerrain();
    bool isUniform() const;
    int heightOf(int i, int j) const;
    static void divideSide(int low, int range, int cells, std::vector<int>& bounds);
    Int3 cellBegin(int i, int j) const;
    Int3 cellEnd(int i, int j) const;
    void collectRuns(bool isVertical);
    void addRandomClusters();
    std::vector<ClusterSize> clusterSizes(int count);
    void addCluster(ClusterSize size);
    void clusterBox(ClusterSize size, int X, int t, int Z, Int3& B, Int3& E);
    void spreadBox(int faces, int reach, int X, int t, int Z, Int3& B, Int3& E);
    void addRandomObjects(int objectType);

    IndexedWorld* world;
    std::function<int()> random;
    // While set, the generator lists its changes there for another thread to apply, instead of
    // making them.
    std::vector<Placement>* pending = nullptr;

    // The square being generated.
    Int3 squareCentre;
    int squareKind = 0;
    const unsigned char* squareHeights = nullptr;
    GridSize squareGrid;
    int range = 0; // side of the square in cubes
    int u = 0;     // half of the side, rounded down
    // Where the heightmap cells of the square begin along x and z; one more bound ends the last.
    std::vector<int> cellBoundsX;
    std::vector<int> cellBoundsZ;
    int bodyCubeType = 0;
    int topCubeType = 0;
    LandscapeBoxIndex recordedBoxes;
};
