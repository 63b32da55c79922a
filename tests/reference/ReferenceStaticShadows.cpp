/*
 * Computes, one cube zone at a time, the triangles that lay static shadow on the zone's faces
 * turned toward a point light, by projecting each candidate occluder box from the light onto each
 * such face. Faces are numbered 0 to 5, two per axis, even for the min side and odd for the max
 * side, and each face is handled as a 2D rectangle on its other two axes. calculateShadows first
 * flags the faces turned away, then gathers the projected boxes per face, cuts each face into
 * tiles that addShadowCell refines by testing corners against the projected triangles, and finally
 * drops triangles that a neighbour covers. calculateAllShadows runs this for every zone of a
 * table, column by column, with one candidate list per column.
 */
#include "ReferenceStaticShadows.h"

#include "FailureReport.h"
#include "world/CubeZone.h"
#include "world/WorldIndexator.h"

#include <algorithm>

namespace {

// Faces are tiled in cells of this side, and any cell with a side below it counts as small in
// addShadowCell.
const float tileSize = 10.f;
// Must stay half of tileSize: tileFace places its cell centres from halfTile minus the face's half
// extent.
const float halfTile = 5.f;
// A cell with a side below this is tiny, so it is emitted even with three corners inside, which
// ends the splitting.
const float tinyCell = 1.f;
// Each tested corner sits this far inside its own cell, so the tested points of neighbouring cells
// never coincide.
const float cornerInset = 0.001f;
// searchShadowEdge stops once both coordinate gaps between its two points fall below this.
const float edgePrecision = 0.1f;
// Shadow triangles are drawn this far off their face; a neighbour that holds them there
// hides them anyway.
const float neighbourProbe = 0.1f;

// Faces 0 and 1 are the x faces, 2 and 3 the y faces, and 4 and 5 the z faces.
int normalAxis(int face) {
    return face / 2;
}
// The face's 2D horizontal axis: y for the x faces, x for all the others.
int horizontalAxis(int face) {
    return face < 2 ? 1 : 0;
}
// The face's 2D vertical axis: z for the x and y faces, y for the z faces.
int verticalAxis(int face) {
    return face < 4 ? 2 : 1;
}
// Odd faces lie on the zone's max side along their normal axis.
bool isMaxFace(int face) {
    return face % 2 == 1;
}
// The outward direction of the face along its normal axis.
float planeSign(int face) {
    return isMaxFace(face) ? 1.f : -1.f;
}

// Signs of each occluder corner's offset from the occluder's centre.
const float cornerSigns[8][3] = {{1, 1, 1},   {-1, 1, 1},  {1, -1, 1},  {1, 1, -1},
                                 {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};

// The six sides of a projected occluder box, two triangles each, by corner number.
const int boxSideCorners[36] = {1, 7, 4, 1, 6, 7, 0, 2, 5, 0, 5, 3, 2, 4, 7, 2, 7, 5,
                                0, 6, 1, 0, 3, 6, 3, 5, 7, 3, 7, 6, 0, 1, 4, 0, 4, 2};

// An axis-aligned box in world coordinates, given by its min and max corners.
struct Box {
    Float3 min;
    Float3 max;
};

Box boxOf(const CubeZone& zone) {
    return Box{zone.minCorner(), zone.maxCorner()};
}

// A face counts as turned toward the light only if the light lies strictly beyond its plane: light
// below min for a min face, above max for a max face. A light within the box's span on an axis
// flags both faces of that axis as turned away.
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
    // Example: zone max x is 10, light x is 100, occluder x runs from 5 to 15. The corner at 5
    // becomes 10 and the corner at 15 stays, so the occluder counts from the plane out to 15. The
    // second test does the same on the min side, for a light below the zone.
    float clamped = p;
    if (p < zoneMax && light > zoneMax && occluderMax >= zoneMax)
        clamped = zoneMax;
    if (light < zoneMin && clamped > zoneMin && occluderMin <= zoneMin)
        clamped = zoneMin;
    return clamped;
}

// Inclusive at both ends. A max face has its light above the plane, a min face has its light below
// it.
bool liesBetweenLightAndPlane(float q, float light, float plane, int face) {
    if (isMaxFace(face))
        return plane <= q && q <= light;
    return light <= q && q <= plane;
}

// The world coordinate of the face's plane along its normal axis.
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
void projectOccluder(const CubeZone& zone, const Box& zoneBox, const CubeZone& occluder,
                     const Box& occluderBox, const Float3& light, int face,
                     std::vector<Float3>& projectedCorners) {
    int axis = normalAxis(face);
    float plane = planeOf(zoneBox, face);
    // Corners are built from the occluder's position and size, while the clamping uses the min and
    // max of its box.
    Float3 half = occluder.size * 0.5f;
    projectedCorners.clear();
    for (int corner = 0; corner < 8; ++corner) {
        Float3 q;
        for (int a = 0; a < 3; ++a)
            q[a] = occluder.position[a] + cornerSigns[corner][a] * half[a];
        // Only the normal coordinate is clamped, so a cut occluder keeps its full extent across
        // the face.
        q[axis] = cornerOnFaceAxis(q[axis], zoneBox, occluderBox, light, face);
        Float3 d = q - light;
        // The ray from the light through the corner is scaled to reach the plane. Example: light
        // at (0,100,0), max y face at 10, corner at (5,20,0). d is (5,-80,0), the factor
        // (10-100)/-80 is 1.125, and the result is (5.625,10,0). calculateShadows calls this only
        // after occluderShadesFace has found no corner level with the light.
        Float3 projected = light + d * ((plane - light[axis]) / d[axis]);
        // Set exactly, so rounding in the division leaves no point off the plane.
        projected[axis] = plane;
        // Stored relative to the zone's centre, the frame that every later step uses.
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
        // A projection that only touches the edge of the rectangle still counts as reaching it.
        if (high < -half || low > half)
            return false;
    }
    return true;
}

// Adds 36 vertices (12 triangles) per occluder, so each face's list stays a multiple of 6.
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

// Keeps the projected triangles that reach the face rectangle, as 2D points on the face's two
// axes. It then walks the rectangle in cells of tileSize from its low corner and hands each cell
// to addShadowCell. Example: with a half extent of 12, the cells run from -12 to -2, from -2 to 8,
// and a last one from 8 to 12, cut at the edge.
void tileFace(const CubeZone& zone, int face, const std::vector<Float3>& triangleVectorTmp,
              std::vector<Float3>& out) {
    float hA = zone.size[horizontalAxis(face)] * 0.5f;
    float hB = zone.size[verticalAxis(face)] * 0.5f;
    // The plane as an offset from the zone's centre, in the same frame as the projected points.
    float plane = planeSign(face) * zone.size[normalAxis(face)] * 0.5f;
    ASSERT(triangleVectorTmp.size() % 6 == 0);
    std::vector<Float3> triangleVectorTmp2(triangleVectorTmp);
    ASSERT(triangleVectorTmp2.size() % 3 == 0);
    std::vector<Float2> triangles2D;
    for (size_t i = 0; i < triangleVectorTmp2.size(); i += 3) {
        Float2 t[3];
        for (int k = 0; k < 3; ++k) {
            const Float3& v = triangleVectorTmp2[i + static_cast<size_t>(k)];
            t[k] = Float2(v[horizontalAxis(face)], v[verticalAxis(face)]);
        }
        if (reachesRectangle(t, hA, hB))
            triangles2D.insert(triangles2D.end(), t, t + 3);
    }
    // When no triangle reaches the face, nothing is emitted and the cell walk is skipped.
    if (triangles2D.empty())
        return;
    for (float A = halfTile - hA; A - halfTile < hA; A += tileSize)
        for (float B = halfTile - hB; B - halfTile < hB; B += tileSize)
            ReferenceStaticShadows::addShadowCell(
                out, plane, triangles2D, face, A - halfTile, A > hA - halfTile ? hA : A + halfTile,
                B - halfTile, B > hB - halfTile ? hB : B + halfTile);
}

// Counts how many edges of the triangle cross a ray from q toward +x, and an odd count means
// inside. Each edge takes q.y in a half-open span, so a vertex shared by two edges is counted
// once. Horizontal edges are skipped, which also keeps the division off zero.
bool triangleContains(const Float2* t, const Float2& q) {
    int crossings = 0;
    for (int k = 0; k < 3; ++k) {
        const Float2& u = t[k];
        const Float2& w = t[(k + 1) % 3];
        if (q.y() > std::min(u.y(), w.y()) && q.y() <= std::max(u.y(), w.y()) &&
            q.x() <= std::max(u.x(), w.x()) && u.y() != w.y() &&
            (u.x() == w.x() ||
             q.x() <= u.x() + (q.y() - u.y()) * (w.x() - u.x()) / (w.y() - u.y())))
            ++crossings;
    }
    return crossings % 2 == 1;
}

// Sets inside[c] for each corner that some triangle holds and returns how many were found,
// stopping early once all four are found. inside must start all false.
int markCornersInside(const std::vector<Float2>& triangles2D, const Float2 corners[4],
                      bool inside[4]) {
    int nbPointsInside = 0;
    for (size_t i = 0; i + 2 < triangles2D.size() && nbPointsInside < 4; i += 3)
        for (int c = 0; c < 4; ++c)
            if (!inside[c] && triangleContains(&triangles2D[i], corners[c])) {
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
// Marks the masks with nothing to move: no corner inside, three or four inside, or two on a
// diagonal (masks 6 and 9).
const CornerMove noMove{-1, -1};
// Corners are numbered as in addShadowCell: 0 is at the low horizontal and low vertical end, 1 is
// high horizontal, 2 is high vertical, and 3 is high on both. Example: mask 1 has only corner 0
// inside, so corners 1 and 2 are drawn toward it. Mask 3 has corners 0 and 1 inside, so corner 2
// slides toward 0 and corner 3 toward 1.
const CornerMove edgeMoves[16][2] = {
    {noMove, noMove}, {{1, 0}, {2, 0}}, {{0, 1}, {3, 1}}, {{2, 0}, {3, 1}},
    {{3, 2}, {0, 2}}, {{1, 0}, {3, 2}}, {noMove, noMove}, {noMove, noMove},
    {{1, 3}, {2, 3}}, {noMove, noMove}, {{0, 1}, {2, 3}}, {noMove, noMove},
    {{0, 2}, {1, 3}}, {noMove, noMove}, {noMove, noMove}, {noMove, noMove}};

void moveCornersToShadowEdge(const std::vector<Float2>& triangles2D, const bool inside[4],
                             int nbPointsInside, Float2 c[4]) {
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (inside[i])
            mask |= 1 << i;
    // Every single-corner mask has moves, which the assertion relies on.
    if (edgeMoves[mask][0].moved < 0) {
        ASSERT(nbPointsInside != 1);
        return;
    }
    // Each move slides an outside corner along the cell edge it shares with the inside corner, to
    // the point where the shadow ends.
    for (const CornerMove& move : edgeMoves[mask])
        c[move.moved] =
            ReferenceStaticShadows::searchShadowEdge(triangles2D, c[move.from], c[move.moved]);
}

// Puts a 2D face point back in the zone's frame, on the face's plane.
Float3 pointOnFace(int face, float plane, const Float2& corner) {
    Float3 p;
    p[normalAxis(face)] = plane;
    p[horizontalAxis(face)] = corner.x();
    p[verticalAxis(face)] = corner.y();
    return p;
}

// The single-corner triangle is written in both windings so that it shows whichever way the
// face is culled.
void appendCornerTriangle(std::vector<Float3>& out, const Float3 p[4], const bool inside[4]) {
    // Each row holds the inside corner and the two corners moved toward it, once in each winding.
    // Row 0 serves corner 0 and row 3 serves corner 3.
    static const int windings[4][6] = {
        {0, 2, 1, 1, 2, 0}, {0, 3, 1, 1, 3, 0}, {0, 2, 3, 3, 2, 0}, {1, 2, 3, 3, 2, 1}};
    int corner = 0;
    // Callers pass exactly one inside corner, so this loop stops at it.
    while (!inside[corner])
        ++corner;
    for (int k : windings[corner])
        out.push_back(p[k]);
}

// Counter-clockwise seen from outside the zone.
void appendQuad(std::vector<Float3>& out, const Float3 p[4], int face) {
    // Both tables split the cell along the diagonal from corner 0 to corner 3, with the triangles
    // in opposite orders.
    static const int windingMin[6] = {0, 3, 1, 0, 2, 3};
    static const int windingMax[6] = {1, 3, 0, 3, 2, 0};
    bool faceMinWinding = face == 0 || face == 3 || face == 4;
    for (int k : faceMinWinding ? windingMin : windingMax)
        out.push_back(p[k]);
}

bool boxesTouch(const Box& a, const Box& b) {
    // Inclusive overlap on every axis, using Float3's comparisons.
    return a.min <= b.max && b.min <= a.max;
}

// Bounds of the points after moving each one by position and offset. points must not be empty.
Box boundsOf(const std::vector<Float3>& points, const Float3& position, const Float3& offset) {
    Box bounds{points[0] + position + offset, points[0] + position + offset};
    for (const Float3& v : points) {
        Float3 w = v + position + offset;
        for (int axis = 0; axis < 3; ++axis) {
            bounds.min[axis] = std::min(bounds.min[axis], w[axis]);
            bounds.max[axis] = std::max(bounds.max[axis], w[axis]);
        }
    }
    return bounds;
}

bool containsTriangle(const CubeZone& zone, const Float3 t[3]) {
    return zone.containsPoint(t[0]) && zone.containsPoint(t[1]) && zone.containsPoint(t[2]);
}

// Shadow laid on a face that a solid neighbour covers would never be seen.
void removeTrianglesCoveredByNeighbours(const CubeZone& zone,
                                        const std::vector<CubeZone*>& candidates,
                                        std::vector<Float3> (&triangles)[6]) {
    for (int face = 0; face < 6; ++face) {
        std::vector<Float3>& list = triangles[face];
        if (list.empty())
            continue;
        Float3 offset;
        offset[normalAxis(face)] = planeSign(face) * neighbourProbe;
        // Only zones that reach the face's triangles at all can hold one of them.
        Box bounds = boundsOf(list, zone.position, offset);
        std::vector<const CubeZone*> neighbours;
        for (const CubeZone* candidate : candidates)
            if (boxesTouch(boxOf(*candidate), bounds))
                neighbours.push_back(candidate);
        std::vector<Float3> kept;
        kept.reserve(list.size());
        // A triangle is dropped only when all three of its vertices fall inside one single
        // neighbour.
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            Float3 t[3];
            for (size_t k = 0; k < 3; ++k)
                t[k] = list[i + k] + zone.position + offset;
            bool covered = std::any_of(neighbours.begin(), neighbours.end(),
                                       [&](const CubeZone* n) { return containsTriangle(*n, t); });
            if (!covered)
                kept.insert(kept.end(), list.begin() + static_cast<long>(i),
                            list.begin() + static_cast<long>(i) + 3);
        }
        list.swap(kept);
    }
}

} // namespace

// The flags set first decide which faces get projections and tiles, and faces turned away keep
// empty lists. Each face's triangles come out relative to the zone's centre.
ShadowTriangleLists
ReferenceStaticShadows::calculateShadows(CubeZone& zone, const std::vector<CubeZone*>& candidates,
                                         const Float3& light) {
    Box box = boxOf(zone);
    std::vector<Float3> triangles[6];
    setFacesAwayFromLight(zone, box, light);

    std::vector<Float3> shadowTrianglesForEachFace[6];
    // Per-face scratch space that holds one occluder's eight projected corners at a time.
    std::vector<Float3> tmpShadowTrianglesForEachFace[6];
    for (const CubeZone* occluder : candidates) {
        // A zone never shades itself.
        if (occluder == &zone)
            continue;
        Box occluderBox = boxOf(*occluder);
        // A face turned away from the light has no corner between the light and its plane.
        for (int i = 0; i < 6; ++i) {
            if (zone.faceAwayFromLight[i] || !occluderShadesFace(box, occluderBox, light, i))
                continue;
            projectOccluder(zone, box, *occluder, occluderBox, light, i,
                            tmpShadowTrianglesForEachFace[i]);
            // clang-format off
            ASSERT(tmpShadowTrianglesForEachFace[i].size()==8);
            // clang-format on
            if (projectionReachesFace(tmpShadowTrianglesForEachFace[i], zone, i))
                appendProjectedBox(tmpShadowTrianglesForEachFace[i], shadowTrianglesForEachFace[i]);
        }
    }
    ASSERT(shadowTrianglesForEachFace[0].size() % 6 == 0);

    for (int face = 0; face < 6; ++face)
        if (!zone.faceAwayFromLight[face])
            tileFace(zone, face, shadowTrianglesForEachFace[face], triangles[face]);
    removeTrianglesCoveredByNeighbours(zone, candidates, triangles);
    return ShadowTriangleLists(triangles);
}

// Emits the cell when all four corners are in shadow, or when it is small unless three corners are
// in and it is not yet tiny. Otherwise it splits into four quadrants. Returns false when no corner
// is in shadow and true when it emitted; for a split, it returns true only if all four quadrants
// did. Example: a full 10 by 10 tile with two corners in is not small, so it splits into 5 by 5
// quadrants, which are small and emit their quads.
bool ReferenceStaticShadows::addShadowCell(std::vector<Float3>& out, float plane,
                                           const std::vector<Float2>& triangles2D, int face,
                                           float minHoriz, float maxHoriz, float minVert,
                                           float maxVert) {
    ASSERT(minHoriz < maxHoriz && minVert < maxVert);
    Float2 c[4] = {Float2(minHoriz + cornerInset, minVert + cornerInset),
                   Float2(maxHoriz - cornerInset, minVert + cornerInset),
                   Float2(minHoriz + cornerInset, maxVert - cornerInset),
                   Float2(maxHoriz - cornerInset, maxVert - cornerInset)};
    bool small = maxHoriz - minHoriz < tileSize || maxVert - minVert < tileSize;
    bool tiny = maxHoriz - minHoriz < tinyCell || maxVert - minVert < tinyCell;
    bool inside[4] = {false, false, false, false};
    int nbPointsInside = markCornersInside(triangles2D, c, inside);
    if (nbPointsInside == 0)
        return false;

    bool emit = nbPointsInside == 4 || (small && (nbPointsInside != 3 || tiny));
    if (!emit) {
        float midHoriz = (minHoriz + maxHoriz) * 0.5f;
        float midVert = (minVert + maxVert) * 0.5f;
        bool all =
            addShadowCell(out, plane, triangles2D, face, minHoriz, midHoriz, minVert, midVert);
        // Each recursive call comes before the &&, so it still runs after a quadrant has returned
        // false.
        all = addShadowCell(out, plane, triangles2D, face, midHoriz, maxHoriz, minVert, midVert) &&
              all;
        all = addShadowCell(out, plane, triangles2D, face, minHoriz, midHoriz, midVert, maxVert) &&
              all;
        all = addShadowCell(out, plane, triangles2D, face, midHoriz, maxHoriz, midVert, maxVert) &&
              all;
        return all;
    }

    // A cell that is not small reaches here only with four corners inside, which have nothing to
    // move.
    if (small)
        moveCornersToShadowEdge(triangles2D, inside, nbPointsInside, c);
    Float3 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = pointOnFace(face, plane, c[i]);
    // A single inside corner gives one triangle with its two moved neighbours. Any other count
    // gives the whole quad.
    if (nbPointsInside == 1)
        appendCornerTriangle(out, p, inside);
    else
        appendQuad(out, p, face);
    return true;
}

// Bisects the segment, keeping a on the shadow side and b off it, which holds only if inside
// really is in shadow. Example: from 0 to 5 along one axis, the gap halves to about 0.078 after
// six steps, and the midpoint is returned.
Float2 ReferenceStaticShadows::searchShadowEdge(const std::vector<Float2>& triangles2D,
                                                const Float2& inside, const Float2& outside) {
    Float2 a = inside;
    Float2 b = outside;
    for (;;) {
        Float2 m = (a + b) * 0.5f;
        if (std::abs(b.x() - a.x()) < edgePrecision && std::abs(b.y() - a.y()) < edgePrecision)
            return m;
        if (isInsideShadow(triangles2D, m))
            a = m;
        else
            b = m;
    }
}

// True if any whole triangle of the list holds the point. A trailing partial triangle is ignored.
bool ReferenceStaticShadows::isInsideShadow(const std::vector<Float2>& triangles2D,
                                            const Float2& point) {
    for (size_t i = 0; i + 2 < triangles2D.size(); i += 3)
        if (triangleContains(&triangles2D[i], point))
            return true;
    return false;
}

namespace {
// Gathers the zones of every region in column (x, z), and in columns x-1 and z-1 where those
// exist. This matches the light, which calculateAllShadows places toward lower x and z.
std::vector<CubeZone*> columnOccluders(WorldIndexator& table, int x, int z) {
    std::vector<CubeZone*> candidates;
    for (int y = 0; y < table.tableRegionSize.y(); ++y) {
        table.getRegion(Int3(x, y, z))->appendZoneReferences(candidates);
        if (x - 1 >= 0)
            table.getRegion(Int3(x - 1, y, z))->appendZoneReferences(candidates);
        if (z - 1 >= 0)
            table.getRegion(Int3(x, y, z - 1))->appendZoneReferences(candidates);
    }
    return candidates;
}
} // namespace

void ReferenceStaticShadows::calculateAllShadows(WorldIndexator& table) {
    // The light is placed relative to each region's centre, so each region gets its own light
    // position, high above and toward lower x and z.
    const Float3 lightOffset(-3000.f, 10000.f, -3000.f);
    for (int x = 0; x < table.tableRegionSize.x(); ++x)
        for (int z = 0; z < table.tableRegionSize.z(); ++z) {
            // Built once per column and shared by all of that column's regions.
            std::vector<CubeZone*> candidates = columnOccluders(table, x, z);
            for (int y = 0; y < table.tableRegionSize.y(); ++y) {
                Int3 posIndex(x, y, z);
                WorldRegion* region = table.getRegion(posIndex);
                region->discardBuffers();
                for (size_t i = 0; i < region->cubeZones.size(); ++i)
                    region->cubeZones.setShadowTriangles(
                        i, calculateShadows(region->cubeZones[i], candidates,
                                            table.regionCentre(posIndex) + lightOffset));
            }
        }
}
