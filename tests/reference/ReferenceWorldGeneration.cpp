/*
 * Free functions over the recorded box lists, with begins and ends paired by index, plus the
 * generator overrides that pass the generator's own lists to them.
 */
#include "ReferenceWorldGeneration.h"

#include "FailureReport.h"

void referenceLiftOntoRecordedBoxes(const std::vector<Int3>& cubesPosBeg,
                                    const std::vector<Int3>& cubesPosEnd, Int3& B, Int3& E) {
    size_t k = 0;
    while (k < cubesPosBeg.size()) {
        if (E >= cubesPosBeg[k] && B < cubesPosEnd[k]) {
            int lift = cubesPosEnd[k].y() - B.y();
            B.y() += lift;
            E.y() += lift;
            k = 0;
        } else {
            ++k;
        }
    }
}

// Box 0 sets the starting height whatever x and z are. Later boxes count only when x and z lie
// strictly inside them.
int referenceObjectHeightAt(const std::vector<Int3>& cubesPosBeg,
                            const std::vector<Int3>& cubesPosEnd, int x, int z) {
    ASSERT(cubesPosEnd.size() > 0);
    int y = cubesPosEnd[0].y();
    for (size_t k = 1; k < cubesPosEnd.size(); ++k) {
        const Int3& begin = cubesPosBeg[k];
        const Int3& end = cubesPosEnd[k];
        if (end.y() > y && begin.x() < x && x < end.x() && begin.z() < z && z < end.z())
            y = end.y();
    }
    return y;
}

void ReferenceWorldGeneration::liftOntoRecordedBoxes(Int3& B, Int3& E) const {
    referenceLiftOntoRecordedBoxes(cubesPosBeg, cubesPosEnd, B, E);
}

int ReferenceWorldGeneration::objectHeightAt(int x, int z) const {
    return referenceObjectHeightAt(cubesPosBeg, cubesPosEnd, x, z);
}
