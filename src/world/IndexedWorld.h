#pragma once

#include "BasicVector.h"
#include "world/PacedProgress.h"

#include <string>
#include <vector>

class Frustum;
class Water;
class WorldFileReader;
class WorldFileWriter;
struct CubeTypeRecord;

// The world model: the cube types and the region table (both process-wide), read from and
// saved to world.dat, plus the editor's and scripts' ways of adding zones and objects.
class IndexedWorld {
public:
    // The cube edge (world units) and the cubes per region side come from the creator, which
    // reads them from the configuration ("size_one_cube", "size_one_region"); values outside
    // the ranges below end the program with a report naming the key. The progress display
    // shows reading and freeing the regions (empty: nothing is shown).
    IndexedWorld(const std::string& worldFilePath, float cubeEdge, int cubesPerRegionSide,
                 ProgressDisplay progressDisplay = ProgressDisplay());
    ~IndexedWorld();
    IndexedWorld(const IndexedWorld&) = delete;
    IndexedWorld& operator=(const IndexedWorld&) = delete;

    static constexpr float minCubeEdge = 0.01f;
    static constexpr float maxCubeEdge = 10000.f;
    static constexpr int maxCubesPerRegionSide = 256;
    // Why the sizes cannot make a world (the report's message), empty when they can.
    static std::string sizeProblem(float cubeEdge, int cubesPerRegionSide);

    // The cube edge the last indexed world was created with (-1 before the first).
    static float getSizeOneCube();
    int getNbCubesPerRegionSide() const;
    // Grid corners (cube units) to world positions: times the cube edge, truncated per component.
    static Int3 worldPositionOf(const Int3& corner);

    // Replaces the file only once the whole world is written beside it. A world that cannot be
    // written is reported and kept in memory; the previous file stays as it was.
    bool save(const std::string& path);
    void load(const std::string& path);
    // The reading half of load, which needs no window: checks the header, reads the cube type
    // records and fills the region table (worldIndexator) from the rest. load then makes the
    // types from the records. A damaged file ends the program through the failure report.
    static std::vector<CubeTypeRecord> readWorldFile(WorldFileReader& in);
    // The whole world as world.dat holds it.
    void encode(WorldFileWriter& out) const;
    // The editor's reload: a missing or damaged file gives false and, in problem, the condition
    // and message lines of the failure report that would have ended the program. The world is
    // then partly replaced; the caller puts it back.
    bool loadRecoverable(const std::string& path, std::string& problem);

    int getNbCubeType() const;
    class CubeType* getCubeType(int id) const;
    int addCubeType(const std::string names[6], bool noStretch, bool noDivideBy8,
                    bool noRandomTexCoords, bool isCollidable);
    void removeLastCubeType();

    // False (nothing added) for a box straddling a region border or an unknown cube type.
    bool addZone(const Float3& position, const Float3& size, int cubeTypeId);
    // False (nothing added) for an object type outside 0 to CustomObject::maxType.
    bool addObject(const Float3& position, int objectTypeId);
    void resetRegions();

    // Boxes between two grid corners (cube units), cut at region borders into one zone each.
    bool fillBox(const Int3& a, const Int3& b, int type);

    // Sizes the sea square and draws it, when "enable_water" is on; with a view, only the
    // pieces that may be seen.
    void drawWater(float innerDistance, float outerDistance, const Frustum* view = nullptr);

    Water* water = nullptr;

private:
    // One region's part of a box, of a type fillBox has checked.
    bool fillPart(const Int3& a, const Int3& b, int type);
    // error: the errno of the failed step, taken before any clean-up can change it.
    static bool reportSaveFailure(const std::string& path, const std::string& reason, int error);

    // Set by every indexed world's construction and kept after it is destroyed, so that the
    // static helpers (grid corners to world positions) answer for the world of the run.
    static float sizeOneCube;
};
