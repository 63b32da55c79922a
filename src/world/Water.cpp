/*
 * Draws the sea as a large textured square that follows the camera, plus optional deeper layers, a
 * patch of moving waves and an underwater tint. prepare must run before draw in each frame: it
 * sets the square's size and texture repeats, snaps its centre (x, z) to the grid and turns the
 * clock into heightCurrent. draw and drawWaves only read those fields. drawWaves fills the square
 * with a 7 x 7 tile wave patch around the centre and eight flat rim pieces around the patch.
 * underWaterTint compares the camera with the same heightCurrent.
 */
#include "world/Water.h"

#include <GL/glew.h>

#include "DeviceManager.h"
#include "FailureReport.h"
#include "Scene2D.h"
#include "Scene3D.h"
#include "Sprite.h"
#include "SpriteManager.h"

#include <cmath>

namespace {
// The grid step of the snapping, the edge of one wave tile and the length covered by one texture
// repeat.
constexpr float gridStep = 50.f;
constexpr float patchHalf = 175.f; // the wave patch is 7 tiles of 50
// Wave vertex indices run from -patchTiles to patchTiles + 1, which is why waveDisplacement also
// tests patchTiles + 1.
constexpr int patchTiles = 3;      // tiles -3..3 on each axis
constexpr int bobbingPeriodMs = 4000;

// Loads the view matrix instead of multiplying onto the current one, so each piece's translation
// starts from the camera alone and never adds to an earlier piece's translation.
void loadViewAndTranslate(float x, float y, float z) {
    glLoadMatrixf(GLManager::scene3D->viewMatrix.m);
    glTranslatef(x, y, z);
}

// A bit test, so negative values work too: -3 & 1 is 1, where -3 % 2 would be -1.
bool isOdd(int v) {
    return (v & 1) != 0;
}
} // namespace

// Both sprites are taken from the sprite manager here and given back in the destructor; copying is
// deleted so that each sprite is removed only once.
Water::Water(float edge) : cubeEdge(edge) {
    surfaceTexture = GLManager::spriteManager->getSprite("water.png", 1);
    deepTexture = GLManager::spriteManager->getSprite("water_sub.png", 1);
}

Water::~Water() {
    GLManager::spriteManager->removeSprite(surfaceTexture);
    GLManager::spriteManager->removeSprite(deepTexture);
}

// Truncation moves towards zero: 120 gives 2.4, then 2, then 100; -120 gives -100.
float Water::snapToGrid(float coordinate) {
    // Truncated in floating point: a camera placed far away by a script must not overflow an int.
    return std::trunc(coordinate / gridStep) * gridStep;
}

float Water::bobbingHeight(int timeMs) {
    // The C++ remainder keeps the sign of timeMs: -1000 % 4000 is -1000, which becomes 3000.
    int m = timeMs % bobbingPeriodMs;
    if (m < 0) // keeps the wave inside -1..1 whatever the clock gives
        m += bobbingPeriodMs;
    float t = static_cast<float>(m);
    // The rising half: 1000 ms gives 1000 * 4 / 4000 - 1 = 0 and 2000 ms gives 1. The falling half
    // gives 0 at 3000 ms.
    if (t <= 2000.f)
        return t * 4.f / 4000.f - 1.f;
    return 1.f - (t - 2000.f) * 4.f / 4000.f;
}

float Water::waveAmplitude(float height, float configuredAmplitude) {
    // With height in -1..1, the sine of height * 0.7853982 stays between about -0.707 and 0.707,
    // so the result is at most about 0.707 of the configured amplitude and has the sign of height.
    return std::sin(height * 0.7853982f) * configuredAmplitude;
}

float Water::waveDisplacement(int p, int q, float amplitude) {
    // The vertices on the patch's edge stay at 0 so that the patch meets the flat rims without a
    // gap.
    bool onBorder =
        p == -patchTiles || p == patchTiles + 1 || q == -patchTiles || q == patchTiles + 1;
    if (onBorder)
        return 0.f;
    // This gives a checkerboard: (0, 0) rises by amplitude, (1, 1) sinks by amplitude, and mixed
    // vertices such as (0, 1) stay at 0.
    if (!isOdd(p) && !isOdd(q))
        return amplitude;
    if (isOdd(p) && isOdd(q))
        return -amplitude;
    return 0.f;
}

void Water::prepare(float innerDistance, float outerDistance, const Float3& camera) {
    // Uses the clock. The overload that takes a time lets a caller choose the moment.
    prepare(innerDistance, outerDistance, camera, getTimeMs());
}

void Water::prepare(float innerDistance, float outerDistance, const Float3& camera, int timeMs) {
    outerSize = 2.f * outerDistance;
    innerSize = 2.f * innerDistance;
    // The int cast truncates. For example, distances 100 and 1000 give sizes 200 and 2000, and
    // (2000 - 200) / 50 gives 36 repeats.
    repeats = static_cast<float>(static_cast<int>((outerSize - innerSize) / gridStep));
    x = snapToGrid(camera.x());
    z = snapToGrid(camera.z());
    heightCurrent = bobbingHeight(timeMs);
}

bool Water::mayBeSeen(const Frustum* view, float cx, float y, float cz, float width, float depth,
                      float lift) {
    // Without a frustum nothing is culled.
    if (view == nullptr)
        return true;
    // The box reaches lift above and below y, which covers pieces whose vertices move up and down.
    Float3 reach(width / 2, lift, depth / 2);
    Float3 centre(cx, y, cz);
    return view->mayShowBox(centre - reach, centre + reach);
}

