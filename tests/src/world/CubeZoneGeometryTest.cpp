/*
 * Tests buildRegionGeometry, which turns a ZoneList into per-texture buckets of quads and
 * triangles in a VBO. naiveVisibleQuads is a brute-force reference that tests every face of every
 * zone against every other zone. It is compared, vertex for vertex and in order, with the builder
 * on random regions. Hand-made cases then pin which neighbours hide a face, texture coordinates
 * under the type flags, and shadow overlay triangles. The fixture's cubes helper works in cubes of
 * 10 world units, and TearDown restores the global shadow switch that the last test turns off.
 */
#include "CubeWorldFixture.h"
#include "VBO.h"
#include "world/CubeZone.h"
#include "world/CubeZoneGeometry.h"
#include "world/ZoneList.h"

#include <random>

namespace {

class ZoneGeometry : public SolidAndGhostWorldTest {
protected:
    // isStaticShadowDisplayed is global state; the shadow test switches it off, so it is set back
    // before the base fixture tears down and later tests see the default.
    void TearDown() override {
        isStaticShadowDisplayed = true;
        SolidAndGhostWorldTest::TearDown();
    }
    // The low corner is in world units but the size is in cubes of 10 units, and CubeZone wants a
    // centre: low (20, 0, 0) with size (2, 2, 2) gives size 20 and centre (30, 10, 10).
    static CubeZone cubes(int type, const Float3& lowCorner, const Float3& sizeInCubes) {
        Float3 size(sizeInCubes.x() * 10.f, sizeInCubes.y() * 10.f, sizeInCubes.z() * 10.f);
        Float3 half(size.x() / 2, size.y() / 2, size.z() / 2);
        return CubeZone(type, lowCorner + half, size);
    }
    // Each quad is four consecutive entries of verticesQuadVect, so the vertex counts of all
    // texture buckets are summed and divided by 4.
    static size_t quadCount(const VBO& vbo) {
        size_t n = 0;
        for (const auto& entry : vbo.buckets)
            n += entry.second.verticesQuadVect.size() / 4;
        return n;
    }
};

// The straightforward check, kept as the reference: every face of every zone against every
// other zone of the region.
const int signs[6][4][3] = {
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
    {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
};
// Half a unit along each face's normal, in the same face order as signs: +Y, -Y, +Z, -Z, -X, +X.
const Float3 outward[6] = {Float3(0.f, .5f, 0.f),  Float3(0.f, -.5f, 0.f), Float3(0.f, 0.f, .5f),
                           Float3(0.f, 0.f, -.5f), Float3(-.5f, 0.f, 0.f), Float3(.5f, 0.f, 0.f)};

// A non-collidable zone never hides anything; the bounds are inclusive, so a point exactly on a
// zone's surface counts as inside.
bool insideSolid(const CubeZone& z, const Float3& p) {
    if (!getCubeType(z.cubeTypeId)->isCollidable)
        return false;
    for (int a = 0; a < 3; ++a)
        if (p[a] < z.position[a] - z.size[a] / 2 || p[a] > z.position[a] + z.size[a] / 2)
            return false;
    return true;
}

// Quads are keyed by face texture id and appended zone by zone, face by face, so their order is
// part of what the builder must match.
std::map<unsigned int, std::vector<Float3>> naiveVisibleQuads(const std::vector<CubeZone>& zones) {
    std::map<unsigned int, std::vector<Float3>> quads;
    for (size_t i = 0; i < zones.size(); ++i) {
        const CubeZone& zone = zones[i];
        Float3 h(zone.size.x() / 2, zone.size.y() / 2, zone.size.z() / 2);
        for (int f = 0; f < 6; ++f) {
            Float3 corners[4];
            for (int c = 0; c < 4; ++c) {
                for (int a = 0; a < 3; ++a)
                    corners[c][a] = static_cast<float>(signs[f][c][a]) * h[a];
                corners[c] += zone.position;
            }
            bool hidden = false;
            // A face is hidden only when one single other zone holds all four probes; two zones
            // that each cover half of it leave it visible.
            for (size_t j = 0; j < zones.size() && !hidden; ++j) {
                if (j == i)
                    continue;
                bool all = true;
                for (int c = 0; c < 4 && all; ++c) {
                    // Each corner is pushed half a unit outward, then pulled toward the centre by
                    // 0.9999. For a 10-unit zone's -X face, a corner at -5 becomes -5.49945, just
                    // past the face, while tangential corners at ±5 become ±4.9995, just inside
                    // its edges.
                    Float3 probe;
                    for (int a = 0; a < 3; ++a)
                        probe[a] = zone.position[a] +
                                   (corners[c][a] + outward[f][a] - zone.position[a]) * 0.9999f;
                    all = insideSolid(zones[j], probe);
                }
                hidden = all;
            }
            if (!hidden)
                quads[getCubeType(zone.cubeTypeId)->getFaceTexture(f, false)].insert(
                    quads[getCubeType(zone.cubeTypeId)->getFaceTexture(f, false)].end(), corners,
                    corners + 4);
        }
    }
    return quads;
}

// Seed 7 makes the regions repeatable; kind 0 of 0..5 makes about one zone in six a ghost, and
// corners 0..12 with extents 1..4 make overlaps frequent.
TEST_F(ZoneGeometry, IndexedHiddenFaceCheckGivesExactlyTheNaiveFaces) {
    std::mt19937 random(7);
    for (int zoneCount : {1, 2, 10, 60, 250}) {
        std::vector<CubeZone> zones;
        std::uniform_int_distribution<int> corner(0, 12), extent(1, 4), kind(0, 5);
        for (int i = 0; i < zoneCount; ++i)
            zones.push_back(
                cubes(kind(random) == 0 ? ghost : solid,
                      Float3(corner(random) * 10.f, corner(random) * 10.f, corner(random) * 10.f),
                      Float3(extent(random), extent(random), extent(random))));
        // Exact duplicates hide each other's faces.
        zones.push_back(zones[0]);
        VBO vbo;
        buildRegionGeometry(ZoneList(zones), vbo);
        std::map<unsigned int, std::vector<Float3>> expected = naiveVisibleQuads(zones);
        // Only buckets the builder produced are compared; expected[...] yields an empty list for a
        // texture the reference never filled.
        for (auto& entry : vbo.buckets) {
            const std::vector<Float3>& got = entry.second.verticesQuadVect;
            EXPECT_EQ(got.size(), expected[entry.first].size()) << zoneCount;
            EXPECT_TRUE(got == expected[entry.first]) << zoneCount;
        }
    }
}

// The 2 x 2 x 2 block alone gives 6 quads; each case puts a second zone against its +X face at x =
// 20.
TEST_F(ZoneGeometry, NeighboursHideOnlyFacesTheyCoverCompletely) {
    struct Case {
        const char* name;
        CubeZone other;
        size_t quads; // of both zones together
    };
    CubeZone block = cubes(solid, Float3(0.f, 0.f, 0.f), Float3(2.f, 2.f, 2.f));
    for (const Case& c : {
             // Same face: both touching faces hide, 12 - 2 = 10. Larger: it covers the block's
             // face, but its own face overhangs, 11. Partial: the block's face stays and the small
             // face is covered, 11. Ghost: it hides nothing, 12. The solid hides the ghost's face,
             // 11. Edge contact: 12.
             Case{"same face", cubes(solid, Float3(20.f, 0.f, 0.f), Float3(2.f, 2.f, 2.f)), 10},
             Case{"larger", cubes(solid, Float3(20.f, -10.f, -10.f), Float3(1.f, 4.f, 4.f)), 11},
             Case{"partial", cubes(solid, Float3(20.f, 0.f, 0.f), Float3(1.f, 1.f, 2.f)), 11},
             Case{"not solid", cubes(ghost, Float3(20.f, -10.f, -10.f), Float3(1.f, 4.f, 4.f)), 12},
             Case{"hides a ghost", cubes(ghost, Float3(20.f, 0.f, 0.f), Float3(1.f, 2.f, 2.f)), 11},
             Case{"edge only", cubes(solid, Float3(20.f, 20.f, 0.f), Float3(2.f, 2.f, 2.f)), 12},
         }) {
        VBO vbo;
        buildRegionGeometry(ZoneList({block, c.other}), vbo);
        EXPECT_EQ(quadCount(vbo), c.quads) << c.name;
    }
}

TEST_F(ZoneGeometry, TextureCoordinatesFollowTheTypeFlags) {
    CubeZone single(solid, Float3(0.f, 0.f, 0.f), Float3(10.f, 10.f, 10.f));
    VBO vbo;
    buildRegionGeometry(ZoneList({single}), vbo);
    // Face 0 is +Y; its first corner signs (-1, 1, -1) times the half size 5 give (-5, 5, -5).
    const TextureBucket& bucket = vbo.buckets.at(getCubeType(solid)->getFaceTexture(0, false));
    EXPECT_EQ(bucket.verticesQuadVect[0], Float3(-5.f, 5.f, -5.f));
    EXPECT_EQ(bucket.texCoordQuadVect[0], Float2(0.f, 0.f));
    for (const Float2& st : bucket.texCoordQuadVect)
        EXPECT_TRUE((st.x() == 0.f || st.x() == 1.f) && (st.y() == 0.f || st.y() == 1.f));

    // Four cubes wide, repeated per cube and divided by 8, lower corner at x = 80 (u = 1).
    getCubeType(solid)->noDivideBy8 = false;
    // The zone runs from x = 80 to 120; corner 2 of the top face is its +X corner, four cubes on,
    // so 4 / 8 = 0.5 beyond corner 0.
    CubeZone wide = cubes(solid, Float3(80.f, 0.f, 0.f), Float3(4.f, 1.f, 1.f));
    VBO divided;
    buildRegionGeometry(ZoneList({wide}), divided);
    const TextureBucket& top = divided.buckets.at(getCubeType(solid)->getFaceTexture(0, false));
    EXPECT_FLOAT_EQ(top.texCoordQuadVect[0].x(), 0.f);
    EXPECT_FLOAT_EQ(top.texCoordQuadVect[2].x(), 0.5f);
}

TEST_F(ZoneGeometry, ShadowTrianglesAndShadowedFaces) {
    // A single cube-sized zone spanning 0 to 10 on each axis.
    ZoneList zones({CubeZone(solid, Float3(5.f, 5.f, 5.f), Float3(10.f, 10.f, 10.f))});
    std::vector<Float3> faces[6];
    faces[3] = {Float3(0.f, 5.f, 0.f), Float3(1.f, 5.f, 0.f), Float3(0.f, 5.f, 1.f)};
    zones.setShadowTriangles(0, ShadowTriangleLists(faces));
    zones[0].faceAwayFromLight[0] = true; // -X: the left face takes the shadowed texture
    CubeType* type = getCubeType(solid);
    unsigned int overlay = type->getShadowTexture();

    VBO vbo;
    buildRegionGeometry(zones, vbo);
    const TextureBucket& shadow = vbo.buckets.at(overlay);
    EXPECT_TRUE(shadow.blended);
    ASSERT_EQ(shadow.verticesTriVect.size(), 3u);
    // The expected first vertex sits 0.1 above the zone's top face at y = 10.
    EXPECT_EQ(shadow.verticesTriVect[0], Float3(5.f, 10.1f, 5.f));
    EXPECT_EQ(shadow.texCoordTriVect[1], Float2(1.f, 0.f));
    // faceAwayFromLight index 0 maps to builder face 4 (-X), whose four vertices land in the
    // shadowed texture's bucket.
    EXPECT_EQ(vbo.buckets.at(type->getFaceTexture(4, true)).verticesQuadVect.size(), 4u);

    // With the switch off, the overlay texture gets no bucket at all, not merely an empty one.
    isStaticShadowDisplayed = false;
    VBO plain;
    buildRegionGeometry(zones, plain);
    EXPECT_EQ(plain.buckets.count(overlay), 0u);
}

} // namespace
