#include "shadows/CubeZoneStaticShadows.h"

#include "FailureReport.h"
#include "shadows/FaceShadowGrid.h"
#include "shadows/ShadowOccluderIndex.h"
#include "world/CubeType.h"
#include "world/CubeZone.h"

#include <algorithm>
#include <utility>

namespace {

const float tileSize = 10.f;
const float halfTile = 5.f;
const float tinyCell = 1.f;
const float cornerInset = 0.001f;
const float edgePrecision = 0.1f;
// The edge search halves a cell's diagonal (under 15 units) to 0.1 in 8 steps; the bound only
// ends searches between points so large or so odd (infinite, not a number) that halving them
// goes nowhere.
const int maxEdgeSearchSteps = 64;
// A face of more than 1024 tiles a side (10,240 units, a region of 1,024 cubes of 10) is not
// tiled: no world holds such zones, and covering one would take memory without end.
const size_t maxTilesPerAxis = 1024;
// Shadow triangles are drawn this far off their face; a neighbour that holds them there
// hides them anyway.
const float neighbourProbe = 0.1f;

int normalAxis(int face) {
    return face / 2;
}
int horizontalAxis(int face) {
    return face < 2 ? 1 : 0;
}
int verticalAxis(int face) {
    return face < 4 ? 2 : 1;
}
bool isMaxFace(int face) {
    return face % 2 == 1;
}
float planeSign(int face) {
    return isMaxFace(face) ? 1.f : -1.f;
}

// Signs of each occluder corner's offset from the occluder's centre.
const float cornerSigns[8][3] = {{1, 1, 1},   {-1, 1, 1},  {1, -1, 1},  {1, 1, -1},
                                 {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};

// The six sides of a projected occluder box, two triangles each, by corner number.
const int boxSideCorners[36] = {1, 7, 4, 1, 6, 7, 0, 2, 5, 0, 5, 3, 2, 4, 7, 2, 7, 5,
                                0, 6, 1, 0, 3, 6, 3, 5, 7, 3, 7, 6, 0, 1, 4, 0, 4, 2};

using Box = ShadowOccluderIndex::Box;

Box boxOf(const CubeZone& zone) {
    return Box{zone.minCorner(), zone.maxCorner()};
}

void setFacesAwayFromLight(CubeZone& zone, const Box& box, const Float3& light) {
    for (int axis = 0; axis < 3; ++axis) {
        zone.faceAwayFromLight[2 * axis] = light[axis] >= box.min[axis];
        zone.faceAwayFromLight[2 * axis + 1] = light[axis] <= box.max[axis];
    }
}

// An occluder that reaches through the zone's plane on the light's side is cut at the plane,
// so that the part of it in front of the face still shades the face.
float clampThroughPlane(float p, float light, float zoneMin, float zoneMax, float occluderMin,
                        float occluderMax) {
    float clamped = p;
    if (p < zoneMax && light > zoneMax && occluderMax >= zoneMax)
        clamped = zoneMax;
    if (light < zoneMin && clamped > zoneMin && occluderMin <= zoneMin)
        clamped = zoneMin;
    return clamped;
}

bool liesBetweenLightAndPlane(float q, float light, float plane, int face) {
    if (isMaxFace(face))
        return plane <= q && q <= light;
    return light <= q && q <= plane;
}

float planeOf(const Box& zoneBox, int face) {
    return isMaxFace(face) ? zoneBox.max[normalAxis(face)] : zoneBox.min[normalAxis(face)];
}

// A corner coordinate along a face's axis as that face sees it: the x and z faces see an
// occluder cut at their plane, the y faces see it whole.
float cornerOnFaceAxis(float coordinate, const Box& zoneBox, const Box& occluderBox,
                       const Float3& light, int face) {
    int axis = normalAxis(face);
    if (axis == 1)
        return coordinate;
    return clampThroughPlane(coordinate, light[axis], zoneBox.min[axis], zoneBox.max[axis],
                             occluderBox.min[axis], occluderBox.max[axis]);
}

// Every corner must lie between the light and the plane. The corners take only two values
// along the face's axis, the occluder's min and max. A corner level with the light has no
// projection: such an occluder is left out of the face.
bool occluderShadesFace(const Box& zoneBox, const Box& occluderBox, const Float3& light, int face) {
    int axis = normalAxis(face);
    for (float coordinate : {occluderBox.min[axis], occluderBox.max[axis]}) {
        float q = cornerOnFaceAxis(coordinate, zoneBox, occluderBox, light, face);
        if (!liesBetweenLightAndPlane(q, light[axis], planeOf(zoneBox, face), face) ||
            q == light[axis])
            return false;
    }
    return true;
}

// Projects the 8 corners of an occluder from the light onto a face's plane, relative to the
// zone's centre.
void projectOccluder(const CubeZone& zone, const Box& zoneBox, const Box& occluderBox,
                     const Float3& light, int face, std::vector<Float3>& projectedCorners) {
    int axis = normalAxis(face);
    float plane = planeOf(zoneBox, face);
    projectedCorners.clear();
    for (int corner = 0; corner < 8; ++corner) {
        Float3 q;
        for (int a = 0; a < 3; ++a)
            q[a] = cornerSigns[corner][a] > 0 ? occluderBox.max[a] : occluderBox.min[a];
        q[axis] = cornerOnFaceAxis(q[axis], zoneBox, occluderBox, light, face);
        Float3 d = q - light;
        Float3 projected = light + d * ((plane - light[axis]) / d[axis]);
        projected[axis] = plane;
        projectedCorners.push_back(projected - zone.position);
    }
}

// The projected box lies within the bounds of its projected corners; when those miss the face
// rectangle, none of its triangles can hold a tested point.
bool projectionReachesFace(const std::vector<Float3>& corners, const CubeZone& zone, int face) {
    for (int axis : {horizontalAxis(face), verticalAxis(face)}) {
        float half = zone.size[axis] * 0.5f;
        float low = corners[0][axis];
        float high = corners[0][axis];
        for (const Float3& corner : corners) {
            low = std::min(low, corner[axis]);
            high = std::max(high, corner[axis]);
        }
        if (high < -half || low > half)
            return false;
    }
    return true;
}

void appendProjectedBox(const std::vector<Float3>& corners, std::vector<Float3>& out) {
    for (int corner : boxSideCorners)
        out.push_back(corners[static_cast<size_t>(corner)]);
}

// Only triangles that reach the face rectangle can hold a point that is ever tested.
bool reachesRectangle(const Float2* t, float halfHoriz, float halfVert) {
    float minH = std::min({t[0].x(), t[1].x(), t[2].x()});
    float maxH = std::max({t[0].x(), t[1].x(), t[2].x()});
    float minV = std::min({t[0].y(), t[1].y(), t[2].y()});
    float maxV = std::max({t[0].y(), t[1].y(), t[2].y()});
    return maxH >= -halfHoriz && minH <= halfHoriz && maxV >= -halfVert && minV <= halfVert;
}

using Span = std::pair<float, float>;

// The working lists of one zone's computation, kept by each thread from one zone to the next
// so that a region's thousands of zones do not allocate them anew.
struct WorkingLists {
    // The zone's own triangles, by face, until they are handed over.
    std::vector<Float3> zoneTriangles[6];
    std::vector<Float3> shadowTrianglesForEachFace[6];
    std::vector<Float3> tmpShadowTrianglesForEachFace[6];
    std::vector<uint32_t> faceOccluders;
    std::vector<Float2> triangles2D;
    // Per face, the tiles along its horizontal and its vertical axis.
    std::vector<Span> tiles[6][2];
    FaceShadowGrid shadow;
    std::vector<Float3> kept;
};

thread_local WorkingLists lists;

// The tiles along one axis of a face: 10 units from its low edge, the last one cut at the
// face's edge. False when they cannot be laid: a face not finite, or so large that the steps
// stop advancing or the tiles would never end.
bool tilesAlong(float half, std::vector<Span>& tiles) {
    tiles.clear();
    for (float A = halfTile - half; A - halfTile < half;) {
        Span tile(A - halfTile, A > half - halfTile ? half : A + halfTile);
        float next = A + tileSize;
        if (!(tile.first < tile.second) || !(next > A) || tiles.size() == maxTilesPerAxis)
            return false;
        tiles.push_back(tile);
        A = next;
    }
    return true;
}

Float3 pointOnFace(int face, float plane, const Float2& corner) {
    Float3 p;
    p[normalAxis(face)] = plane;
    p[horizontalAxis(face)] = corner.x();
    p[verticalAxis(face)] = corner.y();
    return p;
}

float planeOfFace(const CubeZone& zone, int face) {
    return planeSign(face) * zone.size[normalAxis(face)] * 0.5f;
}

// Where along one axis the triangles laid on a tile can fall: inside it by the corners' inset
// (the cells a tile is cut into stay at least half a unit wide, so their inset corners stay
// inside it), or, on a tile too narrow for that, beyond it by the inset.
Span vertexExtent(const Span& tile) {
    if (tile.second - tile.first >= 4 * cornerInset)
        return Span(tile.first + cornerInset, tile.second - cornerInset);
    return Span(tile.first - cornerInset, tile.second + cornerInset);
}

Span faceExtent(const std::vector<Span>& tiles) {
    return Span(vertexExtent(tiles.front()).first, vertexExtent(tiles.back()).second);
}

// Shadow laid where a solid neighbour covers the face is taken away again at the end
// (removeTrianglesCoveredByNeighbours), so a part of a face that one solid zone covers whole
// gets none in the first place. Its triangles are probed where the removal probes them; one
// zone holding the two extreme probes holds them all.
bool isCoveredByNeighbour(const CubeZone& zone, int face, const Span& horizontal,
                          const Span& vertical, const ShadowOccluderIndex& occluders) {
    Float3 offset;
    offset[normalAxis(face)] = planeSign(face) * neighbourProbe;
    float plane = planeOfFace(zone, face);
    Float3 low =
        pointOnFace(face, plane, Float2(horizontal.first, vertical.first)) + zone.position + offset;
    Float3 high = pointOnFace(face, plane, Float2(horizontal.second, vertical.second)) +
                  zone.position + offset;
    for (const CubeZone* neighbour : occluders.solidZonesAt(low))
        if (neighbour->boxContainsPoint(low) && neighbour->boxContainsPoint(high))
            return true;
    return false;
}

void tileFace(const CubeZone& zone, int face, const std::vector<Float3>& triangleVectorTmp,
              const ShadowOccluderIndex& occluders) {
    float hA = zone.size[horizontalAxis(face)] * 0.5f;
    float hB = zone.size[verticalAxis(face)] * 0.5f;
    float plane = planeOfFace(zone, face);
    ASSERT(triangleVectorTmp.size() % 6 == 0);
    std::vector<Float2>& triangles2D = lists.triangles2D;
    triangles2D.clear();
    for (size_t i = 0; i < triangleVectorTmp.size(); i += 3) {
        Float2 t[3];
        for (int k = 0; k < 3; ++k) {
            const Float3& v = triangleVectorTmp[i + static_cast<size_t>(k)];
            t[k] = Float2(v[horizontalAxis(face)], v[verticalAxis(face)]);
        }
        if (reachesRectangle(t, hA, hB))
            triangles2D.insert(triangles2D.end(), t, t + 3);
    }
    if (triangles2D.empty())
        return;
    bool filed = false;
    for (const Span& a : lists.tiles[face][0])
        for (const Span& b : lists.tiles[face][1]) {
            if (isCoveredByNeighbour(zone, face, vertexExtent(a), vertexExtent(b), occluders))
                continue;
            if (!filed) {
                lists.shadow.file(triangles2D, Float2(-hA, -hB), Float2(hA, hB), tileSize);
                filed = true;
            }
            CubeZoneStaticShadows::addShadowCell(lists.zoneTriangles[face], plane, lists.shadow,
                                                 face, a.first, a.second, b.first, b.second);
        }
}

// A face gets shadow when it is turned towards the light, can be tiled, and no solid
// neighbour covers it whole.
bool mayGetShadow(const CubeZone& zone, int face, const ShadowOccluderIndex& occluders) {
    if (zone.faceAwayFromLight[face])
        return false;
    std::vector<Span>* tiles = lists.tiles[face];
    if (!tilesAlong(zone.size[horizontalAxis(face)] * 0.5f, tiles[0]) ||
        !tilesAlong(zone.size[verticalAxis(face)] * 0.5f, tiles[1]) || tiles[0].empty() ||
        tiles[1].empty())
        return false;
    return !isCoveredByNeighbour(zone, face, faceExtent(tiles[0]), faceExtent(tiles[1]), occluders);
}

int markCornersInside(const FaceShadowGrid& shadow, const Float2 corners[4], bool inside[4]) {
    int nbPointsInside = 0;
    for (int c = 0; c < 4; ++c)
        if (shadow.isInside(corners[c])) {
            inside[c] = true;
            ++nbPointsInside;
        }
    return nbPointsInside;
}

// For each set of inside corners (bit i for corner i), the outside corners moved to the
// shadow's edge: (moved corner, inside corner it is searched from), in order.
struct CornerMove {
    int moved;
    int from;
};
const CornerMove noMove{-1, -1};
const CornerMove edgeMoves[16][2] = {
    {noMove, noMove}, {{1, 0}, {2, 0}}, {{0, 1}, {3, 1}}, {{2, 0}, {3, 1}},
    {{3, 2}, {0, 2}}, {{1, 0}, {3, 2}}, {noMove, noMove}, {noMove, noMove},
    {{1, 3}, {2, 3}}, {noMove, noMove}, {{0, 1}, {2, 3}}, {noMove, noMove},
    {{0, 2}, {1, 3}}, {noMove, noMove}, {noMove, noMove}, {noMove, noMove}};

void moveCornersToShadowEdge(const FaceShadowGrid& shadow, const bool inside[4], int nbPointsInside,
                             Float2 c[4]) {
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (inside[i])
            mask |= 1 << i;
    if (edgeMoves[mask][0].moved < 0) {
        ASSERT(nbPointsInside != 1);
        return;
    }
    for (const CornerMove& move : edgeMoves[mask])
        c[move.moved] =
            CubeZoneStaticShadows::searchShadowEdge(shadow, c[move.from], c[move.moved]);
}

// The single-corner triangle is written in both windings so that it shows whichever way the
// face is culled.
void appendCornerTriangle(std::vector<Float3>& out, const Float3 p[4], const bool inside[4]) {
    static const int windings[4][6] = {
        {0, 2, 1, 1, 2, 0}, {0, 3, 1, 1, 3, 0}, {0, 2, 3, 3, 2, 0}, {1, 2, 3, 3, 2, 1}};
    int corner = 0;
    while (!inside[corner])
        ++corner;
    for (int k : windings[corner])
        out.push_back(p[k]);
}

// Counter-clockwise seen from outside the zone.
void appendQuad(std::vector<Float3>& out, const Float3 p[4], int face) {
    static const int windingMin[6] = {0, 3, 1, 0, 2, 3};
    static const int windingMax[6] = {1, 3, 0, 3, 2, 0};
    bool faceMinWinding = face == 0 || face == 3 || face == 4;
    for (int k : faceMinWinding ? windingMin : windingMax)
        out.push_back(p[k]);
}

// Only solid zones hold points (shadows under them are never seen), bounds inclusive.
bool holdsTriangle(const CubeZone& zone, const Float3 t[3]) {
    return zone.boxContainsPoint(t[0]) && zone.boxContainsPoint(t[1]) &&
           zone.boxContainsPoint(t[2]);
}

// Shadow laid on a face that a solid neighbour covers would never be seen.
void removeTrianglesCoveredByNeighbours(const CubeZone& zone,
                                        const ShadowOccluderIndex& occluders) {
    for (int face = 0; face < 6; ++face) {
        std::vector<Float3>& list = lists.zoneTriangles[face];
        if (list.empty())
            continue;
        Float3 offset;
        offset[normalAxis(face)] = planeSign(face) * neighbourProbe;
        std::vector<Float3>& kept = lists.kept;
        kept.clear();
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            Float3 t[3];
            for (size_t k = 0; k < 3; ++k)
                t[k] = list[i + k] + zone.position + offset;
            // A zone that holds the triangle holds its first corner.
            const std::vector<const CubeZone*>& neighbours = occluders.solidZonesAt(t[0]);
            bool covered = std::any_of(neighbours.begin(), neighbours.end(),
                                       [&](const CubeZone* n) { return holdsTriangle(*n, t); });
            if (!covered)
                kept.insert(kept.end(), list.begin() + static_cast<long>(i),
                            list.begin() + static_cast<long>(i) + 3);
        }
        if (kept.size() != list.size())
            list.assign(kept.begin(), kept.end());
    }
}

} // namespace

