// The occluder index against the walk over every candidate that it replaced: with the index, a
// zone's shadows are the same triangles in the same order. Cube types 0 solid, 1 not solid
// (only solid neighbours hide a shadow).
#include "CubeWorldFixture.h"
#include "ReferenceStaticShadows.h"
#include "shadows/CubeZoneStaticShadows.h"
#include "world/CubeZone.h"

#include <random>
#include <vector>

namespace {

using ShadowOccluderIndexTest = SolidAndGhostWorldTest;

// Scenes of zones of any size and place under lights anywhere, also among the zones: every
// face direction is lit by some light, and occluders reach through the planes on every side.
TEST_F(ShadowOccluderIndexTest, SingleZonesUnderLightsAnywhere) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-60.f, 60.f), extent(1.f, 40.f), far(-500.f, 500.f);
    size_t vertices = 0;
    for (int scene = 0; scene < 30; ++scene) {
        std::vector<CubeZone> zones;
        for (int i = 0; i < 40; ++i)
            zones.emplace_back(i % 5 == 0 ? ghost : solid,
                               Float3(place(random), place(random), place(random)),
                               Float3(extent(random), extent(random), extent(random)));
        std::vector<CubeZone*> candidates;
        for (CubeZone& zone : zones)
            candidates.push_back(&zone);
        Float3 light = scene % 3 == 0 ? Float3(place(random), place(random), place(random))
                                      : Float3(far(random), far(random), far(random));
        for (CubeZone& zone : zones) {
            ShadowTriangleLists expectedTriangles =
                ReferenceStaticShadows::calculateShadows(zone, candidates, light);
            CubeZone expected = zone;
            ShadowTriangleLists triangles =
                CubeZoneStaticShadows::calculateShadows(zone, candidates, light);
            for (int face = 0; face < 6; ++face) {
                EXPECT_EQ(zone.faceAwayFromLight[face], expected.faceAwayFromLight[face]);
                EXPECT_TRUE(triangles[face] == expectedTriangles[face])
                    << "scene " << scene << " face " << face;
                vertices += triangles[face].size();
            }
        }
    }
    EXPECT_GT(vertices, 0u);
}

} // namespace
