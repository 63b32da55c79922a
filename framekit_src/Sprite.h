#pragma once

#include "BasicVector.h"

#include <vector>

class Image;

// An image placed in the overlay around its hot spot. Made and released only through the
// SpriteManager, which owns the images.
class Sprite {
public:
    // Alignments: 1 top-left, 2 centre, 3 bottom-right, 4 middle of the left edge, 5 middle of
    // the right edge.
    Sprite(const std::vector<Image*>& images, int hotSpotAlignment);

    void draw();
    void setSize(const Int2& size);
    Int2 getDisplayedSize() const;
    void computeCorners();
    unsigned int getTextureName() const; // texture of the first image

    std::vector<Image*> images;
    Int2 position;
    Int2 hotSpot;
    bool flipX = false;
    bool flipY = false;
    Float2 scale{1.f, 1.f};
    float angle = 0.f;
    int currentImage = 0;
    Int2 corners[4]; // bottom-right, bottom-left, top-left, top-right at angle 0
    bool isGeometryDirty = true;
    int shearTop = 0;
    int shearBottom = 0;
};
