/*
 * Places the overlay's text block: each of the three corners is scored by the area it shares with
 * all obstacles, and the first corner that shares none, or else the first with the smallest total,
 * is chosen.
 */
#include "editor/EditorOverlayLayout.h"

#include <algorithm>
#include <climits>

bool EditorOverlayLayout::Rect::intersects(const Rect& o) const {
    return overlapArea(o) > 0;
}

int EditorOverlayLayout::Rect::overlapArea(const Rect& o) const {
    long long w = std::min(x + width, o.x + o.width) - std::max(x, o.x);
    long long h = std::min(y + height, o.y + o.height) - std::max(y, o.y);
    // Rectangles that only share an edge give 0 here, so they do not intersect: x 0..10 and 10..20
    // give w = 0.
    if (w <= 0 || h <= 0)
        return 0;
    // The product is taken in long long and clamped to INT_MAX.
    return static_cast<int>(std::min<long long>(w * h, INT_MAX));
}

bool EditorOverlayLayout::meetsAny(const Rect& rect, const std::vector<Rect>& obstacles) {
    for (const Rect& obstacle : obstacles)
        if (rect.intersects(obstacle))
            return true;
    return false;
}

std::vector<EditorOverlayLayout::Rect>
EditorOverlayLayout::blockCorners(const Int2& size, const Int2& window, int menuButtonHeight) {
    int w = size.x(), h = size.y();
    int right = window.x() - margin - w;
    int bottom = window.y() - margin - h;
    return {
        {right, bottom, w, h}, {margin, bottom, w, h}, {right, menuButtonHeight + margin, w, h}};
}

EditorOverlayLayout::Rect EditorOverlayLayout::placeBlock(const Int2& size, const Int2& window,
                                                          int menuButtonHeight,
                                                          const std::vector<Rect>& obstacles) {
    std::vector<Rect> corners = blockCorners(size, window, menuButtonHeight);
    const Rect* best = &corners.front();
    // Starting at LLONG_MAX makes the first corner replace it; strict less-than keeps the earlier
    // corner on a tie.
    long long bestOverlap = LLONG_MAX;
    for (const Rect& corner : corners) {
        long long overlap = 0;
        for (const Rect& obstacle : obstacles)
            overlap += corner.overlapArea(obstacle);
        if (overlap < bestOverlap) {
            best = &corner;
            bestOverlap = overlap;
        }
        if (overlap == 0)
            break;
    }
    return *best;
}
