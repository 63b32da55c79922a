/*
 * Turns zones into drawable geometry: six textured quads per zone, each skipped when another zone
 * of the region covers it, followed by the zone's stored shadow triangles drawn with the overlay
 * texture. Texture coordinates come from the zone's box and its type's flags, then an optional
 * random shift per pair of opposite faces. Faces turned away from the light take the shadowed twin
 * texture. buildRegionGeometry files the region's zones once in an occluder grid and passes that
 * grid to each zone.
 */
#include "world/CubeZoneGeometry.h"

#include "VBO.h"
#include "world/CubeType.h"
#include "world/CubeZone.h"
#include "world/IndexedWorld.h"
#include "world/ZoneList.h"
#include "world/ZoneOccluderGrid.h"

#include <cmath>
#include <random>

// When false, zones are built without their shadow triangles.
bool isStaticShadowDisplayed = true;

namespace {

struct Face {
    Float3 corners[4];
    Float2 coordinates[4];
};

// Corner signs per face slot (top, bottom, front, back, left, right), counter-clockwise seen
// from outside.
const int cornerSigns[6][4][3] = {
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
    {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
};

// Texture coordinates per face slot: for s and t, the axis (0 x, 1 y, 2 z) and whether the
// upper value S (true) or the lower value o (false) is taken.
struct CoordinateRule {
    int sAxis, tAxis;
    bool sUpper[4], tUpper[4];
};
const CoordinateRule coordinateRules[6] = {
    {0, 2, {false, false, true, true}, {true, false, false, true}},
    {0, 2, {false, true, true, false}, {false, false, true, true}},
    {0, 1, {false, true, true, false}, {false, false, true, true}},
    {0, 1, {true, false, false, true}, {true, true, false, false}},
    {2, 1, {false, true, true, false}, {false, false, true, true}},
    {2, 1, {true, true, false, false}, {false, true, true, false}},
};

// Maps a face slot to the shadow face numbering: top (+Y) to 3, left (-X) to 0, and so on.
const int shadowFaceOfSlot[6] = {3, 2, 5, 4, 0, 1};

// Per face slot, half a unit outward along the face's normal, so probes fall in the neighbouring
// space.
const Float3 probeOffsets[6] = {Float3(0.f, 0.5f, 0.f),  Float3(0.f, -0.5f, 0.f),
                                Float3(0.f, 0.f, 0.5f),  Float3(0.f, 0.f, -0.5f),
                                Float3(-0.5f, 0.f, 0.f), Float3(0.5f, 0.f, 0.f)};

// Indexed by shadow face; each triangle is moved 0.1 outward from its face's plane.
const Float3 shadowLifts[6] = {Float3(-0.1f, 0.f, 0.f), Float3(0.1f, 0.f, 0.f),
                               Float3(0.f, -0.1f, 0.f), Float3(0.f, 0.1f, 0.f),
                               Float3(0.f, 0.f, -0.1f), Float3(0.f, 0.f, 0.1f)};

// The fixed seed gives the same offset sequence whenever zones are built in the same order.
int randomOffsetValue() {
    static std::mt19937 generator(12345u);
    return std::uniform_int_distribution<int>(0, 32767)(generator);
}

// o and S are the lower and upper texture coordinates per axis. Without noDivideBy8 the range is
// scaled by 1/8 and shifted by the fractional part of the low corner in units of eight cubes.
// Example: cube size 1, noStretch, corner x 10, size 4: S = 4 * 0.125 = 0.5, u = 1.25, o = 0.25, S
// = 0.75. trunc keeps the sign, so a corner at -10 gives o = -0.25.
void computeCoordinateRange(const CubeZone& zone, const CubeType& type, Float3& o, Float3& S) {
    float e = IndexedWorld::getSizeOneCube();
    for (int a = 0; a < 3; ++a) {
        S[a] = type.noStretch ? zone.size[a] / e : 1.f;
        o[a] = 0.f;
        if (!type.noDivideBy8) {
            S[a] *= 0.125f;
            float corner = zone.position[a] - zone.size[a] / 2;
            float u = corner / (8 * e);
            o[a] = u - std::trunc(u);
            S[a] += o[a];
        }
    }
}

// Corners here are relative to the centre; buildZoneGeometry moves them into the world.
void buildFaceTable(const CubeZone& zone, const Float3& o, const Float3& S, Face faces[6]) {
    Float3 h(zone.size.x() / 2, zone.size.y() / 2, zone.size.z() / 2);
    for (int f = 0; f < 6; ++f) {
        const CoordinateRule& rule = coordinateRules[f];
        for (int c = 0; c < 4; ++c) {
            for (int a = 0; a < 3; ++a)
                faces[f].corners[c][a] = static_cast<float>(cornerSigns[f][c][a]) * h[a];
            faces[f].coordinates[c] = Float2(rule.sUpper[c] ? S[rule.sAxis] : o[rule.sAxis],
                                             rule.tUpper[c] ? S[rule.tAxis] : o[rule.tAxis]);
        }
    }
}

// Each pair of opposite faces is shifted by the same random amount.
void shiftTexturesRandomly(const Float3& S, Face faces[6]) {
    // Each pair takes the axes of its first face's rule. Both shifts lie between zero and the full
    // upper coordinate, because the drawn values run from 0 to 32767.
    for (int pair = 0; pair < 3; ++pair) {
        float r = static_cast<float>(randomOffsetValue());
        float r2 = static_cast<float>(randomOffsetValue());
        const CoordinateRule& rule = coordinateRules[2 * pair];
        float dt = S[rule.tAxis] * r / 32767;
        float ds = S[rule.sAxis] * r2 / 32767;
        for (int f = 2 * pair; f < 2 * pair + 2; ++f)
            for (Float2& coordinate : faces[f].coordinates) {
                coordinate.y() += dt;
                coordinate.x() += ds;
            }
    }
}

// The point corner plus offset is pulled 0.01% towards the centre. Example: centre 0, corner (1,
// 1, 1), top offset (0, 0.5, 0) give (0.9999, 1.49985, 0.9999): just inside the face's outline,
// half a unit above it.
Float3 probePoint(const Float3& centre, const Float3& corner, const Float3& offset) {
    Float3 p;
    for (int a = 0; a < 3; ++a)
        p[a] = centre[a] + (corner[a] + offset[a] - centre[a]) * 0.9999f;
    return p;
}

bool containsAll(const CubeZone& occluder, const Float3 probes[4]) {
    for (int c = 0; c < 4; ++c)
        if (!occluder.containsPoint(probes[c]))
            return false;
    return true;
}

// One zone must hold all four probes; since zones are boxes, that zone covers the whole face
// outline. Collections of zones that together cover a face do not hide it.
bool isHidden(const CubeZone& zone, const Face& face, int slot, const ZoneOccluderGrid& occluders) {
    Float3 probes[4];
    for (int c = 0; c < 4; ++c)
        probes[c] = probePoint(zone.position, face.corners[c], probeOffsets[slot]);
    // An occluder must contain every probe, so it is among those filed at the first one.
    for (const CubeZone* candidate : occluders.candidatesAt(probes[0]))
        if (candidate != &zone && containsAll(*candidate, probes))
            return true;
    return false;
}

void addShadowTriangles(const CubeZone& zone, const ShadowTriangleLists& shadowTriangles,
                        CubeType& type, VBO& target) {
    unsigned int texture = type.getShadowTexture();
    static const Float2 coordinates[3] = {Float2(0.f, 0.f), Float2(1.f, 0.f), Float2(0.f, 1.f)};
    for (int w = 0; w < 6; ++w) {
        // Vertices are read in threes; one or two left over are ignored.
        ShadowTriangleLists::Face vertices = shadowTriangles[w];
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            Float3 corners[3];
            for (int k = 0; k < 3; ++k)
                corners[k] = zone.position + shadowLifts[w] + vertices[i + static_cast<size_t>(k)];
            target.addTriangle(texture, corners, coordinates);
        }
    }
    // The overlay is marked blended even when the zone has no shadow triangles.
    target.markBlended(texture);
}

} // namespace

