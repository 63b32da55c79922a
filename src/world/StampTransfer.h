#pragma once

#include "BasicVector.h"
#include "world/AxisBox.h"
#include "world/Stamp.h"

#include <string>
#include <unordered_map>
#include <vector>

class IndexedWorld;
class WorldRegion;

// Boxes of the world into stamps and stamps into the world, on the world's cube type list and
// region table. A box is given by two grid corners (cube units, in any order). Each region is
// noted (WorldIndexator::noteChange) before it changes, so that an editor step around these
// operations undoes them exactly; long ones show the table's progress display. Zones made by
// cutting or placing have no shadows, as those a box fill makes.
class StampTransfer {
public:
    enum Placing { PLACE_REPLACING, PLACE_KEEPING };

    explicit StampTransfer(IndexedWorld& world) : world(world) {}

    // The zones inside the box, clipped to it, with the cube types they use, and the objects
    // inside it (a point on the box's low faces is inside, on its high faces outside).
    Stamp copy(const Int3& a, const Int3& b) const;
    // Takes out what copy takes: zones that cross the box's faces keep their parts outside it.
    void clear(const Int3& a, const Int3& b) const;
    // Why the stamp cannot be placed with its low corner at the grid corner, or empty: the box
    // lies beyond the region table's bound, a cube type the world lacks names a face texture
    // that is not there, or an object's type is not one of the script's objectTypeCount.
    std::string placementProblem(const Stamp& stamp, const Int3& corner, int objectTypeCount) const;
    // Places a stamp placementProblem accepts. Its cube types are the world's of the same
    // textures and flags, added when the world lacks them. Replacing clears the box first;
    // keeping fills only the space that no zone takes. Gives the number of cube types added.
    int place(const Stamp& stamp, const Int3& corner, Placing placing) const;

    // Cube units to world units as the grid does (whole corners truncated, as box fills place
    // them), and back from such world positions to the cubes of a box's low corner.
    static float worldCoordinate(float cube);
    static AxisBox worldBoxOf(const AxisBox& cubes);

private:
    // visit(posIndex, region) for each region of the table the world box may touch.
    template <typename Visit> void forEachRegionMeeting(const AxisBox& box, Visit visit) const;
    // Stamp type i is the world's type worldTypes[i], missingType while the world lacks it, or
    // unusedType when no zone uses it: a placement neither checks nor adds such a type.
    static constexpr int missingType = -1, unusedType = -2;
    std::vector<int> worldTypesOf(const Stamp& stamp) const;
    // The parts of a world box that no zone of its region held before the placement began:
    // existing counts each region's zones from then, as the placement adds its own after them.
    std::vector<AxisBox> freeParts(const AxisBox& box,
                                   std::unordered_map<WorldRegion*, size_t>& existing) const;

    IndexedWorld& world;
};
