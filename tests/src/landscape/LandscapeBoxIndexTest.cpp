// The box index against the walks over every recorded box that it replaced.
#include "ReferenceWorldGeneration.h"
#include "landscape/LandscapeBoxIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Boxes of every shape the generator records (hillside strips have their corners in either
// order) and clusters of every size, lifted by the index and by the walk; queries come between
// additions, as objects follow clusters.
TEST(LandscapeBoxIndexTest, LiftsAndGroundHeightsMatchTheWalks) {
    std::mt19937 random(11);
    auto in = [&random](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    for (int scene = 0; scene < 200; ++scene) {
        std::vector<Int3> begins, ends;
        LandscapeBoxIndex index;
        index.reset(-26, -26, 53);
        for (int batch = 0; batch < 3; ++batch) {
            int boxes = in(1, 100);
            for (int k = 0; k < boxes; ++k) {
                Int3 begin(in(-40, 40), in(-5, 20), in(-40, 40));
                Int3 end = begin + Int3(in(-2, 12), in(-2, 8), in(-2, 12));
                begins.push_back(begin);
                ends.push_back(end);
                index.add(begin, end);
            }
            for (int query = 0; query < 20; ++query) {
                Int3 B(in(-45, 45), in(-10, 25), in(-45, 45));
                Int3 E = B + Int3(in(1, 19), in(0, 19), in(1, 19));
                Int3 expectedB = B, expectedE = E;
                referenceLiftOntoRecordedBoxes(begins, ends, expectedB, expectedE);
                EXPECT_EQ(index.lowestFreeBase(B, E, begins, ends), expectedB.y())
                    << "scene " << scene << " cluster " << B << " " << E;
                int x = in(-45, 45), z = in(-45, 45);
                EXPECT_EQ(index.highestTopAt(x, z, begins, ends),
                          referenceObjectHeightAt(begins, ends, x, z))
                    << "scene " << scene << " at " << x << ", " << z;
            }
        }
    }
}

} // namespace