// The whole square is culled as one flat box. The same quad is then drawn twice, and the two calls
// differ only in drawFlatQuad's last argument.
void Water::drawDoubleQuad(float y, unsigned int texture, const Frustum* view) const {
    if (!mayBeSeen(view, x, y, z, outerSize, outerSize, 0.f))
        return;
    loadViewAndTranslate(x, y, z);
    int name = static_cast<int>(texture);
    drawFlatQuad(Float2(outerSize, outerSize), name, Float2(repeats, repeats), true);
    drawFlatQuad(Float2(outerSize, outerSize), name, Float2(repeats, repeats), false);
}

void Water::draw(const Frustum* view) {
    XMLSimple& config = deviceManager->config;
    // The base height for the deep layers and the waves. For example, heightCurrent 0.5 with
    // amplitude 2 gives 0.5 * 2 - 5 = -4.
    float y0 = heightCurrent * static_cast<float>(config.getDouble("water_deep_amplitude")) - 5.f;
    // The push and pop keep the caller's matrix, because every piece below overwrites the current
    // matrix with loadViewAndTranslate.
    glPushMatrix();
    if (config.getBool("enable_multi_layered_water"))
        for (float layer : {-60.f, -40.f, -20.f})
            drawDoubleQuad(y0 + layer, deepTexture->getTextureName(), view);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
    unsigned int surface = surfaceTexture->getTextureName();
    // The flat surface bobs at heightCurrent itself, and the waves sit at y0.
    if (!config.getBool("enable_water_waves"))
        drawDoubleQuad(heightCurrent, surface, view);
    else
        drawWaves(surface, y0, view);
    glPopMatrix();
}

void Water::drawWaves(unsigned int texture, float y0, const Frustum* view) const {
    int name = static_cast<int>(texture);
    // For example, with outerSize 2000, c = (1000 + 175) / 2 = 587.5 and m = 1000 - 175 = 825, so
    // a rim runs from 175 to 1000 from the centre.
    float c = rimCentre(outerSize);
    float m = rimSize(outerSize);
    float side = 2.f * patchHalf;
    // The patch's side of 350 has 7 repeats, one per tile. A rim gets one repeat per 50 units of
    // its width, so m = 825 gives 16.5.
    float sideRepeats = side / gridStep;
    float rimRepeats = 0.02f * m;
    struct Rim {
        float dx, dz, width, depth, s, t;
    };
    // The four side rims come first, then the four corner squares.
    const Rim rims[8] = {
        {0.f, c, side, m, sideRepeats, rimRepeats},  {0.f, -c, side, m, sideRepeats, rimRepeats},
        {-c, 0.f, m, side, rimRepeats, sideRepeats}, {c, 0.f, m, side, rimRepeats, sideRepeats},
        {c, c, m, m, rimRepeats, rimRepeats},        {c, -c, m, m, rimRepeats, rimRepeats},
        {-c, c, m, m, rimRepeats, rimRepeats},       {-c, -c, m, m, rimRepeats, rimRepeats},
    };
    for (const Rim& r : rims) {
        if (!mayBeSeen(view, x + r.dx, y0, z + r.dz, r.width, r.depth, 0.f))
            continue;
        loadViewAndTranslate(x + r.dx, y0, z + r.dz);
        drawFlatQuad(Float2(r.width, r.depth), name, Float2(r.s, r.t), false);
    }

    // bobbingHeight keeps heightCurrent within -1..1.
    ASSERT(-1.f <= heightCurrent && heightCurrent <= 1.f);
    float amplitude =
        waveAmplitude(heightCurrent,
                      static_cast<float>(deviceManager->config.getDouble("water_waves_amplitude")));
    // The matrix is loaded once for all tiles, so the corners below are offsets from (x, y0, z).
    loadViewAndTranslate(x, y0, z);
    for (int i = -patchTiles; i <= patchTiles; ++i)
        for (int j = -patchTiles; j <= patchTiles; ++j) {
            // Tile i spans 50i - 25 to 50i + 25, so i = -3..3 covers -175..175, which is the wave
            // patch.
            float lowX = gridStep * i - gridStep / 2, highX = lowX + gridStep;
            float lowZ = gridStep * j - gridStep / 2, highZ = lowZ + gridStep;
            // Each tile is culled with a lift of |amplitude|, because its vertices move by up to
            // that much either way.
            if (!mayBeSeen(view, x + lowX + gridStep / 2, y0, z + lowZ + gridStep / 2, gridStep,
                           gridStep, std::abs(amplitude)))
                continue;
            // The corners take the displacements of vertices (i, j), (i, j+1), (i+1, j+1) and
            // (i+1, j), so neighbouring tiles share the heights of the vertices they have in
            // common.
            const Float3 corners[4] = {
                Float3(lowX, waveDisplacement(i, j, amplitude), lowZ),
                Float3(lowX, waveDisplacement(i, j + 1, amplitude), highZ),
                Float3(highX, waveDisplacement(i + 1, j + 1, amplitude), highZ),
                Float3(highX, waveDisplacement(i + 1, j, amplitude), lowZ),
            };
            drawQuad(name, corners, Float2(1.f, 1.f));
        }
}

void Water::underWaterTint(const Float3& camera) {
    // The camera counts as underwater only when it is strictly below the surface.
    if (!isUnderWater(camera.y(), heightCurrent))
        return;
    // The current colour is saved and restored around the fill. Texturing is turned off so that
    // the rectangle is drawn in plain tint colour.
    Color previous = GLManager::getCurrentColor();
    GLManager::setCurrentColor(tintColour);
    glDisable(GL_TEXTURE_2D);
    drawRectangle(Int2(0, 0), GLManager::windowSize, true);
    GLManager::setCurrentColor(previous);
}
