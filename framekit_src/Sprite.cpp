/*
 * Places an image's quad on screen. The constructor fixes the hot spot from the first image's
 * size. computeCorners turns the displayed size around that hot spot by the angle, adds the shear
 * and the position, and stores four corners, which draw passes with the current image's texture.
 * Every size and hot spot comes from the first image, whichever image is current.
 */
#include "Sprite.h"

#include "FailureReport.h"
#include "Image.h"
#include "Scene2D.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float fastInverseSquareRoot(float x) {
    float half = 0.5f * x;
    int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5F3759DF - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    // This is one refinement step on the bit-level estimate. A zero argument still gives a finite
    // result, so a zero offset in rotate gets a tiny length that rounds to 0.
    return y * (1.5f - half * y * y);
}

// The offset turned by theta radians, its length taken from the fast inverse square root so
// that corners match the engine's historical placement to the pixel.
Int2 rotate(int dx, int dy, float theta) {
    float fx = static_cast<float>(dx);
    float fy = static_cast<float>(dy);
    float phi = std::atan2(fy, fx) + theta;
    // Example: offset (10, 0) at theta pi/2 gives phi pi/2 and a length of about 10, so the result
    // rounds to (0, 10).
    float length = 1.f / fastInverseSquareRoot(fx * fx + fy * fy);
    return Int2(static_cast<int>(std::lround(std::cos(phi) * length)),
                static_cast<int>(std::lround(std::sin(phi) * length)));
}

} // namespace

Sprite::Sprite(const std::vector<Image*>& images, int hotSpotAlignment) : images(images) {
    ASSERT(images.size() >= 1);
    int w = images[0]->getWidth();
    int h = images[0]->getHeight();
    switch (hotSpotAlignment) {
    case 1:
        hotSpot = Int2(0, 0);
        break;
    case 2:
        // These are integer halves: a 33 by 21 image gets hot spot (16, 10).
        hotSpot = Int2(w / 2, h / 2);
        break;
    case 3:
        hotSpot = Int2(w, h);
        break;
    case 4:
        hotSpot = Int2(0, h / 2);
        break;
    case 5:
        hotSpot = Int2(w, h / 2);
        break;
    default:
        ASSERT_FAIL("Sprite::Sprite : unknown value of hotSpotAlignment");
    }
}

Int2 Sprite::getDisplayedSize() const {
    // The size is truncated toward zero: 63 pixels at scale 0.5 give 31.
    return Int2(static_cast<int>(static_cast<float>(images[0]->getWidth()) * scale.x()),
                static_cast<int>(static_cast<float>(images[0]->getHeight()) * scale.y()));
}

void Sprite::computeCorners() {
    Int2 s = getDisplayedSize();
    // angle is kept in degrees.
    float theta = angle * 3.1415927f / 180.f;
    const Int2& p = position;
    const Int2& h = hotSpot;
    // The shear is added after rotation, so it is never turned with the angle: the bottom shear
    // moves corners 0 and 1 along x, and the top shear moves corners 2 and 3. For a 100 by 50
    // sprite with a centred hot spot, corners 0 to 3 start at offsets (50, 25), (-50, 25), (-50,
    // -25), (50, -25).
    Int2 bottom(shearBottom, 0);
    Int2 top(shearTop, 0);
    // The position may be anywhere in the int range (a script's): the sums saturate.
    corners[0] = saturatingAdd(p, rotate(s.x() - h.x(), s.y() - h.y(), theta) + bottom);
    corners[1] = saturatingAdd(p, rotate(-h.x(), s.y() - h.y(), theta) + bottom);
    corners[2] = saturatingAdd(p, rotate(-h.x(), -h.y(), theta) + top);
    corners[3] = saturatingAdd(p, rotate(s.x() - h.x(), -h.y(), theta) + top);
}

void Sprite::draw() {
    ASSERT(currentImage >= 0 && currentImage < static_cast<int>(images.size()));
    // clang-format off
    ASSERT(images[currentImage]!= NULL);
    // clang-format on
    if (isGeometryDirty)
        computeCorners();
    drawTexturedQuad(corners, images[currentImage]->getTextureName(), flipX, flipY);
}

void Sprite::setSize(const Int2& size) {
    isGeometryDirty = true;
    float fy = static_cast<float>(size.y()) / static_cast<float>(images[0]->getHeight());
    float fx = static_cast<float>(size.x()) / static_cast<float>(images[0]->getWidth());
    // The smaller ratio keeps the aspect and fits inside the box: a 100 by 50 image sized to (50,
    // 50) gets scale 0.5 and shows as 50 by 25.
    float f = fy < fx ? fy : fx;
    scale = Float2(f, f);
}

unsigned int Sprite::getTextureName() const {
    return images[0]->getTextureName();
}