ShadowTriangleLists
CubeZoneStaticShadows::calculateShadows(CubeZone& zone, const std::vector<CubeZone*>& candidates,
                                        const Float3& light) {
    return calculateShadows(zone, ShadowOccluderIndex(candidates, light, solidCubeTypes()));
}

ShadowTriangleLists CubeZoneStaticShadows::calculateShadows(CubeZone& zone,
                                                            const ShadowOccluderIndex& occluders) {
    const Float3& light = occluders.light();
    Box box = boxOf(zone);
    for (std::vector<Float3>& face : lists.zoneTriangles)
        face.clear();
    setFacesAwayFromLight(zone, box, light);

    std::vector<Float3>* shadowTrianglesForEachFace = lists.shadowTrianglesForEachFace;
    std::vector<Float3>* tmpShadowTrianglesForEachFace = lists.tmpShadowTrianglesForEachFace;
    for (int i = 0; i < 6; ++i)
        shadowTrianglesForEachFace[i].clear();
    std::vector<uint32_t>& faceOccluders = lists.faceOccluders;
    // A face turned away from the light has no corner between the light and its plane.
    for (int i = 0; i < 6; ++i) {
        if (!mayGetShadow(zone, i, occluders))
            continue;
        occluders.occludersOf(zone, i, faceOccluders);
        for (uint32_t occluder : faceOccluders) {
            if (occluders.candidate(occluder) == &zone)
                continue;
            const Box& occluderBox = occluders.boxOf(occluder);
            if (!occluderShadesFace(box, occluderBox, light, i))
                continue;
            projectOccluder(zone, box, occluderBox, light, i, tmpShadowTrianglesForEachFace[i]);
            // clang-format off
            ASSERT(tmpShadowTrianglesForEachFace[i].size()==8);
            // clang-format on
            if (projectionReachesFace(tmpShadowTrianglesForEachFace[i], zone, i))
                appendProjectedBox(tmpShadowTrianglesForEachFace[i], shadowTrianglesForEachFace[i]);
        }
    }
    ASSERT(shadowTrianglesForEachFace[0].size() % 6 == 0);

    for (int face = 0; face < 6; ++face)
        if (!zone.faceAwayFromLight[face] && !shadowTrianglesForEachFace[face].empty())
            tileFace(zone, face, shadowTrianglesForEachFace[face], occluders);
    removeTrianglesCoveredByNeighbours(zone, occluders);
    return ShadowTriangleLists(lists.zoneTriangles);
}

