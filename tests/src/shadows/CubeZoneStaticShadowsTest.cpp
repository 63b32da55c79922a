/*
 * Exercises the static shadow computation for one box-shaped zone. Given the zone, its candidate
 * occluders and a light position, it sets the zone's six faceAwayFromLight flags, indexed -X, +X,
 * -Y, +Y, -Z, +Z. It also returns one vertex list per face, holding triangles in zone-local
 * coordinates that cover the shaded part of that face. Further tests cover the helpers:
 * FaceShadowGrid files shadow triangles into cells for inside tests, addShadowCell trims a face
 * cell to a shadow edge, and searchShadowEdge finds that edge. The last tests run random and
 * degenerate scenes, plus the region and whole-world commands, checking that every vertex stays on
 * its face and every run ends.
 */
#include "CubeWorldFixture.h"
#include "shadows/CubeZoneStaticShadows.h"
#include "shadows/FaceShadowGrid.h"
#include "shadows/WorldShadows.h"
#include "world/CubeZone.h"
#include "world/WorldRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <unistd.h>

namespace {

// Zones and occluders are given as (centre, full size); solid unless said otherwise.
class StaticShadows : public SolidAndGhostWorldTest {
protected:
    // Computes the shadows of `zone` with itself and the occluders as candidates: sets its
    // flags and gives its triangles.
    ShadowTriangleLists compute(CubeZone& zone, std::vector<CubeZone>& occluders,
                                const Float3& light) {
        // The zone itself is a candidate too; the lone-zone test shows it never shades its own
        // faces.
        std::vector<CubeZone*> candidates{&zone};
        for (CubeZone& occluder : occluders)
            candidates.push_back(&occluder);
        return CubeZoneStaticShadows::calculateShadows(zone, candidates, light);
    }
};

// In-plane bounding range of one 6-vertex piece, on the face's horizontal (H) and vertical (V)
// axes.
struct Rect {
    float minH, maxH, minV, maxV;
};

// X faces (0, 1) span y by z, Y faces (2, 3) span x by z, and Z faces (4, 5) span x by y. For
// example, face 3 (+Y) gives H = x and V = z.
int horizontalAxisOf(int face) {
    return face < 2 ? 1 : 0;
}
int verticalAxisOf(int face) {
    return face < 4 ? 2 : 1;
}

// The in-plane extent of each 6-vertex piece of a face's list.
std::vector<Rect> pieces(const ShadowTriangleLists::Face& list, int face) {
    std::vector<Rect> rects;
    // Pieces are read six vertices at a time; a trailing group of fewer than six is ignored.
    for (size_t i = 0; i + 5 < list.size(); i += 6) {
        // Inverted bounds, so the first vertex sets all four.
        Rect r{1e9f, -1e9f, 1e9f, -1e9f};
        for (size_t k = i; k < i + 6; ++k) {
            float h = list[k][horizontalAxisOf(face)];
            float v = list[k][verticalAxisOf(face)];
            r = Rect{std::min(r.minH, h), std::max(r.maxH, h), std::min(r.minV, v),
                     std::max(r.maxV, v)};
        }
        rects.push_back(r);
    }
    return rects;
}

// Light position matching the first case of the lone-zone test, whose flags the region test also
// expects.
const Float3 regionLightOffset(-3000.f, 10000.f, -3000.f);

TEST_F(StaticShadows, ZoneAloneGetsEmptyListsAndTheTurnedAwayFlags) {
    struct Case {
        Float3 light;
        bool away[6]; // -X +X -Y +Y -Z +Z
    };
    // Zone from -10 to +10 on every axis.
    const Case cases[] = {
        {Float3(-3000.f, 10000.f, -3000.f), {false, true, true, false, false, true}},
        {Float3(3000.f, -10000.f, 3000.f), {true, false, false, true, true, false}},
        {Float3(0.f, 0.f, 0.f), {true, true, true, true, true, true}},
        // Level with a face's plane counts as turned away.
        {Float3(10.f, -10.f, 500.f), {true, true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        CubeZone zone(solid, Float3(0.f, 0.f, 0.f), Float3(20.f, 20.f, 20.f));
        std::vector<CubeZone> none;
        ShadowTriangleLists triangles = compute(zone, none, c.light);
        // With no other candidate, no face gets any triangle, whatever the light.
        EXPECT_TRUE(triangles.empty()) << c.light;
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(zone.faceAwayFromLight[face], c.away[face]) << c.light << " face " << face;
    }
}

// The region command takes a point and computes the region holding it; a lone zone there gets
// flags and nothing to shade it.
TEST_F(StaticShadows, RegionLightLeavesMinusXPlusYMinusZLit) {
    ASSERT_TRUE(world->addZone(Float3(45.f, 15.f, 85.f), Float3(30.f, 10.f, 10.f), solid));
    WorldShadows(*worldIndexator).calculateRegionShadows(Float3(45.f, 15.f, 85.f));
    const ZoneList& zones =
        worldIndexator->getRegion(worldIndexator->regionIndexOf(Float3(45.f, 15.f, 85.f)))
            ->cubeZones;
    const bool away[6] = {false, true, true, false, false, true};
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(zones.at(0).faceAwayFromLight[face], away[face]) << "face " << face;
    EXPECT_TRUE(zones.shadowTrianglesOf(0).empty());
}

// A roof spanning y 45..55 and 200 units wide covers the whole top face under a light straight
// above. Example for the 25 x 4 case: x tiles are [-12.5, -2.5], [-2.5, 7.5] and [7.5, 12.5], and
// z has one tile [-2, 2]. Each is inset, so the first runs from -12.499 to -2.501.
TEST_F(StaticShadows, FullyShadowedFaceIsTiledInTenUnitQuadsInsetByAThousandth) {
    struct Case {
        float sizeX, sizeZ;
        std::vector<float> widthsX, widthsZ;
    };
    const Case cases[] = {
        {20.f, 20.f, {10.f, 10.f}, {10.f, 10.f}},
        {25.f, 4.f, {10.f, 10.f, 5.f}, {4.f}},
        {4.f, 30.f, {4.f}, {10.f, 10.f, 10.f}},
    };
    for (const Case& c : cases) {
        CubeZone zone(solid, Float3(0.f, 0.f, 0.f), Float3(c.sizeX, 20.f, c.sizeZ));
        std::vector<CubeZone> roof{
            CubeZone(solid, Float3(0.f, 50.f, 0.f), Float3(200.f, 10.f, 200.f))};
        ShadowTriangleLists triangles = compute(zone, roof, Float3(0.f, 10000.f, 0.f));
        ShadowTriangleLists::Face top = triangles[3];
        // Two triangles (6 vertices) per tile. The 25 x 4 case gives 3 x 1 tiles, so 18 vertices.
        ASSERT_EQ(top.size(), 6 * c.widthsX.size() * c.widthsZ.size()) << c.sizeX << "x" << c.sizeZ;
        // The top face of a zone 20 tall centred at 0 lies at local y = 10.
        for (const Float3& v : top)
            EXPECT_EQ(v.y(), 10.f);
        std::vector<Rect> rects = pieces(top, 3);
        // Tiles start at the face's low corner and the last one is cut at its edge.
        for (size_t ix = 0, i = 0; ix < c.widthsX.size(); ++ix)
            for (size_t iz = 0; iz < c.widthsZ.size(); ++iz, ++i) {
                float x0 = -c.sizeX / 2, z0 = -c.sizeZ / 2;
                for (size_t k = 0; k < ix; ++k)
                    x0 += c.widthsX[k];
                for (size_t k = 0; k < iz; ++k)
                    z0 += c.widthsZ[k];
                const Rect& r = rects[i];
                EXPECT_NEAR(r.minH, x0 + 0.001f, 1e-5f);
                EXPECT_NEAR(r.maxH, x0 + c.widthsX[ix] - 0.001f, 1e-5f);
                EXPECT_NEAR(r.minV, z0 + 0.001f, 1e-5f);
                EXPECT_NEAR(r.maxV, z0 + c.widthsZ[iz] - 0.001f, 1e-5f);
            }
    }
}

// For a face to be shaded, every corner of the occluder must lie strictly between the light and
// the face's plane. A corner level with the light, above it, or behind the plane leaves the face
// unshaded. Example: an occluder spanning y 60..100 under a light at y 100 does not shade the top
// face.
TEST_F(StaticShadows, OccluderShadesAFaceOnlyWithEveryCornerBetweenLightAndPlane) {
    struct Case {
        const char* name;
        Float3 occluderCentre, occluderSize, light;
        int face;
        bool shaded;
    };
    // Zone from -10 to +10 on every axis.
    const Case cases[] = {
        {"above the top face", Float3(0.f, 50.f, 0.f), Float3(10.f, 20.f, 10.f),
         Float3(0.f, 100.f, 0.f), 3, true},
        {"one corner beyond the light", Float3(0.f, 90.f, 0.f), Float3(10.f, 40.f, 10.f),
         Float3(0.f, 100.f, 0.f), 3, false},
        {"top corners level with the light", Float3(0.f, 80.f, 0.f), Float3(10.f, 40.f, 10.f),
         Float3(0.f, 100.f, 0.f), 3, false},
        {"slanting onto the top face", Float3(26.f, 20.5f, 0.f), Float3(28.f, 19.f, 10.f),
         Float3(100.f, 100.f, 0.f), 3, true},
        {"the same reaching below the top plane", Float3(26.f, 19.f, 0.f), Float3(28.f, 22.f, 10.f),
         Float3(100.f, 100.f, 0.f), 3, false},
        {"beside the -X face", Float3(-50.f, 0.f, 0.f), Float3(10.f, 10.f, 10.f),
         Float3(-100.f, 0.f, 0.f), 0, true},
        {"one corner beyond the light on x", Float3(-100.f, 0.f, 0.f), Float3(10.f, 10.f, 10.f),
         Float3(-100.f, 0.f, 0.f), 0, false},
        {"wholly behind the -X plane", Float3(0.f, 0.f, 30.f), Float3(10.f, 10.f, 10.f),
         Float3(-100.f, 0.f, 100.f), 0, false},
    };
    // Occluders are not solid, so no shadow is removed for lying under a solid neighbour;
    // emptiness can only come from the corner rule.
    for (const Case& c : cases) {
        CubeZone zone(solid, Float3(0.f, 0.f, 0.f), Float3(20.f, 20.f, 20.f));
        std::vector<CubeZone> occluders{CubeZone(ghost, c.occluderCentre, c.occluderSize)};
        ShadowTriangleLists triangles = compute(zone, occluders, c.light);
        // The face must face the light, or an empty list would prove nothing about the occluder.
        ASSERT_FALSE(zone.faceAwayFromLight[c.face]) << c.name;
        EXPECT_EQ(!triangles[c.face].empty(), c.shaded) << c.name;
    }
}

// An occluder crossing the plane of an X or Z face still shades that face, but one crossing a Y
// face's plane shades nothing, as in the top-face cases above.
TEST_F(StaticShadows, OccluderThroughAnXOrZPlaneIsCutThereButNotThroughAYPlane) {
    struct Case {
        int axis;
        float side; // which face of the axis is lit
        bool shaded;
    };
    const Case cases[] = {{0, -1.f, true}, {0, 1.f, true},   {2, -1.f, true},
                          {2, 1.f, true},  {1, -1.f, false}, {1, 1.f, false}};
    for (const Case& c : cases) {
        // Zone from -10 to +10; the occluder reaches from 5 units inside the zone to 30 outside
        // along the axis, towards a light 1000 units out and a little off the axis.
        CubeZone zone(solid, Float3(0.f, 0.f, 0.f), Float3(20.f, 20.f, 20.f));
        // Example for axis 0, side -1: the occluder spans x -30..-5 and reaches 5 units into the
        // zone past the -X plane at -10. The light sits at (-1000, 300, 0).
        Float3 centre, size(8.f, 8.f, 8.f), light;
        centre[c.axis] = c.side * 17.5f;
        size[c.axis] = 25.f;
        light[c.axis] = c.side * 1000.f;
        // The light is moved off the axis so the occluder's shadow is slanted.
        light[(c.axis + 1) % 3] = 300.f;
        std::vector<CubeZone> occluders{CubeZone(ghost, centre, size)};
        ShadowTriangleLists triangles = compute(zone, occluders, light);
        // Face index = 2 * axis + 1 on the positive side; axis 2 on side -1 gives face 4 (-Z).
        int face = 2 * c.axis + (c.side > 0 ? 1 : 0);
        ASSERT_FALSE(zone.faceAwayFromLight[face]);
        EXPECT_EQ(!triangles[face].empty(), c.shaded) << "axis " << c.axis << " side " << c.side;
    }
}

// A shadow covering the half-plane on the side `into` of the line through `a` and `b`, as one
// large triangle.
std::vector<Float2> halfPlane(const Float2& a, const Float2& b, const Float2& into) {
    Float2 d = b - a;
    d.normalize();
    return {a - d * 1000.f, a + d * 1000.f, a + into * 1000.f};
}

// Perpendicular distance from p to the line, as the 2D cross product of p - a with the line's unit
// direction.
float distanceToLine(const Float2& p, const Float2& a, const Float2& b) {
    Float2 d = b - a;
    d.normalize();
    Float2 r = p - a;
    return std::abs(r.x() * d.y() - r.y() * d.x());
}

// A 4 x 4 cell with one corner in shadow gets a single triangle, written once in each winding to
// fill 6 vertices. A cell whose two adjacent corners are in shadow gets a quad. Corners kept from
// the cell are inset by 0.001, and every other vertex lies on the shadow edge.
TEST_F(StaticShadows, SmallCellCutByAnEdgeIsTrimmedToIt) {
    struct Case {
        const char* name;
        Float2 a, b, into;
        bool cornerTriangle;
    };
    // Cell [0, 4] x [0, 4] of a top face at height 10.
    const Case cases[] = {
        {"corner c0", Float2(0.f, 2.f), Float2(2.f, 0.f), Float2(-1.f, -1.f), true},
        {"corner c1", Float2(2.f, 0.f), Float2(4.f, 2.f), Float2(1.f, -1.f), true},
        {"corner c2", Float2(0.f, 2.f), Float2(2.f, 4.f), Float2(-1.f, 1.f), true},
        {"corner c3", Float2(4.f, 1.5f), Float2(1.5f, 4.f), Float2(1.f, 1.f), true},
        {"lower side", Float2(0.f, 1.f), Float2(4.f, 2.f), Float2(0.f, -1.f), false},
        {"left side", Float2(1.f, 0.f), Float2(2.5f, 4.f), Float2(-1.f, 0.f), false},
    };
    for (const Case& c : cases) {
        FaceShadowGrid shadow(halfPlane(c.a, c.b, c.into), Float2(0.f, 0.f), Float2(4.f, 4.f),
                              10.f);
        std::vector<Float3> out;
        // Arguments after the shadow: face 3 (+Y), then the cell's H range 0..4 and V range 0..4.
        EXPECT_TRUE(CubeZoneStaticShadows::addShadowCell(out, 10.f, shadow, 3, 0.f, 4.f, 0.f, 4.f))
            << c.name;
        ASSERT_EQ(out.size(), 6u) << c.name;
        for (const Float3& v : out) {
            EXPECT_EQ(v.y(), 10.f) << c.name;
            Float2 p(v.x(), v.z());
            bool cellCorner =
                (std::abs(p.x() - 0.001f) < 1e-5f || std::abs(p.x() - 3.999f) < 1e-5f) &&
                (std::abs(p.y() - 0.001f) < 1e-5f || std::abs(p.y() - 3.999f) < 1e-5f);
            // A kept cell corner must really be shaded; an added vertex must lie within 0.1 of the
            // edge line.
            if (cellCorner) {
                EXPECT_TRUE(shadow.isInside(p)) << c.name;
            } else {
                EXPECT_LT(distanceToLine(p, c.a, c.b), 0.1f) << c.name << " " << v;
            }
        }
        if (c.cornerTriangle) {
            // The same triangle in both windings.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(out[static_cast<size_t>(k)], out[static_cast<size_t>(5 - k)]) << c.name;
        } else {
            // A quad has four distinct corners, so its first and last vertices differ.
            EXPECT_NE(out[0], out[5]) << c.name;
        }
    }
}

// The shadow covers x < 3. The search runs from a shaded start (0, 1) to a lit end (8, 1) and
// keeps the start's y. A grid built from no triangles contains no point.
TEST_F(StaticShadows, ShadowEdgeSearchAndInsideTest) {
    FaceShadowGrid shadow(halfPlane(Float2(3.f, -10.f), Float2(3.f, 10.f), Float2(-1.f, 0.f)),
                          Float2(0.f, 0.f), Float2(8.f, 2.f), 1.f);
    Float2 edge =
        CubeZoneStaticShadows::searchShadowEdge(shadow, Float2(0.f, 1.f), Float2(8.f, 1.f));
    EXPECT_NEAR(edge.x(), 3.f, 0.1f);
    EXPECT_FLOAT_EQ(edge.y(), 1.f);
    EXPECT_TRUE(shadow.isInside(Float2(2.9f, 0.f)));
    EXPECT_FALSE(shadow.isInside(Float2(3.1f, 0.f)));
    EXPECT_FALSE(
        FaceShadowGrid({}, Float2(0.f, 0.f), Float2(8.f, 2.f), 1.f).isInside(Float2(0.f, 0.f)));
}

// Filing the triangles in cells changes no answer: every point of a dense sample, in and
// around the face, is inside exactly when some triangle of the whole list holds it.
TEST_F(StaticShadows, FiledTrianglesAnswerAsTheWholeList) {
    // Fixed seeds make each random scene repeatable.
    std::mt19937 random(9);
    std::uniform_real_distribution<float> near(-30.f, 30.f), point(-40.f, 40.f);
    for (int scene = 0; scene < 20; ++scene) {
        std::vector<Float2> triangles;
        for (int i = 0; i < 3 * 40; ++i)
            triangles.push_back(Float2(near(random), near(random)));
        // Thin and flat triangles too, and one past the grid on every side.
        triangles.insert(triangles.end(),
                         {Float2(-5.f, 1.f), Float2(5.f, 1.f), Float2(0.f, 1.f), Float2(2.f, -9.f),
                          Float2(2.f, 9.f), Float2(2.0001f, 0.f), Float2(-500.f, -500.f),
                          Float2(500.f, -400.f), Float2(0.f, 600.f)});
        // The grid spans [-20, 20] x [-10, 10], while sample points reach ±40, so points outside
        // the grid are tested too.
        FaceShadowGrid grid(triangles, Float2(-20.f, -10.f), Float2(20.f, 10.f), 3.f);
        for (int p = 0; p < 2000; ++p) {
            Float2 q(point(random), point(random));
            bool inAny = false;
            // Brute-force answer: any triangle of the flat list that holds the point.
            for (size_t i = 0; i + 2 < triangles.size(); i += 3)
                inAny = inAny || FaceShadowGrid::triangleContains(&triangles[i], q);
            ASSERT_EQ(grid.isInside(q), inAny) << "scene " << scene << " point " << q;
        }
    }
}

// A neighbour against the -X face shades all of it. When solid, all triangles there are removed.
// When not solid, the 20 x 20 face keeps 2 x 2 ten-unit tiles of 6 vertices each, so 24 vertices.
TEST_F(StaticShadows, TrianglesUnderASolidNeighbourAreRemoved) {
    struct Case {
        bool neighbourSolid;
        size_t vertices;
    };
    const Case cases[] = {{true, 0u}, {false, 24u}};
    for (const Case& c : cases) {
        // The neighbour lies against the -X face and shades all of it.
        CubeZone zone(solid, Float3(0.f, 0.f, 0.f), Float3(20.f, 20.f, 20.f));
        std::vector<CubeZone> occluders{CubeZone(
            c.neighbourSolid ? solid : ghost, Float3(-20.f, 0.f, 0.f), Float3(20.f, 20.f, 20.f))};
        EXPECT_EQ(compute(zone, occluders, Float3(-1000.f, 0.f, 0.f))[0].size(), c.vertices)
            << c.neighbourSolid;
    }
}

TEST_F(StaticShadows, RandomScenesKeepEveryVertexOnItsFace) {
    const Float3 lights[] = {Float3(80.f, 80.f, 80.f) + regionLightOffset,
                             Float3(-300.f, 400.f, -250.f), Float3(500.f, 60.f, -200.f)};
    std::mt19937 random(1234);
    // Zones sit on a 10-unit grid with sides of 10 to 40 and may overlap; every fifth zone is not
    // solid.
    std::uniform_int_distribution<int> cell(0, 15), height(0, 6), extent(1, 4);
    std::vector<CubeZone> zones;
    for (int i = 0; i < 40; ++i) {
        Float3 size(10.f * extent(random), 10.f * extent(random), 10.f * extent(random));
        Float3 corner(10.f * cell(random), 10.f * height(random), 10.f * cell(random));
        zones.emplace_back(i % 5 == 0 ? ghost : solid, corner + size * 0.5f, size);
    }
    std::vector<CubeZone*> candidates;
    for (CubeZone& zone : zones)
        candidates.push_back(&zone);
    size_t shaded = 0;
    for (const Float3& light : lights)
        for (CubeZone& zone : zones) {
            ShadowTriangleLists triangles =
                CubeZoneStaticShadows::calculateShadows(zone, candidates, light);
            Float3 h = zone.size * 0.5f;
            for (int face = 0; face < 6; ++face) {
                ShadowTriangleLists::Face list = triangles[face];
                EXPECT_EQ(list.size() % 3, 0u);
                // A face turned away from the light never gets triangles.
                EXPECT_TRUE(!zone.faceAwayFromLight[face] || list.empty());
                shaded += list.size();
                int axis = face / 2;
                for (const Float3& v : list) {
                    // In local coordinates each vertex lies exactly on its face's plane at ±half
                    // size, and within the face's bounds on the other two axes.
                    EXPECT_EQ(v[axis], face % 2 ? h[axis] : -h[axis]);
                    for (int other : {horizontalAxisOf(face), verticalAxisOf(face)}) {
                        EXPECT_GE(v[other], -h[other]);
                        EXPECT_LE(v[other], h[other]);
                    }
                }
            }
        }
    // At least one shadow somewhere, so the checks above are not vacuous.
    EXPECT_GT(shaded, 0u);
}

// Zones can come from scripts and the editor with any values. Every loop of the computation
// must end: the work runs in a child process that an alarm ends after 60 s, so this test
// cannot hang, and the child's exit code tells whether it ended with sound results.
TEST_F(StaticShadows, ZonesOfAnySizeOrPlaceEndWithSoundResults) {
    // The "threadsafe" death-test style runs the child as a fresh run of the test binary, not as a
    // bare fork of a process that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Float3 centre, size;
    };
    // Huge, infinite and NaN sizes and centres, every case paired with every other as occluder.
    const Case cases[] = {
        {Float3(0.f, 0.f, 0.f), Float3(1e30f, 20.f, 20.f)},
        {Float3(0.f, 0.f, 0.f), Float3(inf, 20.f, inf)},
        {Float3(0.f, 0.f, 0.f), Float3(nan, 20.f, 20.f)},
        // Steps of 10 still advance here, but 10 million tiles a side would never end.
        {Float3(0.f, 0.f, 0.f), Float3(1e8f, 20.f, 1e8f)},
        {Float3(1e30f, 0.f, 0.f), Float3(20.f, 20.f, 20.f)},
        {Float3(inf, 0.f, -inf), Float3(20.f, 20.f, 20.f)},
        {Float3(nan, 0.f, 0.f), Float3(20.f, 20.f, 20.f)},
        {Float3(0.f, 0.f, 0.f), Float3(20.f, 20.f, 20.f)},
    };
    auto computeAll = [&] {
        // In the child the alarm's signal ends the process after 60 s, so a loop that never ends
        // fails the exit-code check instead of hanging.
        alarm(60);
        int unsound = 0;
        for (const Case& zoneCase : cases)
            for (const Case& occluderCase : cases) {
                // The occluder stands above the zone, as roofs do.
                CubeZone zone(solid, zoneCase.centre, zoneCase.size);
                std::vector<CubeZone> occluders{
                    CubeZone(solid, occluderCase.centre + Float3(0.f, 100.f, 0.f),
                             occluderCase.size),
                    CubeZone(solid, Float3(0.f, 50.f, 0.f), Float3(40.f, 10.f, 40.f))};
                ShadowTriangleLists triangles =
                    compute(zone, occluders, Float3(-3000.f, 10000.f, -3000.f));
                // A result is unsound if a list is not whole triangles, or if a face turned away
                // from the light has shadow triangles.
                for (int face = 0; face < 6; ++face)
                    if (triangles[face].size() % 3 != 0 ||
                        (zone.faceAwayFromLight[face] && !triangles[face].empty()))
                        ++unsound;
            }
        // The same zones in the region table, computed by the whole-world command.
        for (const Case& c : cases)
            worldIndexator->getRegion(Int3(1, 1, 1))
                ->cubeZones.emplace_back(solid, c.centre, c.size);
        // A null stream buffer makes std::cout discard the command's printing; the old buffer is
        // restored afterwards.
        std::streambuf* quiet = std::cout.rdbuf(nullptr);
        WorldShadows(*worldIndexator).calculateAllShadows(2);
        std::cout.rdbuf(quiet);
        // _Exit ends the child at once with the verdict: code 0 only when no result was unsound,
        // otherwise 2.
        std::_Exit(unsound == 0 ? 0 : 2);
    };
    // The empty pattern matches any standard error output, so only the exit code decides.
    EXPECT_EXIT(computeAll(), testing::ExitedWithCode(0), "");
}

} // namespace
