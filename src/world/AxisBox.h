#pragma once

#include "BasicVector.h"

#include <vector>

// An axis-aligned box from its low corner to its high one, in any unit: what copying, clearing
// and placing parts of the world cut zones with. Boxes that only touch share no volume.
struct AxisBox {
    Float3 low;
    Float3 high;

    AxisBox() = default;
    AxisBox(const Float3& low, const Float3& high) : low(low), high(high) {}
    static AxisBox fromCentre(const Float3& centre, const Float3& size);

    Float3 size() const { return high - low; }
    Float3 centre() const;
    bool hasVolume() const { return low < high; }
    // They share some volume: touching faces or edges do not count.
    bool overlaps(const AxisBox& other) const { return low < other.high && other.low < high; }
    bool contains(const AxisBox& other) const { return low <= other.low && other.high <= high; }
    // The point lies inside or on a low face; a point on a high face belongs to the next box.
    bool holdsPoint(const Float3& point) const { return low <= point && point < high; }
    // The shared part; without volume when they do not overlap.
    AxisBox intersection(const AxisBox& other) const;
    // This box without the other: at most six boxes that do not overlap each other, cut by the
    // other's faces (the whole box when they do not overlap, nothing when it covers it).
    std::vector<AxisBox> minus(const AxisBox& other) const;
    // Cut by the planes at the multiples of step on every axis: one piece per cell it crosses.
    std::vector<AxisBox> splitAtMultiplesOf(float step) const;
};