std::vector<bool> CubeZoneStaticShadows::solidCubeTypes() {
    std::vector<bool> solid;
    for (int id = 0; id < getNbCubeType(); ++id)
        solid.push_back(getCubeType(id)->isCollidable);
    return solid;
}

bool CubeZoneStaticShadows::addShadowCell(std::vector<Float3>& out, float plane,
                                          const FaceShadowGrid& shadow, int face, float minHoriz,
                                          float maxHoriz, float minVert, float maxVert) {
    ASSERT(minHoriz < maxHoriz && minVert < maxVert);
    Float2 c[4] = {Float2(minHoriz + cornerInset, minVert + cornerInset),
                   Float2(maxHoriz - cornerInset, minVert + cornerInset),
                   Float2(minHoriz + cornerInset, maxVert - cornerInset),
                   Float2(maxHoriz - cornerInset, maxVert - cornerInset)};
    bool small = maxHoriz - minHoriz < tileSize || maxVert - minVert < tileSize;
    bool tiny = maxHoriz - minHoriz < tinyCell || maxVert - minVert < tinyCell;
    bool inside[4] = {false, false, false, false};
    int nbPointsInside = markCornersInside(shadow, c, inside);
    if (nbPointsInside == 0)
        return false;

    bool emit = nbPointsInside == 4 || (small && (nbPointsInside != 3 || tiny));
    if (!emit) {
        float midHoriz = (minHoriz + maxHoriz) * 0.5f;
        float midVert = (minVert + maxVert) * 0.5f;
        bool all = addShadowCell(out, plane, shadow, face, minHoriz, midHoriz, minVert, midVert);
        all = addShadowCell(out, plane, shadow, face, midHoriz, maxHoriz, minVert, midVert) && all;
        all = addShadowCell(out, plane, shadow, face, minHoriz, midHoriz, midVert, maxVert) && all;
        all = addShadowCell(out, plane, shadow, face, midHoriz, maxHoriz, midVert, maxVert) && all;
        return all;
    }

    if (small)
        moveCornersToShadowEdge(shadow, inside, nbPointsInside, c);
    Float3 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = pointOnFace(face, plane, c[i]);
    if (nbPointsInside == 1)
        appendCornerTriangle(out, p, inside);
    else
        appendQuad(out, p, face);
    return true;
}

Float2 CubeZoneStaticShadows::searchShadowEdge(const FaceShadowGrid& shadow, const Float2& inside,
                                               const Float2& outside) {
    Float2 a = inside;
    Float2 b = outside;
    for (int step = 0; step < maxEdgeSearchSteps; ++step) {
        Float2 m = (a + b) * 0.5f;
        if (std::abs(b.x() - a.x()) < edgePrecision && std::abs(b.y() - a.y()) < edgePrecision)
            return m;
        if (shadow.isInside(m))
            a = m;
        else
            b = m;
    }
    return (a + b) * 0.5f;
}
