#pragma once

#include "BasicVector.h"

#include <string>

// The overlay: origin top-left, x right, y down, in virtualSize units.
class Scene2D {
public:
    Int2 windowSize{640, 480};
    Int2 virtualSize{640, 480};
    Float2 scale{1.f, 1.f};
    bool isFollowingWindow = true;

    void apply(); // projection for the overlay; asserts a non-zero window size
    Int2 windowToOverlay(const Int2& window) const;
    static void setRenderState(); // lighting and depth test off, faces filled, front culled
};

void drawTexturedRect(unsigned int texture, int x, int y, float s0, float t0, float s1, float t1,
                      int width, int height);
void drawTexturedQuad(const Int2 corners[4], unsigned int texture, bool flipX, bool flipY);
void drawRectangle(const Int2& a, const Int2& b, bool filled);
void drawLine(const Int2& a, const Int2& b);
void drawBitmapText(const std::string& text, int x, int y);