void buildZoneGeometry(const CubeZone& zone, VBO& target, const ZoneOccluderGrid& occluders,
                       const ShadowTriangleLists& shadowTriangles) {
    // Fetching through getCubeType marks the type used, which keeps its textures loaded.
    CubeType& type = *getCubeType(zone.cubeTypeId);
    Float3 o, S;
    computeCoordinateRange(zone, type, o, S);
    Face faces[6];
    buildFaceTable(zone, o, S, faces);
    if (!type.noRandomTexCoords)
        shiftTexturesRandomly(S, faces);
    for (int f = 0; f < 6; ++f) {
        Face& face = faces[f];
        for (int c = 0; c < 4; ++c) {
            face.corners[c] += zone.position;
            // t is flipped only after the random shift, so the shift applies before the flip.
            face.coordinates[c].y() = 1.f - face.coordinates[c].y();
        }
        // The corners are in world space from here on, which is where isHidden builds its probes.
        unsigned int texture = type.getFaceTexture(f, zone.faceAwayFromLight[shadowFaceOfSlot[f]]);
        if (!isHidden(zone, face, f, occluders))
            target.addQuad(texture, face.corners, face.coordinates);
    }
    if (zone.cubeTypeId < getNbCubeType() && isStaticShadowDisplayed)
        addShadowTriangles(zone, shadowTriangles, *getCubeType(zone.cubeTypeId), target);
}

void buildRegionGeometry(const ZoneList& regionZones, VBO& target) {
    // Only this region's zones are filed, so zones of other regions never hide a face here.
    ZoneOccluderGrid occluders(regionZones.records().data(), regionZones.size());
    regionZones.forEachWithShadows(
        [&](const CubeZone& zone, const ShadowTriangleLists& shadowTriangles) {
            buildZoneGeometry(zone, target, occluders, shadowTriangles);
        });
}
