#pragma once

#include "BasicVector.h"
#include "Color.h"

class Frustum;
class Sprite;

// The sea at height about 0: a large textured square that follows the camera in 50-unit steps
// and bobs with a 4-second period, with optional deeper layers and a patch of moving waves.
class Water {
public:
    explicit Water(float cubeEdge);
    ~Water();
    Water(const Water&) = delete;
    Water& operator=(const Water&) = delete;

    void prepare(float innerDistance, float outerDistance, const Float3& camera);
    void prepare(float innerDistance, float outerDistance, const Float3& camera, int timeMs);
    // With a view, the pieces of the sea that lie wholly outside it are left out.
    void draw(const Frustum* view = nullptr);
    // Fills the overlay with the tint colour while the camera is below the surface.
    void underWaterTint(const Float3& camera);

    // The square's centre follows the camera in steps of 50, truncated towards zero.
    static float snapToGrid(float coordinate);
    // Triangle wave over 4 s: -1 at 0 ms, +1 at 2000 ms, -1 again at 4000 ms.
    static float bobbingHeight(int timeMs);
    static float waveAmplitude(float height, float configuredAmplitude);
    // Displacement of grid vertex (p, q) of the 7 x 7 wave patch (vertices -3..4 per axis).
    static float waveDisplacement(int p, int q, float amplitude);
    // The eight rim squares around the 350 x 350 wave patch: their centre offset and edge.
    static float rimCentre(float outerSize) { return (outerSize / 2.f + 175.f) / 2.f; }
    static float rimSize(float outerSize) { return outerSize / 2.f - 175.f; }
    static bool isUnderWater(float cameraY, float height) { return cameraY < height; }

    float outerSize = 30.f;
    float innerSize = 0.f;
    float repeats = 0.f;
    float cubeEdge;
    Sprite* surfaceTexture = nullptr;
    Sprite* deepTexture = nullptr;
    Color tintColour{0, 104, 255, 128};
    float x = 0.f;
    float heightCurrent = -1.f;
    float z = 0.f;

private:
    void drawDoubleQuad(float y, unsigned int texture, const Frustum* view) const;
    void drawWaves(unsigned int texture, float y0, const Frustum* view) const;
    // A flat piece (or one whose height varies by up to lift) centred at (cx, y, cz).
    static bool mayBeSeen(const Frustum* view, float cx, float y, float cz, float width,
                          float depth, float lift);
};
