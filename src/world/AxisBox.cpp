/*
 * Box arithmetic on low and high corners: centres, shared parts, the difference of two boxes and
 * cuts along a grid. minus peels slabs off a remainder box that shrinks axis by axis, while
 * splitAtMultiplesOf builds a list of cuts per axis and emits one box for each combination of
 * neighbouring cuts.
 */
#include "world/AxisBox.h"

#include <algorithm>
#include <cmath>

AxisBox AxisBox::fromCentre(const Float3& centre, const Float3& size) {
    Float3 half(size.x() * 0.5f, size.y() * 0.5f, size.z() * 0.5f);
    return AxisBox(centre - half, centre + half);
}

Float3 AxisBox::centre() const {
    Float3 sum = low + high;
    return Float3(sum.x() * 0.5f, sum.y() * 0.5f, sum.z() * 0.5f);
}

// No clamping is done: when the boxes do not overlap, some axis ends with low at or above high,
// which is how hasVolume reports it.
AxisBox AxisBox::intersection(const AxisBox& other) const {
    AxisBox shared;
    for (int axis = 0; axis < 3; ++axis) {
        shared.low[axis] = std::max(low[axis], other.low[axis]);
        shared.high[axis] = std::min(high[axis], other.high[axis]);
    }
    return shared;
}

// Slabs below and above the other box on x, then on y within its x range, then on z within
// both: the pieces never overlap and the first ones are the largest.
std::vector<AxisBox> AxisBox::minus(const AxisBox& other) const {
    // The loop relies on the other box's faces lying within or beyond this one; a disjoint box
    // would produce slabs reaching past this box.
    if (!overlaps(other))
        return {*this};
    std::vector<AxisBox> pieces;
    // After an axis is handled, rest keeps only the other box's range on it, so after z it is the
    // intersection, which is dropped. Example: this [0,10] and other [4,6] on every axis give two
    // x slabs, two y slabs inside x [4,6] and two z slabs inside both: six pieces.
    AxisBox rest = *this;
    for (int axis = 0; axis < 3; ++axis) {
        if (rest.low[axis] < other.low[axis]) {
            AxisBox below = rest;
            below.high[axis] = other.low[axis];
            pieces.push_back(below);
            rest.low[axis] = other.low[axis];
        }
        if (other.high[axis] < rest.high[axis]) {
            AxisBox above = rest;
            above.low[axis] = other.high[axis];
            pieces.push_back(above);
            rest.high[axis] = other.high[axis];
        }
    }
    return pieces;
}

std::vector<AxisBox> AxisBox::splitAtMultiplesOf(float step) const {
    // Per axis, the cuts from low to high, both ends included.
    std::vector<float> cuts[3];
    for (int axis = 0; axis < 3; ++axis) {
        cuts[axis].push_back(low[axis]);
        // k starts at the first multiple above low, and the cut checks skip cuts that round onto
        // low or high in float. Example: low 3, high 9, step 4 gives cuts 3, 4, 8, 9, so three
        // pieces on that axis.
        for (double k = std::floor(low[axis] / step) + 1; k * step < high[axis]; ++k) {
            float cut = static_cast<float>(k * step);
            if (cut > cuts[axis].back() && cut < high[axis])
                cuts[axis].push_back(cut);
        }
        cuts[axis].push_back(high[axis]);
    }
    std::vector<AxisBox> pieces;
    for (size_t i = 0; i + 1 < cuts[0].size(); ++i)
        for (size_t j = 0; j + 1 < cuts[1].size(); ++j)
            for (size_t k = 0; k + 1 < cuts[2].size(); ++k)
                pieces.emplace_back(Float3(cuts[0][i], cuts[1][j], cuts[2][k]),
                                    Float3(cuts[0][i + 1], cuts[1][j + 1], cuts[2][k + 1]));
    return pieces;
}
